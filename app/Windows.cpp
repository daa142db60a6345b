/*
 * Builds the program's windows, publishes a global pointer to each and takes them down again.
 * Create makes the main window first and goes on only if its creation handler succeeds, because
 * several later windows are handed its decoder. The owning pointers sit in Owned, while the
 * globals only borrow, so both are changed together through create and destroy. ShowSplash frees
 * the splash early, and the destructor stops the preview player and then frees what is left,
 * newest window first.
 */
#include "app/Windows.h"

#include "app/AboutForm.h"
#include "compose/Session.h"
#include "app/InfoForm.h"
#include "app/LogWindow.h"
#include "app/MainForm.h"
#include "app/OptionForm.h"
#include "app/OutputForm.h"
#include "platform/ui/SecondaryWindows.h"
#include "editors/AddImageForm.h"
#include "editors/AddSignForm.h"
#include "editors/AddTextForm.h"
#include "editors/ClipArtBrowser.h"
#include "editors/EffectForm.h"
#include "editors/FontDialog.h"
#include "app/SplashForm.h"
#include "app/UpdateForm.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/os/IniFile.h"
#include "platform/os/Settings.h"

// Null before Create has built the window and again once its destruction begins, so code that may
// run outside that span tests the pointer first.
TForm1* Form1 = nullptr;
TOutPut_form* OutPut_form = nullptr;
TINFO_form* INFO_form = nullptr;
Toption_form* option_form = nullptr;
TABOUT_Form* ABOUT_Form = nullptr;
TLOGO_FLASH* LOGO_FLASH = nullptr;
TUpdata_form* Updata_form = nullptr;
TForm_log* Form_log = nullptr;

// Members in creation order, so they are destroyed in the reverse order and
// the main window goes last.
struct ProgramWindows::Owned {
  // The editors below hold a pointer to the decoder inside this window, so it has to outlive them.
  std::unique_ptr<TForm1> form1;
  std::unique_ptr<TADD_TEXT_Form> addText;
  std::unique_ptr<TTEXT_setup_Form> textSetup;
  std::unique_ptr<TADD_IMAGE_FORM> addImage;
  std::unique_ptr<Twatermark_browse> browse;
  std::unique_ptr<TADD_SIGN_FORM> addSign;
  std::unique_ptr<TOutPut_form> output;
  std::unique_ptr<TINFO_form> info;
  std::unique_ptr<Teffect_form> effect;
  std::unique_ptr<Toption_form> option;
  std::unique_ptr<TABOUT_Form> about;
  std::unique_ptr<TLOGO_FLASH> splash;
  std::unique_ptr<TUpdata_form> update;
  std::unique_ptr<TForm_log> log;
};

namespace {

template <typename Window, typename... Args>
void create(std::unique_ptr<Window>& owner, Window*& global, Args&&... args) {
  // The global is set only after the constructor returns, so a window under construction does not
  // find itself there.
  owner = std::make_unique<Window>(std::forward<Args>(args)...);
  global = owner.get();
}

template <typename Window>
void destroy(std::unique_ptr<Window>& owner, Window*& global) {
  // Cleared before the window is freed, so code run by its destructor finds null and not a
  // half-destroyed window. With an empty owner both steps do nothing.
  global = nullptr;
  owner.reset();
}

}  // namespace

// Defined here because the header only declares Owned, and unique_ptr needs the complete type to
// create and delete it.
ProgramWindows::ProgramWindows() : owned_(std::make_unique<Owned>()) {}

ProgramWindows::~ProgramWindows() {
  Owned& o = *owned_;
  // The player's hook reaches the effects dialog: stopped before any window goes.
  if (Form1) Form1->StopPreviewPlayer();
  destroy(o.log, Form_log);
  destroy(o.update, Updata_form);
  // Usually already gone, since ShowSplash frees it.
  destroy(o.splash, LOGO_FLASH);
  destroy(o.about, ABOUT_Form);
  destroy(o.option, option_form);
  destroy(o.effect, effect_form);
  destroy(o.info, INFO_form);
  destroy(o.output, OutPut_form);
  destroy(o.addSign, ADD_SIGN_FORM);
  destroy(o.browse, watermark_browse);
  destroy(o.addImage, ADD_IMAGE_FORM);
  destroy(o.textSetup, TEXT_setup_Form);
  destroy(o.addText, ADD_TEXT_Form);
  destroy(o.form1, Form1);
}

bool ProgramWindows::Create(const QString& programFolder) {
  Owned& o = *owned_;
  // A settings write cut off by a crash or a kill leaves its temporary file.
  os::RemoveInterruptedIniWrites(os::SettingsFile(programFolder).Path());
  o.form1 = std::make_unique<TForm1>(programFolder);
  // Set before FormCreate, so code reached from the handler can already use the global.
  Form1 = o.form1.get();
  if (!Form1->FormCreate()) {
    destroy(o.form1, Form1);
    return false;
  }
  // The editors preview the selected clip through the main window's decoder.
  media::TFFDecoder* decoder = &Form1->FFDecoder;
  create(o.addText, ADD_TEXT_Form, decoder);
  create(o.textSetup, TEXT_setup_Form);
  create(o.addImage, ADD_IMAGE_FORM, decoder);
  create(o.browse, watermark_browse, programFolder);
  create(o.addSign, ADD_SIGN_FORM, decoder);
  create(o.output, OutPut_form);
  create(o.info, INFO_form);
  // The callback keeps the window's address and does not read the global. The address stays good
  // for as long as the effects window exists, because that window is destroyed before the main
  // one.
  TForm1* form1 = Form1;
  create(o.effect, effect_form, Session().EffectEngine, Session().EffectParams, decoder,
         [form1] { form1->StopPreviewPlayer(); }, programFolder);
  create(o.option, option_form, programFolder);
  create(o.about, ABOUT_Form);
  create(o.splash, LOGO_FLASH);
  create(o.update, Updata_form);
  create(o.log, Form_log);
  return true;
}

void ProgramWindows::ShowSplash() {
  Owned& o = *owned_;
  // Nothing to show before Create, or on a second call.
  if (!o.splash) return;
  ui::CentreOnScreen(LOGO_FLASH);
  LOGO_FLASH->exec();
  destroy(o.splash, LOGO_FLASH);
}
