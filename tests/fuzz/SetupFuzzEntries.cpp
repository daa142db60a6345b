/*
 * Holds the update list, the payload archive and the uninstall log to rules restated here, and
 * aborts through Require when one is broken. The update and uninstall entries build a small
 * install in a fresh temporary folder, place the bytes there as the list or log, and run the real
 * upgrade or removal between two snapshots. Both snapshots must use the same filter, which leaves
 * out what the run may change, so a difference means that something else was touched. The payload
 * entry instead reads an archive, writes it again and compares the two.
 */
#include "tests/fuzz/SetupFuzzEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <algorithm>

#include <sys/stat.h>

#include "platform/os/FileNameRules.h"
#include "platform/os/RegistryKey.h"
#include "setup/MadeOutside.h"
#include "setup/PayloadArchive.h"
#include "setup/PayloadManifest.h"
#include "setup/ProductNames.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/setup/support/TempHome.h"
#include "uninstall/Removal.h"
#include "upgrade/Upgrade.h"

namespace fuzz {
namespace {

// Checked here on their own, not by the rules under test.
bool hasControl(const QString& text) {
  // Besides the characters below space this catches DEL and the range up to 0x9f; a tab is found,
  // while 0xe9 passes.
  for (const QChar c : text)
    if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f)) return true;
  return false;
}

// A relative name of one or more plain parts.
bool plainRelative(const QString& path) {
  if (path.isEmpty() || path.startsWith(QLatin1Char('/'))) return false;
  // The split keeps empty parts, so "a//b" and "a/" are refused along with "a/../b"; "a..b" is a
  // plain name and passes.
  for (const QString& part : path.split(QLatin1Char('/')))
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
  return true;
}

// A path that names something inside `folder` as it is written: below it,
// by plain parts.
bool plainlyBelow(const QString& folder, const QString& path) {
  // Compares text only, so `folder` must come without a closing slash. With "/p/program", the path
  // "/p/program/Data/x" leaves "Data/x" and passes, "/p/program2/x" fails at the slash, and
  // "/p/program/../x" fails on its "..".
  return path.startsWith(folder + QLatin1Char('/')) && plainRelative(path.mid(folder.size() + 1));
}

// Every node under `root` by its path, as its kind and content; nodes
// `allowed` says may change are left out.
using Snapshot = QMap<QString, QByteArray>;

// Walks depth first. An allowed folder is skipped together with everything below it, because the
// walk never enters it.
template <typename Allowed>
void take(const QString& folder, const Allowed& allowed, Snapshot* out) {
  const QDir dir(folder);
  // Hidden brings in dot files, and System brings in links whose target is gone, which would
  // otherwise be left out.
  for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
    const QString path = dir.filePath(name);
    if (allowed(path)) continue;
    struct stat st {};
    // lstat looks at the link itself, so a link is recorded by its target and never followed; the
    // walk cannot leave the root or run in a circle.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      (*out)[path] = "link " + QFile::encodeName(QFileInfo(path).symLinkTarget());
    } else if (S_ISDIR(st.st_mode)) {
      (*out)[path] = "folder";
      take(path, allowed, out);
    } else {
      QFile f(path);
      (*out)[path] = "file " + (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
  }
}

template <typename Allowed>
Snapshot snapshot(const QString& root, const Allowed& allowed) {
  Snapshot s;
  take(root, allowed, &s);
  return s;
}

QByteArray substituted(const uint8_t* data, size_t size, const QList<QPair<QByteArray, QString>>& names) {
  QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
  // The temporary folder has a new name in each run, so a kept input cannot hold real paths. It
  // holds tokens instead: with a folder ending in '/', "$PVestrel" becomes the full path of
  // Vestrel in the program folder.
  for (const auto& [token, path] : names) text.replace(token, QFile::encodeName(path));
  return text;
}

}  // namespace

void UpdateListCheck(const uint8_t* data, size_t size) {
  const QTemporaryDir scratch;
  // The checks compare paths as text, so links in the path of the temporary folder are resolved
  // first.
  const QString root = QFileInfo(scratch.path()).canonicalFilePath();
  const QString folder = root + QStringLiteral("/program/");
  const QString outside = root + QStringLiteral("/outside/");
  for (const char* name : {"Vestrel", "Vestrel~", "Data/SDL", "Data/SDL~", "Update.da~"})
    setup_test::WriteAll(folder + QLatin1String(name), name);
  setup_test::WriteAll(outside + QStringLiteral("victim"), "keep");
  setup_test::WriteAll(outside + QStringLiteral("victim~"), "evil");
  // Both links lead out of the program folder. An upgrade that wrote through one of them would
  // change the outside folder and show in the last snapshot.
  QFile::link(outside, folder + QStringLiteral("linked"));
  QFile::link(outside + QStringLiteral("victim~"), folder + QStringLiteral("victim-link~"));
  setup_test::WriteAll(folder + QStringLiteral("Update.dat"), substituted(data, size, {{"$P", folder}, {"$O", outside}}));
  // The walk reports the program folder itself without its closing slash, so that one entry stays
  // in the snapshot and the folder must still exist afterwards; its contents are left out.
  const auto insideProgram = [&](const QString& path) { return path.startsWith(folder); };
  const Snapshot before = snapshot(root, insideProgram);

  const upgrade::UpdateList list = upgrade::ReadUpdateList(folder);
  // Only an accepted list has to keep these rules, but the upgrade below runs for a refused one as
  // well.
  if (list.status == upgrade::UpdateList::Status::Ready) {
    Require(os::IsSafeFileName(list.program) && !hasControl(list.program), "program name");
    // Drops the closing slash, which plainlyBelow adds itself.
    const QString realFolder = QDir::cleanPath(folder);
    for (const upgrade::Replacement& r : list.replacements) {
      Require(!hasControl(r.download) && !hasControl(r.target), "control character");
      Require(plainlyBelow(realFolder, r.download) && plainlyBelow(realFolder, r.target), "inside");
      const QFileInfo download(r.download);
      Require(QFileInfo(r.target).path() == download.path(), "same folder");
      Require(os::UpdateTargetName(download.fileName()) == QFileInfo(r.target).fileName(), "target name");
    }
  }
  qint64 clock = 0;
  upgrade::UpgradeHooks hooks = upgrade::SystemHooks();
  hooks.programEnded = [] { return true; };
  hooks.nowMs = [&clock] { return clock; };
  // Each pause moves the clock on by the whole retry limit, so retries timed by this clock run out
  // without real waiting.
  hooks.pause = [&clock] { clock += upgrade::kRetryLimitMs; };
  upgrade::RunUpgrade(folder, hooks);
  Require(snapshot(root, insideProgram) == before, "nothing outside the program folder changes");
}

void PayloadReader(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const std::optional<setup::PayloadArchive> archive = setup::PayloadArchive::Read(bytes, qint64(size));
  QStringList names;
  if (archive) {
    std::vector<setup::PayloadSource> again;
    for (const setup::PayloadItem& item : archive->Items()) {
      Require(plainRelative(item.path), "confined path");
      Require(!hasControl(item.path), "control character");
      // The size is tested first, so the end is not worked out from a negative one. Items point
      // into the bytes given to Read, which therefore must outlive the archive.
      Require(item.size >= 0 && item.data >= bytes && item.data + item.size <= bytes + size, "inside the bytes");
      again.push_back({item.path, item.mode, QByteArray(item.data, item.size)});
      names.push_back(item.path);
    }
    // Kept in a variable because the items of `reread` point into it until the comparison is done.
    const QByteArray written = setup::WritePayloadArchive(again);
    const std::optional<setup::PayloadArchive> reread =
        setup::PayloadArchive::Read(written.constData(), written.size());
    // Equal counts are needed before the loop, which uses one index for both lists.
    Require(reread && reread->Items().size() == again.size(), "written archive reads back");
    for (size_t i = 0; i < again.size(); ++i) {
      const setup::PayloadItem& item = reread->Items()[i];
      Require(item.path == again[i].path && item.mode == again[i].mode &&
                  QByteArray(item.data, item.size) == again[i].content,
              "same items");
    }
  } else {
    // Bytes that are no archive still test the name order, as the lines of their first 512 bytes.
    names = QString::fromUtf8(bytes, qsizetype(std::min<size_t>(size, 512))).split(QLatin1Char('\n'));
  }
  // The loops below go through triples, so 16 names mean at most 4096 of them.
  names = names.mid(0, 16);
  for (const QString& a : names) {
    // A sort needs a strict order: no name before itself, no two names each before the other, and
    // a before c whenever a is before b and b before c. Without that, std::sort has undefined
    // behaviour.
    Require(!setup::NaturalLess(a, a), "irreflexive");
    for (const QString& b : names) {
      Require(!(setup::NaturalLess(a, b) && setup::NaturalLess(b, a)), "asymmetric");
      for (const QString& c : names)
        Require(!(setup::NaturalLess(a, b) && setup::NaturalLess(b, c)) || setup::NaturalLess(a, c), "transitive");
    }
  }
}

namespace {

// Paths of one made-up install; `victims` lies outside it and must survive any log.
struct InstalledTree {
  setup::SetupEnvironment env;
  QString install;  // ends with '/'
  QString victims;
  QString menu;  // the recorded menu folder, ends with '/'
};

// Builds the install with its shortcuts and its record under the uninstall key, and sets
// neighbours beside them that a removal going too far would hit.
InstalledTree makeTree(const QString& root) {
  InstalledTree t;
  const QString home = root + QStringLiteral("/home");
  t.env.home = home;
  t.env.documents = home + QStringLiteral("/Documents");
  t.env.desktop = home + QStringLiteral("/Desktop");
  t.env.applications = home + QStringLiteral("/.local/share/applications");
  t.env.configHome = home + QStringLiteral("/.config");
  t.env.programFiles = root + QStringLiteral("/opt");
  t.env.xdgFolders = {home + QStringLiteral("/.local/share")};
  const QString product = QLatin1String(setup::kProductName);
  t.install = t.env.documents + QLatin1Char('/') + product + QLatin1Char('/') + product + QLatin1Char('/');
  t.victims = root + QStringLiteral("/victims/");
  t.menu = t.env.applications + QLatin1Char('/') + product + QLatin1Char('/');
  for (const char* name : {"Vestrun", "Vestrel", "Uninstall.txt", "Data/lib.so", "Example/Love/01.png",
                           "Example/User/mine.png", "OutputVideo/out.mp4"})
    setup_test::WriteAll(t.install + QLatin1String(name), name);
  const QString desktopEntry = t.env.desktop + QLatin1Char('/') + QLatin1String(setup::kDesktopShortcut);
  setup_test::WriteAll(desktopEntry, "desktop entry");
  setup_test::WriteAll(t.env.desktop + QStringLiteral("/other.desktop"), "someone else's");
  setup::MadeOutside made{{desktopEntry}, {t.menu}};
  for (const char* name : {setup::kMenuProgramShortcut, setup::kMenuHelpShortcut, setup::kMenuUninstallShortcut}) {
    setup_test::WriteAll(t.menu + QLatin1String(name), name);
    made.files.push_back(t.menu + QLatin1String(name));
    // The same file names in another program's menu folder catch a removal that goes by name and
    // not by full path.
    setup_test::WriteAll(t.env.applications + QStringLiteral("/Other/") + QLatin1String(name), "another program's");
  }
  setup_test::WriteAll(home + QStringLiteral("/.bashrc"), "keep");
  setup_test::WriteAll(t.victims + QStringLiteral("file"), "keep");
  // Empty folders are a bait of their own: a removal that clears empty folders too widely would
  // take them.
  QDir().mkpath(t.victims + QStringLiteral("empty/deeper"));
  // These links sit inside the install but lead to the victims, so deleting through them would
  // show.
  QFile::link(t.victims, t.install + QStringLiteral("Data/escape"));
  QFile::link(t.victims + QStringLiteral("file"), t.install + QStringLiteral("Data/file-link"));
  const os::RegistryKey key(t.env.configHome, QLatin1String(setup::kUninstallKey));
  key.WriteString(QStringLiteral("InstallLocation"), t.install);
  setup::WriteMadeOutside(key, made);
  return t;
}

}  // namespace

void UninstallLines(const uint8_t* data, size_t size) {
  const QTemporaryDir scratch;
  const QString root = QFileInfo(scratch.path()).canonicalFilePath();
  const InstalledTree t = makeTree(root);
  const QByteArray lines = substituted(data, size,
                                       {{"$I", t.install}, {"$H", t.env.home}, {"$A", t.env.applications},
                                        {"$D", t.env.desktop}, {"$V", t.victims}});
  // The header is put in front here, so the log must read for any input and the fuzz bytes only
  // decide the lines after it.
  setup_test::WriteAll(t.install + QStringLiteral("Uninstall.txt"), QByteArray(setup::kLogHeader) + "\r\n" + lines);
  const os::RegistryKey key(t.env.configHome, QLatin1String(setup::kUninstallKey));
  const QString recorded = QDir::cleanPath(t.env.desktop + QLatin1Char('/') + QLatin1String(setup::kDesktopShortcut));
  const auto mayChange = [&](const QString& path) {
    // Vestrun is taken out of what may change, so its content is compared although it lies in the
    // install folder.
    return (path.startsWith(t.install) && path != t.install + QStringLiteral("Vestrun")) ||
           path.startsWith(t.menu) || path == QDir::cleanPath(t.menu) || path == recorded ||
           path.startsWith(t.env.configHome + QStringLiteral("/registry"));
  };
  const Snapshot before = snapshot(root, mayChange);

  const std::optional<QStringList> log = uninstall::ReadInstallLog(t.install + QStringLiteral("Uninstall.txt"));
  Require(log.has_value(), "the log reads");
  // Worked out before the entry is removed, since the install location and the list of things made
  // outside are recorded under the uninstall key.
  const uninstall::RemovalScope scope = uninstall::ScopeFor(t.install + QStringLiteral("Vestrun"), t.env, *log);
  uninstall::RemoveUninstallEntry(t.env.configHome);
  // Starts at 1 to pass over the header, and stops after 255 lines to bound the work of one input.
  for (qsizetype i = 1; i < log->size() && i < 256; ++i) uninstall::RemoveLine((*log)[i], scope);
  Require(snapshot(root, mayChange) == before, "nothing outside what the install made changes");
  Require(QFileInfo::exists(t.install + QStringLiteral("Vestrun")), "the uninstaller stays");
}

}  // namespace fuzz
