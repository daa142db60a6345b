#pragma once
// Watermark layers: text, picture and shape, their state blocks and keyframes.

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

#include "layers/LayerKinds.h"
#include "platform/gfx/FastBMP.h"
#include "platform/gfx/FixedPoint.h"

// 24-bit RGB colour, red in the low byte.
using TColor = int32_t;

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  bool operator==(const TRect&) const = default;
};

// The frame bitmap handed to Draw: 32 bits per pixel (QImage::Format_RGB32).
using TFrameBitmap = QImage;

class TLayer {
 public:
  virtual void Draw(TFrameBitmap& Bitmap, bool IsOutput, int64_t T) {}
  virtual void AddKey() {}
  // A rectangle (right and bottom exclusive) holding every pixel Draw(.., T)
  // may change on a W x H frame, clipped to it; empty when it changes none.
  // Conservative: the whole frame unless the layer knows better.
  virtual TRect DrawnBounds(int64_t T, int W, int H) { return {0, 0, W, H}; }
  // True when Draw(.., From) and Draw(.., To) put the same pixels onto the
  // same frame: nothing of the layer moves between the two times.
  // Conservative: false unless the layer knows better.
  virtual bool DrawsAlike(int64_t From, int64_t To) { return false; }
  // Frees everything the layer owns, then the layer.
  virtual void Release() { delete this; }

  TLayerKind LayerKind = TLayerKind::Text;
  bool Visible = true;
  int64_t CurrentTime = 0;  // frame time of the last draw (text layers)

 protected:
  TLayer() = default;
  virtual ~TLayer() = default;
  TLayer(const TLayer&) = delete;
  TLayer& operator=(const TLayer&) = delete;
};

struct TMyTEXT_LAYER {
  double X = 0;
  double Y = 0;
  TRect HitRect;
  bool AutoSize = false;
  double FontSizeRatio = 0;
  double LineSpacingRatio = 0;
  int32_t BlockWidth = 0;
  int32_t BlockHeight = 0;
  int32_t LineHeight = 0;
  uint8_t Opacity = 0;
  TColor Color = 0;
  int64_t RotationTotal = 0;
  int32_t RotationAngle = 0;
  bool Tile = false;
  int32_t TileGap = 0;
  bool Scrolling = false;
  TScrollDirection ScrollDirection = TScrollDirection::Horizontal;
  double ScrollWindow = 0;
  double ScrollSlowness = 0;
  bool ScrollRepeat = false;
  bool FadeFar = false;
  bool FadeNear = false;
  bool Bold = false;
  bool Italic = false;
  QString FontName;
  int32_t FontSize = 0;
  int32_t LineSpacing = 0;
  int32_t CharSpacing = 0;
  bool AlignLeft = false;
  bool AlignCenter = false;
  bool AlignRight = false;
  int32_t ScaleX = 0;
  int32_t ScaleY = 0;
  bool Shadow = false;
  TColor ShadowColor = 0;
  int32_t ShadowOffset = 0;
  bool Stroke = false;
  int32_t StrokeWidth = 0;
  bool FillInterior = false;
  TColor FillColor = 0;
  bool ArcText = false;
  int32_t ArcRadiusX = 0;
  int32_t ArcRadiusY = 0;
  int32_t ArcStartAngle = 0;
  int32_t ArcEndAngle = 0;
  int64_t KeyTime = 0;
  int32_t SelectedKey = 0;
};

struct TMyIMAGE_LAYER {
  double X = 0;
  double Y = 0;
  int32_t WidthPercent = 0;
  int32_t HeightPercent = 0;
  TRect HitRect;
  int32_t Opacity = 0;
  int64_t RotationTotal = 0;
  int32_t RotationAngle = 0;
  layers::TBlendMode BlendMode = layers::bmNormal;
  bool Tile = false;
  int32_t TileGap = 0;
  bool AutoSize = false;
  double WidthRatio = 0;
  double HeightRatio = 0;
  int32_t PictureWidth = 0;
  int32_t PictureHeight = 0;
  int64_t KeyTime = 0;
  int32_t SelectedKey = 0;
};

struct TMySign_LAYER {
  double X = 0;
  double Y = 0;
  int32_t Opacity = 0;
  int64_t RotationTotal = 0;
  int64_t RotationApplied = 0;
  int32_t RotationAngle = 0;
  int32_t LineWidth = 0;
  gfx::TArrayOfFixedPoint Points;
  TColor LineColor = 0;
  TColor FillColor = 0;
  bool Arrow = false;
  int32_t ArrowSize = 0;
  bool Closed = false;
  bool Fill = false;
  int64_t KeyTime = 0;
  int32_t SelectedKey = 0;
};

template <typename Block>
using TKeyList = std::vector<std::unique_ptr<Block>>;

namespace layers {
class TextRenderCache;  // text measured and rendered by the last draw (TextLayer.cpp)
class PictureCache;     // resized pictures and decoded frames (ImageLayer.cpp)
struct TextRenderCacheDeleter {
  void operator()(TextRenderCache* c) const;
};
struct PictureCacheDeleter {
  void operator()(PictureCache* c) const;
};
}  // namespace layers

class TTextLayer : public TLayer {
 public:
  explicit TTextLayer(const QStringList& Lines);
  void Draw(TFrameBitmap& Bitmap, bool IsOutput, int64_t T) override;
  TRect DrawnBounds(int64_t T, int W, int H) override;
  bool DrawsAlike(int64_t From, int64_t To) override;
  void AddKey() override;

  TFrameBitmap WorkBitmap;
  QStringList Lines;
  TMyTEXT_LAYER State;
  TMyTEXT_LAYER* LastKey = nullptr;
  TKeyList<TMyTEXT_LAYER> Keys;
  std::unique_ptr<layers::TextRenderCache, layers::TextRenderCacheDeleter> FontCache;

 protected:
  ~TTextLayer() override;
};

class TImageLayer : public TLayer {
 public:
  TImageLayer(const gfx::TFastBMP& Picture, const gfx::TFastBMP& Mask, const QString& FileName);
  void Draw(TFrameBitmap& Bitmap, bool IsOutput, int64_t T) override;
  TRect DrawnBounds(int64_t T, int W, int H) override;
  bool DrawsAlike(int64_t From, int64_t To) override;
  void AddKey() override;
  // Loads frame `Index` of FileName into Picture and Mask; False when the
  // file cannot be read (Picture and Mask are then left as they were).
  bool LoadFrame(int Index);

  QString FileName;
  gfx::TFastBMP Picture;  // colour of the current frame, flattened onto white
  gfx::TFastBMP Mask;     // alpha of the same frame as grey, 255 opaque
  TMyIMAGE_LAYER State;
  TMyIMAGE_LAYER* LastKey = nullptr;
  TKeyList<TMyIMAGE_LAYER> Keys;
  bool Animated = false;
  bool KeepLooping = false;
  int32_t FrameDelay = 3;  // hundredths of a second
  int32_t CurrentFrame = 0;
  int32_t FrameCount = 0;
  std::unique_ptr<layers::PictureCache, layers::PictureCacheDeleter> Cache;

 protected:
  ~TImageLayer() override;
};

class TSignLayer : public TLayer {
 public:
  explicit TSignLayer(TShapeKind ShapeKind);
  void Draw(TFrameBitmap& Bitmap, bool IsOutput, int64_t T) override;
  TRect DrawnBounds(int64_t T, int W, int H) override;
  bool DrawsAlike(int64_t From, int64_t To) override;
  void AddKey() override;

  TShapeKind ShapeKind = TShapeKind::Segment;
  bool Drawing = false;
  bool Selected = false;
  int32_t SelectedPoint = -1;
  TMySign_LAYER State;
  TMySign_LAYER* LastKey = nullptr;
  TKeyList<TMySign_LAYER> Keys;
};

// Point routines shared by the drawing and the editors.
double PointDistance(double X1, double Y1, double X2, double Y2);
double VectorAngle(double X1, double Y1, double X2, double Y2);
bool PointInRectF(double X, double Y, double X1, double Y1, double X2, double Y2);
double MinPointX(const gfx::TArrayOfFixedPoint& Points, int High);
double MinPointY(const gfx::TArrayOfFixedPoint& Points, int High);
