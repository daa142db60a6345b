#pragma once
// Generated window art: backgrounds with their panels and captions, and the
// file list's row pictures and shading mask. The same request always gives
// the same pixels; every picture is opaque.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

namespace ui {

enum class ArtTextRole {
  Caption,  // a field's caption, dim
  Section,  // a group's heading, bright with an accent mark
  Title,    // a large heading
};

struct ArtText {
  QRect box;
  QString text;
  ArtTextRole role = ArtTextRole::Caption;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

struct BackgroundRecipe {
  QSize size;
  std::vector<QRect> panels;  // raised surfaces the controls sit on
  std::vector<QRect> wells;   // sunken black areas (video, previews)
  std::vector<ArtText> texts;
  int headerHeight = 0;  // a darker band across the top
};

// QImage::Format_RGB32.
QImage WindowBackground(const BackgroundRecipe& recipe);

// The main window's background, 837 x 520: header band, the list's panel at
// (0, 81)-(435, 489), the video well and the control strip.
QImage MainWindowBackground();

// A file-list row, 403 x 81, 24 bits: ordinary or selected. The thumbnail
// goes at (11, 11), 78 x 58; the texts start at x = 110 (grey text on the
// ordinary row, black on the selected one).
QImage ListRowPicture(bool selected);
// The shading mask of the list, 435 x 408, 24 bits: 255 keeps a byte, less
// darkens it.
QImage ListShadowMask();

}  // namespace ui
