// Options that change the picture's shape or the sound, as a player sees them.

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace {

// Each test gets a new folder and source. convert reads source_ at the time of the call, so a test
// can put another clip there first.
class FFEncoderOptionEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(encoder_test::LoadLibraries());
    source_ = encoder_test::WriteSource(folder_.path(), "source.mkv", clips::ClipRecipe{});
    ASSERT_FALSE(source_.isEmpty());
  }
  // Converts the source with `options`; the output's path, empty on failure.
  QString convert(const char* name, const char* options) {
    const QString output = folder_.filePath(QLatin1String(name));
    const ::testing::AssertionResult converted = encoder_test::ConvertOne(source_, output, QLatin1String(options));
    // The failure is recorded without ending the test, since a fatal assertion cannot return a
    // string. Callers must check for an empty path before they probe the output.
    if (!converted) {
      ADD_FAILURE() << converted.message();
      return {};
    }
    return output;
  }

  QTemporaryDir folder_;
  QString source_;
};

TEST_F(FFEncoderOptionEffectTest, AspectSetsTheDisplayShape) {
  const QString wide = convert("wide.avi", " -c:v mpeg4 -aspect 16:9");
  // This is 16/9 cut to 14 decimals. It has to come back as exactly 16:9, not as a fraction with
  // large terms that is merely close.
  const QString decimal = convert("decimal.avi", " -c:v mpeg4 -aspect 1.77777777777778");
  ASSERT_FALSE(wide.isEmpty());
  ASSERT_FALSE(decimal.isEmpty());
  EXPECT_EQ(encoder_test::Probe(wide).first("video")->displayAspect.toStdString(), "16:9");
  EXPECT_EQ(encoder_test::Probe(decimal).first("video")->displayAspect.toStdString(), "16:9");
  const encoder_test::FileProbe probe = encoder_test::Probe(wide);
  const encoder_test::StreamProbe* video = probe.first("video");
  ASSERT_NE(video, nullptr);
  // 320x240 is 4:3 in square pixels, so the wide shape must come from the pixel aspect: (16/9) /
  // (4/3) = 4/3.
  EXPECT_EQ(video->width, 320);  // the pixels stay as they were
  EXPECT_EQ(video->height, 240);
}

TEST_F(FFEncoderOptionEffectTest, VolumeScalesTheSound) {
  const QString kept = convert("kept.mkv", " -c:v libx264 -c:a ac3");
  // The volume scale has 256 as unchanged, so 64 is a quarter: 20 * log10(64 / 256) = -12.04 dB.
  const QString quieter = convert("quieter.mkv", " -c:v libx264 -c:a ac3 -vol 64");
  const QString silent = convert("silent.mkv", " -c:v libx264 -c:a ac3 -vol 0");
  ASSERT_FALSE(kept.isEmpty());
  ASSERT_FALSE(quieter.isEmpty());
  ASSERT_FALSE(silent.isEmpty());
  const double keptLevel = encoder_test::MaxVolume(kept);
  // Checks first that the reference is neither silent nor far above full scale, so that the
  // comparison below means something.
  EXPECT_LT(keptLevel, 0.5);
  EXPECT_GT(keptLevel, -30);
  // A quarter of the amplitude is 12 dB down.
  EXPECT_NEAR(encoder_test::MaxVolume(quieter), keptLevel - 12.04, 1.0);
  EXPECT_LT(encoder_test::MaxVolume(silent), -90);
}

TEST_F(FFEncoderOptionEffectTest, FixedQualityNeedsNoBitRate) {
  clips::ClipRecipe silent;
  silent.WithAudio = false;  // so the sizes are the pictures' alone
  source_ = encoder_test::WriteSource(folder_.path(), "silent.mkv", silent);
  const QString fine = convert("fine.mkv", " -qscale 2  -c:v mpeg4");
  const QString coarse = convert("coarse.mkv", " -qscale 20  -c:v mpeg4");
  ASSERT_FALSE(fine.isEmpty());
  ASSERT_FALSE(coarse.isEmpty());
  // A lower scale means finer quantizing and more data. No bit rate is given, so a size more than
  // twice as large shows that the scale itself reached the encoder.
  EXPECT_GT(QFileInfo(fine).size(), 2 * QFileInfo(coarse).size());
  EXPECT_EQ(encoder_test::DecodeErrors(fine).toStdString(), "");
}

}  // namespace
