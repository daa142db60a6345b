// The updater started for real from a folder of its own: silent without a
// list, its one message on a refused list, and the program started again
// once the main program's lock is free.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/app/AppTestSupport.h"
#include "tests/setup/support/TempHome.h"
#include "tests/support/TestPaths.h"

namespace {

using setup_test::ReadAll;
using setup_test::WriteAll;

// Fixture that gives each test its own temporary home, with a lone copy of the updater in
// product/. The updater gets no arguments, so the folder it works on has to come from where its
// program lies.
class UpgradeProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(testing_paths::BuildDir() + "/Upgrade", folder + "Upgrade"));
  }
  // Runs the updater from elsewhere and waits for it to end.
  int run() {
    QProcess p;
    QProcessEnvironment env = home.processEnvironment();
    env.insert(QStringLiteral("VESTREL_MESSAGE_LOG"), home.path("boxes.txt"));
    p.setProcessEnvironment(env);
    // The working folder is the home, not product/, so a list looked up by a relative name would
    // not be found.
    p.setWorkingDirectory(home.env.home);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(folder + "Upgrade", {});
    EXPECT_TRUE(p.waitForStarted());
    // This wait has to keep the event loop turning, because the lock test's timer must fire during
    // it. A blocking waitForFinished would hold the lock for the whole run.
    EXPECT_TRUE(app_test::waitFor([&] { return p.state() == QProcess::NotRunning; }, 40000));
    return p.exitCode();
  }
  QString lockPath() const { return home.runtime() + "/Vestrel_Software-" + QString::number(getuid()) + ".lock"; }

  // Must stay declared before folder, whose initializer calls home.path().
  setup_test::TempHome home;
  QString folder = home.path("product/");
};

TEST_F(UpgradeProcessTest, WithoutAListItEndsSilently) {
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(ReadAll(home.path("boxes.txt")).isEmpty());
  EXPECT_EQ(setup_test::Tree(folder), QStringList{"Upgrade"});
}

TEST_F(UpgradeProcessTest, RefusedListShowsItsMessageAndChangesNothing) {
  ASSERT_TRUE(WriteAll(home.path("victim~"), "evil"));
  ASSERT_TRUE(WriteAll(home.path("victim"), "keep"));
  // The first line names the program to start, the next a download. Its target is the same path
  // less the last character, so victim~ would go over victim.
  ASSERT_TRUE(WriteAll(folder + "Update.dat", "Vestrel\r\n" + home.path("victim~").toUtf8() + "\r\n"));
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(ReadAll(home.path("boxes.txt")),
            "Upgrade\tUpdating failed! The update list names a file that may not be replaced; nothing was "
            "changed.\tOK\n");
  EXPECT_EQ(ReadAll(home.path("victim")), "keep");
  EXPECT_TRUE(QFileInfo::exists(folder + "Update.dat"));
}

TEST_F(UpgradeProcessTest, WaitsForTheProgramsLockThenReplacesAndStartsIt) {
  // The "program" the list names leaves a mark when it is started.
  const QByteArray script = "#!/bin/sh\necho started > \"" + home.path("started").toUtf8() + "\"\n";
  // The old program leaves no mark, so the file "started" can come only from the new one.
  ASSERT_TRUE(WriteAll(folder + "Vestrel", "#!/bin/sh\nexit 1\n"));
  // Only the target gets the execute bit, so the new program can start only if it takes over the
  // mode of the old file.
  ASSERT_TRUE(QFile::setPermissions(folder + "Vestrel", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  ASSERT_TRUE(WriteAll(folder + "Vestrel~", script));
  ASSERT_TRUE(WriteAll(folder + "Update.dat", "Vestrel\r\n" + (folder + "Vestrel~").toUtf8() + "\r\n"));

  QLockFile programLock(lockPath());
  ASSERT_TRUE(programLock.tryLock(0));
  QDateTime released;
  QTimer::singleShot(800, [&] {
    released = QDateTime::currentDateTimeUtc();
    programLock.unlock();
  });
  EXPECT_EQ(run(), 0);
  ASSERT_TRUE(released.isValid());
  EXPECT_EQ(ReadAll(folder + "Vestrel"), script);
  // Allows 50 ms for file times that lag behind the clock.
  EXPECT_GE(QFileInfo(folder + "Vestrel").lastModified().toUTC(), released.addMSecs(-50));
  EXPECT_TRUE(QFileInfo(folder + "Vestrel").isExecutable());
  // The started program runs on its own and may write its mark after the updater has ended, hence
  // the polling.
  ASSERT_TRUE(app_test::waitFor([&] { return ReadAll(home.path("started")) == "started\n"; }, 10000));
  EXPECT_EQ(setup_test::Tree(folder), (QStringList{"Upgrade", "Vestrel"}));
  EXPECT_FALSE(QFileInfo::exists(lockPath()));
}

}  // namespace
