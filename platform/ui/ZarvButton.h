#pragma once
// The picture button used for almost every button, slider knob and toggle.
// Its picture holds four equal frames side by side: normal, hover, pressed
// and disabled. With Ani set it cross-fades between the normal and the hover
// frame while the mouse enters and leaves, one step of 10 every 10 ms.
//
// The mouse handlers draw their frame at once; a repaint the window system
// asks for draws the normal (or disabled) frame, whatever the fade state.

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdint>

class TZarvButton : public QWidget {
  Q_OBJECT

 public:
  explicit TZarvButton(QWidget* parent = nullptr);

  // Sizes the button to one frame and sets Ani when the picture is not empty.
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }
  void SetAni(bool value) { ani_ = value; }
  bool Ani() const { return ani_; }

  // One fade step; FadeTimer calls it every 10 ms while a fade runs.
  void AnimationTick();

  // destination := destination + floor(alpha * (source - destination) / 256)
  // for every colour byte, through the shared product table. Both images are
  // 24 bits per pixel and of the same size.
  static void BlendFrames(const QImage& source, QImage& destination, int32_t alpha);

  // What the button put on the screen last (a frame or the fade buffer).
  const QImage& LastDrawn() const { return lastDrawn_; }

  QImage NormalBuffer;  // receives the blend and is drawn
  QImage HoverBuffer;   // the blend's source
  QTimer FadeTimer;
  int32_t FadeAlpha = 0;  // 0 normal frame .. 255 hover frame
  bool FadingIn = false;
  bool FadingOut = false;

 signals:
  void OnClick(TZarvButton* sender);
  void OnMouseDown(TZarvButton* sender, Qt::MouseButton button, QPoint pos);
  void OnMouseUp(TZarvButton* sender, Qt::MouseButton button, QPoint pos);
  void OnMouseMove(TZarvButton* sender, QPoint pos);
  void OnMouseEnter(TZarvButton* sender);
  void OnMouseLeave(TZarvButton* sender);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  enum Frame { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };

  void HandleMouseEnter();
  void HandleMouseLeave();
  void HandleLeftButtonDown();
  void HandleLeftButtonUp();
  void StopFade();
  QImage FrameImage(int frame) const;
  void DrawNow(const QImage& image);

  QImage picture_;
  bool ani_ = false;
  bool clicked_ = false;  // the left button went down on this button
  const QImage* drawRequest_ = nullptr;
  QImage lastDrawn_;
};
