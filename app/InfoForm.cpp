/*
 * Shows twelve facts of the selected file in read-only boxes over a painted background. Showing
 * the window queues FormActivate, which loads the file into the main window's decoder, lets
 * ReadFileFacts turn the decoder's text and stream numbers into strings, and hands them to
 * ShowFacts. Closing goes through done, which releases the file again. The captions in kGroups,
 * the boxes and the texts are matched by position alone, so their order must agree everywhere.
 */
#include "app/InfoForm.h"

#include <QApplication>
#include <QFileInfo>
#include <QShowEvent>
#include <QTimer>

#include "app/FileInfoFields.h"
#include "compose/Session.h"
#include "app/MainForm.h"
#include "app/Windows.h"
#include "platform/ui/ZarvButton.h"
#include "platform/media/FFDecoder.h"
#include "platform/ui/ButtonArt.h"
#include "platform/ui/WindowArt.h"

const WindowLook TINFO_form::kLook{"Video Info", QSize(444, 510), WindowFrame::FixedNoIcons};

namespace {

constexpr int kCaptionLeft = 28;
constexpr int kBoxLeft = 140;
constexpr int kBoxWidth = 280;
constexpr int kBoxHeight = 24;
// One row is a 24 pixel box and a 5 pixel gap.
constexpr int kStep = 29;

struct Group {
  const char* title;
  int top;  // the heading's top; the boxes follow
  std::vector<const char*> captions;
};

// The captions number 5 + 3 + 4 = 12, one for each box. A caption added here without a matching
// entry in the constructor's field table would make its loop run past the end of that table.
const std::array<Group, 3> kGroups = {{
    {"File", 14, {"File Name:", "Duration:", "Bit Rate:", "File Size:", "Created:"}},
    {"Video", 190, {"Codec:", "Resolution:", "Frame Rate:"}},
    {"Audio", 308, {"Codec:", "Bit Rate:", "Sample Rate:", "Channels:"}},
}};

// Row 1 of "Video" lies at 190 + 24 + 29 = 243.
int boxTop(const Group& g, size_t row) { return g.top + 24 + int(row) * kStep; }

QImage Art(QSize size) {
  ui::BackgroundRecipe r;
  r.size = size;
  for (const Group& g : kGroups) {
    // The panels meet without a gap: the last "File" box starts at 154, so its panel ends at 154 +
    // 24 + 8 = 186, where the "Video" panel begins (190 - 4).
    const int bottom = boxTop(g, g.captions.size() - 1) + kBoxHeight + 8;
    r.panels.push_back(QRect(12, g.top - 4, size.width() - 24, bottom - g.top + 4));
    r.texts.push_back({QRect(22, g.top, 200, 20), QString::fromLatin1(g.title), ui::ArtTextRole::Section});
    for (size_t i = 0; i < g.captions.size(); ++i)
      r.texts.push_back({QRect(kCaptionLeft, boxTop(g, i), kBoxLeft - kCaptionLeft - 6, kBoxHeight),
                         QString::fromLatin1(g.captions[i]), ui::ArtTextRole::Caption});
  }
  return ui::WindowBackground(r);
}

// A value after a label of the decoder's own lines.
QString Field(const QString& lines, const char* label, QStringView terminators) {
  return ValueAfterLabel(lines, QLatin1String(label), terminators);
}

QString CodecName(const QString& lines, const char* label) {
  // Takes the text up to the comma, then its first word: "h264 (High)" gives "h264".
  return Field(lines, label, u",").section(QLatin1Char(' '), 0, 0);
}

// Audio numbers of a missing stream are -1: their boxes stay empty.
QString AudioNumber(int64_t value, const char* unit) {
  if (value < 0) return {};
  return QString::number(value) + QLatin1String(unit);
}

}  // namespace

TFileFacts ReadFileFacts(const media::TFFDecoder& decoder, const QString& fullPath, const QDateTime& created) {
  const QString lines = DecoderLines(decoder.FileInfoText());
  const media::TVideoStreamInfo video = decoder.GetVideoStreamInfo();
  const media::TAudioStreamInfo audio = decoder.GetAudioStreamInfo();
  TFileFacts f;
  f.Edit1 = QFileInfo(fullPath).fileName();
  f.Edit2 = Field(lines, "Duration: ", u",\r");
  // The stream's own rate is used only strictly between these bounds, cut to whole kilobits:
  // 2500999 gives "2500 kbps". Outside them the "bitrate: " text of the decoder's lines is shown
  // instead.
  if (video.BitRate > 1000 && video.BitRate < 5000000)
    f.Edit3 = QString::number(video.BitRate / 1000) + QStringLiteral(" kbps");
  else
    f.Edit3 = Field(lines, "bitrate: ", u",\r");
  f.edit5 = Field(lines, "File Size: ", u",\r");
  if (created.isValid()) f.edit6 = created.toString(QStringLiteral("yyyy-MM-dd,HH:mm:ss"));
  f.edit7 = CodecName(lines, "Video: ");
  // A negative width or height leaves the box empty.
  if (video.Width >= 0 && video.Height >= 0)
    f.edit8 = QStringLiteral("%1 X %2 pixels").arg(video.Width).arg(video.Height);
  const QString rate = FrameRateText(video.FrameRateNum, video.FrameRateDen);
  f.edit9 = rate.isEmpty() ? QStringLiteral("N/A") : rate + QStringLiteral(" fps");
  f.edit10 = CodecName(lines, "Audio: ");
  // Zero counts as unknown here, while AudioNumber below leaves out negative values only.
  if (audio.BitRate > 0) f.edit11 = ShortestKilo(audio.BitRate) + QStringLiteral(" kbps");
  f.edit12 = AudioNumber(audio.SampleRate, " Hz");
  f.edit13 = AudioNumber(audio.Channels, "");
  return f;
}

TINFO_form::TINFO_form() : TSecondaryWindow(kLook) {
  Background = new QLabel(this);
  Background->setGeometry(rect());
  Background->setPixmap(QPixmap::fromImage(Art(size())));
  // Same order as kGroups read top to bottom, and as boxes() and the texts in ShowFacts. The box
  // pointers have no value until the loop below sets them.
  QLineEdit** fields[] = {&Edit1, &Edit2, &Edit3, &edit5, &edit6, &edit7, &edit8, &edit9, &edit10, &edit11, &edit12, &edit13};
  size_t n = 0;
  for (const Group& g : kGroups) {
    for (size_t row = 0; row < g.captions.size(); ++row, ++n) {
      QLineEdit* box = new QLineEdit(this);
      box->setReadOnly(true);
      box->setGeometry(kBoxLeft, boxTop(g, row), kBoxWidth, kBoxHeight);
      *fields[n] = box;
    }
  }
  ok_BUTTON = new TZarvButton(this);
  ui::ButtonArtRecipe recipe;
  recipe.frameSize = QSize(96, 28);
  recipe.label = QStringLiteral("OK");
  recipe.style = ui::ButtonStyle::Primary;
  ok_BUTTON->SetPicture(ui::ButtonStrip(recipe));
  ok_BUTTON->move(width() - 96 - 24, 468);
  connect(ok_BUTTON, &TZarvButton::OnClick, this, [this] { accept(); });
}

std::array<QLineEdit*, 12> TINFO_form::boxes() const {
  return {Edit1, Edit2, Edit3, edit5, edit6, edit7, edit8, edit9, edit10, edit11, edit12, edit13};
}

void TINFO_form::ShowFacts(const TFileFacts& f) {
  const QString texts[] = {f.Edit1, f.Edit2, f.Edit3, f.edit5, f.edit6, f.edit7,
                           f.edit8, f.edit9, f.edit10, f.edit11, f.edit12, f.edit13};
  const auto all = boxes();
  for (size_t i = 0; i < all.size(); ++i) {
    all[i]->setText(texts[i]);
    // Shows the start of a text too long for its box; setText leaves the cursor at the end.
    all[i]->setCursorPosition(0);
  }
}

void TINFO_form::showEvent(QShowEvent* event) {
  TSecondaryWindow::showEvent(event);
  // Spontaneous shows come from the window system, such as a restore after minimising, and need no
  // new reading. The flag keeps a second show from queueing another reading while one is waiting.
  if (event->spontaneous() || activating_) return;
  // The window paints first, then the file is read.
  activating_ = true;
  QTimer::singleShot(0, this, [this] {
    activating_ = false;
    // The window may have been closed before the timer fired; loading then would leave the file
    // open with no done to follow.
    if (isVisible()) FormActivate();
  });
}

// Fills the boxes for the selected entry. A missing main window, an index outside the list or a
// file that does not load ends in reject, and so in done.
void TINFO_form::FormActivate() {
  if (!Form1 || Session().SelectedFileIndex < 0 || Session().SelectedFileIndex >= int(Session().FileList.size())) {
    reject();
    return;
  }
  media::TFFDecoder& decoder = Form1->FFDecoder;
  const QString path = Session().FileList[size_t(Session().SelectedFileIndex)].FullPath;
  if (!decoder.LoadFile(path)) {
    decoder.CloseFile();
    reject();
    return;
  }
  const QFileInfo file(path);
  // Some file systems record no creation time; the time of the last change stands in for it.
  const QDateTime created = file.birthTime().isValid() ? file.birthTime() : file.lastModified();
  ShowFacts(ReadFileFacts(decoder, path, created.toLocalTime()));
}

// OK, reject and the close button all end here, so the shared decoder is released whichever way
// the dialog ends.
void TINFO_form::done(int result) {
  if (Form1) Form1->FFDecoder.CloseFile();
  TSecondaryWindow::done(result);
}
