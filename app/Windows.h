#pragma once
// The program's windows, created once at start-up in a fixed order and
// destroyed in the reverse order at the end.

#include <QString>

#include <memory>

#include "editors/EditorWindows.h"

class TForm1;
class TOutPut_form;
class TINFO_form;
class Toption_form;
class TABOUT_Form;
class TLOGO_FLASH;
class TUpdata_form;
class TForm_log;

extern TForm1* Form1;
extern TOutPut_form* OutPut_form;
extern TINFO_form* INFO_form;
extern Toption_form* option_form;
extern TABOUT_Form* ABOUT_Form;
extern TLOGO_FLASH* LOGO_FLASH;
extern TUpdata_form* Updata_form;
extern TForm_log* Form_log;

class ProgramWindows {
 public:
  ProgramWindows();
  ~ProgramWindows();
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  // Creates the main window and runs its creation handler, then the other
  // windows. False when the main window's creation failed: it is destroyed
  // again and no other window is created, since they rely on the libraries
  // it loads.
  bool Create(const QString& programFolder);

  // Centres the splash, shows it until it closes itself, then frees it.
  void ShowSplash();

 private:
  struct Owned;
  std::unique_ptr<Owned> owned_;
};
