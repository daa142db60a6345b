/*
 * Shows one folder of pictures at a time as cells in a single bitmap, ThumbnailStrip, which the
 * paint box displays with the selection frame blended over a copy. Choosing a category lists its
 * files and starts a short timer, whose tick loads the thumbnails and drops the entries that do
 * not load. Cell positions, SelectedClipArt and the file list share one index, so they have to
 * change together. A selected GIF with several frames is drawn into its own cell by a second
 * timer. Adding or deleting a picture lists the folder again and loads at once, without waiting
 * for the tick.
 */
#include "editors/ClipArtBrowser.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "platform/ui/ControlArt.h"
#include "compose/Session.h"
#include "platform/ui/ZarvButton.h"
#include "editors/ClipArtRules.h"
#include "editors/EditorArt.h"
#include "platform/gfx/FastBMPOps.h"
#include "platform/gfx/PictureLoader.h"
#include "platform/os/InstallPaths.h"
#include "platform/os/MessageBox.h"
#include "platform/ui/Theme.h"

const WindowLook Twatermark_browse::kLook{"Browse", QSize(656, 188), WindowFrame::FixedNoIcons};

namespace {

constexpr int kGifInterval = 100;  // ms per frame, the GIF component's default speed
// One label size for the eleven categories, the largest all their buttons hold.
constexpr int kCategoryLabelPixels = 11;

// The strip's paint box: shows the browser's painted strip and passes mouse
// presses and double clicks on.
class TStripBox : public QWidget {
 public:
  // The owner is kept apart from the parent: QScrollArea::setWidget() later moves this box under
  // the scroll area, so parentWidget() would no longer lead to the browser.
  explicit TStripBox(Twatermark_browse* owner) : QWidget(owner), owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (owner_->SelectedClipArt >= 0) p.drawImage(0, 0, owner_->PaintedStrip());
  }
  void mousePressEvent(QMouseEvent* e) override {
    // The x is counted from the left end of the strip and not of the view, because the whole box
    // moves when the area scrolls. No scroll offset has to be added.
    if (e->button() != Qt::RightButton) owner_->SelectAt(int(e->position().x()));
  }
  // Qt delivers the first click of a double click as an ordinary press, so the entry is already
  // selected here.
  void mouseDoubleClickEvent(QMouseEvent*) override { owner_->ChooseSelected(); }

 private:
  Twatermark_browse* owner_;
};

// The selection frame and its mask: a rounded accent rim around the cell.
void DrawSelectionFrame(gfx::TFastBMP& picture, gfx::TFastBMP& mask) {
  QImage colour(clipart::kCellSize, clipart::kCellSize, QImage::Format_RGB32);
  colour.fill(ui::theme::kAccent);
  QImage alpha(clipart::kCellSize, clipart::kCellSize, QImage::Format_RGB32);
  alpha.fill(Qt::black);
  QPainter p(&alpha);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 3));
  p.drawRoundedRect(QRectF(1.5, 1.5, clipart::kCellSize - 3, clipart::kCellSize - 3), 6, 6);
  // The painter has to let go of the image before its pixels are read below.
  p.end();
  picture.SetSize(clipart::kCellSize, clipart::kCellSize);
  mask.SetSize(clipart::kCellSize, clipart::kCellSize);
  gfx::CopyFromFrame(colour, 0, 0, picture);
  gfx::CopyFromFrame(alpha, 0, 0, mask);
}

QImage ToImage(const gfx::TFastBMP& bmp) {
  QImage image(bmp.Width, bmp.Height, QImage::Format_RGB32);
  gfx::CopyToFrame(bmp, image, 0, 0);
  return image;
}

// Frame count of a picture file, 0 when it does not load.
int FrameCountOf(const QString& path) {
  auto file = gfx::PictureFile::Open(path);
  return file ? file->FrameCount() : 0;
}

bool IsGif(const QString& path) { return QFileInfo(path).suffix().compare("gif", Qt::CaseInsensitive) == 0; }

}  // namespace

Twatermark_browse::Twatermark_browse(const QString& programFolder)
    : TSecondaryWindow(kLook), ProgramFolder(programFolder.isEmpty() ? os::ProgramFolder() : programFolder) {
  // Folder names are appended to this path directly, so it has to end with a slash.
  if (!ProgramFolder.endsWith('/')) ProgramFolder += '/';
  setPalette(editor_art::WindowPalette());
  setAutoFillBackground(true);
  // A single shot after 30 ms: the window can paint the empty strip before the pictures are read.
  Timer1.setInterval(30);
  Timer1.setSingleShot(true);
  connect(&Timer1, &QTimer::timeout, this, [this] { LoadThumbnails(); });
  Timer_gif.setInterval(kGifInterval);
  connect(&Timer_gif, &QTimer::timeout, this, [this] { AnimateGif(); });
  AskPictureFile = [](QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, "Load Watermark.", QString(), clipart::PictureFilterForDialog());
  };
  CreateControls();
}

Twatermark_browse::~Twatermark_browse() = default;

void Twatermark_browse::CreateControls() {
  for (int i = 0; i < 11; ++i) {
    const clipart::CategoryButton& b = clipart::CategoryButtons()[i];
    ui::ButtonArtRecipe recipe;
    recipe.frameSize = b.Place.size();
    recipe.label = QString::fromLatin1(b.Label);
    recipe.style = ui::ButtonStyle::Flat;
    recipe.labelPixels = kCategoryLabelPixels;
    CategoryButton[i] = NewArtButton(this, recipe, b.Place.topLeft());
    // The index is captured by value; it is also the index into clipart::CategoryButtons().
    connect(CategoryButton[i], &TZarvButton::OnClick, this, [this, i] { ChooseCategory(i); });
  }
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setGeometry(0, 31, clipart::kViewWidth, clipart::kStripHeight);
  ScrollBox1->setFrameShape(QFrame::NoFrame);
  ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The bar takes what the cells leave of the strip height: 87 - 4 - 66 = 17 pixels. The paint box
  // below is 4 + 66 = 70 high, so box and bar fill the area exactly and nothing scrolls
  // vertically.
  ScrollBox1->horizontalScrollBar()->setFixedHeight(clipart::kStripHeight - clipart::kCellTop - clipart::kCellSize);
  paintbox1 = new TStripBox(this);
  paintbox1->resize(clipart::kViewWidth, clipart::kCellTop + clipart::kCellSize);
  ScrollBox1->setWidget(paintbox1);

  browse_button = editor_art::MakeButton(this, {318, 159, 97, 22}, "Browse...");
  del_button = editor_art::MakeButton(this, {423, 159, 67, 22}, "Delete");
  ok_BUTTON = editor_art::MakeButton(this, {498, 159, 67, 22}, "OK", ui::Glyph::None, ui::ButtonStyle::Primary);
  cancel_button = editor_art::MakeButton(this, {573, 159, 67, 22}, "Cancel");
  connect(browse_button, &TZarvButton::OnClick, this, [this] {
    // The dialog goes through the replaceable function; an empty answer means cancelled and
    // changes nothing.
    const QString chosen = AskPictureFile(this);
    if (!chosen.isEmpty()) AddUserPicture(chosen);
  });
  connect(del_button, &TZarvButton::OnClick, this, [this] { DeleteSelected(); });
  connect(ok_BUTTON, &TZarvButton::OnClick, this, [this] { ChooseSelected(); });
  connect(cancel_button, &TZarvButton::OnClick, this, [this] { reject(); });
}

// The index must be 0 to 10, as it is not checked before it is used on the arrays. The button of
// the open category is disabled, which also marks it as the current one.
void Twatermark_browse::ChooseCategory(int index) {
  category_ = index;
  ClipArtFolder = ProgramFolder + "Example/" + clipart::CategoryButtons()[index].Folder + "/";
  // Only the user category is created when its folder is absent; the others are just read.
  if (index == 10) QDir().mkpath(ClipArtFolder);
  for (int i = 0; i < 11; ++i) CategoryButton[i]->setEnabled(i != index);
  ListCategory();
}

// Makes the strip anew in white (each byte 0xff), which discards all drawn thumbnails. An empty
// listing still gets a strip as wide as the view.
void Twatermark_browse::ResizeStrip(int entries) {
  const int width = entries == 0 ? clipart::kViewWidth : clipart::StripWidth(entries);
  ThumbnailStrip.SetSize(width, clipart::kStripHeight);
  std::fill(ThumbnailStrip.Bits, ThumbnailStrip.Bits + size_t(ThumbnailStrip.RowBytes()) * ThumbnailStrip.Height, 0xff);
  paintbox1->resize(clipart::PaintedWidth(entries), paintbox1->height());
}

// Both timers stop and the GIF is released first, since their steps use the old list and its cell
// positions. The entries listed here are only candidates: LoadThumbnails() removes those that
// cannot be shown, so the count may still fall.
void Twatermark_browse::ListCategory() {
  Timer1.stop();
  Timer_gif.stop();
  ClipArtGif.reset();
  ScrollBox1->horizontalScrollBar()->setValue(0);
  DrawSelectionFrame(SelectionFramePicture, SelectionFrameMask);
  ComboBox1.clear();
  // The full path is the folder plus the name, the same form NextUserPicturePath() returns, so
  // AddUserPicture() can find its new file by comparing strings.
  for (const QString& name : clipart::ListFolderFiles(ClipArtFolder)) ComboBox1 << ClipArtFolder + name;
  ThumbnailsLoaded = false;
  ResizeStrip(int(ComboBox1.size()));
  if (ComboBox1.isEmpty()) {
    SelectedClipArt = -1;
    // There is nothing to load, so the listing counts as loaded and Timer1 stays off.
    ThumbnailsLoaded = true;
    paintbox1->update();
    return;
  }
  SelectedClipArt = 0;
  Timer1.start();
}

void Twatermark_browse::RemoveEntry(int index) {
  ComboBox1.removeAt(index);
  const int entries = int(ComboBox1.size());
  // The strip keeps the thumbnails drawn so far; only its width shrinks.
  gfx::TFastBMP narrower(entries == 0 ? clipart::kViewWidth : clipart::StripWidth(entries), clipart::kStripHeight);
  std::fill(narrower.Bits, narrower.Bits + size_t(narrower.RowBytes()) * narrower.Height, 0xff);
  // Cells are filled from the left and the removed entry has no thumbnail yet, so the part worth
  // keeping is at the left end. The smaller width limits the copy: removing the only entry goes
  // from a strip of 91 pixels to one of 656, and just 91 are copied.
  gfx::CopyRect(ThumbnailStrip, 0, 0, narrower, 0, 0, std::min(narrower.Width, ThumbnailStrip.Width), narrower.Height);
  ThumbnailStrip = std::move(narrower);
  paintbox1->resize(clipart::PaintedWidth(entries), paintbox1->height());
}

// Runs once per listing, from the timer or directly, and a repeated call returns early until
// ListCategory() clears the flag. Afterwards the selection is brought back into range: with entry
// 5 selected and 4 entries left it becomes 3.
void Twatermark_browse::LoadThumbnails() {
  Timer1.stop();
  if (ThumbnailsLoaded) return;
  ThumbnailsLoaded = true;
  const QString& filter = clipart::PictureFilterText();
  for (int i = 0; i < int(ComboBox1.size());) {
    gfx::LoadedFrame frame;
    if (!clipart::ExtensionAccepted(filter, ComboBox1[i]) || !gfx::LoadPictureFrame(ComboBox1[i], 0, frame) ||
        frame.Picture.Empty()) {
      // The next file moves down to index i, so i stays as it is. That keeps the cells free of
      // gaps and each thumbnail under the index of its path.
      RemoveEntry(i);
      continue;
    }
    const QRect fit = clipart::FitThumbnail(frame.Picture.Width, frame.Picture.Height);
    gfx::TFastBMP thumb(fit.width(), fit.height());
    gfx::SmoothResize(frame.Picture, thumb);
    gfx::CopyRect(thumb, 0, 0, ThumbnailStrip, clipart::CellLeft(i) + fit.left(), clipart::kCellTop + fit.top(),
                  thumb.Width, thumb.Height);
    ++i;
  }
  // Every entry may have been refused: then nothing is selected.
  if (ComboBox1.isEmpty()) SelectedClipArt = -1;
  else SelectedClipArt = std::min(SelectedClipArt, int(ComboBox1.size()) - 1);
  paintbox1->update();
  StartAnimationOfSelected();
}

// Called whenever the selection or the list changes. It ends the former animation first, and a new
// one starts only for a GIF of at least two frames; the others keep their still thumbnail.
void Twatermark_browse::StartAnimationOfSelected() {
  Timer_gif.stop();
  ClipArtGif.reset();
  if (SelectedClipArt < 0) return;
  const QString& path = ComboBox1[SelectedClipArt];
  if (!IsGif(path) || FrameCountOf(path) < 2) return;
  ClipArtGif = gfx::PictureFile::Open(path);
  if (!ClipArtGif) return;
  GifFrameIndex = 0;
  // The first animated frame is drawn one interval later; until then the cell shows what
  // LoadThumbnails() or an earlier animation left there.
  Timer_gif.start(kGifInterval);
}

// Works on copies: blending into ThumbnailStrip itself would leave a frame behind at each cell
// that was ever selected. The mask is copied too, because the blend may resize the one it is
// given.
QImage Twatermark_browse::PaintedStrip() const {
  gfx::TFastBMP copy = ThumbnailStrip;
  gfx::TFastBMP mask = SelectionFrameMask;
  if (SelectedClipArt >= 0)
    clipart::BlendSelectionFrame(SelectionFramePicture, mask, copy, clipart::CellLeft(SelectedClipArt),
                                 clipart::kCellTop, 100);
  return ToImage(copy);
}

void Twatermark_browse::SelectAt(int x) {
  const int index = clipart::EntryAt(x, int(ComboBox1.size()));
  // A press beside the entries keeps the current selection.
  if (index < 0) return;
  SelectedClipArt = index;
  StartAnimationOfSelected();
  paintbox1->update();
}

// Draws the current frame straight into ThumbnailStrip and moves on to the next. With 3 frames the
// index runs 0, 1, 2, 0. The frame drawn last stays in the cell when another entry is selected.
void Twatermark_browse::AnimateGif() {
  if (!ClipArtGif || SelectedClipArt < 0) {
    Timer_gif.stop();
    return;
  }
  const int count = ClipArtGif->FrameCount();
  if (count < 1) return;
  if (GifFrameIndex >= count) GifFrameIndex = 0;
  QImage frame = ClipArtGif->Frame(GifFrameIndex);
  // The index advances before the null check, so a frame that cannot be decoded is passed over and
  // does not hold up the animation.
  GifFrameIndex = (GifFrameIndex + 1) % count;
  if (frame.isNull()) return;
  gfx::TFastBMP picture, mask;
  gfx::SplitAlpha(frame, picture, mask);
  gfx::TFastBMP cell(clipart::kCellSize, clipart::kCellSize);
  gfx::SmoothResize(picture, cell);
  gfx::CopyRect(cell, 0, 0, ThumbnailStrip, clipart::CellLeft(SelectedClipArt), clipart::kCellTop, cell.Width,
                cell.Height);
  paintbox1->update();
}

// With nothing selected the window still closes as accepted, and ChosenClipArtFile keeps the value
// it had.
void Twatermark_browse::ChooseSelected() {
  if (SelectedClipArt >= 0 && SelectedClipArt < int(ComboBox1.size())) Session().ChosenClipArtFile = ComboBox1[SelectedClipArt];
  accept();
}

// Switches to the user category before anything is tested, so that category stays open even when
// the picture is refused. In that case the timer started by ChooseCategory() loads the thumbnails.
bool Twatermark_browse::AddUserPicture(const QString& chosen) {
  ChooseCategory(10);
  QDir().mkpath(ClipArtFolder);
  // Taken before any entry is dropped, so it counts the files in the folder, including those that
  // cannot be shown. With 3 files the new number starts at 4.
  const int listed = int(ComboBox1.size());
  const QFileInfo info(chosen);
  const QString extension = info.suffix().isEmpty() ? QString() : "." + info.suffix();
  // Only a picture we show and can load is copied.
  if (!clipart::ExtensionAccepted(clipart::PictureFilterText(), chosen)) return false;
  gfx::LoadedFrame test;
  if (!gfx::LoadPictureFrame(chosen, 0, test)) return false;
  const QString target = clipart::NextUserPicturePath(ClipArtFolder, listed, extension);
  // QFile::copy() does not overwrite, so an existing file of that name makes it fail.
  if (!QFile::copy(chosen, target)) return false;
  ListCategory();
  LoadThumbnails();
  // The added picture is the one OK chooses; its cell is brought into view.
  const int added = int(ComboBox1.indexOf(target));
  // Looked up only after loading, because refused entries shift the indexes and the list is sorted
  // by name: the new file need not be the last.
  if (added >= 0) SelectedClipArt = added;
  StartAnimationOfSelected();
  ScrollBox1->horizontalScrollBar()->setValue(ScrollBox1->horizontalScrollBar()->maximum());
  if (SelectedClipArt >= 0)
    ScrollBox1->ensureVisible(clipart::CellLeft(SelectedClipArt) + clipart::kCellSize / 2, 0, clipart::kCellSize, 0);
  paintbox1->update();
  return true;
}

void Twatermark_browse::DeleteSelected() {
  // The file is fixed before the question: the animation or a listing while
  // the box is open cannot change which file goes.
  if (SelectedClipArt < 0 || SelectedClipArt >= int(ComboBox1.size())) return;
  const QString path = ComboBox1[SelectedClipArt];
  if (os::ShowMessage(this, "Tips", "Are you sure delete the image watermark?", os::MessageButtons::YesNo,
                      os::MessageIcon::Question) != os::MessageAnswer::Yes)
    return;
  // ListCategory() scrolls back to the start, so the position is saved here and set again once the
  // strip has its final width. The scroll bar limits it if the strip is now shorter.
  const int scroll = ScrollBox1->horizontalScrollBar()->value();
  QFile::remove(path);
  ListCategory();
  LoadThumbnails();
  ScrollBox1->horizontalScrollBar()->setValue(scroll);
}

// Showing the window starts over with the first category.
void Twatermark_browse::showEvent(QShowEvent* event) {
  TSecondaryWindow::showEvent(event);
  ChooseCategory(0);
}

// Qt dialogs pass through here on both accept() and reject(), so neither timer goes on working for
// a closed window.
void Twatermark_browse::done(int result) {
  Timer1.stop();
  Timer_gif.stop();
  TSecondaryWindow::done(result);
}
