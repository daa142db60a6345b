#pragma once
// What a text layer keeps between draws: the text engine with its shaped
// lines, the rasterised lines (per sub-pixel phase), the tile block and the
// scroll window buffers. Everything is rebuilt only when its inputs change.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "layers/Layers.h"
#include "layers/TextLayerCompose.h"
#include "layers/TextLayerTile.h"
#include "platform/gfx/TextEngine.h"
#include "platform/gfx/TextRaster.h"
#include "platform/gfx/TextRenderer.h"

namespace layers {

// Inputs that change the shape of every glyph.
struct TextLayoutInputs {
  QStringList Lines;
  gfx::TextFont Font;
  int32_t CharSpacing = 0;
  int32_t ScaleX = 100;
  int32_t ScaleY = 100;
  bool operator==(const TextLayoutInputs&) const = default;
};

// One rasterised line (straight or along an arc) at a sub-pixel phase.
struct SpriteKey {
  int32_t Line = 0;
  int32_t PhaseX = 0;  // eighths of a pixel
  int32_t PhaseY = 0;
  int32_t Angle = 0;  // straight lines
  bool Arc = false;
  int32_t ArcInset = 0;  // eighths of a pixel
  int32_t ArcRadiusX = 0;
  int32_t ArcRadiusY = 0;
  int32_t ArcStart = 0;
  int32_t ArcEnd = 0;
  int64_t ArcTurn = 0;  // degrees about the anchor
  int32_t PenWidth = 0;  // outline pen, 0 for filled text only
  auto operator<=>(const SpriteKey&) const = default;
};

// Coverage relative to the pixel the line's origin rounds down to.
struct LineSprite {
  gfx::Coverage Fill;
  gfx::Coverage Outline;
  bool Clipped = false;  // rasterised only inside the target; valid for that placement only
  QPoint ClipOrigin;
  QRect ClipTarget;
};

class TextRenderCache {
 public:
  explicit TextRenderCache(std::unique_ptr<gfx::TextEngine> engine);

  // Sets the font and the spacing and scale. The rasterised lines of the last
  // few such settings are kept (a keyframed size that goes back and forth
  // meets them again); all are dropped when the lines change.
  gfx::TextRenderer& Prepare(const TextLayoutInputs& inputs);

  // The sprite for `key` placed with its origin pixel at `origin`; `target`
  // is the bitmap area it is drawn into (used to bound huge lines).
  const LineSprite& Sprite(const SpriteKey& key, QPoint origin, const QRect& target);

  // Tile block (colour and mask), kept while its signature holds.
  struct TileBlock {
    QByteArray Signature;
    QImage Colour;  // RGB32
    QImage Mask;    // Grayscale8
    TileCell Cell;  // the block with its gap, for the frame's square
    // The turned square as last sampled from Cell, and its angle; dropped
    // whenever Cell is made again.
    TurnedTileFrame Turned;
    int64_t TurnedAngle = 0;
    bool TurnedValid = false;
  } Tile;

  // The scroll window as last drawn, kept so that the next frame moves it.
  struct ScrollCopy {
    SpriteKey Key;
    QPoint Pixel;  // origin pixel in the window
    CopyPaint Paint;
    QRect Bounds;  // what it covers in the window
  };
  struct ScrollBuffers {
    QImage Colour;  // RGB32, the window with room to move in
    QImage Mask;    // Grayscale8, the same size
    QPoint Origin;  // the window's top-left corner in the buffers
    QSize Window;
    Rgb Background;
    uint64_t Generation = 0;  // of the sprites it was drawn with
    bool Valid = false;       // holds a window the next frame may move
    std::vector<ScrollCopy> Copies;
  } Scroll;

  // Changes whenever the sprites may be drawn differently (another font,
  // spacing, scale or text).
  uint64_t Generation() const { return generation_; }

 private:
  LineSprite Rasterise(const SpriteKey& key, QPoint origin, const QRect& target);

  // The sprites of one setting of font, spacing and scale.
  struct Variant {
    TextLayoutInputs Inputs;
    std::map<SpriteKey, LineSprite> Sprites;
    int64_t Bytes = 0;
  };
  void Select(const TextLayoutInputs& inputs);
  void Trim();

  std::unique_ptr<gfx::TextEngine> engine_;
  gfx::TextRenderer renderer_;
  std::vector<Variant> variants_;  // the current one first, then the most recently used
  uint64_t generation_ = 0;
};

// Sub-pixel placement: a coordinate as its origin pixel and a phase in eighths.
struct Placed {
  int Pixel = 0;
  int Phase = 0;
};
Placed PlaceCoordinate(double v);

}  // namespace layers
