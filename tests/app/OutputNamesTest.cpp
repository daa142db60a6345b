// Output names: never an existing file, never one given to an earlier task
// of the same run.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

#include "app/OutputOptions.h"

namespace {

// Leaves an empty file, closed when `f` goes out of scope. A failed assertion ends only this
// helper, not the calling test, though the test is still marked as failed.
void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// The source files themselves are never created in these tests; names are worked out from the path
// alone.
TSourceValues SourceAt(const QString& path) {
  TSourceValues s;
  s.Path = path;
  s.VideoBitrate = QStringLiteral("1000");
  s.AudioBitrate = QStringLiteral("128");
  s.Width = 320;
  s.Height = 240;
  return s;
}

TEST(OutputName, FirstFreeNumberAfterExistingFiles) {
  QTemporaryDir dir;
  const QString base = dir.filePath("clip");
  const auto exists = [](const QString& f) { return QFile::exists(f); };
  std::set<QString> taken;
  EXPECT_EQ(OutputFileName(base, ".avi", taken, exists), base + "_(new).avi");
  Touch(base + "_(new).avi");
  EXPECT_EQ(OutputFileName(base, ".avi", taken, exists), base + "_(new_1).avi");
  Touch(base + "_(new_1).avi");
  // Leaves a gap at 2, so the search must take the first free number and not the one after the
  // highest.
  Touch(base + "_(new_3).avi");
  EXPECT_EQ(OutputFileName(base, ".avi", taken, exists), base + "_(new_2).avi");
  taken.insert(base + "_(new_2).avi");
  // 2 is now taken by a task and 3 exists on disk, so both kinds are skipped and 4 is next.
  EXPECT_EQ(OutputFileName(base, ".avi", taken, exists), base + "_(new_4).avi");
}

TEST(OutputName, TwoSourcesOfOneNameIntoOneFolderGetTwoNames) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("a"));
  ASSERT_TRUE(QDir(dir.path()).mkpath("b"));
  ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
  TOutputProfile p;
  p.Folder = dir.filePath("out");  // no trailing '/': one is added
  // Shared by both builds. No output is written here, so the second name differs only because the
  // first build added its own to this set.
  std::set<QString> taken;
  const TBuildEnvironment env = MachineEnvironment();
  const QString first = BuildOutputOptions(p, SourceAt(dir.filePath("a/holiday.mkv")), env, taken).FileName;
  const QString second = BuildOutputOptions(p, SourceAt(dir.filePath("b/holiday.mp4")), env, taken).FileName;
  EXPECT_EQ(first, dir.filePath("out/holiday_(new).avi"));
  EXPECT_EQ(second, dir.filePath("out/holiday_(new_1).avi"));
}

TEST(OutputName, NextToEachSourceInItsOwnFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("a"));
  ASSERT_TRUE(QDir(dir.path()).mkpath("b"));
  // The number goes inside the brackets, before the format's `_rv20` ending, so this file forces
  // `_(new_1)_rv20` in folder b. Folder a has no such file and keeps the plain name.
  Touch(dir.filePath("b/holiday_(new)_rv20.rm"));
  TOutputProfile p = WithFormat(TOutputProfile(), "RM   (*.rm) RealMedia");
  p.ToFolder = false;
  // Set to a folder that must not turn up in the names, since `ToFolder` is off.
  p.Folder = dir.filePath("unused");
  std::set<QString> taken;
  const TBuildEnvironment env = MachineEnvironment();
  // Only the last extension is cut off: `holiday.v1.mkv` keeps its `.v1`.
  EXPECT_EQ(BuildOutputOptions(p, SourceAt(dir.filePath("a/holiday.v1.mkv")), env, taken).FileName,
            dir.filePath("a/holiday.v1_(new)_rv20.rm"));
  EXPECT_EQ(BuildOutputOptions(p, SourceAt(dir.filePath("b/holiday.mkv")), env, taken).FileName,
            dir.filePath("b/holiday_(new_1)_rv20.rm"));
}

TEST(OutputName, TrailingSlashAddedOnce) {
  EXPECT_EQ(WithTrailingSlash("/out"), QStringLiteral("/out/"));
  EXPECT_EQ(WithTrailingSlash("/out/"), QStringLiteral("/out/"));
}

}  // namespace
