// The snapshot button and its menu: the picture the player shows now, with
// its layers and effects, saved as JPEG or BMP into the snapshot folder.

#include <QFileDialog>
#include <QMenu>

#include "app/DesktopOpen.h"
#include "compose/Session.h"
#include "app/MainForm.h"
#include "app/PreviewPlayer.h"
#include "platform/ui/ZarvButton.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Settings.h"

namespace {

const char* const kNotSavedText = "Error, picture has not been saved.";
const char* const kTipsCaption = "Tips";

// Adds the slash only where it is missing, so C:/Pics and C:/Pics/ give the same folder.
QString WithSlash(QString folder) {
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

}  // namespace

void TForm1::snap_buttonClick() {
  const QImage frame = FFPlayer.CurrentFrame();
  if (frame.isNull() || frame.width() == 0) return;
  if (Session().SelectedFileIndex < 0 || Session().SelectedFileIndex >= int(Session().FileList.size())) return;
  const QString folder = WithSlash(os::SettingsFile(programFolder_).ReadText(os::SettingKey::SnapDIR));
  const QString name = preview::SnapshotFileName(folder, Session().FileList[size_t(Session().SelectedFileIndex)].DisplayPath,
                                                 QDateTime::currentDateTime(), Jpeg1->isChecked());
  if (!preview::WriteSnapshot(frame, name))
    os::ShowMessage(this, QLatin1String(kTipsCaption), QLatin1String(kNotSavedText));
}

void TForm1::snot_buttonClick() {
  snap_menu->popup(mapToGlobal(QPoint(snot_button->x(), snot_button->y() + 28)));
}

// Both marks are set by hand, so exactly one is on after a click, even when the clicked item was
// marked before.
void TForm1::Jpeg1Click() {
  Jpeg1->setChecked(true);
  Bmp1->setChecked(false);
  os::SettingsFile(programFolder_).WriteText(os::SettingKey::Snap, QStringLiteral("JPEG"));
}

void TForm1::Bmp1Click() {
  Bmp1->setChecked(true);
  Jpeg1->setChecked(false);
  os::SettingsFile(programFolder_).WriteText(os::SettingKey::Snap, QStringLiteral("BMP"));
}

void TForm1::Selectoutputfolder1Click() {
  const os::SettingsFile settings(programFolder_);
  QString folder = settings.ReadText(os::SettingKey::SnapDIR);
  const QString chosen = QFileDialog::getExistingDirectory(this, QString(), folder);
  // Cancelling the dialog gives an empty string; the stored folder is then written back as it was
  // read.
  if (!chosen.isEmpty()) folder = WithSlash(chosen);
  settings.WriteText(os::SettingKey::SnapDIR, folder);
}

void TForm1::Openoutputfolder1Click() {
  OpenFolderOrTell(this, os::SettingsFile(programFolder_).ReadText(os::SettingKey::SnapDIR));
}
