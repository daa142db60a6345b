/*
 * Draws every row of a table of text modes over a plain background, using the real font engine,
 * and checks where pixels changed. A row's Set adjusts the defaults from MakeLayer, Draw paints a
 * copy of the background, and ChangedArea gives the box around all differences. That box must not
 * be empty and, except for tiled text, must lie within a small margin of the HitRect found in the
 * layer's state after drawing. No reference pictures are involved, so the look of the glyphs is
 * left to the eye.
 */
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>

#include "tests/layers/TextLayerTestSupport.h"

using namespace text_test;

namespace {

// Name also becomes the PNG's file name, so it has to be unique and free of characters a path
// can't hold.
struct ModeCase {
  const char* Name;
  QStringList Lines;
  std::function<void(TMyTEXT_LAYER&)> Set;
  int64_t Time;
};

// MakeLayer turns AlignLeft on, so rows with another alignment also have to clear it.
const ModeCase kModes[] = {
    {"plain", {"Vestrel Watermark"}, [](TMyTEXT_LAYER&) {}, 0},
    {"unicode", {QString::fromUtf8("Ωмега שלום Ünïcödé e\u0301")}, [](TMyTEXT_LAYER& s) { s.CharSpacing = 3; }, 0},
    {"shadow_bold_italic", {"Shadow Bold Italic"}, [](TMyTEXT_LAYER& s) { s.Shadow = s.Bold = s.Italic = true; s.ShadowOffset = 4; }, 0},
    {"outline", {"Outline only"}, [](TMyTEXT_LAYER& s) { s.Stroke = true; s.StrokeWidth = 2; }, 0},
    {"outline_fill_shadow", {"Outline + fill"}, [](TMyTEXT_LAYER& s) { s.Stroke = s.FillInterior = s.Shadow = true; s.StrokeWidth = 2; s.ShadowOffset = 4; }, 0},
    {"spacing_scale", {"Spaced wide"}, [](TMyTEXT_LAYER& s) { s.CharSpacing = 8; s.ScaleX = 150; s.ScaleY = 70; }, 0},
    {"align_right", {"Right", "aligned lines", "here"}, [](TMyTEXT_LAYER& s) { s.AlignLeft = false; s.AlignRight = true; s.LineSpacing = 4; }, 0},
    {"align_center", {"Centred", "lines of text", "ok"}, [](TMyTEXT_LAYER& s) { s.AlignLeft = false; s.AlignCenter = true; }, 0},
    {"rotated_45", {"Turned text", "second line"}, [](TMyTEXT_LAYER& s) { s.RotationTotal = 45; s.X = 30; s.Y = 50; }, 0},
    {"arc", {"Text along an arc of the ellipse", "inner line"}, [](TMyTEXT_LAYER& s) { s.ArcText = true; s.FontSize = 20; s.X = 50; s.Y = 50; s.ArcRadiusX = 150; s.ArcRadiusY = 120; s.Shadow = true; }, 0},
    {"arc_rotated", {"Half arc turned"}, [](TMyTEXT_LAYER& s) { s.ArcText = true; s.FontSize = 24; s.X = 50; s.Y = 60; s.ArcStartAngle = 180; s.ArcEndAngle = 0; s.RotationTotal = 30; }, 0},
    {"opacity_half", {"Half opacity"}, [](TMyTEXT_LAYER& s) { s.Opacity = 128; s.Shadow = true; }, 0},
    {"tile", {"Tile", "pattern"}, [](TMyTEXT_LAYER& s) { s.Tile = true; s.TileGap = 10; s.FontSize = 24; s.Shadow = true; }, 0},
    {"tile_rotated", {"Turned tiles"}, [](TMyTEXT_LAYER& s) { s.Tile = true; s.TileGap = 20; s.FontSize = 24; s.RotationTotal = 30; s.Opacity = 200; }, 0},
    {"tile_arc", {"Arc tile text around"}, [](TMyTEXT_LAYER& s) { s.Tile = true; s.ArcText = true; s.FontSize = 16; s.ArcRadiusX = 60; s.ArcRadiusY = 40; }, 0},
    {"tile_outline", {"Outlined tile"}, [](TMyTEXT_LAYER& s) { s.Tile = true; s.Stroke = true; s.FillInterior = true; s.StrokeWidth = 2; s.FontSize = 28; }, 0},
    {"scroll_horizontal", {"Scrolling from right to left"}, [](TMyTEXT_LAYER& s) { s.Scrolling = true; s.ScrollWindow = 400; s.ScrollSlowness = 10; s.Shadow = true; }, 3'000'000},
    {"scroll_horizontal_repeat_fades", {"Repeat with fades", "two lines"}, [](TMyTEXT_LAYER& s) { s.Scrolling = true; s.ScrollWindow = 500; s.ScrollSlowness = 10; s.ScrollRepeat = s.FadeFar = s.FadeNear = true; s.LineSpacing = 5; }, 2'000'000},
    {"scroll_vertical", {"Vertical", "scrolling", "credits"}, [](TMyTEXT_LAYER& s) { s.Scrolling = true; s.ScrollDirection = TScrollDirection::Vertical; s.ScrollWindow = 250; s.ScrollSlowness = 20; s.Y = 20; }, 4'000'000},
    {"scroll_vertical_repeat_fades_outline", {"Up", "and away"}, [](TMyTEXT_LAYER& s) { s.Scrolling = true; s.ScrollDirection = TScrollDirection::Vertical; s.ScrollWindow = 250; s.ScrollSlowness = 20; s.Y = 20; s.ScrollRepeat = s.FadeFar = s.FadeNear = true; s.Stroke = s.FillInterior = s.Shadow = true; s.StrokeWidth = 2; }, 6'000'000},
};

}  // namespace

// Each mode draws something, and draws it only where the mode puts text. The
// images go to VESTREL_TEXT_PNG_DIR when it is set, for looking at.
TEST(TextLayerRender, EveryModeDrawsInsideItsArea) {
  // An unset variable gives an empty string, which turns saving off. QImage::save creates no
  // folders, so the directory must already exist.
  const QString dumpDir = qEnvironmentVariable("VESTREL_TEXT_PNG_DIR");
  for (const ModeCase& mode : kModes) {
    SCOPED_TRACE(mode.Name);
    LayerPtr layer = MakeLayer(mode.Lines, false);
    mode.Set(layer->State);
    const QImage before = Frame(640, 360, qRgb(40, 60, 90));
    // The copy shares its pixels with the background until the first write, when Qt separates
    // them, so before stays unpainted.
    QImage frame = before;
    // Passing false draws the preview, which also marks a scrolling window, so that marking counts
    // as changed pixels too.
    layer->Draw(frame, false, mode.Time);
    // Saved ahead of the checks, so the picture of a failing mode can still be looked at.
    if (!dumpDir.isEmpty()) frame.save(QDir(dumpDir).filePath(QString::fromLatin1(mode.Name) + ".png"));
    const QRect changed = ChangedArea(before, frame);
    // ASSERT leaves the whole test, so the modes after an empty one are neither drawn nor saved.
    ASSERT_FALSE(changed.isEmpty());
    if (layer->State.Tile) continue;  // tiles cover the frame
    const TRect& hit = layer->State.HitRect;
    // HitRect need not match the drawn pixels exactly. A window drawn from row 65 can have a
    // HitRect with Top 70 and Bottom 188; the margin of 12 widens that to 58 and 200.
    const QRect area = QRect(QPoint(hit.Left, hit.Top), QPoint(hit.Right, hit.Bottom)).adjusted(-12, -12, 12, 12);
    EXPECT_TRUE(area.contains(changed)) << "changed " << changed.x() << "," << changed.y() << " " << changed.width()
                                        << "x" << changed.height();
  }
}
