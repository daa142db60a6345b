#include "app/OptionForm.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QShowEvent>

#include "platform/ui/ControlArt.h"
#include "app/AfterDone.h"
#include "app/FileListRules.h"
#include "compose/Session.h"
#include "app/UpdateCheck.h"
#include "platform/ui/ZarvButton.h"
#include "platform/ui/ButtonArt.h"
#include "platform/ui/WindowArt.h"

// The controls are laid out once from this size, so the frame has to stay fixed.
const WindowLook Toption_form::kLook{"Option", QSize(480, 332), WindowFrame::FixedWithClose};

namespace {

// An index into kPriorityTexts, and so also the id of the "Normal" radio button.
constexpr int kNormalPriority = 3;
// The position of a text is what gets saved as ThreadMode and handed to the encoder, so reordering
// the list changes the meaning of settings already stored.
const char* const kPriorityTexts[] = {"Idle", "Lowest", "Lower", "Normal", "Higher", "Highest"};
const char* const kPeriodTexts[] = {"Every Day", "Every Week", "Every Month"};
const char* const kWaveFilter = "Wave File *.wav|*.wav";

TZarvButton* MakeButton(QWidget* parent, const QString& label, ui::Glyph glyph, QSize size, QPoint at,
                        ui::ButtonStyle style = ui::ButtonStyle::Standard) {
  ui::ButtonArtRecipe recipe;
  recipe.frameSize = size;
  recipe.label = label;
  recipe.glyph = glyph;
  recipe.style = style;
  recipe.background = ui::theme::kPanel;
  return NewArtButton(parent, recipe, at);
}

// The panels are drawn to fit the controls that BuildControls places. The second one covers y = 68
// to 138 around the priority group at 70 to 136, and the bottom strip starts at 286, above the
// buttons at 295. Moving a control means moving its panel too.
QImage Art(QSize size) {
  ui::BackgroundRecipe r;
  r.size = size;
  r.panels = {QRect(12, 12, size.width() - 24, 48), QRect(12, 68, size.width() - 24, 70), QRect(12, 146, size.width() - 24, 76),
              QRect(12, 232, size.width() - 24, 46), QRect(0, 286, size.width(), size.height() - 286)};
  return ui::WindowBackground(r);
}

}  // namespace

Toption_form::Toption_form(QString programFolder) : TSecondaryWindow(kLook), programFolder_(std::move(programFolder)) {
  Session().Options.SetProgramFolder(programFolder_);
  BuildControls();
  FormCreate();
}

void Toption_form::BuildControls() {
  Background = new QLabel(this);
  Background->setGeometry(rect());
  Background->setPixmap(QPixmap::fromImage(Art(size())));

  Label3 = new QLabel(QStringLiteral("After Done:"), this);
  Label3->setGeometry(24, 23, 90, 26);
  ComboBox1 = new QComboBox(this);
  for (const char* text : kAfterDoneTexts) ComboBox1->addItem(QString::fromLatin1(text));
  ComboBox1->setCurrentIndex(kAfterDoneAtStart);
  ComboBox1->setGeometry(120, 23, width() - 144, 26);
  connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Click(); });
  connect(&Session().AfterDoneAction, &TAfterDoneModel::Changed, ComboBox1,
          [this](TAfterDone choice) { ComboBox1->setCurrentIndex(int(choice)); });

  grpPriority = new QGroupBox(QStringLiteral("Thread Priority"), this);
  grpPriority->setGeometry(14, 70, width() - 28, 66);
  grpPriority->setFlat(true);
  grpPriorityButtons = new QButtonGroup(this);
  auto* row = new QHBoxLayout(grpPriority);
  row->setContentsMargins(10, 8, 8, 4);
  for (int i = 0; i < 6; ++i) {
    auto* radio = new QRadioButton(QString::fromLatin1(kPriorityTexts[i]), grpPriority);
    grpPriorityButtons->addButton(radio, i);
    row->addWidget(radio);
  }
  grpPriorityButtons->button(kNormalPriority)->setChecked(true);
  connect(grpPriorityButtons, &QButtonGroup::idClicked, this, [this] { grpPriorityClick(); });

  Sound_complete = new QCheckBox(QStringLiteral("Play sound then the conversion finished."), this);
  Sound_complete->setGeometry(24, 154, width() - 48, 24);
  Sound_complete->setChecked(true);
  connect(Sound_complete, &QCheckBox::clicked, this, [this] { Sound_completeClick(); });
  Edit3 = new QLineEdit(this);
  Edit3->setReadOnly(true);
  Edit3->setGeometry(24, 184, width() - 24 - 24 - 52, 26);
  connect(Edit3, &QLineEdit::textChanged, this, [this] { Edit3Change(); });
  openfolderbutton = MakeButton(this, {}, ui::Glyph::Folder, QSize(44, 28), QPoint(width() - 24 - 44, 183));
  connect(openfolderbutton, &TZarvButton::OnClick, this, [this] { openfolderbuttonClick(); });

  update_check = new QCheckBox(QStringLiteral("Check for updates automatically:"), this);
  update_check->setGeometry(24, 243, 230, 24);
  update_check->setChecked(true);
  connect(update_check, &QCheckBox::clicked, this, [this] { update_checkClick(); });
  ComboBox3 = new QComboBox(this);
  for (const char* text : kPeriodTexts) ComboBox3->addItem(QString::fromLatin1(text));
  ComboBox3->setCurrentIndex(1);
  ComboBox3->setGeometry(256, 242, 100, 26);
  connect(ComboBox3, &QComboBox::activated, this, [this] { ComboBox3Change(); });
  Button_now = MakeButton(this, QStringLiteral("Check Now"), ui::Glyph::None, QSize(88, 28), QPoint(width() - 24 - 88, 241));
  connect(Button_now, &TZarvButton::OnClick, this, [this](TZarvButton* sender) { Button_nowClick(sender); });

  const QSize buttonSize(96, 28);
  const int buttonTop = 295;
  RESETALL_BUTTON = MakeButton(this, QStringLiteral("Reset All"), ui::Glyph::None, buttonSize, QPoint(12, buttonTop));
  OK_BUTTON = MakeButton(this, QStringLiteral("OK"), ui::Glyph::None, buttonSize,
                         QPoint(width() - 12 - 2 * buttonSize.width() - 8, buttonTop), ui::ButtonStyle::Primary);
  CANCEL_BUTTON = MakeButton(this, QStringLiteral("Cancel"), ui::Glyph::None, buttonSize,
                             QPoint(width() - 12 - buttonSize.width(), buttonTop));
  connect(RESETALL_BUTTON, &TZarvButton::OnClick, this, [this] { RESETALL_BUTTONClick(); });
  connect(OK_BUTTON, &TZarvButton::OnClick, this, [this] { OK_BUTTONClick(); });
  connect(CANCEL_BUTTON, &TZarvButton::OnClick, this, [this] { CANCEL_BUTTONClick(); });
}

// The loaded values are shown and give the controls their enabled state; the
// file is not written back.
void Toption_form::FormCreate() {
  const TOptions& options = Session().Options;
  const QSignalBlocker blockEdit(Edit3);
  Edit3->setText(options.SoundFile());
  grpPriorityButtons->button(options.Priority())->setChecked(true);
  Sound_complete->setChecked(options.Sound());
  update_check->setChecked(options.Update());
  ComboBox3->setCurrentIndex(options.UpdatePeriod());
  Edit3->setEnabled(Sound_complete->isChecked());
  openfolderbutton->setEnabled(Sound_complete->isChecked());
  ComboBox3->setEnabled(update_check->isChecked());
  Session().AfterDoneAction.SetIndex(ComboBox1->currentIndex());
}

void Toption_form::ComboBox1Click() { Session().AfterDoneAction.SetIndex(ComboBox1->currentIndex()); }

int Toption_form::PriorityIndex() const { return grpPriorityButtons->checkedId(); }

void Toption_form::grpPriorityClick() { Session().Options.SetPriority(PriorityIndex()); }

void Toption_form::Edit3Change() { Session().Options.SetSoundFile(Edit3->text()); }

void Toption_form::openfolderbuttonClick() {
  QString file;
  // When ChooseSoundFile is set, it answers in place of the file dialog.
  if (ChooseSoundFile) {
    file = ChooseSoundFile();
  } else {
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(DialogNameFilters(QLatin1String(kWaveFilter)));
    if (dialog.exec() == QDialog::Accepted) file = dialog.selectedFiles().value(0);
  }
  // A cancelled dialog leaves the name empty, and the sound chosen before stays.
  if (!file.isEmpty()) SetSoundFile(file);
}

void Toption_form::Sound_completeClick() {
  const bool on = Sound_complete->isChecked();
  Edit3->setEnabled(on);
  openfolderbutton->setEnabled(on);
  Session().Options.SetSound(on);
}

void Toption_form::update_checkClick() {
  const bool on = update_check->isChecked();
  ComboBox3->setEnabled(on);
  Session().Options.SetUpdate(on);
}

void Toption_form::ComboBox3Change() { Session().Options.SetUpdatePeriod(ComboBox3->currentIndex()); }

// setCurrentIndex does not emit activated, so the handler is called by hand to update
// AfterDoneAction and the menu.
void Toption_form::SetAfterDone(int index) {
  ComboBox1->setCurrentIndex(index);
  ComboBox1Click();
}

void Toption_form::SetPriority(int index) {
  // An index without a button leaves the selection as it is, and the current priority is then
  // saved again.
  if (QAbstractButton* b = grpPriorityButtons->button(index)) b->setChecked(true);
  grpPriorityClick();
}

void Toption_form::SetSoundFile(const QString& file) {
  // setText emits textChanged only when the text differs. Calling the handler directly for an
  // equal text makes sure the file is written once in either case.
  if (Edit3->text() == file)
    Edit3Change();
  else
    Edit3->setText(file);
}

void Toption_form::SetSound(bool on) {
  Sound_complete->setChecked(on);
  Sound_completeClick();
}

void Toption_form::SetUpdate(bool on) {
  update_check->setChecked(on);
  update_checkClick();
}

void Toption_form::SetPeriod(int index) {
  ComboBox3->setCurrentIndex(index);
  ComboBox3Change();
}

TOptionSnapshot Toption_form::Current() const {
  // The values are matched to the fields by position. The first three are all ints, so swapping
  // two of them would compile and make Cancel restore the wrong options.
  return {ComboBox1->currentIndex(), PriorityIndex(), ComboBox3->currentIndex(),
          Edit3->text(), Sound_complete->isChecked(), update_check->isChecked()};
}

void Toption_form::showEvent(QShowEvent* event) {
  TSecondaryWindow::showEvent(event);
  // A spontaneous show comes from the window system, for example after the window was minimized.
  // Remembering again then would overwrite the values Cancel has to return to.
  if (!event->spontaneous()) FormActivate();
}

void Toption_form::FormActivate() { remembered_ = Current(); }

// Each call also writes the settings file, which undoes what the clicks have stored. If the
// priority was 3 and the user picked 5, the file holds 5 until SetPriority(3) saves 3 again.
void Toption_form::Restore(const TOptionSnapshot& v) {
  SetAfterDone(v.AfterDone);
  SetPriority(v.Priority);
  SetPeriod(v.Period);
  SetSoundFile(v.SoundFile);
  SetSound(v.Sound);
  SetUpdate(v.Update);
}

void Toption_form::RESETALL_BUTTONClick() {
  SetAfterDone(int(TAfterDone::NoAction));
  SetSoundFile(Session().Options.DefaultSoundFile());
  SetPriority(kNormalPriority);
  SetSound(true);
}

// There is nothing left to save, since each handler has already stored its change.
void Toption_form::OK_BUTTONClick() { accept(); }

void Toption_form::CANCEL_BUTTONClick() {
  Restore(remembered_);
  reject();
}

void Toption_form::Button_nowClick(QObject* Sender) { update::CheckNow(programFolder_, Sender, this, Button_now); }
