#pragma once
// The main window: its creation, which loads the FFmpeg and SDL libraries
// and creates the shared lists; its close query; its destruction, which
// stops the workers before it releases the files and layers; and the wheel
// and scroll hooks that keep the file list following its scroll bar.

#include <QAction>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include "platform/media/FFDecoder.h"
#include "platform/media/FFEncoder.h"
#include "platform/os/InstallPaths.h"

class QWheelEvent;

class TForm1 : public QWidget {
 public:
  // `programFolder` (ending with '/') holds "Data" and "Setup.ini".
  explicit TForm1(QString programFolder = os::ProgramFolder());
  ~TForm1() override;

  // False when a library could not be loaded: the box has been shown and
  // nothing else was created.
  bool FormCreate();
  void FormShow();
  void FormCloseQuery(bool& CanClose);
  void FormDestroy();

  // Wheel messages anywhere over the window scroll the file list 30 pixels
  // per message.
  void FormWindowProc(const QWheelEvent& event);
  // Every move of the list's scroll bar repaints the list at once.
  void ListScrollWindowProc();

  const QString& ProgramFolderPath() const { return programFolder_; }

  // A second copy of the program was started: bring this window forward.
  void ActivateRunningInstance();

  QScrollArea* ScrollBox1;
  QWidget* Panel_temp;  // its height gives the list's scroll range
  QWidget* PaintBox1;   // the file list
  QAction* Jpeg1;       // snapshot format items
  QAction* Bmp1;
  media::TFFEncoder FFEncoder;
  // Probes the listed files and decodes the editors' preview pictures.
  media::TFFDecoder FFDecoder;

  // Stops the preview player and waits for its thread, so no player hook is
  // drawing when the caller changes layers or starts a run.
  void StopPreviewPlayer();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool LoadLibraries();
  void InstallHooks();
  void RemoveHooks();
  void ReleaseLists();
  // Stops the workers and waits for them, so no frame hook is inside a
  // layer's Draw when the layers are released.
  void StopWorkers();

  QString programFolder_;
  bool hooksInstalled_ = false;
  bool listsCreated_ = false;
  bool destroyed_ = false;
};
