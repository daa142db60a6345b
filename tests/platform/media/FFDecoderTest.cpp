// Opening files, stream facts, decoding every picture and seeking by time.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

#include "platform/media/AVLib.h"
#include "platform/media/FFDecoder.h"
#include "tests/platform/media/support/ClipGenerator.h"
#include "tests/support/TestPaths.h"

namespace {

using media::TFFDecoder;

// Paths of the clips the whole suite shares. The files live in Dir, so destroying this struct
// removes them from disk.
struct Clips {
  QTemporaryDir Dir;
  QString WithAudio;    // 320x240, 25 fps, 25 frames, stereo 44100
  QString NoAudio;      // 321x241, 30000/1001, 30 frames, AVI
  QString BFrames;      // mpeg4 with two B-frames between references
  QString H264;         // libx264: frame threads and delay
  QString Surround;     // 5.1 audio
  QString ProgramStream;  // MPEG-1 in an MPEG program stream, whose clock starts late
};

// The clips are encoded once for the suite and only read by the tests, each of which opens them
// with a decoder of its own. A test that needs a damaged or renamed file makes a new one instead
// of changing these.
class FFDecoderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(media::LoadAVLib(testing_paths::DataDir())) << media::LastLoadError().toStdString();
    clips_ = std::make_unique<Clips>();
    ASSERT_TRUE(clips_->Dir.isValid());
    // Uses EXPECT and not ASSERT because a fatal assertion can only return from a void function.
    // After a failed write the path is still returned, so the tests that load that clip fail as
    // well.
    auto make = [](const char* name, const clips::ClipRecipe& recipe) {
      const QString path = clips_->Dir.filePath(QString::fromLatin1(name));
      const std::string error = clips::WriteClip(path.toStdString(), recipe);
      EXPECT_EQ(error, "") << name;
      return path;
    };
    // The default recipe is the base for most of the clips below. They copy it and change only the
    // fields named, so a change to the defaults also changes what the tests expect of them.
    clips::ClipRecipe recipe;
    clips_->WithAudio = make("audio.mp4", recipe);
    clips::ClipRecipe odd;
    odd.Width = 321;
    odd.Height = 241;
    odd.FrameRate = {30000, 1001};
    odd.FrameCount = 30;
    odd.WithAudio = false;
    clips_->NoAudio = make("noaudio.avi", odd);
    clips::ClipRecipe b = recipe;
    b.BFrames = 2;
    b.FrameCount = 31;
    clips_->BFrames = make("bframes.mp4", b);
    clips::ClipRecipe h = recipe;
    h.VideoCodec = "libx264";
    h.FrameCount = 40;
    h.BFrames = 3;
    clips_->H264 = make("h264.mkv", h);
    clips::ClipRecipe s = recipe;
    s.Channels = 6;
    s.SampleRate = 48000;
    clips_->Surround = make("surround.mkv", s);
    clips::ClipRecipe ps = recipe;
    ps.VideoCodec = "mpeg1video";
    ps.AudioCodec = "mp2";
    ps.BFrames = 2;
    ps.FrameCount = 30;
    clips_->ProgramStream = make("program.mpg", ps);
  }
  // Frees the clips, and with them the temporary folder, at the end of the suite and not during
  // static destruction.
  static void TearDownTestSuite() { clips_.reset(); }

  // Decodes from the current position until DecodeFrame gives false, so the decoder is left at the
  // end of the stream. After a seek it counts only what is left from there.
  static int CountPictures(TFFDecoder& d) {
    int n = 0;
    while (d.DecodeFrame()) ++n;
    return n;
  }

  static std::unique_ptr<Clips> clips_;
};
std::unique_ptr<Clips> FFDecoderTest::clips_;

TEST_F(FFDecoderTest, StreamFactsOfAClipWithAudio) {
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(clips_->WithAudio));
  EXPECT_TRUE(d.IsOpen());
  EXPECT_EQ(d.FileName(), clips_->WithAudio);
  EXPECT_EQ(d.ForcedFormat(), QString());
  const media::TVideoStreamInfo v = d.GetVideoStreamInfo();
  EXPECT_EQ(v.Width, 320);
  EXPECT_EQ(v.Height, 240);
  EXPECT_EQ(v.FrameRateNum, 25);
  EXPECT_EQ(v.FrameRateDen, 1);
  EXPECT_GT(v.BitRate, 0);
  const media::TAudioStreamInfo a = d.GetAudioStreamInfo();
  EXPECT_EQ(a.SampleRate, 44100);
  EXPECT_EQ(a.Channels, 2);
  EXPECT_GT(a.BitRate, 0);
  const media::TFileInfo f = d.GetFileInfo();
  // Durations are in microseconds: 25 frames at 25 fps make 1000000. The margin of 50000 leaves
  // room for a sound track that does not end exactly with the last picture.
  EXPECT_NEAR(double(f.Duration), 1000000.0, 50000.0);
  EXPECT_GE(d.VideoStreamIndex(), 0);
  EXPECT_GE(d.AudioStreamIndex(), 0);
}

TEST_F(FFDecoderTest, MissingAudioGivesMinusOneEverywhere) {
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(clips_->NoAudio));
  const media::TAudioStreamInfo a = d.GetAudioStreamInfo();
  EXPECT_EQ(a.BitRate, -1);
  EXPECT_EQ(a.SampleRate, -1);
  EXPECT_EQ(a.Channels, -1);
  EXPECT_EQ(d.AudioStreamIndex(), -1);
  const media::TVideoStreamInfo v = d.GetVideoStreamInfo();
  EXPECT_EQ(v.Width, 321);
  EXPECT_EQ(v.Height, 241);
  EXPECT_EQ(v.FrameRateNum, 30000);
  EXPECT_EQ(v.FrameRateDen, 1001);
}

TEST_F(FFDecoderTest, SurroundAudioReportsSixChannels) {
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(clips_->Surround));
  EXPECT_EQ(d.GetAudioStreamInfo().Channels, 6);
  EXPECT_EQ(d.GetAudioStreamInfo().SampleRate, 48000);
}

// A failed load must leave the decoder as if nothing had been opened: no pictures, a width of -1
// and an empty info text.
TEST_F(FFDecoderTest, UnreadableFilesDoNotOpen) {
  QTemporaryDir dir;
  const QString text = dir.filePath(QStringLiteral("notes.avi"));
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("this is not a video file at all, just some words in a file\n");
  f.close();
  const QString empty = dir.filePath(QStringLiteral("empty.mp4"));
  // Opening for writing creates the file, and the temporary QFile closes it at once, which leaves
  // a file of zero bytes.
  QFile(empty).open(QIODevice::WriteOnly);

  for (const QString& path : {text, empty, dir.filePath(QStringLiteral("missing.mp4"))}) {
    TFFDecoder d;
    EXPECT_FALSE(d.LoadFile(path)) << path.toStdString();
    EXPECT_FALSE(d.IsOpen());
    EXPECT_FALSE(d.DecodeFrame());
    EXPECT_EQ(d.GetVideoStreamInfo().Width, -1);
    EXPECT_TRUE(d.FileInfoText().isEmpty());
  }
  TFFDecoder d;
  // The clip itself is good, so only the unknown format name can make this fail. The decoder must
  // not fall back to detecting the format.
  EXPECT_FALSE(d.LoadFile(clips_->WithAudio, QStringLiteral("nosuchformat")));
}

TEST_F(FFDecoderTest, ForcedFormatIsUsedAndRemembered) {
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(clips_->NoAudio, QStringLiteral("avi")));
  EXPECT_EQ(d.ForcedFormat(), QStringLiteral("avi"));
  EXPECT_TRUE(d.DecodeFrame());
  d.CloseFile();
  // The forced format belongs to the open file, so closing must drop it.
  EXPECT_EQ(d.ForcedFormat(), QString());
}

// With B-frames or frame threads the codec still holds pictures when the last packet has been
// read. The counts match the recipes only if the decoder drains those before it reports the end.
TEST_F(FFDecoderTest, EveryPictureIsDecodedIncludingThoseHeldBack) {
  const struct {
    const QString* Path;
    int Pictures;
  } cases[] = {{&clips_->WithAudio, 25}, {&clips_->NoAudio, 30},      {&clips_->BFrames, 31},
               {&clips_->H264, 40},      {&clips_->ProgramStream, 30}};
  for (const auto& c : cases) {
    TFFDecoder d;
    ASSERT_TRUE(d.LoadFile(*c.Path));
    EXPECT_FALSE(d.EndOfStream());
    EXPECT_EQ(CountPictures(d), c.Pictures) << c.Path->toStdString();
    EXPECT_TRUE(d.EndOfStream());
    // Asking again at the end must keep giving false and not restart or repeat the last picture.
    EXPECT_FALSE(d.DecodeFrame()) << "nothing after the end";
  }
}

// The program stream's clock does not begin at zero, so its first picture is at 0 only if the
// decoder subtracts the stream's start.
TEST_F(FFDecoderTest, PictureTimesCountFromTheStreamStart) {
  const struct {
    const QString* Path;
    int64_t Num, Den;  // frame duration in seconds
  } cases[] = {{&clips_->WithAudio, 1, 25}, {&clips_->NoAudio, 1001, 30000}, {&clips_->BFrames, 1, 25},
               {&clips_->H264, 1, 25},      {&clips_->ProgramStream, 1, 25}};
  for (const auto& c : cases) {
    TFFDecoder d;
    ASSERT_TRUE(d.LoadFile(*c.Path));
    EXPECT_EQ(d.LastPictureTime(), media::kNoPictureTime);
    for (int64_t i = 0; d.DecodeFrame(); ++i) {
      // Computed in integers, with half the divisor added to round to the nearest microsecond.
      // Picture 1 of the 30000/1001 clip gives (1001000000 + 15000) / 30000 = 33367. The tolerance
      // of 1 allows for a different rounding in the decoder.
      const int64_t expected = (i * c.Num * 1000000 + c.Den / 2) / c.Den;
      ASSERT_NEAR(double(d.LastPictureTime()), double(expected), 1.0) << c.Path->toStdString() << " picture " << i;
    }
  }
}

TEST_F(FFDecoderTest, SeekingLandsOnThePictureShownAtThatTime) {
  // A seek must land on the last picture that starts at or before the time asked for. Pictures are
  // 40000 apart, so 530000 gives 520000, 39999 gives 0 and 999999 gives 24 * 40000 = 960000. A
  // time below zero counts as the start.
  const struct {
    int64_t Seek;
    int64_t PictureTime;
  } cases[] = {{0, 0},           {40000, 40000},   {39999, 0},       {520000, 520000},
               {530000, 520000}, {999999, 960000}, {480000, 480000}, {-5, 0}};
  // All three clips have B-frames, so pictures are stored in another order than they are shown.
  // The cases run on one decoder and jump both forward and back, so no state may leak from one
  // seek to the next.
  for (const QString* path : {&clips_->BFrames, &clips_->ProgramStream, &clips_->H264}) {
    TFFDecoder d;
    ASSERT_TRUE(d.LoadFile(*path));
    d.SetOutputBitsPixel(32);
    for (const auto& c : cases) {
      SCOPED_TRACE(path->toStdString() + " at " + std::to_string(c.Seek));
      ASSERT_TRUE(d.SeekFile(c.Seek));
      // A seek only moves the position. The time stays unset until a picture has been decoded
      // there.
      EXPECT_EQ(d.LastPictureTime(), media::kNoPictureTime);
      ASSERT_TRUE(d.DecodeFrame());
      EXPECT_EQ(d.LastPictureTime(), c.PictureTime);
      // The picture itself is that frame's: its left column carries the frame number.
      QImage image;
      ASSERT_TRUE(d.CopyFrameToBitmap(image));
      // At 25 fps the time divided by 40000 is the frame number: 520000 gives frame 13.
      const int level = clips::FrameLevel(int(c.PictureTime / 40000));
      // Stretches video-range luma, 16 to 235, to the full 0 to 255 of the bitmap. A level of 125
      // becomes 109 * 255 / 219 = 126.
      const int expectedGrey = (level - 16) * 255 / 219;
      // The margin of 8 absorbs the loss from encoding and colour conversion.
      EXPECT_NEAR(qGray(image.pixel(4, 10)), expectedGrey, 8);
    }
  }
}

TEST_F(FFDecoderTest, SeekClearsTheEndAndBackwardStepsFindTheLastPicture) {
  // The last time is the number of pictures less one, times 40000: 24 * 40000 = 960000 and 29 *
  // 40000 = 1160000.
  const struct {
    const QString* Path;
    int Pictures;
    int64_t LastTime;
  } cases[] = {{&clips_->WithAudio, 25, 960000}, {&clips_->ProgramStream, 30, 1160000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path->toStdString());
    TFFDecoder d;
    ASSERT_TRUE(d.LoadFile(*c.Path));
    EXPECT_EQ(CountPictures(d), c.Pictures);
    ASSERT_TRUE(d.EndOfStream());
    ASSERT_TRUE(d.SeekFile(0));
    EXPECT_FALSE(d.EndOfStream());
    EXPECT_EQ(d.LastPictureTime(), media::kNoPictureTime);
    EXPECT_EQ(CountPictures(d), c.Pictures) << "the whole file again after a rewind";

    // Past the last picture nothing decodes; stepping back from the duration
    // in 10 ms steps reaches the last picture.
    const int64_t duration = d.GetFileInfo().Duration;
    // The result of the seek is left open. What matters is that no picture follows and the end is
    // reported.
    d.SeekFile(duration + 500000);
    EXPECT_FALSE(d.DecodeFrame());
    EXPECT_TRUE(d.EndOfStream());
    int64_t t = duration;
    // Relies on kNoPictureTime being negative, so the loop runs until some picture has been
    // decoded. With a duration of 1000000 the first step, to 990000, already finds the picture at
    // 960000. The check on t ends the loop if none is ever found.
    while (d.LastPictureTime() < 0 && t > 0) {
      t -= 10000;
      d.SeekFile(t);
      d.DecodeFrame();
    }
    EXPECT_EQ(d.LastPictureTime(), c.LastTime);
  }
}

// After closing, every query must answer as for a decoder without a file, not with values kept
// from the last one.
TEST_F(FFDecoderTest, ClosingForgetsTheFile) {
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(clips_->WithAudio));
  ASSERT_TRUE(d.DecodeFrame());
  d.CloseFile();
  EXPECT_FALSE(d.IsOpen());
  EXPECT_FALSE(d.DecodeFrame());
  EXPECT_FALSE(d.SeekFile(0));
  EXPECT_EQ(d.LastPictureTime(), media::kNoPictureTime);
  EXPECT_EQ(d.GetVideoStreamInfo().Width, -1);
  EXPECT_EQ(d.GetAudioStreamInfo().Channels, -1);
  EXPECT_EQ(d.GetFileInfo().Duration, -1);
  EXPECT_TRUE(d.FileInfoText().isEmpty());
  EXPECT_TRUE(d.FileName().isEmpty());
  QImage image;
  EXPECT_FALSE(d.CopyFrameToBitmap(image));
  // Reopening another file works on the same object.
  ASSERT_TRUE(d.LoadFile(clips_->NoAudio));
  // A full count shows that nothing of the first file, such as its position or end state, carries
  // over into the second.
  EXPECT_EQ(CountPictures(d), 30);
}

TEST_F(FFDecoderTest, NamesWithNonAsciiCharactersOpen) {
  // One character is outside ASCII and one outside Latin-1, so a conversion to a narrow local
  // encoding would lose part of the name.
  const QString path = clips_->Dir.filePath(QStringLiteral("vidéo 夏.mp4"));
  ASSERT_TRUE(QFile::copy(clips_->WithAudio, path));
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(path));
  EXPECT_TRUE(d.DecodeFrame());
  EXPECT_TRUE(d.FileInfoText().contains(QStringLiteral("File Name: ") + path));
}

}  // namespace
