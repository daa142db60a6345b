/*
 * Checks that the first os::SingleInstance to acquire a name holds it, and that a later copy fails
 * and tells the holder its program path. The holder calls OnActivation when that path equals its
 * own. All copies live in this one process, so the event loop must run before the holder can
 * react.
 */
#include "platform/os/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QUuid>
#include <gtest/gtest.h>

#include "tests/support/EventWait.h"

namespace {

// A random name keeps test runs apart from each other and from an installed program, as the lock
// and socket belong to the name.
QString uniqueName() { return QStringLiteral("VestrelTest_") + QUuid::createUuid().toString(QUuid::Id128); }

// Runs the event loop until `done` holds or `ms` have passed.
template <typename Predicate>
bool waitFor(Predicate done, int ms) {
  return testing_wait::RunEventsUntil(done, ms, 20);
}

TEST(SingleInstanceTest, SecondCopyOfTheSameProgramActivatesTheFirst) {
  const QString name = uniqueName();
  os::SingleInstance first(name, QStringLiteral("/opt/vestrel/Vestrel"));
  int activations = 0;
  first.OnActivation = [&] { ++activations; };
  ASSERT_TRUE(first.Acquire());

  os::SingleInstance second(name, QStringLiteral("/opt/vestrel/Vestrel"));
  EXPECT_FALSE(second.Acquire());
  EXPECT_TRUE(waitFor([&] { return activations == 1; }, 3000));
}

TEST(SingleInstanceTest, CopyFromAnotherFolderEndsWithoutActivating) {
  const QString name = uniqueName();
  os::SingleInstance first(name, QStringLiteral("/opt/vestrel/Vestrel"));
  int activations = 0;
  first.OnActivation = [&] { ++activations; };
  ASSERT_TRUE(first.Acquire());

  // These differ from the first path in letter case, in folder and by one trailing blank, so the
  // comparison has to be exact.
  for (const char* other : {"/opt/vestrel/vestrel", "/home/u/Vestrel", "/opt/vestrel/Vestrel "}) {
    os::SingleInstance second(name, QLatin1String(other));
    EXPECT_FALSE(second.Acquire()) << other;
  }
  // A last message with the first copy's own path, sent after the others:
  // once the first copy has read it and hung up, it has judged them all.
  QLocalSocket last;
  last.connectToServer(first.SocketPath());
  ASSERT_TRUE(last.waitForConnected(3000));
  // Sent by hand in the form the holder reads: the program path ended by a line break.
  last.write("/opt/vestrel/Vestrel\n");
  ASSERT_TRUE(last.waitForBytesWritten(3000));
  ASSERT_TRUE(waitFor([&] { return last.state() == QLocalSocket::UnconnectedState; }, 10000));
  EXPECT_EQ(activations, 1) << "only the last message names this program";
}

TEST(SingleInstanceTest, NextCopyStartsOnceTheFirstHasEnded) {
  const QString name = uniqueName();
  QString lockPath;
  {
    os::SingleInstance first(name, QStringLiteral("/p/Vestrel"));
    ASSERT_TRUE(first.Acquire());
    lockPath = first.LockPath();
    EXPECT_TRUE(QFileInfo::exists(lockPath));
  }
  // Leaving the block destroys the first copy, which removes its lock file and frees the name for
  // the next one.
  EXPECT_FALSE(QFileInfo::exists(lockPath));
  os::SingleInstance next(name, QStringLiteral("/p/Vestrel"));
  EXPECT_TRUE(next.Acquire());
}

}  // namespace
