// Disabled controls under the theme's palette (with the Fusion style, as the
// programs use it) are drawn dimmer than enabled ones, text and all.

#include "platform/ui/Theme.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The lightness of the brightest pixel in `area` of `image`.
int Brightest(const QImage& image, const QRect& area) {
  // An area wholly outside the image leaves an empty rectangle, the loops do not run, and the
  // result is 0.
  int most = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) most = std::max(most, image.pixelColor(x, y).lightness());
  return most;
}

// Holds the style that the widgets of a test share. Both tests compare a disabled control with an
// enabled one that is otherwise the same, so a difference in brightness can come only from the
// state.
class ThemeTest : public ::testing::Test {
 protected:
  // Gives the widget the style and palette, then its natural size. A widget that is never shown
  // needs the explicit polish and size before it is grabbed.
  void Dress(QWidget& w) {
    w.setStyle(style_.get());
    w.setPalette(ui::theme::Palette());
    w.ensurePolished();
    w.adjustSize();
  }

  // QWidget::setStyle does not take ownership, so the style must outlive the widgets. It does:
  // they are locals of the test body and go before the fixture.
  std::unique_ptr<QStyle> style_{QStyleFactory::create(QStringLiteral("Fusion"))};
};

TEST_F(ThemeTest, ADisabledMenuItemIsDimmerThanAnEnabledOneAndCarriesNoBrightEtch) {
  QMenu menu;
  QAction* enabled = menu.addAction(QStringLiteral("File Information"));
  QAction* disabled = menu.addAction(QStringLiteral("File Information"));
  disabled->setEnabled(false);
  Dress(menu);
  const QImage shot = menu.grab().toImage();
  const int on = Brightest(shot, menu.actionGeometry(enabled));
  const int off = Brightest(shot, menu.actionGeometry(disabled));
  EXPECT_GE(on - off, 60) << "enabled " << on << ", disabled " << off;
  // The brightest pixel may exceed the disabled text colour by 12 at most, so a light copy drawn
  // behind the text would fail here.
  EXPECT_LE(off, ui::theme::kTextDisabled.lightness() + 12) << "nothing brighter than the disabled ink";
}

TEST_F(ThemeTest, EveryKindOfControlIsDimmerDisabled) {
  // Factories rather than widgets, because each kind is built twice: once to stay enabled and once
  // to be disabled.
  const struct {
    const char* name;
    std::function<QWidget*()> make;
  } controls[] = {
      {"button", [] { return new QPushButton(QStringLiteral("Check Now")); }},
      {"edit", [] { return new QLineEdit(QStringLiteral("/videos/output")); }},
      {"check box", [] {
         // Checked, so that the mark is part of the picture as well as the label.
         auto* box = new QCheckBox(QStringLiteral("Play sound"));
         box->setChecked(true);
         return box;
       }},
      {"combo box", [] {
         auto* combo = new QComboBox;
         combo->addItem(QStringLiteral("Every Week"));
         return combo;
       }},
      {"spin box", [] {
         auto* spin = new QSpinBox;
         spin->setValue(42);
         return spin;
       }},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QWidget> on(c.make()), off(c.make());
    off->setEnabled(false);
    Dress(*on);
    Dress(*off);
    const QImage onShot = on->grab().toImage();
    const QImage offShot = off->grab().toImage();
    // The whole control is searched, so any part left bright in the disabled state, frame or mark
    // included, spoils the difference.
    const int onLight = Brightest(onShot, onShot.rect());
    const int offLight = Brightest(offShot, offShot.rect());
    EXPECT_GE(onLight - offLight, 60) << "enabled " << onLight << ", disabled " << offLight;
  }
}

}  // namespace
