/*
 * Builds a fixed-size window from one painted background with labels and buttons laid over it by
 * pixel position. The two address labels have no click signal, so the window filters their events
 * and turns a left-button release into a call that opens the label's own text. Both buttons close
 * the dialog through accept(), though the constructor leaves them hidden.
 */
#include "app/AboutForm.h"

#include <QMouseEvent>

#include "app/DesktopOpen.h"
#include "platform/ui/ProgramTitle.h"
#include "platform/ui/ZarvButton.h"
#include "platform/ui/ButtonArt.h"
#include "platform/ui/WindowArt.h"

const WindowLook TABOUT_Form::kLook{"About", QSize(408, 233), WindowFrame::FixedWithClose};

namespace {

QImage Art(QSize size) {
  ui::BackgroundRecipe r;
  r.size = size;
  r.headerHeight = 84;
  // The panel keeps 16 pixels free on both sides: a 408 pixel width gives a panel 376 wide, ending
  // at x 392.
  r.panels = {QRect(16, 104, size.width() - 32, 96)};
  r.texts = {{QRect(24, 14, size.width() - 48, 36), QString::fromLatin1(kApplicationTitle), ui::ArtTextRole::Title},
             {QRect(24, 50, size.width() - 48, 22),
              QStringLiteral("Watermarks and converts your videos in batch. Version %1").arg(QLatin1String(kInstalledVersion)),
              ui::ArtTextRole::Caption}};
  return ui::WindowBackground(r);
}

QLabel* MakeLabel(QWidget* parent, const QString& text, QRect box) {
  auto* label = new QLabel(text, parent);
  // Plain text stops QLabel from guessing that a string is rich text and interpreting markup in
  // it.
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(box);
  return label;
}

QLabel* MakeLink(QWidget* parent, const QString& text, QRect box) {
  QLabel* label = MakeLabel(parent, text, box);
  QFont font = label->font();
  font.setUnderline(true);
  label->setFont(font);
  label->setCursor(Qt::PointingHandCursor);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, ui::theme::kAccentLight);
  label->setPalette(palette);
  return label;
}

}  // namespace

TABOUT_Form::TABOUT_Form() : TSecondaryWindow(kLook) {
  // Created first, so the siblings made after it are stacked above it and stay visible. Its
  // picture takes the size the base constructor has left.
  Background = new QLabel(this);
  Background->setGeometry(rect());
  Background->setPixmap(QPixmap::fromImage(Art(size())));

  Label2 = MakeLabel(this, QStringLiteral("Support:"), QRect(36, 124, 90, 22));
  Label5 = MakeLink(this, QLatin1String(kSupportAddress), QRect(130, 124, 250, 22));
  Label3 = MakeLabel(this, QStringLiteral("HomePage:"), QRect(36, 158, 90, 22));
  Label4 = MakeLink(this, QLatin1String(kHomePageAddress), QRect(130, 158, 250, 22));
  Label1 = MakeLabel(this, QStringLiteral("Version: "), QRect(36, 206, 60, 18));
  ver = MakeLabel(this, QLatin1String(kInstalledVersion), QRect(96, 206, 60, 18));
  Label1->hide();
  ver->hide();
  Label4->installEventFilter(this);
  Label5->installEventFilter(this);

  ui::ButtonArtRecipe recipe;
  recipe.frameSize = QSize(80, 26);
  recipe.label = QStringLiteral("OK");
  ok_BUTTON = new TZarvButton(this);
  ok_BUTTON->SetPicture(ui::ButtonStrip(recipe));
  ok_BUTTON->move(width() - 96, 200);
  ok_BUTTON->hide();
  recipe.frameSize = QSize(24, 24);
  // The recipe is reused, so the label is cleared; otherwise "OK" would carry over to the glyph
  // button.
  recipe.label.clear();
  recipe.glyph = ui::Glyph::Close;
  recipe.style = ui::ButtonStyle::Flat;
  sys_max = new TZarvButton(this);
  sys_max->SetPicture(ui::ButtonStrip(recipe));
  sys_max->move(width() - 28, 4);
  sys_max->hide();
  connect(ok_BUTTON, &TZarvButton::OnClick, this, [this] { accept(); });
  connect(sys_max, &TZarvButton::OnClick, this, [this] { accept(); });
}

bool TABOUT_Form::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == Label4) Label4Click();
    if (watched == Label5) Label5Click();
  }
  // The click is not consumed: the label still receives the release unless the base class filters
  // it.
  return TSecondaryWindow::eventFilter(watched, event);
}

void TABOUT_Form::Label4Click() { OpenAddressOrTell(this, Label4->text()); }

// The label shows the bare address, so the scheme is put in front here.
void TABOUT_Form::Label5Click() { OpenAddressOrTell(this, QStringLiteral("mailto:") + Label5->text()); }
