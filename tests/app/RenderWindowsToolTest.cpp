// The window renderer's command line: a folder, or its usage.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The defaults describe a run that gave no result: an exit code of -1 matches neither the 0 nor
// the 2 the tests expect.
struct Outcome {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

Outcome RunTool(const QString& workingFolder, const QStringList& args) {
  QProcess p;
  p.setWorkingDirectory(workingFolder);
  p.start(QStringLiteral(VESTREL_BUILD_DIR "/tests/render_windows"), args);
  // After the kill, the second wait lets the process really end, so that its exit status is
  // settled before it is read below.
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished();
  }
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

TEST(RenderWindowsToolTest, HelpPrintsTheUsageAndMakesNoFolder) {
  QTemporaryDir cwd;
  for (const char* help : {"--help", "-h"}) {
    const Outcome o = RunTool(cwd.path(), {QString::fromLatin1(help)});
    EXPECT_EQ(o.exitCode, 0) << help;
    EXPECT_TRUE(o.out.startsWith("usage: render_windows <output folder>")) << o.out.toStdString();
  }
  // The tool ran inside this folder, so an option mistaken for a folder name would have left a
  // folder called "--help" or "-h" here.
  EXPECT_TRUE(QDir(cwd.path()).isEmpty());
}

TEST(RenderWindowsToolTest, UnknownOptionsAndWrongCountsAreRefusedWithTheUsage) {
  QTemporaryDir cwd;
  // The first entry passes no argument at all. The last one shows that --help counts only when it
  // stands alone.
  const QStringList cases[] = {{}, {QStringLiteral("--bogus")}, {QStringLiteral("-x")},
                               {QStringLiteral("one"), QStringLiteral("two")},
                               {QStringLiteral("--help"), QStringLiteral("folder")}};
  for (const QStringList& args : cases) {
    const Outcome o = RunTool(cwd.path(), args);
    EXPECT_EQ(o.exitCode, 2) << args.join(' ').toStdString();
    EXPECT_TRUE(o.err.contains("usage: render_windows <output folder>\n")) << o.err.toStdString();
    EXPECT_TRUE(o.out.isEmpty());
  }
  EXPECT_TRUE(QDir(cwd.path()).isEmpty());
}

}  // namespace
