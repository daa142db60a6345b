// The updater's logic: the hand-off list's checks, the wait for the main
// program, the replacement with retries, and what is left after a failure.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/setup/support/TempHome.h"
#include "upgrade/UpdateList.h"
#include "upgrade/Upgrade.h"

namespace {

using setup_test::ReadAll;
using setup_test::WriteAll;
using upgrade::UpdateList;
using upgrade::UpgradeResult;

// Permission bits with setuid, setgid and sticky, or 0 when the file cannot be read by stat, so a
// missing file fails a mode check instead of passing it.
uint32_t modeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Fixture that runs the updater's logic inside the test process, on a temporary folder and a
// made-up clock. Tests set busyPolls before the run and read lockPolls and clockMs after it.
class UpgradeTest : public ::testing::Test {
 protected:
  QString f(const QString& rel) const { return folder + rel; }
  // Writes the hand-off list with CR LF after each line; the caller puts the program's name first
  // and full download paths after it. A failed ASSERT here leaves only this helper, not the test
  // that called it.
  void writeList(const QStringList& lines) const {
    QByteArray text;
    for (const QString& l : lines) text += QFile::encodeName(l) + "\r\n";
    ASSERT_TRUE(WriteAll(f("Update.dat"), text));
  }
  // Hooks on a clock of their own: every pause moves it on by 1 s.
  upgrade::UpgradeHooks fakeHooks() {
    upgrade::UpgradeHooks h;
    h.nowMs = [this] { return clockMs; };
    h.pause = [this] { clockMs += 1000; };
    // Busy for the first busyPolls calls, then free: with busyPolls = 3, polls 1 to 3 say no and
    // the fourth says yes.
    h.programEnded = [this] { return ++lockPolls > busyPolls; };
    // The file work is the real one; a test that needs a fault replaces just the hook concerned.
    h.prepare = upgrade::PrepareReplacement;
    h.swapIn = upgrade::SwapIn;
    return h;
  }

  QTemporaryDir dir;
  // The canonical path, since the temporary folder may itself be reached through a link and the
  // expected paths are compared as text. It needs dir, so it must stay below it. The closing slash
  // lets f() simply append a name.
  QString folder = QFileInfo(dir.path()).canonicalFilePath() + '/';
  qint64 clockMs = 0;
  int lockPolls = 0;
  int busyPolls = 0;
};

TEST_F(UpgradeTest, ReplacesEachTargetKeepingItsModeThenCleansUp) {
  ASSERT_TRUE(WriteAll(f("Vestrel"), "old program"));
  // Owner read, write and execute make 0400 + 0200 + 0100 = 0700, the mode expected again after
  // the swap although the download was written without it.
  ASSERT_TRUE(QFile::setPermissions(f("Vestrel"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  ASSERT_TRUE(WriteAll(f("Data/libSDL2-2.0.so.0"), "old library"));
  ASSERT_TRUE(WriteAll(f("Vestrel~"), "new program"));
  ASSERT_TRUE(WriteAll(f("Data/libSDL2-2.0.so.0~"), "new library"));
  // Ends in an underscore instead of a tilde: the target is the name less its last character,
  // whichever that is. There is no Data/New.dat yet, so this also covers a file being added.
  ASSERT_TRUE(WriteAll(f("Data/New.dat_"), "a file that was not there"));
  writeList({"Vestrel", f("Vestrel~"), f("Data/libSDL2-2.0.so.0~"), f("Data/New.dat_")});
  busyPolls = 3;

  const upgrade::UpgradeOutcome out = upgrade::RunUpgrade(folder, fakeHooks());
  EXPECT_EQ(out.result, UpgradeResult::Updated);
  EXPECT_EQ(out.programToStart, f("Vestrel"));
  // Three busy polls and the free one; the wait stops at the first yes.
  EXPECT_EQ(lockPolls, 4);
  EXPECT_EQ(ReadAll(f("Vestrel")), "new program");
  EXPECT_EQ(modeOf(f("Vestrel")), 0700u);
  EXPECT_EQ(ReadAll(f("Data/libSDL2-2.0.so.0")), "new library");
  EXPECT_EQ(ReadAll(f("Data/New.dat")), "a file that was not there");
  // The whole tree is compared, so a download, the list or a working copy left behind would fail
  // here.
  EXPECT_EQ(setup_test::Tree(folder), (QStringList{"Data/", "Data/New.dat", "Data/libSDL2-2.0.so.0", "Vestrel"}));
}

TEST_F(UpgradeTest, ListWithOnlyTheProgramDeletesItselfAndStartsTheProgram) {
  writeList({"Vestrel"});
  const upgrade::UpgradeOutcome out = upgrade::RunUpgrade(folder, fakeHooks());
  EXPECT_EQ(out.result, UpgradeResult::Updated);
  // No such file was made in this test: the outcome gives the path built from the list's first
  // line even so.
  EXPECT_EQ(out.programToStart, f("Vestrel"));
  EXPECT_FALSE(QFileInfo::exists(f("Update.dat")));
}

TEST_F(UpgradeTest, MissingOrEmptyListDoesNothing) {
  EXPECT_EQ(upgrade::RunUpgrade(folder, fakeHooks()).result, UpgradeResult::NothingToDo);
  ASSERT_TRUE(WriteAll(f("Update.dat"), ""));
  EXPECT_EQ(upgrade::RunUpgrade(folder, fakeHooks()).result, UpgradeResult::NothingToDo);
  EXPECT_TRUE(QFileInfo::exists(f("Update.dat")));
  // Neither run may get as far as waiting for the program when there is no work.
  EXPECT_EQ(lockPolls, 0);
}

TEST_F(UpgradeTest, ProgramThatNeverEndsFailsWithNothingChanged) {
  ASSERT_TRUE(WriteAll(f("Vestrel"), "old"));
  ASSERT_TRUE(WriteAll(f("Vestrel~"), "new"));
  writeList({"Vestrel", f("Vestrel~")});
  // More busy polls than the time limit leaves room for, so the clock has to end the wait and not
  // the hook.
  busyPolls = 1000;
  EXPECT_EQ(upgrade::RunUpgrade(folder, fakeHooks()).result, UpgradeResult::Failed);
  // Each pause adds 1000 ms, so a wait that checks the clock after every pause ends at most one
  // pause past the limit.
  EXPECT_GT(clockMs, upgrade::kRetryLimitMs);
  EXPECT_LE(clockMs, upgrade::kRetryLimitMs + 1000);
  EXPECT_EQ(ReadAll(f("Vestrel")), "old");
  EXPECT_TRUE(QFileInfo::exists(f("Vestrel~")));
  EXPECT_TRUE(QFileInfo::exists(f("Update.dat")));
}

TEST_F(UpgradeTest, EachSwapRetriesAndAFailurePutsBackEveryFileAlreadySwapped) {
  for (const char* name : {"A", "B"}) {
    ASSERT_TRUE(WriteAll(f(name), "old"));
    ASSERT_TRUE(WriteAll(f(name) + "~", "new"));
  }
  ASSERT_TRUE(WriteAll(f("C~"), "a new file"));
  // B stands last on purpose: by the time it fails, A has been replaced and C newly added, and
  // both kinds of change have to be undone.
  writeList({"Vestrel", f("A~"), f("C~"), f("B~")});
  upgrade::UpgradeHooks hooks = fakeHooks();
  // A is busy for five seconds; B never becomes free.
  int attemptsOnA = 0;
  // Calls 1 to 5 for A fail without touching the disk, and the sixth does the real swap, which
  // gives the count of 6 checked below. B fails on every call until the time limit, and C passes
  // straight through.
  hooks.swapIn = [&](const upgrade::Replacement& r) {
    if (r.target == f("A")) return ++attemptsOnA > 5 && upgrade::SwapIn(r);
    return r.target != f("B") && upgrade::SwapIn(r);
  };
  const upgrade::UpgradeOutcome out = upgrade::RunUpgrade(folder, hooks);
  EXPECT_EQ(out.result, UpgradeResult::Failed);
  EXPECT_EQ(attemptsOnA, 6);
  EXPECT_TRUE(out.message.startsWith("Updating failed! " + f("B") + " could not be replaced; every file was put back"))
      << out.message.toStdString();
  // All old: the swapped A is back, the new C is gone again, nothing of ours is left.
  EXPECT_EQ(setup_test::Tree(folder), (QStringList{"A", "A~", "B", "B~", "C~", "Update.dat"}));
  // The tree compares names only, so the contents show that the old files are back and not the new
  // ones under the old names.
  EXPECT_EQ(ReadAll(f("A")), "old");
  EXPECT_EQ(ReadAll(f("B")), "old");
}

// Real faults at the second of two files: its new copy cannot be written (a
// full disk stands for it here as a folder in the way of the copy), or a
// folder appears in the way of its target after the list was checked.
TEST_F(UpgradeTest, SecondFileThatCannotBePlacedLeavesTheInstallAllOld) {
  for (const bool atSwap : {false, true}) {
    SCOPED_TRACE(atSwap ? "at the swap" : "at the copy");
    // Each round starts from an empty folder. removeRecursively takes the folder itself away too,
    // so it has to be made again.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"A", "Data/B"}) {
      ASSERT_TRUE(WriteAll(f(name), "old"));
      ASSERT_TRUE(WriteAll(f(name) + "~", "new"));
    }
    writeList({"Vestrel", f("A~"), f("Data/B~")});
    // Only the second file's copy is blocked, so A's copy has already been made and must be
    // cleaned up again.
    if (!atSwap) ASSERT_TRUE(QDir().mkpath(upgrade::PreparedPath(f("Data/B"))));
    upgrade::UpgradeHooks hooks = fakeHooks();
    // This hook runs after the list was checked and before the swaps, which makes it the place to
    // change the disk in between. It answers yes at once, so the change is made a single time.
    hooks.programEnded = [&] {
      // The inner folder keeps Data/B from being empty, so it can neither be overwritten by a file
      // nor taken away by a plain rmdir.
      if (atSwap) return QFile::remove(f("Data/B")) && QDir().mkpath(f("Data/B/in the way"));
      return true;
    };
    const upgrade::UpgradeOutcome out = upgrade::RunUpgrade(folder, hooks);
    EXPECT_EQ(out.result, UpgradeResult::Failed);
    EXPECT_TRUE(out.message.startsWith("Updating failed! ")) << out.message.toStdString();
    // The text depends on the stage: a failed copy comes before any target was touched, a failed
    // swap after A was already replaced.
    EXPECT_TRUE(out.message.contains(atSwap ? "every file was put back as it was" : "nothing was changed"))
        << out.message.toStdString();
    EXPECT_EQ(ReadAll(f("A")), "old");
    EXPECT_FALSE(QFileInfo::exists(upgrade::PreparedPath(f("A"))));
    EXPECT_FALSE(QFileInfo::exists(upgrade::KeptPath(f("A"))));
    for (const char* left : {"A~", "Data/B~", "Update.dat"}) EXPECT_TRUE(QFileInfo::exists(f(left))) << left;
  }
}

// The cases share one set of files and only the list is rewritten between them, which works
// because no refused list may change anything.
TEST_F(UpgradeTest, EveryLineIsCheckedBeforeAnythingIsCopied) {
  QTemporaryDir outsideDir;
  const QString outside = QFileInfo(outsideDir.path()).canonicalFilePath() + '/';
  ASSERT_TRUE(WriteAll(outside + "victim", "keep"));
  ASSERT_TRUE(WriteAll(outside + "victim~", "evil"));
  ASSERT_TRUE(WriteAll(f("Vestrel"), "old"));
  ASSERT_TRUE(WriteAll(f("Vestrel~"), "new"));
  // Taking the last character off this name leaves nothing, so the target would be the install
  // folder itself.
  ASSERT_TRUE(WriteAll(f("x"), "one character"));
  ASSERT_TRUE(WriteAll(f("Update.dat~"), "a list of its own"));
  ASSERT_TRUE(QDir().mkpath(f("Data")));
  ASSERT_TRUE(WriteAll(f("Data~"), "over a folder"));
  // A path through this link begins with the install folder as text but leads outside it.
  ASSERT_TRUE(QFile::link(outside, f("linked")));
  ASSERT_TRUE(QFile::link(outside + "victim~", f("victim-link~")));

  // Most lists hold a good download before the bad line, so an updater that checked and replaced
  // line by line would already have changed Vestrel. The program cases have their fault in the
  // first line instead. In the NUL cases a system call would stop at the NUL and see Vestrel~ or
  // Vestrel, not the name that was checked.
  const struct {
    const char* name;
    QStringList lines;
  } cases[] = {
      {"outside the folder", {"Vestrel", f("Vestrel~"), outside + "victim~"}},
      {"dot-dot parts", {"Vestrel", f("Vestrel~"), f("Data/../../") + QFileInfo(outsideDir.path()).fileName() + "/victim~"}},
      {"through a linked folder", {"Vestrel", f("Vestrel~"), f("linked/victim~")}},
      {"download is a link", {"Vestrel", f("Vestrel~"), f("victim-link~")}},
      {"relative download", {"Vestrel", f("Vestrel~"), "Vestrel~"}},
      {"missing download", {"Vestrel", f("Vestrel~"), f("gone~")}},
      {"empty target name", {"Vestrel", f("Vestrel~"), f("x")}},
      {"target is a folder", {"Vestrel", f("Vestrel~"), f("Data~")}},
      {"target is the list", {"Vestrel", f("Vestrel~"), f("Update.dat~")}},
      {"empty line", {"Vestrel", f("Vestrel~"), ""}},
      {"program with a folder", {"../Vestrel", f("Vestrel~")}},
      {"program as a path", {outside + "victim", f("Vestrel~")}},
      {"program dot-dot", {"..", f("Vestrel~")}},
      {"program read as a resource path", {":", f("Vestrel~")}},
      {"download cut short by a NUL", {"Vestrel", f("Vestrel~") + QChar(0) + "x"}},
      {"target cut short by a NUL", {"Vestrel", f("Vestrel") + QChar(0) + "~"}},
      {"control character", {"Vestrel", f("Vestrel~"), f("Data") + QChar(0x1b) + "~"}},
  };
  for (const auto& c : cases) {
    writeList(c.lines);
    // The reader is asked directly as well, since a failed run alone could have another cause than
    // the refusal.
    const UpdateList list = upgrade::ReadUpdateList(folder);
    EXPECT_EQ(list.status, UpdateList::Status::Refused) << c.name;
    EXPECT_EQ(upgrade::RunUpgrade(folder, fakeHooks()).result, UpgradeResult::Failed) << c.name;
    EXPECT_EQ(ReadAll(f("Vestrel")), "old") << c.name;
    EXPECT_EQ(ReadAll(outside + "victim"), "keep") << c.name;
    EXPECT_TRUE(QFileInfo::exists(f("Vestrel~"))) << c.name;
    EXPECT_TRUE(QFileInfo::exists(f("Update.dat"))) << c.name;
  }
  // Counted over all cases: a refused list ends the run before the first look at the lock.
  EXPECT_EQ(lockPolls, 0);
}

// A try that failed after moving the old file aside and could not move it
// back leaves it only as the kept copy: the next try must not delete it.
TEST_F(UpgradeTest, ARetryAfterAFailedPutBackKeepsTheOldFile) {
  ASSERT_TRUE(WriteAll(f("A~"), "new"));
  // The two steps are called directly, without RunUpgrade, to set up the state between them.
  const upgrade::Replacement r{f("A~"), f("A")};
  ASSERT_TRUE(upgrade::PrepareReplacement(r));
  ASSERT_TRUE(WriteAll(upgrade::KeptPath(f("A")), "old"));  // the target itself is gone
  // With no target there is nothing to move aside, so the kept copy found here is from the earlier
  // try and the only old version left. A swap that first cleared that name would lose it.
  ASSERT_TRUE(upgrade::SwapIn(r));
  EXPECT_EQ(ReadAll(f("A")), "new");
  EXPECT_EQ(ReadAll(upgrade::KeptPath(f("A"))), "old");
}

TEST_F(UpgradeTest, NewFileWithoutTargetTakesTheDownloadsMode) {
  ASSERT_TRUE(WriteAll(f("tool~"), "#!/bin/sh\n"));
  ASSERT_TRUE(QFile::setPermissions(f("tool~"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::ReadGroup | QFile::ExeGroup));
  const upgrade::Replacement r{f("tool~"), f("tool")};
  ASSERT_TRUE(upgrade::PrepareReplacement(r));
  ASSERT_TRUE(upgrade::SwapIn(r));
  // 0700 for the owner plus 040 and 010 for the group. With no old file to take a mode from, the
  // download's own is used.
  EXPECT_EQ(modeOf(f("tool")), 0750u);
  // The prepared copy is moved into place, not copied, so nothing stays under its working name.
  EXPECT_FALSE(QFileInfo::exists(f("tool.upgrade-new")));
}

}  // namespace
