// The program started for real, as a user starts it: a second copy, and a
// Data folder with a library missing.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/app/AppTestSupport.h"
#include "tests/support/TestPaths.h"

namespace {

QString builtProgram() { return testing_paths::BuildDir() + QStringLiteral("/Vestrel"); }

// A user of their own: home, runtime folder and message log in a temporary folder.
class StartupProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("home")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("run")));
    // The runtime folder is meant to be accessible to its owner only, so the other permissions are
    // removed.
    QFile::setPermissions(runDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  // Ends whatever is still running, also after a failed assertion. It runs before root is
  // destroyed, so no program is using the folder when it is deleted.
  void TearDown() override {
    for (QProcess* p : started) {
      p->kill();
      p->waitForFinished(5000);
      delete p;
    }
  }
  QString runDir() const { return root.filePath(QStringLiteral("run")); }
  QString messageLog() const { return root.filePath(QStringLiteral("boxes.txt")); }
  // A log that does not exist reads as empty, which the tests take to mean that no message was
  // shown.
  QByteArray messages() const {
    QFile f(messageLog());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QProcess* start(const QString& program) {
    auto* p = new QProcess;
    // Starts from the real environment and replaces only what has to be separate: no display is
    // needed, and the lock, socket and settings cannot meet those of a copy the user is running.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runDir());
    env.insert(QStringLiteral("VESTREL_MESSAGE_LOG"), messageLog());
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(program, {});
    // Recorded at once, because TearDown is what kills and deletes the process.
    started.push_back(p);
    return p;
  }
  // The lock file's first line is the holder's process id.
  qint64 lockHolder() const {
    // Part of the file name varies, so it is found by pattern. Without a lock file, or if it
    // cannot be read, the result is -1, which matches no process id.
    const QStringList locks = QDir(runDir()).entryList({QStringLiteral("Vestrel_Software-*.lock")}, QDir::Files);
    if (locks.isEmpty()) return -1;
    QFile f(QDir(runDir()).filePath(locks.front()));
    return f.open(QIODevice::ReadOnly) ? f.readLine().trimmed().toLongLong() : -1;
  }
  bool listening() const {
    // A socket is not a regular file, so QDir lists it only with the System filter.
    return !QDir(runDir()).entryList({QStringLiteral("Vestrel_Software-*.socket")}, QDir::System).isEmpty();
  }

  QTemporaryDir root;
  std::vector<QProcess*> started;
};

TEST_F(StartupProcessTest, SecondCopyEndsAtOnceAndTheFirstKeepsRunning) {
  QProcess* first = start(builtProgram());
  ASSERT_TRUE(first->waitForStarted());
  // The second copy may start only once the first has its socket; started earlier, the two would
  // race for the lock.
  ASSERT_TRUE(app_test::waitFor([&] { return listening(); }, 15000));
  EXPECT_EQ(lockHolder(), first->processId());

  QProcess* second = start(builtProgram());
  ASSERT_TRUE(second->waitForFinished(15000));
  // The second copy ends by itself with code 0 and shows no message, and the lock still names the
  // first.
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_EQ(lockHolder(), first->processId());
  EXPECT_TRUE(messages().isEmpty());
}

// A killed process cannot clean up, so the next copy finds a lock and a socket with no living
// owner. It has to take the lock over rather than treat itself as a second copy.
TEST_F(StartupProcessTest, CopyStartedAfterTheFirstDiedRunsOnItsOwn) {
  QProcess* first = start(builtProgram());
  ASSERT_TRUE(app_test::waitFor([&] { return listening(); }, 15000));
  first->kill();  // leaves its lock file and socket behind
  ASSERT_TRUE(first->waitForFinished(5000));

  QProcess* next = start(builtProgram());
  ASSERT_TRUE(app_test::waitFor([&] { return lockHolder() == next->processId(); }, 15000));
  // A false result is the wanted one: the program is still running after a second.
  EXPECT_FALSE(next->waitForFinished(1000));
  EXPECT_EQ(next->state(), QProcess::Running);
}

// A program folder holding a copy of the program and a Data folder that
// lacks one library.
TEST_F(StartupProcessTest, MissingLibraryShowsTheTipAndEndsCleanly) {
  // Data also holds data files (the old-film clip); only the libraries count here.
  const QStringList libraries =
      QDir(testing_paths::DataDir()).entryList({QStringLiteral("*.so*")}, QDir::Files | QDir::System);
  // Without this, an empty or wrong Data folder would let the loop below pass without testing
  // anything.
  ASSERT_GE(libraries.size(), 7);
  for (const QString& missing : libraries) {
    SCOPED_TRACE(missing.toStdString());
    QTemporaryDir install;
    const QString program = install.filePath(QStringLiteral("Vestrel"));
    // The program is copied so that it runs from the temporary folder and finds the incomplete
    // Data beside it. The libraries are only linked, which avoids copying them in every round.
    ASSERT_TRUE(QFile::copy(builtProgram(), program));
    ASSERT_TRUE(QDir(install.path()).mkdir(QStringLiteral("Data")));
    for (const QString& lib : libraries) {
      if (lib == missing) continue;
      ASSERT_TRUE(QFile::link(QDir(testing_paths::DataDir()).filePath(lib),
                              install.filePath(QStringLiteral("Data/") + lib)));
    }
    // Every round uses the same log, so the message of the previous one has to go first.
    QFile::remove(messageLog());

    QProcess* p = start(program);
    ASSERT_TRUE(p->waitForFinished(15000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 1);
    // The whole log is compared, so the tip must appear exactly once and with nothing else.
    EXPECT_EQ(messages(), "Tips\tCan not find required files, please reinstall!\tOK\n");
  }
}

}  // namespace
