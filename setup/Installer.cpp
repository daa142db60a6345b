#include "setup/Installer.h"

#include <QDir>
#include <QFileInfo>

#include "platform/os/FileNameRules.h"
#include "platform/os/RegistryKey.h"
#include "setup/InstallFolders.h"
#include "setup/InstallLog.h"
#include "setup/MenuFiles.h"
#include "setup/PathRules.h"
#include "setup/ProductNames.h"
#include "setup/Shortcuts.h"

namespace setup {
namespace {

constexpr const char* kLogFile = "Uninstall.txt";
constexpr uint32_t kEntryMode = 0644;
constexpr uint32_t kDesktopEntryMode = 0755;  // desktops start only executable entries

QString lit(const char* s) { return QString::fromLatin1(s); }

// The folder holding `file`, ending in '/'.
QString folderOf(const QString& file) { return QFileInfo(file).path() + QLatin1Char('/'); }

}  // namespace

const QStringList& ProductFoldersToMake() {
  // The order matters: makeFolders treats the first three entries as required and the rest as
  // optional.
  static const QStringList folders = {
      "Data",          "OutputVideo",   "OutputPicture",     "Example/Animated", "Example/Business",
      "Example/Cute",  "Example/Digital", "Example/Feature", "Example/Festival", "Example/Icon",
      "Example/Life",  "Example/Love",  "Example/User",      "Example/Protection"};
  return folders;
}

const QStringList& ProductFoldersToList() {
  static const QStringList folders = {
      "Example/Animated", "Example/Business", "Example/Cute", "Example/Digital", "Example/Feature",
      "Example/Festival", "Example/Icon",     "Example/Life", "Example/Love",    "Example/Protection",
      "Example/User",     "Example",          "Data",         "OutputVideo",     "OutputPicture"};
  return folders;
}

Installer::Installer(const PayloadArchive& payload, SetupEnvironment env, SetupSettings settings,
                     InstallChoices choices)
    : payload_(payload), env_(std::move(env)), settings_(std::move(settings)), choices_(std::move(choices)) {}

InstallState Installer::Start() {
  installFolder_ = InstallFolderFor(choices_.destination);
  next_ = 0;
  log_.clear();
  made_ = {};
  error_.clear();
  // The system would end the path at a NUL and write somewhere else.
  if (os::HasControlCharacter(installFolder_)) {
    error_ = QStringLiteral("%1 holds a control character").arg(installFolder_);
    return state_ = InstallState::FolderFailed;
  }
  if (!journal_.MakeFolder(installFolder_, &error_)) {
    journal_.RollBack();
    return state_ = InstallState::FolderFailed;
  }
  productFolderFailed_ = !makeFolders();
  if (productFolderFailed_) return failAttempt();
  log_.push_back(lit(kLogHeader));
  return state_ = InstallState::Writing;
}

bool Installer::makeFolders() {
  for (int i = 0; i < ProductFoldersToMake().size(); ++i) {
    const QString folder = inFolder(ProductFoldersToMake()[i]);
    // A link planted in an existing install folder must not carry a folder
    // somewhere else, whatever the folder is for.
    if (!StaysInsideThroughLinks(installFolder_, folder)) {
      error_ = leadsOut(folder);
      return false;
    }
    QString error;
    const bool made = journal_.MakeFolder(folder, &error);
    // Data, OutputVideo and OutputPicture must exist; the clip-art folders
    // are only wanted.
    if (!made && i < 3) {
      error_ = error;
      return false;
    }
  }
  return true;
}

InstallState Installer::Step() {
  if (state_ != InstallState::Writing) return state_;
  if (next_ >= ItemCount()) return finish();
  const PayloadItem& item = payload_.Items()[size_t(next_)];
  currentFile_ = inFolder(item.path);
  // A link planted in an existing install folder must not carry a payload
  // file somewhere else.
  if (!StaysInsideThroughLinks(installFolder_, QFileInfo(currentFile_).path())) {
    error_ = leadsOut(currentFile_);
    return failAttempt();
  }
  if (!journal_.MakeFolder(QFileInfo(currentFile_).path(), &error_) ||
      !journal_.WriteFile(currentFile_, item.data, item.size, item.mode, &error_))
    return failAttempt();
  log_.push_back(currentFile_);
  ++next_;
  return state_;
}

QString Installer::leadsOut(const QString& path) const {
  return QStringLiteral("%1 leads out of %2").arg(path, installFolder_);
}

InstallState Installer::Run() {
  // Starts only from Ready, so Run can also carry on an install that was already started and
  // stepped.
  if (state_ == InstallState::Ready) Start();
  while (state_ == InstallState::Writing) Step();
  return state_;
}

InstallState Installer::failAttempt() {
  journal_.RollBack();
  log_.clear();
  made_ = {};
  if (env_.administrator && !retried_) {
    retried_ = true;
    choices_.destination = UserDestination(env_);
    return Start() == InstallState::FolderFailed ? state_ = InstallState::Failed : state_;
  }
  return state_ = InstallState::Failed;
}

InstallState Installer::finish() {
  log_.push_back(inFolder(lit(kLogFile)));
  // The icon goes first, so no entry ever names a missing one; its lines
  // follow the menu's in the log.
  const QStringList iconLines = choices_.desktopIcon || choices_.menuShortcuts ? addIcons() : QStringList();
  if (choices_.desktopIcon) addDesktopShortcut();
  addFoldersAndMenu();
  log_ += iconLines;
  logMadeOutside();
  if (!journal_.WriteFile(inFolder(lit(kLogFile)), InstallLogText(log_), kEntryMode, &error_))
    return failAttempt();
  journal_.Commit();
  writeUninstallEntry();
  return state_ = InstallState::Done;
}

bool Installer::writeOutside(const QString& file, const QByteArray& text, uint32_t mode) {
  if (!journal_.WriteFile(file, text, mode)) return false;
  made_.files.push_back(file);
  return true;
}

bool Installer::makeOutsideFolder(const QString& folder) {
  if (!journal_.MakeFolder(folder)) return false;
  made_.folders.push_back(folder);
  return true;
}

bool Installer::writeOutsideWithFolder(const QString& file, const QByteArray& text) {
  return makeOutsideFolder(folderOf(file)) && writeOutside(file, text, kEntryMode);
}

void Installer::logMadeOutside() {
  // Whatever else was written outside is listed too, so the uninstaller
  // finds every entry and folder the record allows.
  for (const QString& file : made_.files)
    if (!log_.contains(file)) log_.push_back(file);
  for (const QString& folder : made_.folders)
    if (!log_.contains(lit(kFolderWalkPrefix) + folder)) log_.push_back(lit(kFolderWalkPrefix) + folder);
}

EntryLooks Installer::entryLooks() const {
  return {settings_.icons.empty() ? QString() : lit(kIconName), lit(kEntryCategories)};
}

QStringList Installer::addIcons() {
  QStringList files;
  QStringList folders;
  for (const IconPicture& icon : settings_.icons) {
    const QString file = IconFile(env_.dataHome, icon.size);
    // A size that cannot be written is only missing from the theme.
    if (!writeOutsideWithFolder(file, icon.png)) continue;
    files.push_back(file);
    folders.push_back(lit(kFolderWalkPrefix) + folderOf(file));
  }
  return files + folders;
}

void Installer::addDesktopShortcut() {
  const QString file = env_.desktop + QLatin1Char('/') + lit(kDesktopShortcut);
  // Errors are ignored: the desktop may be missing; the line is logged
  // anyway, but only a written entry is recorded as the install's.
  if (journal_.MakeFolder(env_.desktop))
    writeOutside(file, ProgramEntryText(lit(kProductName), inFolder(lit(kMainProgram)), entryLooks()),
                 kDesktopEntryMode);
  log_.push_back(file);
}

void Installer::addFoldersAndMenu() {
  for (const QString& folder : ProductFoldersToList()) log_.push_back(lit(kFolderPrefix) + inFolder(folder));
  log_.push_back(lit(kFolderWalkPrefix) + installFolder_);
  if (!choices_.menuShortcuts) return;

  const MenuFolder menu = MenuFolderFor(env_.applications, choices_.menuFolderName);
  if (menu.kind == MenuFolder::Kind::None) return;
  if (menu.kind == MenuFolder::Kind::Refused || !makeOutsideFolder(menu.path)) {
    menuFolderFailed_ = true;
    return;
  }
  struct Entry {
    const char* file;
    QByteArray text;
  };
  // A category menu lists entries of many programs: each name says whose it is.
  const QString product = lit(kProductName);
  const EntryLooks looks = entryLooks();
  const Entry entries[] = {
      {kMenuWebShortcut, AddressEntryText(product + QStringLiteral(" on the web"), settings_.homePage, looks)},
      {kMenuUninstallShortcut,
       ProgramEntryText(QStringLiteral("Uninstall ") + product, inFolder(lit(kUninstallProgram)), looks)},
      {kMenuHelpShortcut, AddressEntryText(product + QStringLiteral(" Help"), settings_.homePage, looks)},
      {kMenuProgramShortcut, ProgramEntryText(product, inFolder(lit(kMainProgram)), looks)},
  };
  // An entry that cannot be written ends the menu step; the ones written
  // before it are still logged so the uninstaller removes them. The log
  // lists them newest first.
  QStringList written;
  for (const Entry& e : entries) {
    if (!writeOutside(menu.path + lit(e.file), e.text, kEntryMode)) break;
    written.prepend(menu.path + lit(e.file));
  }
  log_ += written;
  log_.push_back(lit(kFolderWalkPrefix) + menu.path);
  if (!written.isEmpty()) addMenuGroup(menu.path, written);
}

void Installer::addMenuGroup(const QString& menuFolder, const QStringList& entries) {
  // The menu folder's own levels ("Tools/Quindle Watermark Velmor") become
  // nested menus; the innermost is shown by the directory entry.
  const QStringList levels = QDir(QDir::cleanPath(env_.applications))
                                 .relativeFilePath(menuFolder)
                                 .split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (levels.isEmpty()) return;
  QStringList ids;
  for (const QString& entry : entries) ids.push_back(DesktopFileId(env_.applications, entry));
  const struct {
    QString file;
    QByteArray text;
  } files[] = {
      {MenuDirectoryFile(env_.dataHome), DirectoryEntryText(levels.back(), entryLooks().icon)},
      {MergedMenuFile(env_.configHome), MergedMenuText(levels, lit(kMenuDirectoryFile), ids)},
  };
  // Desktops that do not read menu files still list the entries by category.
  for (const auto& f : files) {
    if (!writeOutsideWithFolder(f.file, f.text)) return;
    log_.push_back(f.file);
    log_.push_back(lit(kFolderWalkPrefix) + folderOf(f.file));
  }
}

void Installer::writeUninstallEntry() const {
  const os::RegistryKey key(env_.configHome, lit(kUninstallKey));
  const QString values[][2] = {
      {QStringLiteral("DisplayName"), lit(kProductName)},
      {QStringLiteral("UninstallString"), QLatin1Char('"') + inFolder(lit(kUninstallProgram)) + QLatin1Char('"')},
      {QStringLiteral("DisplayIcon"), inFolder(lit(kMainProgram))},
      {QStringLiteral("InstallLocation"), installFolder_},
      {QStringLiteral("Publisher"), settings_.publisher},
      {QStringLiteral("URLInfoAbout"), settings_.homePage},
      {QStringLiteral("HelpLink"), settings_.homePage},
      {QStringLiteral("URLUpdateInfo"), settings_.homePage},
  };
  for (const auto& v : values) key.WriteString(v[0], v[1]);
  WriteMadeOutside(key, made_);
}

}  // namespace setup
