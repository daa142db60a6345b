/*
 * Checks message boxes in two ways: through a recorder that stands in for the screen, and through
 * real boxes that a timer answers. While a recorder object lives, ShowMessage stores its arguments
 * there and returns a prepared answer instead of waiting for a user. The real boxes show how line
 * breaks in a text are turned into line feeds, a step the recorder leaves out.
 */
#include "platform/os/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

using os::MessageAnswer;
using os::MessageButtons;

TEST(MessageBoxRecorderTest, RecordsEachBoxAndAnswersInTurnThenWithTheFirstButton) {
  os::MessageBoxRecorder recorder;
  // One answer for three boxes: the first call uses it up, and the later ones fall back to the
  // first button of their set, Ok for OkCancel and Yes for YesNo.
  recorder.Answers = {MessageAnswer::Cancel};
  EXPECT_EQ(os::ShowMessage(nullptr, QStringLiteral("Tips"), QStringLiteral("first"), MessageButtons::OkCancel),
            MessageAnswer::Cancel);
  EXPECT_EQ(os::ShowMessage(nullptr, QStringLiteral("Tips"), QStringLiteral("second"), MessageButtons::OkCancel),
            MessageAnswer::Ok);
  EXPECT_EQ(os::ShowMessage(nullptr, QStringLiteral("Tip"), QStringLiteral("third"), MessageButtons::YesNo),
            MessageAnswer::Yes);
  ASSERT_EQ(recorder.Shown.size(), 3u);
  EXPECT_EQ(recorder.Shown[0].text, "first");
  EXPECT_EQ(recorder.Shown[2].caption, "Tip");
  EXPECT_EQ(recorder.Shown[2].buttons, MessageButtons::YesNo);
}

// Recorders nest by scope. The inner one takes the box shown during its life, and its end must
// make the outer one current again, with only the later box in its list.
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

namespace {

// Shows `text` in a real box and gives the text the box holds; the box is
// answered as soon as it is up.
QString TextOfRealBox(const QString& text) {
  QString shown;
  QTimer answer;
  answer.setInterval(5);
  // ShowMessage blocks until the box is answered, so the answer has to come from a timer that
  // fires while the box waits.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The timer may fire before the box is up; it then simply tries again 5 ms later.
    if (!box) return;
    // The text is taken before the click, since the click ends the box.
    shown = box->text();
    box->button(QMessageBox::Ok)->click();
  });
  answer.start();
  EXPECT_EQ(os::ShowMessage(nullptr, QStringLiteral("Tips"), text), MessageAnswer::Ok);
  return shown;
}

// "\r\n" counts as one break, while a lone "\r" or "\n" counts as one each. So "\r\n\r\r" gives
// three line feeds, and "\n\r", which is no pair, gives two.
TEST(MessageBoxTest, EveryLineBreakOfATextShowsAsOneLineFeed) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"Are you sure?\rUnfinished files may not play.", "Are you sure?\nUnfinished files may not play."},
      {"one\r\ntwo\r\nthree", "one\ntwo\nthree"},
      {"already\nfed", "already\nfed"},
      {"Vestrel Pro does not recognizing file: 1\r\r/videos/a.avi\r",
       "Vestrel Pro does not recognizing file: 1\n\n/videos/a.avi\n"},
      {"mixed\r\n\r\rends\n\r", "mixed\n\n\nends\n\n"},
      {"no break at all", "no break at all"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(os::MessageLines(QString::fromLatin1(c.text)).toStdString(), c.shown);
    EXPECT_EQ(TextOfRealBox(QString::fromLatin1(c.text)).toStdString(), c.shown);
  }
}

TEST(MessageBoxTest, RecordersKeepTheTextAsTheCallerWroteIt) {
  os::MessageBoxRecorder recorder;
  os::ShowMessage(nullptr, QStringLiteral("Tips"), QStringLiteral("first\rsecond"));
  ASSERT_EQ(recorder.Shown.size(), 1u);
  EXPECT_EQ(recorder.Shown[0].text, QStringLiteral("first\rsecond"));
}

}  // namespace
