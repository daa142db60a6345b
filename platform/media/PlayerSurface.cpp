/*
 * Covers the parent widget with a black child and draws the current picture scaled into its
 * middle. The picture and the aspect are fetched through the two callbacks at each paint, so
 * nothing is cached here and a new picture appears only with the next repaint. A filter on the
 * parent's events keeps the child as large as the parent.
 */
#include "platform/media/PlayerSurface.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace media {

PlayerSurface::PlayerSurface(QWidget* parent, std::function<QImage()> picture, std::function<float()> aspect)
    : QWidget(parent), picture_(std::move(picture)), aspect_(std::move(aspect)) {
  // Qt no longer clears the background, so paintEvent has to cover the whole rectangle itself, as
  // its black fill does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(parent->rect());
  parent->installEventFilter(this);
}

QRect PlayerSurface::Letterbox(QSize size, QRect area, float aspect) {
  if (size.isEmpty() || area.isEmpty()) return {};
  const double ratio = aspect > 0 && std::isfinite(aspect) ? aspect : double(size.width()) / size.height();
  int w = area.width();
  int h = int(std::lround(w / ratio));
  // Too tall at full width, so height decides: a 4:3 picture in 1000x500 would need 750 rows and
  // becomes 667x500 at x 166.
  if (h > area.height()) {
    h = area.height();
    w = int(std::lround(h * ratio));
  }
  return QRect(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, std::max(w, 1),
               std::max(h, 1));
}

void PlayerSurface::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  const QImage image = picture_();
  if (image.isNull()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(Letterbox(image.size(), rect(), aspect_()), image);
}

bool PlayerSurface::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

}  // namespace media
