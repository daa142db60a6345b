/*
 * Checks loading the media libraries at run time from a given folder, with a library missing and
 * with the full set. The loaded state and the bound function pointers belong to the whole process,
 * so in each test the failing load has to come before the successful one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/media/AVFunctions.h"
#include "platform/media/AVLib.h"
#include "tests/support/TestPaths.h"

namespace {

// A Data folder with links to every run-time library except `left_out`.
QString dataFolderWithout(const QTemporaryDir& dir, const QString& leftOut) {
  const QDir source(testing_paths::DataDir());
  for (const QString& name : source.entryList(QDir::Files | QDir::System)) {
    // Leaving out one link makes the set incomplete while the real folder stays untouched.
    if (name == leftOut) continue;
    QFile::link(source.filePath(name), dir.filePath(name));
  }
  return dir.path();
}

TEST(AVLib, MissingLibraryFailsAndBindsNothingThenTheFullSetLoads) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EXPECT_FALSE(media::LoadAVLib(dataFolderWithout(dir, QStringLiteral("libavfilter.so.8"))));
  EXPECT_FALSE(media::AVLibLoaded());
  EXPECT_TRUE(media::LastLoadError().contains(QLatin1String("libavfilter")));
  // Binding is all or nothing: one missing library leaves even the pointers of the others null.
  EXPECT_EQ(av::avcodec_version, nullptr);

  ASSERT_TRUE(media::LoadAVLib(testing_paths::DataDir())) << media::LastLoadError().toStdString();
  EXPECT_TRUE(media::AVLibLoaded());
  // The version number holds its major part above the low 16 bits; it must equal that of the
  // headers compiled against.
  EXPECT_EQ(av::avcodec_version() >> 16, unsigned(LIBAVCODEC_VERSION_MAJOR));
  EXPECT_NE(av::avcodec_find_encoder_by_name("mpeg4"), nullptr);
  // Loaded once per process: a later call with any folder keeps the first set.
  EXPECT_TRUE(media::LoadAVLib(QStringLiteral("/nonexistent")));
}

TEST(AVLib, SDLLoadsByItsWindowsNameAndFailsInAnEmptyFolder) {
  QTemporaryDir empty;
  EXPECT_FALSE(media::LoadSDL(empty.path(), QStringLiteral("SDL.dll")));
  EXPECT_FALSE(media::SDLLoaded());
  ASSERT_TRUE(media::LoadSDL(testing_paths::DataDir(), QStringLiteral("SDL.dll")));
  EXPECT_TRUE(media::SDLLoaded());
  SDL_version v{};
  sdl::SDL_GetVersion(&v);
  EXPECT_EQ(v.major, 2);
}

}  // namespace
