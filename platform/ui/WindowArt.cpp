/*
 * Paints window backgrounds, the file list's row pictures and the list's shading mask.
 * WindowBackground works through a recipe in a fixed order, fill, header, panels, wells, texts, so
 * a later part covers an earlier one where they overlap; MainWindowBackground is one such recipe
 * with fixed rectangles. The two list pictures are drawn as RGB32 and converted to 24 bits once
 * their painter has ended.
 */
#include "platform/ui/WindowArt.h"

#include <QPainter>

#include <algorithm>

#include "platform/ui/Theme.h"

namespace ui {
namespace {

constexpr QSize kMainSize{837, 520};
constexpr QSize kRowSize{403, 81};
constexpr QSize kShadowSize{435, 408};

void paintWindowFill(QPainter& p, const QRect& r) {
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, theme::kWindow.lighter(108));
  fill.setColorAt(1, theme::kWindow);
  p.fillRect(r, fill);
}

void paintHeader(QPainter& p, int width, int height) {
  QLinearGradient band(0, 0, 0, height);
  band.setColorAt(0, theme::kPanel.darker(110));
  band.setColorAt(1, theme::kWindow.darker(115));
  p.fillRect(QRect(0, 0, width, height), band);
  p.setPen(QPen(theme::kBorder, 1.0));
  p.drawLine(0, height - 1, width, height - 1);
}

void paintPanel(QPainter& p, const QRect& r) {
  // The half-pixel inset puts the 1 px border on whole pixels inside r.
  const QRectF body = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient fill(body.topLeft(), body.bottomLeft());
  fill.setColorAt(0, theme::kPanel.lighter(106));
  fill.setColorAt(1, theme::kPanel);
  p.setBrush(fill);
  p.setPen(QPen(theme::kBorder, 1.0));
  p.drawRoundedRect(body, 5, 5);
}

void paintWell(QPainter& p, const QRect& r) {
  p.setPen(QPen(theme::kBorder, 1.0));
  p.setBrush(Qt::black);
  // Grown by half a pixel, so the border runs just outside r and the black area keeps r's full
  // size.
  p.drawRect(QRectF(r).adjusted(-0.5, -0.5, 0.5, 0.5));
}

void paintText(QPainter& p, const ArtText& t) {
  switch (t.role) {
    case ArtTextRole::Caption:
      p.setFont(theme::LabelFont(12, false));
      p.setPen(theme::kTextDim);
      p.drawText(t.box, int(t.align), t.text);
      break;
    case ArtTextRole::Section: {
      p.setFont(theme::LabelFont(12, true));
      p.setPen(theme::kText);
      // A bar 3 px wide and 12 px high, centred on the box; the text starts 10 px in, which leaves
      // a gap of 7.
      const QRect mark(t.box.left(), t.box.center().y() - 6, 3, 12);
      p.fillRect(mark, theme::kAccent);
      p.drawText(t.box.adjusted(10, 0, 0, 0), int(t.align), t.text);
      break;
    }
    case ArtTextRole::Title:
      // Six tenths of the box height, but at least 12: a 30 px box gives 18, a 15 px box would
      // give 9 and gets 12.
      p.setFont(theme::LabelFont(std::max(12, t.box.height() * 6 / 10), true));
      p.setPen(theme::kText);
      p.drawText(t.box, int(t.align), t.text);
      break;
  }
}

QImage toRgb888(const QImage& image) { return image.convertToFormat(QImage::Format_RGB888); }

}  // namespace

QImage WindowBackground(const BackgroundRecipe& recipe) {
  QImage image(recipe.size, QImage::Format_RGB32);
  image.fill(theme::kWindow);
  if (recipe.size.isEmpty()) return image;
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  paintWindowFill(p, image.rect());
  if (recipe.headerHeight > 0) paintHeader(p, recipe.size.width(), recipe.headerHeight);
  for (const QRect& r : recipe.panels) paintPanel(p, r);
  // Wells need hard edges, so smoothing is off for them and on again for the texts.
  p.setRenderHint(QPainter::Antialiasing, false);
  for (const QRect& r : recipe.wells) paintWell(p, r);
  p.setRenderHint(QPainter::Antialiasing);
  for (const ArtText& t : recipe.texts) paintText(p, t);
  return image;
}

QImage MainWindowBackground() {
  BackgroundRecipe r;
  r.size = kMainSize;
  r.headerHeight = 81;
  // The last two numbers are width and height: the first panel covers rows 81 to 489.
  r.panels = {QRect(0, 81, 435, 409), QRect(440, 352, 392, 62), QRect(440, 418, 392, 48)};
  r.wells = {QRect(436, 47, 400, 300)};
  return WindowBackground(r);
}

QImage ListRowPicture(bool selected) {
  QImage row(kRowSize, QImage::Format_RGB32);
  QPainter p(&row);
  p.setRenderHint(QPainter::Antialiasing);
  // The card sits on the list panel's colour.
  row.fill(theme::kPanel);
  // The outline is centred on 3.5 and fills pixel 3, so a 3 px margin of panel colour stays on
  // each side.
  const QRectF card = QRectF(3.5, 3.5, kRowSize.width() - 7, kRowSize.height() - 7);
  QLinearGradient fill(card.topLeft(), card.bottomLeft());
  if (selected) {
    fill.setColorAt(0, theme::kAccentLight.lighter(125));
    fill.setColorAt(1, theme::kAccentLight);
    p.setPen(QPen(theme::kAccent, 1.0));
  } else {
    fill.setColorAt(0, QColor(0xcf, 0xd4, 0xdc));
    fill.setColorAt(1, QColor(0xb9, 0xbf, 0xc9));
    p.setPen(QPen(theme::kBorder, 1.0));
  }
  p.setBrush(fill);
  p.drawRoundedRect(card, 6, 6);
  // The thumbnail's frame.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(selected ? theme::kAccentDark : QColor(0x8a, 0x91, 0x9c), 1.0));
  p.setBrush(Qt::black);
  // An outlined QRect reaches one pixel past its width and height: the frame takes columns 10 and
  // 89 and rows 10 and 69, leaving 78 x 58 from (11, 11) for the thumbnail.
  p.drawRect(QRect(10, 10, 79, 59));
  p.end();
  return toRgb888(row);
}

QImage ListShadowMask() {
  QImage mask(kShadowSize, QImage::Format_RGB32);
  mask.fill(Qt::white);
  QPainter p(&mask);
  // Edges fade into the panel: a few rows at the top, more at the bottom.
  constexpr int kTop = 6;
  constexpr int kBottom = 14;
  for (int y = 0; y < kTop; ++y) {
    // Multiplying before the integer division keeps the steps: y = 0 gives 150, y = 5 gives 150 +
    // 87 = 237.
    const int v = 150 + 105 * y / kTop;
    p.fillRect(QRect(0, y, kShadowSize.width(), 1), QColor(v, v, v));
  }
  for (int y = 0; y < kBottom; ++y) {
    // Runs from 255 - 8 = 247 in the first of these rows to 255 - 120 = 135 in the last.
    const int v = 255 - 120 * (y + 1) / kBottom;
    p.fillRect(QRect(0, kShadowSize.height() - kBottom + y, kShadowSize.width(), 1), QColor(v, v, v));
  }
  p.end();
  return toRgb888(mask);
}

}  // namespace ui
