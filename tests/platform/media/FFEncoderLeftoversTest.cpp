// A conversion that was killed leaves its hidden temporary output; the next
// conversion into that folder removes it, and only such files nobody holds.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace {

// Fills a folder with files named like temporary outputs and with near misses, converts one clip
// into it and checks which of them are gone. The source and the link's target live in folders of
// their own, apart from the one being tidied. A lock held across the conversion plays the part of
// another one still running.
void makeFile(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("left");
}

TEST(FFEncoderLeftoversTest, NextConversionIntoTheFolderRemovesAbandonedTemporariesOnly) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  QTemporaryDir sourceFolder;
  QTemporaryDir destination;
  QTemporaryDir elsewhere;
  clips::ClipRecipe recipe;
  recipe.FrameCount = 10;
  const QString source = encoder_test::WriteSource(sourceFolder.path(), "clip.mkv", recipe);
  ASSERT_FALSE(source.isEmpty());
  QDir folder(destination.path());

  const char* abandoned[] = {".clip_(new).avi.0.part", ".other.mkv.12.part", ".a.b.c.mp4.999.part"};
  // These miss the pattern by one detail each: no number, four digits, no leading dot, text after
  // .part, no name before the number, a letter in the number.
  const char* kept[] = {".notes.part", ".x.mkv.1234.part", "clip.avi.0.part", ".clip.avi.0.part.bak",
                        "..0.part", ".x.mkv.a1.part"};
  for (const char* name : abandoned) makeFile(folder.filePath(QLatin1String(name)));
  for (const char* name : kept) makeFile(folder.filePath(QLatin1String(name)));
  // A link with such a name, and one a running conversion holds.
  const QString target = elsewhere.filePath("target");
  makeFile(target);
  ASSERT_TRUE(QFile::link(target, folder.filePath(".linked.mkv.0.part")));
  const QString live = folder.filePath(".live.mkv.0.part");
  makeFile(live);
  const int holder = ::open(live.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  // An flock lock lasts as long as its open file, so the descriptor is closed only after the
  // conversion has returned.
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);

  const QString output = folder.filePath("clip_(new).mkv");
  const bool converted = encoder_test::ConvertOne(source, output, QStringLiteral(" -c:v libx264 -threads 2"));
  ::close(holder);
  ASSERT_TRUE(converted);

  for (const char* name : abandoned) EXPECT_FALSE(folder.exists(QLatin1String(name))) << name;
  for (const char* name : kept) EXPECT_TRUE(folder.exists(QLatin1String(name))) << name;
  // exists() follows links, so the link and its target are checked separately.
  EXPECT_TRUE(QFileInfo(folder.filePath(".linked.mkv.0.part")).isSymLink());
  EXPECT_TRUE(QFile::exists(target));
  EXPECT_TRUE(QFile::exists(live));
  EXPECT_TRUE(QFile::exists(output));
  // Nothing of its own is left either.
  EXPECT_EQ(folder.entryList({".clip_(new).mkv.*"}, QDir::Files | QDir::Hidden).join(' ').toStdString(), "");
}

}  // namespace
