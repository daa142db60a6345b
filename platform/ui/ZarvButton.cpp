/*
 * Shows one frame of a four-frame strip and fades between the normal and hover frames. Mouse
 * handlers either start FadeTimer, whose ticks blend and draw, or draw a frame directly through
 * DrawNow. Both ways end in paintEvent, which also serves ordinary repaints. FadeAlpha outlives a
 * change of direction, so a fade that is reversed midway continues from the level it had reached.
 */
#include "platform/ui/ZarvButton.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "platform/gfx/ProductTable.h"

namespace {

constexpr int kFadeIntervalMs = 10;
constexpr int32_t kFadeStep = 10;

}  // namespace

TZarvButton::TZarvButton(QWidget* parent) : QWidget(parent) {
  resize(105, 105);
  setMouseTracking(true);  // OnMouseMove also without a button held
  NormalBuffer = QImage(0, 0, QImage::Format_RGB888);
  HoverBuffer = QImage(0, 0, QImage::Format_RGB888);
  FadeTimer.setInterval(kFadeIntervalMs);
  connect(&FadeTimer, &QTimer::timeout, this, &TZarvButton::AnimationTick);
}

void TZarvButton::SetPicture(const QImage& picture) {
  // BlendFrames walks three bytes per pixel, so the strip is brought to 24 bits whatever format it
  // arrives in.
  picture_ = picture.convertToFormat(QImage::Format_RGB888);
  if (picture_.width() > 0 && picture_.height() > 0) {
    setFixedSize(picture_.width() / 4, picture_.height());
    ani_ = true;
  }
  update();
}

// The offset of 255 lets the row be indexed by differences from -255 to 255. With alpha 128,
// source 100 and destination 200, the difference -100 gives -50 and the byte becomes 150. Only the
// low byte of a table entry matters, since the sum is cut to eight bits.
void TZarvButton::BlendFrames(const QImage& source, QImage& destination, int32_t alpha) {
  // The program-wide table: its low bytes are those of (alpha * j) >> 8.
  const int32_t* row = gfx::ProductTable()[std::clamp(alpha, 0, 255)].data() + 255;
  const int bytes = source.width() * 3;
  for (int y = 0; y < source.height(); ++y) {
    const uint8_t* s = source.constScanLine(y);
    uint8_t* d = destination.scanLine(y);
    for (int x = 0; x < bytes; ++x) d[x] = static_cast<uint8_t>(d[x] + row[s[x] - d[x]]);
  }
}

void TZarvButton::AnimationTick() {
  const int w = width();
  const int h = height();
  // Copied afresh on each tick because the blend overwrites NormalBuffer; blending onto the last
  // result would add up the steps.
  NormalBuffer = picture_.copy(0, 0, w, h);
  HoverBuffer = picture_.copy(w, 0, w, h);
  if (FadingIn || FadingOut) {
    BlendFrames(HoverBuffer, NormalBuffer, FadeAlpha);
    DrawNow(NormalBuffer);
    FadeAlpha += FadingIn ? kFadeStep : -kFadeStep;
  }
  // The level is drawn before it moves, so a full fade in draws 0, 10 .. 250 and ends on the 26th
  // tick, when it reaches 260. The last picture is the real frame, as a blend at 255 falls just
  // short: from 100 towards 200 it gives 199.
  if (FadeAlpha < 0 || FadeAlpha > 255) {
    const bool wasFadingIn = FadingIn;
    FadeAlpha = wasFadingIn ? 255 : 0;
    DrawNow(FrameImage(wasFadingIn ? kHover : kNormal));
    StopFade();
  }
}

void TZarvButton::StopFade() {
  FadeTimer.stop();
  FadingIn = false;
  FadingOut = false;
}

QImage TZarvButton::FrameImage(int frame) const {
  if (picture_.isNull()) return {};
  const int w = picture_.width() / 4;
  return picture_.copy(frame * w, 0, w, picture_.height());
}

void TZarvButton::DrawNow(const QImage& image) {
  if (!isVisible()) return;
  // The pointer is valid only during this call. repaint() paints synchronously, so a temporary
  // image from the caller lives long enough; update() would paint after it was gone.
  drawRequest_ = &image;
  repaint();
  drawRequest_ = nullptr;
}

void TZarvButton::paintEvent(QPaintEvent*) {
  lastDrawn_ = drawRequest_ ? *drawRequest_ : FrameImage(isEnabled() ? kNormal : kDisabled);
  if (lastDrawn_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, lastDrawn_);
}

void TZarvButton::HandleMouseEnter() {
  if (ani_ && isEnabled()) {
    FadingIn = true;
    FadingOut = false;
    FadeTimer.start();
  } else if (isEnabled()) {
    DrawNow(FrameImage(kHover));
  }
}

void TZarvButton::HandleMouseLeave() {
  if (ani_ && isEnabled()) {
    FadingOut = true;
    FadingIn = false;
    FadeTimer.start();
  } else if (isEnabled()) {
    DrawNow(FrameImage(kNormal));
  }
}

void TZarvButton::HandleLeftButtonDown() {
  StopFade();
  // Matches the hover frame shown on release, so a later leave fades out from full hover.
  FadeAlpha = 255;
  DrawNow(FrameImage(kPressed));
}

void TZarvButton::HandleLeftButtonUp() {
  StopFade();
  DrawNow(FrameImage(kHover));
}

bool TZarvButton::event(QEvent* event) {
  // Handled here rather than in enterEvent/leaveEvent so that a disabled
  // button still raises OnMouseEnter and OnMouseLeave.
  if (event->type() == QEvent::Enter) {
    HandleMouseEnter();
    const bool result = QWidget::event(event);
    emit OnMouseEnter(this);
    return result;
  }
  if (event->type() == QEvent::Leave) {
    HandleMouseLeave();
    const bool result = QWidget::event(event);
    emit OnMouseLeave(this);
    return result;
  }
  return QWidget::event(event);
}

void TZarvButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    HandleLeftButtonDown();
    clicked_ = true;
  }
  emit OnMouseDown(this, event->button(), event->position().toPoint());
}

void TZarvButton::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    HandleLeftButtonUp();
    // A click needs both press and release on the button. The flag is cleared before OnClick, so a
    // slot that re-enters sees no press pending. The button must outlive that slot, because
    // OnMouseUp follows.
    const bool click = clicked_ && rect().contains(pos);
    clicked_ = false;
    if (click) emit OnClick(this);
  }
  emit OnMouseUp(this, event->button(), pos);
}

void TZarvButton::mouseMoveEvent(QMouseEvent* event) { emit OnMouseMove(this, event->position().toPoint()); }

void TZarvButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) update();
  QWidget::changeEvent(event);
}
