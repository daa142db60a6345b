/*
 * Checks text measuring and drawing with real fonts: face names are resolved to families, the Qt
 * engine shapes lines into glyph outlines, and paths are turned into coverage masks. The engine
 * holds the current font and TextRenderer measures through the engine it was given. A font is
 * therefore changed on the engine, and the renderer must then be told to forget its shapes.
 */
#include <QPainterPath>
#include <gtest/gtest.h>

#include "platform/gfx/FontResolver.h"
#include "platform/gfx/TextEngine.h"
#include "platform/gfx/TextRaster.h"
#include "platform/gfx/TextRenderer.h"

// A face without a counterpart, such as the made-up one in the table, ends at DejaVu Sans.
TEST(TextFontResolver, MissingFacesMapToMetricCompatibleOnes) {
  struct Case {
    const char* Face;
    const char* Family;
  } const cases[] = {
      {"Arial", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"dejavu sans", "DejaVu Sans"},
      {"No Such Face 4711", "DejaVu Sans"},
      {"", "DejaVu Sans"},
  };
  for (const Case& c : cases) EXPECT_EQ(gfx::ResolveFontFamily(c.Face), QString(c.Family)) << c.Face;
  EXPECT_TRUE(gfx::InstalledFontFamilies().contains("Liberation Sans"));
}

TEST(TextEngineQt, MeasuresRealGlyphs) {
  auto engine = gfx::MakeQtTextEngine();
  engine->SetFont({"Arial", 40, false, false});
  EXPECT_GT(engine->Ascent(), 25);
  EXPECT_LT(engine->Ascent(), 40);
  gfx::TextRenderer r(*engine);
  const double one = r.TextWidth("H");
  EXPECT_GT(one, 10);
  EXPECT_NEAR(r.TextWidth("HHHH"), 4 * one, 0.01);
  r.SetSpacing(3);
  // Spacing goes between glyphs only: four letters have three gaps, 3 * 3 = 9.
  EXPECT_NEAR(r.TextWidth("HHHH"), 4 * one + 9, 0.01);
  r.SetSpacing(0);
  const double regular = r.TextWidth("rtf");
  engine->SetFont({"Arial", 40, true, false});
  // The renderer keeps the shapes of strings it has measured. Without this call "rtf" would still
  // have its regular width.
  r.ForgetShapes();
  EXPECT_GT(r.TextWidth("rtf"), regular) << "bold r, t and f are wider";
}

TEST(TextEngineQt, ShapesAnyScriptIntoOutlines) {
  auto engine = gfx::MakeQtTextEngine();
  engine->SetFont({"DejaVu Sans", 30, false, false});
  const gfx::ShapedLine line = engine->Shape(QString::fromUtf8("Ωж שלום é"));
  EXPECT_GE(line.Units, 8);
  int withOutline = 0;
  for (const gfx::ShapedGlyph& g : line.Glyphs) withOutline += !g.Outline.isEmpty();
  // The two spaces have no outline, which leaves seven letters: two, four and one.
  EXPECT_GE(withOutline, 7);
  // A decomposed accent stays in its letter's cell.
  const gfx::ShapedLine accent = engine->Shape(QString::fromUtf8("e\u0301x"));
  EXPECT_EQ(accent.Units, 2);
}

TEST(TextRaster, FillsWholePixelsInsideAndStrokesAroundTheOutline) {
  QPainterPath square;
  square.addRect(10, 10, 20, 20);
  const gfx::Coverage fill = gfx::RasterisePath(square, 0, QRect(0, 0, 100, 100));
  ASSERT_FALSE(fill.Empty());
  // A coverage mask starts at its own Left and Top, so picture coordinates are shifted before the
  // lookup.
  auto at = [](const gfx::Coverage& c, int x, int y) { return c.Row(y - c.Top)[x - c.Left]; };
  EXPECT_EQ(at(fill, 10, 10), 255);
  EXPECT_EQ(at(fill, 29, 29), 255);
  EXPECT_EQ(at(fill, 30, 20), 0);
  const gfx::Coverage ring = gfx::RasterisePath(square, 2, QRect(0, 0, 100, 100));
  EXPECT_EQ(at(ring, 20, 20), 0);
  // A stroke of width 2 is centred on the outline: around x = 10 it spans 9 to 11 and fills pixels
  // 9 and 10, while the middle of the square stays empty.
  EXPECT_EQ(at(ring, 9, 20), 255);
  EXPECT_EQ(at(ring, 10, 20), 255);
  // Only the part inside the limit is made.
  const gfx::Coverage cut = gfx::RasterisePath(square, 0, QRect(0, 0, 15, 100));
  EXPECT_LE(cut.Left + cut.Width, 15);
}
