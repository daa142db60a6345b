#pragma once
// The update dialog's gauge: a bar filled by value / maximum with a text
// drawn over it.

#include <QString>
#include <QWidget>

class TUpdateGauge : public QWidget {
 public:
  explicit TUpdateGauge(QWidget* parent = nullptr);

  void SetRange(qint64 minimum, qint64 maximum);
  void SetValue(qint64 value);
  void SetProgressText(const QString& text);

  qint64 Minimum() const { return minimum_; }
  qint64 Maximum() const { return maximum_; }
  qint64 Value() const { return value_; }
  const QString& ProgressText() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qint64 minimum_ = 0;
  qint64 maximum_ = 0;
  qint64 value_ = 0;
  QString text_;
};
