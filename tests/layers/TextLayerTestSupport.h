#pragma once
// Shared set-up of the text layer tests: a layer with the values a new layer
// gets in the editor, frames, and an engine with fixed metrics.

#include <QImage>
#include <QStringList>

#include <memory>

#include "layers/Layers.h"
#include "layers/TextLayerCache.h"
#include "platform/gfx/TextEngine.h"

namespace text_test {

// Every character is a box Advance wide from the baseline up to Ascent;
// a space is an empty cell of the same width.
class BoxTextEngine final : public gfx::TextEngine {
 public:
  static constexpr double kAscent = 20;
  static constexpr double kAdvance = 10;

  void SetFont(const gfx::TextFont& font) override { font_ = font; }
  double Ascent() const override { return kAscent; }
  gfx::ShapedLine Shape(const QString& line) override {
    gfx::ShapedLine shaped;
    for (int i = 0; i < line.size(); ++i) {
      gfx::ShapedGlyph g;
      if (line[i] != QLatin1Char(' ')) g.Outline.addRect(0, -kAscent, kAdvance, kAscent);
      g.X = i * kAdvance;
      g.Advance = kAdvance;
      g.Unit = i;
      shaped.Glyphs.push_back(g);
    }
    shaped.Advance = line.size() * kAdvance;
    shaped.Units = static_cast<int>(line.size());
    return shaped;
  }
  gfx::TextFont font_;
};

struct LayerDeleter {
  void operator()(TTextLayer* l) const { l->Release(); }
};
using LayerPtr = std::unique_ptr<TTextLayer, LayerDeleter>;

inline LayerPtr MakeLayer(const QStringList& lines, bool boxEngine) {
  LayerPtr layer(new TTextLayer(lines));
  TMyTEXT_LAYER& s = layer->State;
  s.X = 10;
  s.Y = 30;
  s.Opacity = 255;
  s.Color = 0xFFFFFF;
  s.ScrollWindow = 200;
  s.ScrollSlowness = 50;
  s.FontName = "Arial";
  s.FontSize = 40;
  s.AlignLeft = true;
  s.ScaleX = 100;
  s.ScaleY = 100;
  s.ShadowColor = 0x000000;
  s.ShadowOffset = 2;
  s.StrokeWidth = 1;
  s.FillColor = 0x0000FF;
  s.ArcRadiusX = 100;
  s.ArcRadiusY = 100;
  s.ArcStartAngle = 180;
  s.ArcEndAngle = -179;
  s.SelectedKey = -1;
  if (boxEngine) layer->FontCache.reset(new layers::TextRenderCache(std::make_unique<BoxTextEngine>()));
  return layer;
}

inline QImage Frame(int w, int h, QRgb colour) {
  QImage frame(w, h, QImage::Format_RGB32);
  frame.fill(colour);
  return frame;
}

// The bounding box of the pixels that differ between two images.
inline QRect ChangedArea(const QImage& a, const QImage& b) {
  QRect r;
  for (int y = 0; y < a.height(); ++y) {
    const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      if ((pa[x] & 0xFFFFFF) != (pb[x] & 0xFFFFFF)) r |= QRect(x, y, 1, 1);
    }
  }
  return r;
}

}  // namespace text_test
