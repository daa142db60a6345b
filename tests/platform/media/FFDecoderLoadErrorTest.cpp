// A file the decoder cannot open says why, in words the file list can show.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/media/AVLib.h"
#include "platform/media/FFDecoder.h"
#include "tests/platform/media/support/ClipGenerator.h"
#include "tests/support/TestPaths.h"

namespace {

struct LoadCase {
  const char* name;
  const char* file;          // made by the test in a fresh folder
  const char* forcedFormat;
  std::vector<const char*> reasonHolds;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class FFDecoderLoadErrorTest : public ::testing::TestWithParam<LoadCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(media::LoadAVLib(testing_paths::DataDir())) << media::LastLoadError().toStdString();
    ASSERT_TRUE(dir_.isValid());
    clips::ClipRecipe recipe;
    recipe.FrameCount = 25;
    ASSERT_EQ(clips::WriteClip(dir_.filePath("whole.mp4").toStdString(), recipe), "");
    QFile whole(dir_.filePath("whole.mp4"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // The index of an MP4 written in one pass is at its end: half a file has none.
    write("half.mp4", bytes.left(bytes.size() / 2));
    write("text.avi", QByteArray("this is not a video file at all, only a few words of text\n").repeated(20));
  }
  void write(const char* name, const QByteArray& bytes) {
    QFile f(dir_.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QTemporaryDir dir_;
};

TEST_P(FFDecoderLoadErrorTest, FailedLoadGivesItsReason) {
  const LoadCase& c = GetParam();
  media::TFFDecoder decoder;
  ASSERT_FALSE(decoder.LoadFile(dir_.filePath(QString::fromLatin1(c.file)), QString::fromLatin1(c.forcedFormat)));
  EXPECT_FALSE(decoder.IsOpen());
  const std::string reason = decoder.LastError().toStdString();
  for (const char* part : c.reasonHolds) EXPECT_NE(reason.find(part), std::string::npos) << reason;

  // A later successful load clears it.
  ASSERT_TRUE(decoder.LoadFile(dir_.filePath("whole.mp4")));
  EXPECT_EQ(decoder.LastError().toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, FFDecoderLoadErrorTest,
    ::testing::Values(LoadCase{"Missing", "none.mp4", "", {"No such file or directory"}},
                      LoadCase{"NotAVideo", "text.avi", "", {"Invalid data found when processing input"}},
                      LoadCase{"IndexMissing", "half.mp4", "", {"Invalid data found", "moov atom not found"}},
                      LoadCase{"UnknownForcedFormat", "whole.mp4", "no_such_demuxer", {"no_such_demuxer"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
