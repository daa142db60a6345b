// The product's whole life in a fresh home, with the build's real payload:
// the wizard installs it, the menu entry starts it, the installed updater
// replaces files while it runs and starts it again, and the installed
// uninstaller removes it.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <iterator>
#include <sys/stat.h>

#include "platform/os/DesktopActions.h"
#include "platform/os/MessageBox.h"
#include "platform/os/RegistryKey.h"
#include "setup/InstallFolders.h"
#include "setup/MenuFiles.h"
#include "setup/ProgramIconFiles.h"
#include "setup/ProductNames.h"
#include "setup/SetupForm.h"
#include "tests/app/AppTestSupport.h"
#include "tests/setup/support/TempHome.h"

namespace {

using setup::SetupPage;
using setup_test::ReadAll;

// install() copies this and adds the icons to the copy.
const setup::SetupSettings kSettings{QStringLiteral("https://home.test/"), QStringLiteral("Publisher"), {}};

// The mask drops the file type bits, so 0100755 becomes 0755. A path that can't be examined gives
// 0.
uint32_t modeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Signal 0 only asks whether the process can be signalled. The guard matters because kill treats 0
// and negative numbers as groups of processes, and lockHolder() can return -1. A zombie still
// counts as alive here.
bool alive(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

// Ended: gone, or a zombie that nobody has reaped yet.
bool hasEnded(qint64 pid) {
  if (!alive(pid)) return true;
  // The state letter follows the command name in parentheses. An empty read means that the process
  // vanished after the check above.
  const QByteArray stat = ReadAll(QStringLiteral("/proc/%1/stat").arg(pid));
  return stat.isEmpty() || stat.contains(") Z ");
}

// The value of `key` in a desktop entry, with the string escapes undone.
QString entryValue(const QByteArray& entry, const QByteArray& key) {
  for (const QByteArray& line : entry.split('\n')) {
    // The "=" keeps a longer key with the same beginning from matching. The first matching line
    // wins, and no match gives a null string.
    if (!line.startsWith(key + '=')) continue;
    const QString raw = QString::fromUtf8(line.mid(key.size() + 1));
    QString out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
      // A lone backslash at the very end has nothing to escape and is kept.
      if (raw[i] != '\\' || i + 1 == raw.size()) {
        out += raw[i];
        continue;
      }
      const QChar c = raw[++i];
      // An unknown escape yields the character itself, which also turns a double backslash into
      // one.
      out += c == 's' ? QChar(' ') : c == 'n' ? QChar('\n') : c == 't' ? QChar('\t') : c == 'r' ? QChar('\r') : c;
    }
    return out;
  }
  return {};
}

// The program of a one-argument Exec line: "quoted, with \-escapes".
QString execProgram(const QString& exec) {
  if (!exec.startsWith('"') || !exec.endsWith('"')) return exec;
  QString out;
  // Both bounds leave out the surrounding quotes. After a backslash the next character is taken as
  // it stands, so \$ becomes $.
  for (qsizetype i = 1; i + 1 < exec.size(); ++i) {
    if (exec[i] == '\\') ++i;
    out += exec[i];
  }
  return out;
}

// The parameter says whether the home belongs to an administrator. Processes started by the test
// itself go in started, and those started by the updater in strays, so that both can be ended even
// when an assertion stops the test early.
class RoundTripTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    archiveFile.setFileName(QStringLiteral(VESTREL_PAYLOAD_ARCHIVE));
    ASSERT_TRUE(archiveFile.open(QIODevice::ReadOnly));
    // The mapping lasts only as long as archiveFile. That is why the file is a member, declared
    // before archive and so destroyed after it.
    const uchar* bytes = archiveFile.map(0, archiveFile.size());
    ASSERT_NE(bytes, nullptr);
    archive = setup::PayloadArchive::Read(reinterpret_cast<const char*>(bytes), archiveFile.size());
    ASSERT_TRUE(archive);
    home.env.administrator = GetParam();
  }
  void TearDown() override {
    for (QProcess* p : started) {
      // Waiting after the kill lets the process be reaped before its QProcess is deleted.
      p->kill();
      p->waitForFinished(5000);
      delete p;
    }
    // These aren't children of a QProcess here, so they can only be reached by number.
    for (qint64 pid : strays)
      if (alive(pid)) ::kill(pid_t(pid), SIGKILL);
  }
  QProcess* start(const QString& program, const QString& workingFolder) {
    auto* p = new QProcess;
    QProcessEnvironment env = home.processEnvironment();
    // Message boxes of a separate process can't reach the recorder in this one, so they are read
    // back from this file.
    env.insert(QStringLiteral("VESTREL_MESSAGE_LOG"), home.path("boxes.txt"));
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(workingFolder);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(program, {});
    // The fixture owns the process from here on, and callers must not delete it.
    started.push_back(p);
    return p;
  }
  // The main program's lock holder, -1 when none.
  qint64 lockHolder() const {
    // The first line of the lock file is the process number. Text that isn't a number gives 0,
    // which alive() rejects just as it does -1.
    QFile f(home.runtime() + "/Vestrel_Software-" + QString::number(getuid()) + ".lock");
    return f.open(QIODevice::ReadOnly) ? f.readLine().trimmed().toLongLong() : -1;
  }
  bool listening() const {
    return QFileInfo::exists(home.runtime() + "/Vestrel_Software-" + QString::number(getuid()) + ".socket");
  }
  QString install() {
    // The icon the real installer writes.
    setup::SetupSettings settings = kSettings;
    settings.icons = setup::ProgramIconPictures();
    setup::SetupForm form(*archive, home.env, settings, 0);
    // Finishing the wizard must not end the test program.
    form.OnQuit = [] {};
    EXPECT_TRUE(app_test::showAndWaitExposed(form));
    const auto next = [&] { QTest::mouseClick(form.NextButton, Qt::LeftButton); };
    next();
    // The licence has to be accepted before the clicks that follow can pass its page. Five of them
    // lead on to the installation.
    form.AcceptRadio->setChecked(true);
    for (int page = 0; page < 5; ++page) next();
    // This waits for any page other than Installing, so a failed installation ends the wait early
    // and shows up in the next check.
    EXPECT_TRUE(app_test::waitFor([&] { return form.Page() != SetupPage::Installing; }, 60000));
    EXPECT_EQ(form.Page(), SetupPage::Completing);
    next();
    return form.InstallFolder();
  }

  setup_test::TempHome home;
  QFile archiveFile;
  std::optional<setup::PayloadArchive> archive;
  os::MessageBoxRecorder boxes;
  os::DesktopRecorder desktop;
  std::vector<QProcess*> started;
  std::vector<qint64> strays;
};

TEST_P(RoundTripTest, InstallsStartsUpdatesAndRemovesItself) {
  const QString folder = install();
  // An administrator and an ordinary user get different default destinations, and the wizard's
  // untouched choice must match.
  const QString expectedDestination =
      GetParam() ? setup::InitialDestination(home.env) : setup::UserDestination(home.env);
  ASSERT_EQ(folder, setup::InstallFolderFor(expectedDestination));
  ASSERT_TRUE(boxes.Shown.empty());

  // Every payload file, byte for byte and with its mode; the folders; the log.
  const auto& items = archive->Items();
  for (const setup::PayloadItem& item : items) {
    ASSERT_EQ(ReadAll(folder + item.path), QByteArray(item.data, item.size)) << item.path.toStdString();
    EXPECT_EQ(modeOf(folder + item.path), item.mode) << item.path.toStdString();
  }
  for (const char* program : {"Vestrel", "Vestrun", "Upgrade"}) EXPECT_TRUE(QFileInfo(folder + program).isExecutable());
  for (const QString& f : setup::ProductFoldersToMake()) EXPECT_TRUE(QFileInfo(folder + f).isDir()) << f.toStdString();
  // The log uses CRLF line ends. Skipping empty parts drops the one after the last line end, which
  // would upset the count below.
  const QStringList log = QString::fromLocal8Bit(ReadAll(folder + "Uninstall.txt")).split("\r\n", Qt::SkipEmptyParts);
  const int iconLines = 2 * int(std::size(setup::kIconSizes));
  // Beyond one line per item and two per icon size, the terms add up to 28 fixed lines, the title
  // among them.
  ASSERT_EQ(log.size(), 1 + int(items.size()) + 1 + 1 + 15 + 1 + 4 + 1 + 4 + iconLines);
  EXPECT_EQ(log[0], QStringLiteral("Quindle Watermark Velmor Uninstall"));
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(log[qsizetype(i) + 1], folder + items[i].path);
  EXPECT_TRUE(log.contains("<SDIR>" + home.env.applications + "/Quindle Watermark Velmor/"));
  // The entries' icon, every size a real picture of that size, and the menu folder.
  for (int size : setup::kIconSizes) {
    const QString icon = setup::IconFile(home.env.dataHome, size);
    EXPECT_TRUE(log.contains(icon)) << size;
    EXPECT_EQ(QImage(icon).size(), QSize(size, size)) << size;
  }
  for (const QString& file : {setup::MenuDirectoryFile(home.env.dataHome), setup::MergedMenuFile(home.env.configHome)})
    EXPECT_TRUE(log.contains(file) && QFileInfo::exists(file)) << file.toStdString();
  const os::RegistryKey entry(home.env.configHome, QLatin1String(setup::kUninstallKey));
  EXPECT_EQ(entry.ReadString("InstallLocation"), folder);

  // Started from its menu entry, in the install folder.
  const QByteArray menuEntry = ReadAll(home.env.applications + "/Quindle Watermark Velmor/Quindle Watermark Velmor.desktop");
  // The two layers are undone in the reverse of the order they were applied, string escapes first
  // and quoting second. An Exec value of "/x\\$y" becomes "/x\$y" and then /x$y.
  const QString program = execProgram(entryValue(menuEntry, "Exec"));
  ASSERT_EQ(program, folder + "Vestrel");
  ASSERT_EQ(entryValue(menuEntry, "Path"), folder);
  QProcess* running = start(program, entryValue(menuEntry, "Path"));
  ASSERT_TRUE(running->waitForStarted());
  // The lock must name this very process, and the socket must exist too, before the update begins.
  ASSERT_TRUE(app_test::waitFor([&] { return listening() && lockHolder() == running->processId(); }, 20000));

  // An update handed over while the program still runs.
  ASSERT_TRUE(setup_test::WriteAll(folder + "Help.txt~", "https://updated.test/\r\n"));
  ASSERT_TRUE(setup_test::WriteAll(folder + "Vestrel~", ReadAll(folder + "Vestrel")));
  // The handed-over program isn't executable, so the 0755 found after the update must have been
  // set by the updater.
  ASSERT_EQ(modeOf(folder + "Vestrel~"), 0644u);
  // The first line names the program, and the others give the full paths of the new files, each
  // ending in "~".
  ASSERT_TRUE(setup_test::WriteAll(folder + "Update.dat",
                                   "Vestrel\r\n" + (folder + "Help.txt~").toUtf8() + "\r\n" +
                                       (folder + "Vestrel~").toUtf8() + "\r\n"));
  // Started from the home folder, so the updater can't depend on the current folder being the
  // install folder.
  QProcess* upgrader = start(folder + "Upgrade", home.env.home);
  ASSERT_TRUE(upgrader->waitForStarted());
  // The program ends a moment later; nothing may be replaced before that.
  const qint64 firstCopy = running->processId();
  QDateTime ended;
  // The timer fires only while events are handled, during the wait below. The later check that
  // ended is valid proves that it did.
  QTimer::singleShot(1000, [&] {
    ended = QDateTime::currentDateTimeUtc();
    running->terminate();
  });
  ASSERT_TRUE(app_test::waitFor([&] { return upgrader->state() == QProcess::NotRunning; }, 40000));
  EXPECT_EQ(upgrader->exitCode(), 0);
  ASSERT_TRUE(ended.isValid());
  EXPECT_EQ(ReadAll(folder + "Help.txt"), "https://updated.test/\r\n");
  // The 50 ms allow for file times that lag slightly behind the clock.
  EXPECT_GE(QFileInfo(folder + "Help.txt").lastModified().toUTC(), ended.addMSecs(-50));
  EXPECT_EQ(modeOf(folder + "Vestrel"), 0755u);
  for (const char* gone : {"Help.txt~", "Vestrel~", "Update.dat"}) EXPECT_FALSE(QFileInfo::exists(folder + gone)) << gone;

  // The updater started the program again.
  ASSERT_TRUE(app_test::waitFor([&] { return listening() && alive(lockHolder()) && lockHolder() != firstCopy; }, 20000));
  // The wait above needed a holder other than the first copy, so a lock file left over from that
  // one couldn't pass for the restart.
  const qint64 secondCopy = lockHolder();
  // Noted before the signal, so TearDown still kills this copy if it ignores SIGTERM.
  strays.push_back(secondCopy);
  ::kill(pid_t(secondCopy), SIGTERM);
  // Nobody may have reaped this process, as it isn't the test's child, so a zombie has to count as
  // ended.
  ASSERT_TRUE(app_test::waitFor([&] { return hasEnded(secondCopy); }, 10000));
  // Neither copy of the program nor the updater may have shown a box. This also means that the
  // lines counted below come from the uninstaller alone.
  EXPECT_TRUE(ReadAll(home.path("boxes.txt")).isEmpty());

  // The installed uninstaller, answered Yes.
  const bool settingsWritten = QFileInfo::exists(folder + "Setup.ini");
  QProcess* remover = start(folder + "Vestrun", home.env.home);
  ASSERT_TRUE(remover->waitForFinished(60000));
  EXPECT_EQ(remover->exitCode(), 0);
  const QByteArray shown = ReadAll(home.path("boxes.txt"));
  // One line for the question and one for the closing message.
  EXPECT_EQ(shown.count('\n'), 2) << shown.toStdString();
  EXPECT_TRUE(shown.contains("Tip\tAre you sure you want to completely remove"));
  EXPECT_TRUE(shown.contains("Tip\tQuindle Watermark Velmor was successfully removed from your computer.\tOK"));

  // The uninstaller went last; the program's own settings are not in the log.
  if (settingsWritten)
    EXPECT_EQ(setup_test::Tree(folder), QStringList{"Setup.ini"});
  else
    EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_FALSE(QFileInfo::exists(home.env.desktop + "/Quindle Watermark Velmor.desktop"));
  EXPECT_FALSE(QFileInfo::exists(home.env.applications + "/Quindle Watermark Velmor"));
  EXPECT_FALSE(entry.Exists());
  // Nothing else of ours: no icon, menu file or directory entry, nor the
  // folders that only they filled.
  for (const char* gone : {"/icons", "/desktop-directories"})
    EXPECT_FALSE(QFileInfo::exists(home.env.dataHome + gone)) << gone;
  EXPECT_FALSE(QFileInfo::exists(home.env.configHome + "/menus"));
  EXPECT_FALSE(QFileInfo::exists(home.env.configHome + "/registry"));
}

// The suite runs once as each kind of user, and the lambda turns false and true into the readable
// endings User and Administrator.
INSTANTIATE_TEST_SUITE_P(Users, RoundTripTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Administrator" : "User"; });

}  // namespace
