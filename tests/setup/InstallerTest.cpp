// The install steps: what lands where, the log, the shortcuts and the entry,
// and what a failed attempt leaves behind.

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <iterator>

#include <sys/stat.h>

#include "platform/os/RegistryKey.h"
#include "setup/InstallFolders.h"
#include "setup/Installer.h"
#include "setup/MenuFiles.h"
#include "setup/ProductNames.h"
#include "tests/setup/support/TempHome.h"

namespace {

using setup::InstallChoices;
using setup::Installer;
using setup::InstallState;
using setup_test::ReadAll;
using setup_test::TempHome;
using setup_test::TestPayload;

const QString kProduct = QStringLiteral("Quindle Watermark Velmor");
// The address must come back in the help and web shortcuts and in three values of the uninstall
// key, the publisher in one value, and the pictures in the icon files.
const setup::SetupSettings kSettings{QStringLiteral("https://home.test/qwv"), QStringLiteral("Publisher Test"),
                                      setup_test::SmallIcons()};

// Keeps the permission bits together with the set-id and sticky bits. A path that cannot be read
// gives 0, the same as a file without any permission.
uint32_t modeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Gives each test its own home folder tree and a small payload. A test arranges the folders,
// builds an Installer from the payload, home.env, the settings and its choices, calls Run(), and
// then compares the result, the log and the files on disk.
class InstallerTest : public ::testing::Test {
 protected:
  // Sets the destination and the menu folder and leaves the other choices at their defaults, which
  // the default install below expects to include the desktop icon and the menu shortcuts.
  InstallChoices choices() const {
    InstallChoices c;
    c.destination = setup::UserDestination(home.env);
    c.menuFolderName = kProduct;
    return c;
  }
  // Ends in a slash, as the tests append file names directly.
  QString installFolder() const { return setup::UserDestination(home.env) + QLatin1Char('/'); }
  QString menuFolder(const QString& name = kProduct) const { return home.env.applications + '/' + name + '/'; }

  TempHome home;
  TestPayload payload{setup_test::SmallProduct()};
};

TEST_F(InstallerTest, DefaultInstallWritesEveryFileTheLogShortcutsAndEntry) {
  Installer installer(payload.archive(), home.env, kSettings, choices());
  ASSERT_EQ(installer.Run(), InstallState::Done);
  const QString f = installFolder();
  EXPECT_EQ(installer.InstallFolder(), f);

  for (const auto& item : setup_test::SmallProduct()) {
    EXPECT_EQ(ReadAll(f + item.path), item.content) << item.path.toStdString();
    EXPECT_EQ(modeOf(f + item.path), item.mode) << item.path.toStdString();
  }
  for (const QString& folder : setup::ProductFoldersToMake()) EXPECT_TRUE(QFileInfo(f + folder).isDir()) << folder.toStdString();

  // The log is rebuilt line by line and compared as a whole, so its order is part of the test:
  // title, product files, the log file itself, the desktop icon, folders, menu shortcuts, then
  // menu files and icons.
  QStringList expected = {QStringLiteral("Quindle Watermark Velmor Uninstall")};
  for (const auto& item : setup_test::SmallProduct()) expected.push_back(f + item.path);
  expected.push_back(f + "Uninstall.txt");
  expected.push_back(home.env.desktop + "/Quindle Watermark Velmor.desktop");
  // Subfolders stand before their parent: the "Example/..." lines come ahead of "Example". Read
  // from the top, the list meets a folder's contents before the folder.
  for (const char* folder : {"Example/Animated", "Example/Business", "Example/Cute", "Example/Digital",
                             "Example/Feature", "Example/Festival", "Example/Icon", "Example/Life", "Example/Love",
                             "Example/Protection", "Example/User", "Example", "Data", "OutputVideo", "OutputPicture"})
    expected.push_back("<DIR>" + f + folder);
  expected.push_back("<SDIR>" + f);
  const QString m = menuFolder();
  for (const char* entry : {"Quindle Watermark Velmor.desktop", "Help.desktop", "Uninstall.desktop",
                            "Quindle Watermark Velmor on the web.desktop"})
    expected.push_back(m + entry);
  expected.push_back("<SDIR>" + m);
  // The menu folder for desktops that read menu files, then the icon.
  const QString data = home.env.home + "/.local/share";
  const QString config = home.env.home + "/.config";
  expected.push_back(data + "/desktop-directories/vestrel.directory");
  expected.push_back("<SDIR>" + data + "/desktop-directories/");
  expected.push_back(config + "/menus/applications-merged/vestrel.menu");
  expected.push_back("<SDIR>" + config + "/menus/applications-merged/");
  // All icon files are listed first and their folders after them, hence two loops over the same
  // sizes.
  for (int size : setup::kIconSizes)
    expected.push_back(data + QStringLiteral("/icons/hicolor/%1x%1/apps/vestrel.png").arg(size));
  for (int size : setup::kIconSizes) expected.push_back("<SDIR>" + data + QStringLiteral("/icons/hicolor/%1x%1/apps/").arg(size));
  EXPECT_EQ(installer.Log(), expected);
  // Everything written outside the install folder is recorded in the entry.
  // The icons come first, so no entry ever names a missing one.
  setup::MadeOutside made;
  for (int size : setup::kIconSizes) {
    made.files.push_back(data + QStringLiteral("/icons/hicolor/%1x%1/apps/vestrel.png").arg(size));
    made.folders.push_back(data + QStringLiteral("/icons/hicolor/%1x%1/apps/").arg(size));
  }
  // The four menu shortcuts stand here in the reverse of their order in the log.
  made.files += {home.env.desktop + "/Quindle Watermark Velmor.desktop",
                 m + "Quindle Watermark Velmor on the web.desktop", m + "Uninstall.desktop", m + "Help.desktop",
                 m + "Quindle Watermark Velmor.desktop", data + "/desktop-directories/vestrel.directory",
                 config + "/menus/applications-merged/vestrel.menu"};
  made.folders += {m, data + "/desktop-directories/", config + "/menus/applications-merged/"};
  const auto recorded = setup::ReadMadeOutside(os::RegistryKey(home.env.configHome, QLatin1String(setup::kUninstallKey)));
  // Stops the test before the result is dereferenced below.
  ASSERT_TRUE(recorded);
  EXPECT_EQ(recorded->files, made.files);
  EXPECT_EQ(recorded->folders, made.folders);

  QByteArray bytes;
  // The log on disk holds the same lines as Log(), in the local 8-bit encoding and with "\r\n"
  // after each, the last one included.
  for (const QString& line : expected) bytes += line.toLocal8Bit() + "\r\n";
  EXPECT_EQ(ReadAll(f + "Uninstall.txt"), bytes);

  const QByteArray program = ReadAll(m + "Quindle Watermark Velmor.desktop");
  EXPECT_TRUE(program.contains("Type=Application\n"));
  // The path holds blanks, so the command must be in quotes; Path= takes the folder without them.
  EXPECT_TRUE(program.contains("Exec=\"" + (f + "Vestrel").toUtf8() + "\"\n")) << program.toStdString();
  EXPECT_TRUE(program.contains("Path=" + f.toUtf8() + "\n"));
  EXPECT_TRUE(ReadAll(m + "Uninstall.desktop").contains("Exec=\"" + (f + "Vestrun").toUtf8() + "\"\n"));
  // The help entry and the web entry open the same address, through xdg-open.
  for (const char* link : {"Help.desktop", "Quindle Watermark Velmor on the web.desktop"}) {
    const QByteArray text = ReadAll(m + link);
    EXPECT_TRUE(text.contains("Type=Application\n") && text.contains("Exec=xdg-open \"https://home.test/qwv\"\n"))
        << link;
  }
  // The desktop icon must be byte for byte the same file as the program's menu entry.
  EXPECT_EQ(ReadAll(home.env.desktop + "/Quindle Watermark Velmor.desktop"), program);

  // Every entry says whose it is, shows the icon and sits in the video menus.
  const struct {
    const char* file;
    const char* name;
  } names[] = {{"Quindle Watermark Velmor.desktop", "Quindle Watermark Velmor"},
               {"Help.desktop", "Quindle Watermark Velmor Help"},
               {"Uninstall.desktop", "Uninstall Quindle Watermark Velmor"},
               {"Quindle Watermark Velmor on the web.desktop", "Quindle Watermark Velmor on the web"}};
  for (const auto& n : names) {
    const QByteArray text = ReadAll(m + n.file);
    // The leading line feed ties the key to the start of a line, so a longer key that merely ends
    // in "Name" would not pass.
    EXPECT_TRUE(text.contains("\nName=" + QByteArray(n.name) + "\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nIcon=vestrel\n")) << n.file;
    EXPECT_TRUE(text.contains("\nCategories=AudioVideo;Video;\n")) << n.file;
  }
  for (const setup::IconPicture& icon : setup_test::SmallIcons())
    EXPECT_EQ(ReadAll(setup::IconFile(data, icon.size)), icon.png) << icon.size;
  EXPECT_EQ(ReadAll(data + "/desktop-directories/vestrel.directory"),
            "[Desktop Entry]\nType=Directory\nName=Quindle Watermark Velmor\nIcon=vestrel\n");
  const QByteArray menu = ReadAll(config + "/menus/applications-merged/vestrel.menu");
  EXPECT_TRUE(menu.contains("<Name>Applications</Name>\n  <Menu>\n    <Name>Quindle Watermark Velmor</Name>\n"
                            "    <Directory>vestrel.directory</Directory>\n"))
      << menu.toStdString();
  // The menu names each shortcut by an id: its folder below the applications folder, a hyphen,
  // then the file name.
  for (const char* id : {"Quindle Watermark Velmor-Quindle Watermark Velmor.desktop",
                         "Quindle Watermark Velmor-Help.desktop", "Quindle Watermark Velmor-Uninstall.desktop",
                         "Quindle Watermark Velmor-Quindle Watermark Velmor on the web.desktop"})
    EXPECT_TRUE(menu.contains("<Filename>" + QByteArray(id) + "</Filename>")) << id;

  // The key is written out here instead of taken from the constant, so a change of the constant
  // shows as a failure.
  const os::RegistryKey key(home.env.configHome,
                            QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QuindleWatermarkVelmor"));
  EXPECT_EQ(key.ReadString("DisplayName"), kProduct);
  // The command is quoted because its path holds blanks, while DisplayIcon and InstallLocation are
  // plain paths.
  EXPECT_EQ(key.ReadString("UninstallString"), '"' + f + "Vestrun\"");
  EXPECT_EQ(key.ReadString("DisplayIcon"), f + "Vestrel");
  EXPECT_EQ(key.ReadString("InstallLocation"), f);
  EXPECT_EQ(key.ReadString("Publisher"), QStringLiteral("Publisher Test"));
  for (const char* name : {"URLInfoAbout", "HelpLink", "URLUpdateInfo"})
    EXPECT_EQ(key.ReadString(name), QStringLiteral("https://home.test/qwv")) << name;
}

// One set of choices and what must come of it. A null expectedMenuFolder means that no menu folder
// is made, and menuError tells whether that counts as a failure or was simply not asked for.
struct ChoiceCase {
  const char* name;
  bool desktopIcon;
  bool menuShortcuts;
  const char* menuName;
  const char* expectedMenuFolder;  // relative to the applications folder; nullptr: none
  bool menuError;
};

// googletest finds this by the argument's namespace and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class InstallChoiceTest : public InstallerTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Checks each set of choices by counting log lines and looking for the files. A refused menu
// folder must not stop the install: the state is Done in every case.
TEST_P(InstallChoiceTest, LogFollowsTheChoices) {
  const ChoiceCase& c = GetParam();
  InstallChoices ch = choices();
  ch.desktopIcon = c.desktopIcon;
  ch.menuShortcuts = c.menuShortcuts;
  ch.menuFolderName = QString::fromUtf8(c.menuName);
  Installer installer(payload.archive(), home.env, kSettings, ch);
  ASSERT_EQ(installer.Run(), InstallState::Done);
  // The icon and menu-file lines come last; the rest keeps its layout.
  const QString data = home.env.home + "/.local/share";
  const QString config = home.env.home + "/.config";
  const auto isDesktopFileLine = [&](const QString& line) {
    return line.contains(data + "/icons/") || line.contains(data + "/desktop-directories/") ||
           line.contains(config + "/menus/");
  };
  QStringList log;
  QStringList desktopFileLines;
  // Splits the log in two while keeping the order within each part.
  for (const QString& line : installer.Log()) (isDesktopFileLine(line) ? desktopFileLines : log).push_back(line);
  // The lines without icons and menu files must form the unbroken start of the log; if one of them
  // came after an icon line, the two lists would differ.
  ASSERT_EQ(installer.Log().mid(0, log.size()), log);
  const int items = int(setup_test::SmallProduct().size());

  EXPECT_EQ(log.filter(QStringLiteral("<DIR>")).size(), 15);
  EXPECT_EQ(log[items + 1], installFolder() + "Uninstall.txt");
  const QString desktopLine = home.env.desktop + "/Quindle Watermark Velmor.desktop";
  EXPECT_EQ(log.contains(desktopLine), c.desktopIcon);
  EXPECT_EQ(QFileInfo::exists(desktopLine), c.desktopIcon);
  EXPECT_EQ(installer.MenuFolderFailed(), c.menuError);

  const QStringList walks = log.filter(QRegularExpression(QStringLiteral("^<SDIR>")));
  const QString menuFile = config + "/menus/applications-merged/vestrel.menu";
  // Two lines for each size, the file and its folder. Icons are installed as soon as either kind
  // of shortcut is chosen, even if the menu folder is then refused.
  const int iconLines = c.desktopIcon || c.menuShortcuts ? 2 * int(std::size(setup::kIconSizes)) : 0;
  if (c.expectedMenuFolder) {
    const QString m = home.env.applications + '/' + c.expectedMenuFolder + '/';
    ASSERT_EQ(walks, (QStringList{"<SDIR>" + installFolder(), "<SDIR>" + m}));
    EXPECT_EQ(log.back(), "<SDIR>" + m);
    EXPECT_TRUE(QFileInfo::exists(m + "Uninstall.desktop"));
    // Title, product files, log file, the desktop icon if chosen, 15 folders, the install folder,
    // four shortcuts and the menu folder.
    EXPECT_EQ(log.size(), 1 + items + 1 + (c.desktopIcon ? 1 : 0) + 15 + 1 + 4 + 1);
    // The 4 are the directory file, the menu file and the folder of each.
    EXPECT_EQ(desktopFileLines.size(), 4 + iconLines);
    // Slashes within the menu folder become hyphens too, so a folder below "Tools" gives an id
    // that starts with "Tools-".
    const QString id = QString::fromUtf8(c.expectedMenuFolder).replace('/', '-') + "-Uninstall.desktop";
    EXPECT_TRUE(ReadAll(menuFile).contains("<Filename>" + id.toUtf8() + "</Filename>")) << id.toStdString();
  } else {
    EXPECT_EQ(walks, QStringList{"<SDIR>" + installFolder()});
    EXPECT_EQ(log.back(), "<SDIR>" + installFolder());
    // The same sum as above without the four shortcuts and the menu folder's line.
    EXPECT_EQ(log.size(), 1 + items + 1 + (c.desktopIcon ? 1 : 0) + 15 + 1);
    EXPECT_EQ(desktopFileLines.size(), iconLines);
    EXPECT_FALSE(QFileInfo::exists(menuFile));
  }
  for (int size : setup::kIconSizes) EXPECT_EQ(QFileInfo::exists(setup::IconFile(data, size)), iconLines > 0);
  // Nothing of the menu lands outside the applications folder.
  EXPECT_FALSE(QFileInfo::exists(home.path("escaped")));
  EXPECT_FALSE(QFileInfo::exists(home.env.home + "/.local/share/escaped"));
}

// An empty menu name means no shortcuts and is no error, a leading slash is dropped, and a path
// with ".." is refused with an error even if it starts inside a subfolder. The names become part
// of the test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Choices, InstallChoiceTest,
    ::testing::Values(ChoiceCase{"Default", true, true, "Quindle Watermark Velmor", "Quindle Watermark Velmor", false},
                      ChoiceCase{"NoDesktopIcon", false, true, "Quindle Watermark Velmor", "Quindle Watermark Velmor", false},
                      ChoiceCase{"NoShortcuts", true, false, "Quindle Watermark Velmor", nullptr, false},
                      ChoiceCase{"EmptyMenuName", true, true, "", nullptr, false},
                      ChoiceCase{"LeadingSlashDropped", true, true, "/Tools/Quindle Watermark Velmor",
                                 "Tools/Quindle Watermark Velmor", false},
                      ChoiceCase{"ParentPartsRefused", true, true, "../escaped", nullptr, true},
                      ChoiceCase{"DeepParentPartsRefused", true, true, "Tools/../../../../escaped", nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallerTest, MenuFolderThroughALinkOutOfTheApplicationsFolderIsRefused) {
  QDir().mkpath(home.env.applications);
  QDir().mkpath(home.path("outside"));
  ASSERT_TRUE(QFile::link(home.path("outside"), home.env.applications + "/Linked"));
  InstallChoices ch = choices();
  // The text holds no "..", so a check of the name alone would let it through; only the link on
  // disk leads outside.
  ch.menuFolderName = QStringLiteral("Linked/Quindle Watermark Velmor");
  Installer installer(payload.archive(), home.env, kSettings, ch);
  ASSERT_EQ(installer.Run(), InstallState::Done);
  EXPECT_TRUE(installer.MenuFolderFailed());
  // Not even an empty folder may have been made through the link.
  EXPECT_TRUE(QDir(home.path("outside")).isEmpty());
}

// The attempt runs into a folder that stands where a payload file must go. By then it may have
// replaced earlier files, and all of that has to be undone.
TEST_F(InstallerTest, FailedWriteTakesBackWhatTheAttemptWroteAndRestoresReplacedFiles) {
  const QString f = installFolder();
  // A file of an earlier install that this attempt replaces, and a folder
  // where a payload file must go.
  ASSERT_TRUE(setup_test::WriteAll(f + "Help.txt", "earlier help"));
  // More than one replaced file, one of them a link: each comes back as it was.
  ASSERT_TRUE(setup_test::WriteAll(f + "Vestrel", "earlier program"));
  // A mode unlike that of a newly written file, so that restoring the content alone would not be
  // enough.
  ASSERT_TRUE(QFile::setPermissions(f + "Vestrel", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  ASSERT_TRUE(setup_test::WriteAll(home.path("sound.wav"), "the user's sound"));
  // Writing through this link would change the user's own file. The link itself has to be replaced
  // and later put back.
  ASSERT_TRUE(QFile::link(home.path("sound.wav"), f + "Complete.wav"));
  // This folder is the obstacle that makes the attempt fail.
  ASSERT_TRUE(QDir().mkpath(f + "Data/OldFilm.Dat"));
  // Taken after all the preparations and before the run, so it describes exactly what must be
  // there again.
  const QStringList before = setup_test::Tree(home.env.home);

  Installer installer(payload.archive(), home.env, kSettings, choices());
  EXPECT_EQ(installer.Run(), InstallState::Failed);
  // The user here is no administrator, and a second attempt is made for administrators.
  EXPECT_FALSE(installer.Retried());
  EXPECT_EQ(setup_test::Tree(home.env.home), before);
  // The tree comparison is followed by the content, the mode and the link target, so that a file
  // of the right name with the wrong data is noticed.
  EXPECT_EQ(ReadAll(f + "Help.txt"), "earlier help");
  EXPECT_EQ(ReadAll(f + "Vestrel"), "earlier program");
  EXPECT_EQ(modeOf(f + "Vestrel"), 0700u);
  EXPECT_EQ(QFileInfo(f + "Complete.wav").symLinkTarget(), home.path("sound.wav"));
  EXPECT_EQ(ReadAll(home.path("sound.wav")), "the user's sound");
  // A failed install must not leave an uninstall entry behind.
  EXPECT_FALSE(os::RegistryKey(home.env.configHome, QString::fromLatin1(setup::kUninstallKey)).Exists());
}

TEST_F(InstallerTest, LinkInAnExistingInstallFolderCannotCarryFilesOrFoldersElsewhere) {
  // A payload without clip art: no file below Example would stop the attempt.
  std::vector<setup::PayloadSource> sources = setup_test::SmallProduct();
  // With these files left in, a payload file would meet the link under "Example" first, and the
  // check made for the product folders would not be reached.
  std::erase_if(sources, [](const setup::PayloadSource& s) { return s.path.startsWith("Example/"); });
  const TestPayload noClipArt(sources);
  for (const char* linked : {"Data", "Example", "Example/User", "OutputPicture"}) {
    SCOPED_TRACE(linked);
    const QString outside = home.path("outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    // Makes the folder that holds the link: for "Example/User" that is "Example", for "Data" the
    // install folder itself.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(installFolder() + linked).path()));
    ASSERT_TRUE(QFile::link(outside, installFolder() + linked));
    Installer installer(noClipArt.archive(), home.env, kSettings, choices());
    EXPECT_EQ(installer.Run(), InstallState::Failed);
    EXPECT_TRUE(installer.ProductFolderFailed());
    EXPECT_TRUE(installer.ErrorText().contains("leads out of")) << installer.ErrorText().toStdString();
    EXPECT_TRUE(QDir(outside).isEmpty());
    // Each round starts afresh. Removing the home folder takes the install folder and its link
    // along, and the documents folder has to be made again afterwards.
    ASSERT_TRUE(QDir(home.path("home")).removeRecursively());
    ASSERT_TRUE(QDir(outside).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(home.env.documents));
  }
}

// The first attempt goes to the shared programs folder and fails there. An administrator's install
// is then repeated in the user's own folder, and that one must be complete.
TEST_F(InstallerTest, AdministratorsFailedAttemptIsTriedOnceMoreInTheUsersOwnFolder) {
  home.env.administrator = true;
  InstallChoices ch = choices();
  ch.destination = setup::InitialDestination(home.env);
  const QString first = setup::InstallFolderFor(ch.destination);
  ASSERT_TRUE(QDir().mkpath(first + "Vestrun"));  // a folder where a file must go

  Installer installer(payload.archive(), home.env, kSettings, ch);
  ASSERT_EQ(installer.Run(), InstallState::Done);
  EXPECT_TRUE(installer.Retried());
  // After a retry the installer reports the folder it really used, not the one chosen.
  EXPECT_EQ(installer.InstallFolder(), installFolder());
  EXPECT_EQ(ReadAll(installFolder() + "Vestrun"), "uninstaller");
  // The first folder holds nothing but the obstacle, so the failed attempt was taken back before
  // or during the retry.
  EXPECT_EQ(setup_test::Tree(first), QStringList{"Vestrun/"});
}

TEST_F(InstallerTest, SecondFailureIsNotTriedAgain) {
  home.env.administrator = true;
  InstallChoices ch = choices();
  ch.destination = setup::InitialDestination(home.env);
  ASSERT_TRUE(QDir().mkpath(setup::InstallFolderFor(ch.destination) + "Vestrun"));
  // Both destinations are blocked this time, so the retry fails as well and the run has to end
  // there.
  ASSERT_TRUE(QDir().mkpath(installFolder() + "Vestrun"));

  Installer installer(payload.archive(), home.env, kSettings, ch);
  EXPECT_EQ(installer.Run(), InstallState::Failed);
  EXPECT_TRUE(installer.Retried());
  // The second attempt also clears up after itself and leaves just the folder that was in its way.
  EXPECT_EQ(setup_test::Tree(installFolder()), QStringList{"Vestrun/"});
}

TEST_F(InstallerTest, InstallFolderThatCannotBeMadeLeavesNothing) {
  ASSERT_TRUE(setup_test::WriteAll(home.path("plain-file"), "x"));
  // Three ways to fail: a folder below a plain file, a path with a NUL in it, and one with a
  // control character. Cut off at the NUL, the second would make a folder called "typed".
  for (const QString& destination : {home.path("plain-file/below"), home.path("typed") + QChar(0) + "/../elsewhere",
                                     home.path("typed") + QChar(0x1b)}) {
    SCOPED_TRACE(destination.toStdString());
    InstallChoices ch = choices();
    ch.destination = destination;
    // The snapshot covers the whole test root rather than just the home folder, since these
    // destinations lie outside the home folder.
    const QStringList before = setup_test::Tree(home.root());
    Installer installer(payload.archive(), home.env, kSettings, ch);
    // A state of its own: the install folder could not be made at all, unlike Failed, where the
    // attempt broke off later.
    EXPECT_EQ(installer.Run(), InstallState::FolderFailed);
    EXPECT_EQ(setup_test::Tree(home.root()), before);
  }
}

TEST_F(InstallerTest, ProductFolderThatCannotBeMadeFailsWithTheSystemError) {
  // A plain file has the name of a folder the product needs, so making that folder fails.
  ASSERT_TRUE(setup_test::WriteAll(installFolder() + "OutputVideo", "a file in the way"));
  Installer installer(payload.archive(), home.env, kSettings, choices());
  EXPECT_EQ(installer.Run(), InstallState::Failed);
  // Tells this failure apart from one in writing a product file.
  EXPECT_TRUE(installer.ProductFolderFailed());
  EXPECT_FALSE(installer.ErrorText().isEmpty());
  // Another product folder must be absent, whether it was made and taken back or not reached.
  EXPECT_FALSE(QFileInfo::exists(installFolder() + "Data"));
}

}  // namespace
