// Damaged files: the decoder gives what it can read and then ends, without
// hanging or reading outside what the file holds.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/media/AVLib.h"
#include "platform/media/FFDecoder.h"
#include "tests/platform/media/support/ClipGenerator.h"
#include "tests/support/TestPaths.h"

namespace {

// Damages clips on disk and decodes what is left. Clip() writes an intact file of 50 pictures,
// Read() and Write() exchange its bytes, and DecodeAll() counts the pictures that still come out.
class FFDecoderDamagedInput : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(media::LoadAVLib(testing_paths::DataDir())) << media::LastLoadError().toStdString(); }

  QString Clip(const char* name, const char* videoCodec, const char* audioCodec) {
    clips::ClipRecipe recipe;
    recipe.VideoCodec = videoCodec;
    recipe.AudioCodec = audioCodec;
    recipe.FrameCount = 50;
    const QString path = dir_.filePath(QString::fromLatin1(name));
    // EXPECT is used because gtest's ASSERT macros need a function returning void; the path is
    // returned even when writing failed.
    EXPECT_EQ(clips::WriteClip(path.toStdString(), recipe), "") << name;
    return path;
  }

  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A failed ASSERT leaves only this function, so the calling test carries on with the file as
    // it was.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }

  // Pictures decoded until the end; capped so a decoder that never ends fails.
  static int DecodeAll(media::TFFDecoder& d) {
    int n = 0;
    while (n < 1000 && d.DecodeFrame()) ++n;
    return n;
  }

  QTemporaryDir dir_;
};

TEST_F(FFDecoderDamagedInput, ACutOffFileEndsEarly) {
  for (const auto& [name, video, audio] : {std::tuple{"cut.mkv", "mpeg4", "aac"}, std::tuple{"cut.mpg", "mpeg1video", "mp2"}}) {
    const QString path = Clip(name, video, audio);
    const QByteArray whole = Read(path);
    // Keeps the first 60 percent of the bytes. Pictures differ in size, so the checks below ask
    // only for more than 10 and fewer than 50 instead of exactly 30.
    Write(path, whole.left(whole.size() * 6 / 10));
    media::TFFDecoder d;
    ASSERT_TRUE(d.LoadFile(path)) << name;
    const int n = DecodeAll(d);
    EXPECT_GT(n, 10) << name;
    EXPECT_LT(n, 50) << name;
    EXPECT_TRUE(d.EndOfStream()) << name;
    // Seeking past what is left still ends cleanly.
    d.SeekFile(1900000);
    EXPECT_LT(DecodeAll(d), 50) << name;
  }
}

TEST_F(FFDecoderDamagedInput, OverwrittenBytesInTheMiddleAreSkipped) {
  for (const auto& [name, video, audio] : {std::tuple{"hole.mkv", "mpeg4", "aac"}, std::tuple{"hole.mpg", "mpeg1video", "mp2"},
                                           std::tuple{"hole.avi", "mpeg4", "libmp3lame"}}) {
    const QString path = Clip(name, video, audio);
    QByteArray bytes = Read(path);
    uint32_t seed = 12345;
    // Only the bytes from one third to one half are overwritten, so the headers at the start and
    // whatever the container stores at its end stay intact.
    for (qsizetype i = bytes.size() / 3; i < bytes.size() / 2; ++i) {
      // A fixed seed gives the same damage on each run. The unsigned product wraps at 32 bits, and
      // the top byte is taken because the low bits of such a generator repeat after short periods.
      seed = seed * 1103515245 + 12345;
      bytes[i] = char(seed >> 24);
    }
    Write(path, bytes);
    media::TFFDecoder d;
    if (!d.LoadFile(path)) continue;  // refusing the file is as good
    const int n = DecodeAll(d);
    // 1000 is the cap in DecodeAll(), so reaching it means the decoder did not end by itself. No
    // minimum is asked for, since the damage may cost any number of pictures.
    EXPECT_LT(n, 1000) << name;
    EXPECT_TRUE(d.EndOfStream()) << name;
  }
}

}  // namespace
