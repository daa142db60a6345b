// The main window's buttons that open the three watermark editors.
#include "platform/ui/ControlArt.h"
#include "compose/Session.h"
#include "app/MainForm.h"
#include "platform/ui/SecondaryWindows.h"
#include "platform/ui/WindowPlacement.h"
#include "app/Windows.h"
#include "platform/ui/ZarvButton.h"
#include "editors/AddImageForm.h"
#include "editors/AddSignForm.h"
#include "editors/AddTextForm.h"
#include "platform/ui/ButtonArt.h"

namespace {

// The button starts disabled, so it gives no clicks until other code enables it.
TZarvButton* MakeLaunchButton(QWidget* parent, QPoint at, const char* label) {
  ui::ButtonArtRecipe recipe;
  recipe.frameSize = {87, 33};
  recipe.label = QString::fromLatin1(label);
  recipe.glyph = ui::Glyph::Plus;
  TZarvButton* button = NewArtButton(parent, recipe, at);
  button->setEnabled(false);
  return button;
}

}  // namespace

void TForm1::CreateEditorLaunchButtons() {
  // The buttons are 87 wide and start 96 apart, which leaves gaps of 9 pixels.
  ADD_TEXT_BUTTON = MakeLaunchButton(this, {449, 425}, "Text");
  ADD_IMAGE_BUTTON = MakeLaunchButton(this, {545, 425}, "Image");
  ADD_SIGN_BUTTON = MakeLaunchButton(this, {641, 425}, "Shape");
  connect(ADD_TEXT_BUTTON, &TZarvButton::OnClick, this, &TForm1::ADD_TEXT_BUTTONClick);
  connect(ADD_IMAGE_BUTTON, &TZarvButton::OnClick, this, &TForm1::ADD_IMAGE_BUTTONClick);
  connect(ADD_SIGN_BUTTON, &TZarvButton::OnClick, this, &TForm1::ADD_SIGN_BUTTONClick);
}

// Runs one editor in place of the main window: the preview is stopped and the window hidden first,
// and show() brings it back after the editor closes. A null editor, or a program that is closing,
// leaves everything as it was.
void TForm1::LaunchEditor(QDialog* editor) {
  if (Session().AppClosing || !editor) return;
  StopPreviewPlayer();
  hide();
  ui::CentreOnScreen(editor);
  {
    // The editor changes the layers throughout; no hook draws meanwhile.
    const std::lock_guard lock(Session().LayersLock);
    // exec() blocks until the editor closes, so the lock is held all that time; the inner scope
    // releases it before show().
    editor->exec();
  }
  show();
}

void TForm1::ADD_TEXT_BUTTONClick() { LaunchEditor(ADD_TEXT_Form); }
void TForm1::ADD_IMAGE_BUTTONClick() { LaunchEditor(ADD_IMAGE_FORM); }
void TForm1::ADD_SIGN_BUTTONClick() { LaunchEditor(ADD_SIGN_FORM); }
