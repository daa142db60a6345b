#pragma once
// The timeline paint box: ruler, track ends, cursor and keyframe diamonds,
// drawn from the values the editor's state update left. Painting changes
// nothing.

#include <QWidget>

#include "editors/TimelineKeys.h"

class TTimelineView : public QWidget {
  Q_OBJECT

 public:
  explicit TTimelineView(QWidget* parent = nullptr);

  // What the next paint draws.
  int32_t ScrollPosition = 0;  // left edge of the visible part
  int32_t CursorX = 10;
  int32_t CursorY = 3;
  std::vector<editors::TTimelineDiamond> Diamonds;

  // The 1100-pixel ruler strip that starts one label before `scroll`; its
  // left edge lies at timeline x 10 + 50 x FirstLabel(scroll).
  static QImage RulerStrip(int32_t scroll, int height);
  static int32_t FirstLabel(int32_t scroll);

 signals:
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
  void MouseMove(Qt::KeyboardModifiers modifiers, QPoint pos);
  void MouseUp(Qt::MouseButton button, QPoint pos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};
