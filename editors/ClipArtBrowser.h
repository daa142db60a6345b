#pragma once
// The clip-art browser: one category of pictures at a time as a strip of
// thumbnails, the selected GIF animated in its cell; OK or a double click
// sets ChosenClipArtFile. Pictures of the user's own are copied into "User".

#include <QImage>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

#include "platform/ui/SecondaryWindows.h"
#include "platform/gfx/FastBMP.h"

class QScrollArea;
class TZarvButton;
namespace gfx {
class PictureFile;
}

class Twatermark_browse : public TSecondaryWindow {
 public:
  // `programFolder` (ending with '/') holds "Example/".
  explicit Twatermark_browse(const QString& programFolder = QString());
  ~Twatermark_browse() override;
  static const WindowLook kLook;

  // Lists the category of button `index` (0 Protection .. 10 User).
  void ChooseCategory(int index);
  void ListCategory();
  // Draws every thumbnail of the listing; Timer1's first tick calls it.
  void LoadThumbnails();
  // Selects the entry under strip x, as a mouse press does.
  void SelectAt(int x);
  // Copies `chosen` into the user category as the next numbered picture.
  // False when nothing was copied.
  bool AddUserPicture(const QString& chosen);
  void DeleteSelected();
  void ChooseSelected();  // OK and a double click
  // One step of the GIF animation.
  void AnimateGif();
  // The strip as painted: the thumbnails with the selection frame.
  QImage PaintedStrip() const;

  // The picture open dialog; tests replace it. Returns "" when cancelled.
  std::function<QString(QWidget*)> AskPictureFile;

  QString ProgramFolder;
  QString ClipArtFolder;
  QStringList ComboBox1;  // full paths in list order
  int SelectedClipArt = -1;
  bool ThumbnailsLoaded = false;
  gfx::TFastBMP ThumbnailStrip;
  gfx::TFastBMP SelectionFramePicture;
  gfx::TFastBMP SelectionFrameMask;
  std::unique_ptr<gfx::PictureFile> ClipArtGif;
  int GifFrameIndex = 0;
  QTimer Timer1;
  QTimer Timer_gif;

  TZarvButton* CategoryButton[11] = {};
  QScrollArea* ScrollBox1 = nullptr;
  QWidget* paintbox1 = nullptr;
  TZarvButton* browse_button = nullptr;
  TZarvButton* del_button = nullptr;
  TZarvButton* ok_BUTTON = nullptr;
  TZarvButton* cancel_button = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void CreateControls();
  void StartAnimationOfSelected();
  void RemoveEntry(int index);
  void ResizeStrip(int entries);
  int category_ = 0;
};
