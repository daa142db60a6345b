#pragma once
// The output dialog: the batch's output profile and destination, the tasks
// it adds to the main window's encoder, pause, resume, cancel, sending the
// program to the tray, and the progress the encoder's events write into it.
// It is shown modally; hidden in the tray it stays modal, and hiding it does
// not end the run.

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <cstdint>

#include "app/OutputOptions.h"
#include "platform/ui/SecondaryWindows.h"
#include "compose/RunState.h"
#include "platform/ui/ZarvButton.h"
#include "platform/ui/Gauge.h"

class TOutPut_form : public TSecondaryWindow {
 public:
  // `programFolder` (ending with '/') holds "Setup.ini".
  explicit TOutPut_form(QString programFolder = QString());
  static const WindowLook kLook;

  // Shows the dialog modally and returns once it has closed.
  void ShowModal();

  void FormCreate();
  void FormActivate();
  void FormClose();
  void FormCloseQuery(bool& CanClose);
  void ComboBox_formatChange();
  void VBR_CHECKClick();
  void RadioButton1Click();
  void RadioButton2Click();
  void openfolderbuttonClick();
  void run_buttonClick();
  void pauseClick();
  void back_buttonClick();
  void ZarvButton2Click();
  void Timer1Timer();
  void Timer2Timer();

  bool AddEncoderTask(const media::TInputOptions& input, const media::TOutputOptions& output);

  // The profile the controls hold.
  TOutputProfile Profile() const;

  // Profile controls.
  QComboBox* ComboBox_format;
  QComboBox* Video_Encoder;
  QComboBox* Audio_Encoder;
  QComboBox* cboFrameSize;
  QComboBox* VideoBitrate;
  QComboBox* grpFrameRate;
  QComboBox* grpAspectRatio;
  QComboBox* Norm;
  QComboBox* grpAudioChannels;
  QComboBox* AudioBitrate;
  QComboBox* Audio_SampleRate;
  QComboBox* AudioVolume;
  QCheckBox* VBR_CHECK;
  QCheckBox* text_check;

  // Destination.
  QRadioButton* RadioButton1;  // "Original Image Folder(s)"
  QRadioButton* RadioButton2;  // "To Folder "
  QLineEdit* Edit1;
  TZarvButton* openfolderbutton;

  // Run.
  TZarvButton* run_button;
  TZarvButton* pause;
  TZarvButton* ZarvButton2;  // cancel
  TZarvButton* back_button;
  QLabel* Label20;
  ui::TGauge* Gauge;
  ui::TGauge* Main_Gauge;
  QLabel* Label16;  // elapsed
  QLabel* Label19;  // remaining
  QTimer Timer1;
  QTimer Timer2;

  bool DialogActive = false;
  int64_t ElapsedMicroseconds = 0;
  int64_t RemainingMicroseconds = 0;
  TSourceValues Source;  // the file being turned into a task

  // The folder dialog; tests replace it. Returns the chosen folder, or an
  // empty text on cancel.
  std::function<QString(QWidget* parent, const QString& start)> FolderBrowseDlg1;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void BuildProfileControls();
  void BuildDestinationControls();
  void BuildRunControls();
  void SetProfileEnabled(bool enabled);
  void SetDestinationEnabled(bool enabled);
  // Running: pause shown, clock on; otherwise run shown, clock off.
  void ShowRunState(TRunState state);
  QString OutputFolderSetting() const;
  // Stops the run and closes the dialog from the run's last event.
  void CloseWhenRunOver();

  QString programFolder_;
  QEventLoop* modalLoop_ = nullptr;
  bool closed_ = false;
  bool closePending_ = false;  // a stop is under way; the dialog closes at its end
};
