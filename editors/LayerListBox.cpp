/*
 * Keeps just a row count, a selected index and a scroll bar, while the owner paints the rows
 * through DrawItem. The scroll bar's value is the index of the top row, so painting and hit
 * testing both start from it and scrolling goes by whole rows. Changes of count or height pass
 * through UpdateScrollRange. Selection changes made through the public methods are silent;
 * SelectionChanged is emitted for mouse and arrow keys.
 */
#include "editors/LayerListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

TLayerListBox::TLayerListBox(QWidget* parent) : QWidget(parent), scroll_(new QScrollBar(Qt::Vertical, this)) {
  setFocusPolicy(Qt::StrongFocus);
  // Qt then skips erasing the background, so paintEvent has to fill the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(scroll_, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
  UpdateScrollRange();
}

void TLayerListBox::Clear() {
  count_ = 0;
  itemIndex_ = -1;
  UpdateScrollRange();
  update();
}

void TLayerListBox::AddItem() { InsertItem(count_); }

void TLayerListBox::InsertItem(int index) {
  index = std::clamp(index, 0, count_);
  ++count_;
  // Keeps the same row selected: with row 2 selected, inserting at 2 makes it row 3. A selection
  // of -1 is below any clamped index and stays.
  if (itemIndex_ >= index) ++itemIndex_;
  UpdateScrollRange();
  update();
}

void TLayerListBox::DeleteItem(int index) {
  if (index < 0 || index >= count_) return;
  --count_;
  if (itemIndex_ == index)
    itemIndex_ = -1;
  else if (itemIndex_ > index)
    --itemIndex_;
  UpdateScrollRange();
  update();
}

void TLayerListBox::SetItemIndex(int index) {
  itemIndex_ = index >= 0 && index < count_ ? index : -1;
  ScrollIntoView(itemIndex_);
  update();
}

int TLayerListBox::TopIndex() const { return scroll_->value(); }

QRect TLayerListBox::ItemRect(int index) const {
  const int w = scroll_->isVisible() ? width() - scroll_->width() : width();
  return {0, (index - TopIndex()) * kItemHeight, w, kItemHeight};
}

void TLayerListBox::UpdateScrollRange() {
  // Counts whole rows, and at least one. A height of 200 gives 4, so 10 rows let the top row run
  // from 0 to 6.
  const int visible = std::max(1, height() / kItemHeight);
  const int overflow = std::max(0, count_ - visible);
  scroll_->setRange(0, overflow);
  scroll_->setPageStep(visible);
  scroll_->setVisible(overflow > 0);
  scroll_->setGeometry(width() - 16, 0, 16, height());
}

void TLayerListBox::ScrollIntoView(int index) {
  if (index < 0) return;
  const int visible = std::max(1, height() / kItemHeight);
  if (index < scroll_->value()) scroll_->setValue(index);
  // Makes `index` the last whole row: for row 9 with 4 visible, the top becomes 6.
  if (index >= scroll_->value() + visible) scroll_->setValue(index - visible + 1);
}

void TLayerListBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(235, 235, 235));
  if (!DrawItem) return;
  for (int i = TopIndex(); i < count_; ++i) {
    const QRect r = ItemRect(i);
    if (r.top() >= height()) break;
    const bool selected = i == itemIndex_ && (!ShowsSelected || ShowsSelected(i));
    // Save and restore keep clipping and any painter settings changed by DrawItem from reaching
    // the next row.
    p.save();
    p.setClipRect(r);
    DrawItem(p, i, r, selected);
    p.restore();
  }
}

void TLayerListBox::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const QPoint pos = event->position().toPoint();
  const int row = pos.y() / kItemHeight + TopIndex();
  if (event->button() == Qt::LeftButton && row < count_ && row != itemIndex_) {
    // The selection is updated before MouseDown is emitted, so its handlers already see the new
    // ItemIndex.
    SetItemIndex(row);
    emit SelectionChanged();
  }
  emit MouseDown(event->button(), pos);
}

void TLayerListBox::keyPressEvent(QKeyEvent* event) {
  int next = itemIndex_;
  if (event->key() == Qt::Key_Up) next = std::max(0, itemIndex_ - 1);
  else if (event->key() == Qt::Key_Down) next = std::min(count_ - 1, itemIndex_ + 1);
  else return QWidget::keyPressEvent(event);
  if (next != itemIndex_ && next >= 0) {
    SetItemIndex(next);
    emit SelectionChanged();
  }
}

void TLayerListBox::wheelEvent(QWheelEvent* event) {
  // A standard wheel notch is 120 units, so it scrolls one row; setValue keeps the result within
  // range.
  scroll_->setValue(scroll_->value() - event->angleDelta().y() / 120);
}

void TLayerListBox::resizeEvent(QResizeEvent*) { UpdateScrollRange(); }
