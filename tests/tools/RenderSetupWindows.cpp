/*
 * Saves pictures of the program's icons, the setup wizard's pages and the uninstaller's window as
 * PNG files in one folder. The built payload archive is mapped into memory, and the wizard then
 * really installs from it into a temporary home. The uninstaller's window is prepared in that same
 * home afterwards. A picture that can't be saved makes the result false but does not stop the
 * later ones.
 */
#include "tests/tools/RenderSetupWindows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QWindow>

#include <cstdio>
#include <optional>

#include "setup/ProgramIconFiles.h"
#include "setup/SetupForm.h"
#include "tests/app/AppTestSupport.h"
#include "tests/setup/support/TempHome.h"
#include "uninstall/UninstallForm.h"

namespace {

bool SaveGrab(QWidget& window, const QString& out, const QString& name) {
  // Pending events run first, so a page change or layout still waiting is finished before the
  // grab.
  QCoreApplication::processEvents();
  const QString path = QDir(out).filePath(name + QStringLiteral(".png"));
  const bool ok = window.grab().save(path);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
  return ok;
}

// Walks the wizard page by page as a user would, grabbing each page.
bool RenderWizard(const setup::PayloadArchive& payload, const setup_test::TempHome& home, const QString& out) {
  setup::SetupSettings settings{QStringLiteral("https://home.test/"), QStringLiteral("Publisher"),
                                setup::ProgramIconPictures()};
  setup::SetupForm form(payload, home.env, settings, 0);
  form.OnQuit = [] {};
  if (!app_test::showAndWaitExposed(form)) return false;
  bool ok = SaveGrab(form, out, QStringLiteral("setup-0-welcome"));
  form.NextClick();
  ok &= SaveGrab(form, out, QStringLiteral("setup-1-licence"));
  // Next does not leave the licence page until the licence is accepted.
  form.AcceptRadio->setChecked(true);
  const char* pages[] = {"setup-2-destination", "setup-3-menu", "setup-4-tasks", "setup-5-ready"};
  for (const char* page : pages) {
    form.NextClick();
    ok &= SaveGrab(form, out, QString::fromLatin1(page));
  }
  // Back leads from Ready to Tasks, where the icon is unticked; Next then shows the summary
  // without it.
  form.BackClick();
  form.DesktopIconCheck->setChecked(false);
  form.NextClick();
  ok &= SaveGrab(form, out, QStringLiteral("setup-5-ready-no-icon"));
  form.NextClick();
  ok &= SaveGrab(form, out, QStringLiteral("setup-6-installing"));
  app_test::waitFor([&] { return form.Page() != setup::SetupPage::Installing; }, 60000);
  ok &= SaveGrab(form, out, QStringLiteral("setup-7-completing"));
  return ok;
}

bool RenderUninstaller(const setup_test::TempHome& home, const QString& out) {
  const QString folder = home.env.dataHome + QStringLiteral("/Quindle Watermark Velmor/");
  const QString file = folder + QStringLiteral("Data/OldFilm.Dat");
  // The list holds a title line and then one path per line, each ended by \r\n. It names a single
  // clip, written here so that the listed file exists.
  if (!setup_test::WriteAll(folder + QStringLiteral("Vestrun"), "uninstaller") ||
      !setup_test::WriteAll(file, "clip") ||
      !setup_test::WriteAll(folder + QStringLiteral("Uninstall.txt"),
                            "Quindle Watermark Velmor Uninstall\r\n" + file.toUtf8() + "\r\n"))
    return false;
  uninstall::UninstallForm form(folder + QStringLiteral("Vestrun"), home.env, {0, 0, 60000, 0});
  if (!form.Prepare() || !app_test::showAndWaitExposed(form)) return false;
  // Label30 gets its text only some time after the window shows, so the grab waits for it.
  app_test::waitFor([&] { return !form.Label30->text().isEmpty(); });
  return SaveGrab(form, out, QStringLiteral("uninstall"));
}

}  // namespace

bool RenderSetupWindows(const QString& out) {
  QFile archiveFile(QStringLiteral(VESTREL_PAYLOAD_ARCHIVE));
  if (!archiveFile.open(QIODevice::ReadOnly)) return false;
  // The mapping lasts only as long as archiveFile, which is declared before the payload and so
  // outlives it.
  const uchar* bytes = archiveFile.map(0, archiveFile.size());
  if (!bytes) return false;
  const std::optional<setup::PayloadArchive> payload =
      setup::PayloadArchive::Read(reinterpret_cast<const char*>(bytes), archiveFile.size());
  if (!payload) return false;
  // The icon the desktop and menu entries show, large and small.
  bool ok = true;
  for (const setup::IconPicture& icon : setup::ProgramIconPictures()) {
    QFile file(QDir(out).filePath(QStringLiteral("icon-%1.png").arg(icon.size)));
    // A short write counts as a failure too, and &= lets the remaining icons be written after one.
    ok &= file.open(QIODevice::WriteOnly) && file.write(icon.png) == icon.png.size();
  }
  setup_test::TempHome home;
  ok &= RenderWizard(*payload, home, out);
  ok &= RenderUninstaller(home, out);
  return ok;
}
