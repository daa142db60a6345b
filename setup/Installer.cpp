#include "setup/Installer.h"

#include <QDir>
#include <QFileInfo>

#include "platform/os/FileNameRules.h"
#include "platform/os/RegistryKey.h"
#include "setup/InstallFolders.h"
#include "setup/InstallLog.h"
#include "setup/PathRules.h"
#include "setup/ProductNames.h"
#include "setup/Shortcuts.h"

namespace setup {
namespace {

constexpr const char* kLogFile = "Uninstall.txt";
constexpr uint32_t kEntryMode = 0644;
constexpr uint32_t kDesktopEntryMode = 0755;  // desktops start only executable entries

QString lit(const char* s) { return QString::fromLatin1(s); }

}  // namespace

const QStringList& ProductFoldersToMake() {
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
    choices_.destination = DocumentsDestination(env_);
    return Start() == InstallState::FolderFailed ? state_ = InstallState::Failed : state_;
  }
  return state_ = InstallState::Failed;
}

InstallState Installer::finish() {
  log_.push_back(inFolder(lit(kLogFile)));
  if (choices_.desktopIcon) addDesktopShortcut();
  addFoldersAndMenu();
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

void Installer::logMadeOutside() {
  // Whatever else was written outside is listed too, so the uninstaller
  // finds every entry and folder the record allows.
  for (const QString& file : made_.files)
    if (!log_.contains(file)) log_.push_back(file);
  for (const QString& folder : made_.folders)
    if (!log_.contains(lit(kFolderWalkPrefix) + folder)) log_.push_back(lit(kFolderWalkPrefix) + folder);
}

void Installer::addDesktopShortcut() {
  const QString file = env_.desktop + QLatin1Char('/') + lit(kDesktopShortcut);
  // Errors are ignored: the desktop may be missing; the line is logged
  // anyway, but only a written entry is recorded as the install's.
  if (journal_.MakeFolder(env_.desktop))
    writeOutside(file, ProgramEntryText(lit(kProductName), inFolder(lit(kMainProgram))), kDesktopEntryMode);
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
  const QString product = lit(kProductName);
  const Entry entries[] = {
      {kMenuWebShortcut, LinkEntryText(product + QStringLiteral(" on the web"), settings_.homePage)},
      {kMenuUninstallShortcut, ProgramEntryText(QStringLiteral("Uninstall"), inFolder(lit(kUninstallProgram)))},
      {kMenuHelpShortcut, LinkEntryText(QStringLiteral("Help"), settings_.homePage)},
      {kMenuProgramShortcut, ProgramEntryText(product, inFolder(lit(kMainProgram)))},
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
