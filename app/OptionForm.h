#pragma once
// The options dialog: the after-done choice, the encoder's thread priority,
// the completion sound and the update schedule. It edits the session's
// options, which write every change to Setup.ini at once; Cancel puts back
// what the dialog showed when it was activated.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>

#include <functional>

#include "platform/ui/SecondaryWindows.h"
#include "platform/os/InstallPaths.h"

class TZarvButton;

// The six values the dialog remembers when it is activated.
struct TOptionSnapshot {
  int AfterDone = 0;
  int Priority = 0;
  int Period = 0;
  QString SoundFile;
  bool Sound = false;
  bool Update = false;
  bool operator==(const TOptionSnapshot&) const = default;
};

class Toption_form : public TSecondaryWindow {
 public:
  // `programFolder` (ending with '/') holds Setup.ini and Complete.wav.
  explicit Toption_form(QString programFolder = os::ProgramFolder());
  static const WindowLook kLook;

  void FormCreate();
  void FormActivate();
  void ComboBox1Click();
  void grpPriorityClick();
  void Edit3Change();
  void openfolderbuttonClick();
  void Sound_completeClick();
  void update_checkClick();
  void ComboBox3Change();
  void RESETALL_BUTTONClick();
  void OK_BUTTONClick();
  void CANCEL_BUTTONClick();
  // The update check now: loud while this dialog shows.
  void Button_nowClick(QObject* Sender);

  // Sets a control from code; its handler runs as after a user's choice.
  void SetAfterDone(int index);
  void SetPriority(int index);
  void SetSoundFile(const QString& file);
  void SetSound(bool on);
  void SetUpdate(bool on);
  void SetPeriod(int index);

  TOptionSnapshot Current() const;
  const TOptionSnapshot& Remembered() const { return remembered_; }
  int PriorityIndex() const;

  // Replaceable by tests: the chosen wave file (empty: cancelled).
  std::function<QString()> ChooseSoundFile;

  QLabel* Background;
  QLabel* Label3;
  QComboBox* ComboBox1;
  QGroupBox* grpPriority;
  QButtonGroup* grpPriorityButtons;
  QLineEdit* Edit3;
  TZarvButton* openfolderbutton;
  QCheckBox* Sound_complete;
  QCheckBox* update_check;
  QComboBox* ComboBox3;
  TZarvButton* Button_now;
  TZarvButton* RESETALL_BUTTON;
  TZarvButton* OK_BUTTON;
  TZarvButton* CANCEL_BUTTON;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void Restore(const TOptionSnapshot& values);

  QString programFolder_;
  TOptionSnapshot remembered_;
};
