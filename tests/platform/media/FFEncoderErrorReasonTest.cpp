// A failed task says why: its message carries the libraries' last error
// line for it, not only their generic code text.

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/platform/media/support/ClipGenerator.h"
#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace {

TEST(FFEncoderErrorReason, MuxerFailureNamesWhatTheMuxerRefused) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  QTemporaryDir folder;
  // RealMedia packets cannot exceed 64 kB; a detailed large picture's first
  // key frame does.
  clips::ClipRecipe recipe;
  recipe.Width = 1280;
  recipe.Height = 720;
  recipe.FrameCount = 5;
  recipe.ColouredChroma = true;
  recipe.VideoCodec = "ffv1";
  recipe.WithAudio = false;
  const QString source = encoder_test::WriteSource(folder.path(), "large.mkv", recipe);
  ASSERT_FALSE(source.isEmpty());

  media::TFFEncoder encoder;
  encoder_test::RunRecord record;
  encoder_test::Record(encoder, record);
  ASSERT_EQ(encoder_test::AddTask(encoder, source, folder.filePath("large_(new)_rv20.rm"),
                                  QStringLiteral(" -b:v 1200k -b:a 128k -ac 2 -c:v rv20"), false),
            0)
      << encoder.LastError().toStdString();
  ASSERT_TRUE(encoder.StartTask());
  ASSERT_TRUE(encoder_test::WaitForEnd(record));
  ASSERT_EQ(record.terminations.size(), 2u);
  const media::TTerminateInfo& task = record.terminations[0];
  EXPECT_TRUE(task.Exception);
  EXPECT_FALSE(task.Finished);
  const std::string message = task.ExceptionMsg.toStdString();
  EXPECT_NE(message.find("Muxing packets larger than 64 kB"), std::string::npos) << message;
  EXPECT_EQ(encoder_test::TemporaryFiles(folder.path()).size(), 0);
}

TEST(FFEncoderErrorReason, UnreadableSourceNamesTheDemuxersComplaint) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  QTemporaryDir folder;
  clips::ClipRecipe recipe;
  recipe.FrameCount = 25;
  const QString source = encoder_test::WriteSource(folder.path(), "whole.mp4", recipe);
  ASSERT_FALSE(source.isEmpty());
  QFile whole(source);
  ASSERT_TRUE(whole.open(QIODevice::ReadWrite));
  whole.resize(whole.size() / 2);  // the index of a one-pass MP4 is at its end
  whole.close();

  media::TFFEncoder encoder;
  EXPECT_EQ(encoder.AddTask({source, QString()}), -1);
  const std::string message = encoder.LastError().toStdString();
  EXPECT_NE(message.find("moov atom not found"), std::string::npos) << message;
}

}  // namespace
