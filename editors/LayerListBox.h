#pragma once
// The editors' layer list: rows of 46 pixels without text of their own,
// painted by the editor, with the list box's own click and arrow-key
// selection and a vertical scroll bar when the rows do not fit.

#include <QWidget>

#include <functional>

class QScrollBar;

class TLayerListBox : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kItemHeight = 46;

  explicit TLayerListBox(QWidget* parent = nullptr);

  int Count() const { return count_; }
  void Clear();
  void AddItem();
  void InsertItem(int index);
  void DeleteItem(int index);
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);  // -1: none
  int TopIndex() const;          // first visible row
  QRect ItemRect(int index) const;

  // Paints one row; `selected` is the row's selected look.
  std::function<void(QPainter&, int index, const QRect& rect, bool selected)> DrawItem;
  // Whether row `index` may show as selected (rows of another kind do not).
  std::function<bool(int index)> ShowsSelected;

 signals:
  // After the list's own selection change by the user.
  void SelectionChanged();
  void MouseDown(Qt::MouseButton button, QPoint pos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateScrollRange();
  void ScrollIntoView(int index);

  QScrollBar* scroll_;
  int count_ = 0;
  int itemIndex_ = -1;
};
