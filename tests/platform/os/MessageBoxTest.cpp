/*
 * Checks that os::ShowMessage, while an os::MessageBoxRecorder exists, logs each box in Shown and
 * takes its reply from Answers. Recorders nest by scope: the innermost receives the boxes until it
 * is destroyed.
 */
#include "platform/os/MessageBox.h"

#include <gtest/gtest.h>

namespace {

using os::MessageAnswer;
using os::MessageButtons;

TEST(MessageBoxRecorderTest, RecordsEachBoxAndAnswersInTurnThenWithTheFirstButton) {
  os::MessageBoxRecorder recorder;
  recorder.Answers = {MessageAnswer::Cancel};
  EXPECT_EQ(os::ShowMessage(nullptr, QStringLiteral("Tips"), QStringLiteral("first"), MessageButtons::OkCancel),
            MessageAnswer::Cancel);
  // The single queued answer is used up, so the reply is now the first button of the set: Ok for
  // OkCancel, Yes for YesNo.
  EXPECT_EQ(os::ShowMessage(nullptr, QStringLiteral("Tips"), QStringLiteral("second"), MessageButtons::OkCancel),
            MessageAnswer::Ok);
  EXPECT_EQ(os::ShowMessage(nullptr, QStringLiteral("Tip"), QStringLiteral("third"), MessageButtons::YesNo),
            MessageAnswer::Yes);
  // Stops the test on a wrong count, since the lines below index up to entry 2.
  ASSERT_EQ(recorder.Shown.size(), 3u);
  EXPECT_EQ(recorder.Shown[0].text, "first");
  EXPECT_EQ(recorder.Shown[2].caption, "Tip");
  EXPECT_EQ(recorder.Shown[2].buttons, MessageButtons::YesNo);
}

TEST(MessageBoxRecorderTest, InnerRecorderHandsBackToTheOuterOne) {
  os::MessageBoxRecorder outer;
  {
    os::MessageBoxRecorder inner;
    os::ShowMessage(nullptr, QStringLiteral("Tips"), QStringLiteral("inner"));
    EXPECT_EQ(inner.Shown.size(), 1u);
  }
  os::ShowMessage(nullptr, QStringLiteral("Tips"), QStringLiteral("outer"));
  ASSERT_EQ(outer.Shown.size(), 1u);
  EXPECT_EQ(outer.Shown[0].text, "outer");
}

}  // namespace
