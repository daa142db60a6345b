// The completion sound through SDL's dummy audio driver: a wave file starts,
// anything else plays nothing; an installed recorder takes every request.

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/media/AVLib.h"
#include "platform/media/SoundPlayer.h"
#include "tests/support/TestPaths.h"

namespace {

class SoundPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before SDL's audio starts, which is when SDL reads the variable; the 1 overrides a value
    // from the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(media::SDLLoaded() ||
                media::LoadSDL(testing_paths::DataDir(), QLatin1String(media::kSDLLibraryName)));
  }
};

TEST_F(SoundPlayer, TheGeneratedChimePlaysAndAnythingElseDoesNot) {
  const QString chime = testing_paths::BuildDir() + "/Complete.wav";
  // Asserted apart, so a chime the build did not produce is not mistaken for a playback failure.
  ASSERT_TRUE(QFile::exists(chime));
  EXPECT_TRUE(media::PlaySoundAsync(chime));
  EXPECT_TRUE(media::PlaySoundAsync(chime)) << "a second sound replaces the first";

  QTemporaryDir dir;
  EXPECT_FALSE(media::PlaySoundAsync(dir.filePath("missing.wav")));
  QFile text(dir.filePath("text.wav"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  // The file exists and begins with the RIFF tag, so neither of these may be enough for a sound to
  // count as started.
  text.write("RIFF this is no wave file");
  text.close();
  EXPECT_FALSE(media::PlaySoundAsync(text.fileName()));
}

TEST_F(SoundPlayer, RecorderTakesTheRequestsWhileInstalled) {
  media::SoundRecorder recorder;
  // The path does not exist, and a missing file otherwise yields false, so true can only come from
  // the recorder.
  EXPECT_TRUE(media::PlaySoundAsync("/nowhere/Complete.wav"));
  ASSERT_EQ(recorder.Played.size(), 1u);
  EXPECT_EQ(recorder.Played[0], QStringLiteral("/nowhere/Complete.wav"));
}

}  // namespace
