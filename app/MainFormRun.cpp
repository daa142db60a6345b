// The main window's side of a conversion run: the RUN button, the encoder's
// frame hook, progress and termination events, the after-done actions and
// the tray menu's Pause and Exit.

#include "app/AfterDone.h"
#include "compose/Session.h"
#include "app/LogWindow.h"
#include "app/MainForm.h"
#include "app/OutputFolder.h"
#include "app/OutputForm.h"
#include "platform/ui/ProgramTitle.h"
#include "app/RunProgress.h"
#include "app/TrayIcon.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/ZarvButton.h"
#include "platform/ui/ButtonArt.h"
#include "app/Windows.h"
#include "compose/SessionFrames.h"
#include "platform/media/SoundPlayer.h"
#include "platform/os/DesktopActions.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Settings.h"

namespace {

const char* const kNoChangesText =
    "No any changes, if you just would like to convert video format, please click \"Ok\".\rIf you would like to add "
    "watermark to your video, please click \"Cancel\" to back to main interface.";
const char* const kStopQuestion =
    "Are you sure to stop converting?\rUnfinished-conversion file in some formats cannot be played properly.";

// The encoder's frames: the layers and, after a pass already running, the effects.
compose::TFrameComposer OutputFrames() { return compose::HookFrames(Session(), compose::kOutputFrames); }

constexpr int kExitWaitMs = 10000;  // longest wait of the tray's Exit for the encoder

}  // namespace

// Has to run before CreateMainMenu, which places StartWatermarking1 in the File menu. The button
// and the menu item share one handler, and both start disabled.
void TForm1::CreateRunControls() {
  RUN_Button = new TZarvButton(this);
  ui::ButtonArtRecipe recipe;
  recipe.frameSize = {87, 33};
  recipe.label = QStringLiteral("Run");
  recipe.glyph = ui::Glyph::Play;
  recipe.style = ui::ButtonStyle::Primary;
  RUN_Button->SetPicture(ui::ButtonStrip(recipe));
  RUN_Button->move(737, 425);
  RUN_Button->setEnabled(false);
  StartWatermarking1 = new QAction(QStringLiteral("Start Watermarking"), this);
  StartWatermarking1->setEnabled(false);
  connect(RUN_Button, &TZarvButton::OnClick, this, &TForm1::RUN_ButtonClick);
  connect(StartWatermarking1, &QAction::triggered, this, &TForm1::RUN_ButtonClick);
}

void TForm1::BindEncoderEvents() {
  FFEncoder.OnVideoInputHook = [this](const media::THookInfo& info) { FFEncoderVideoInputHook(info); };
  FFEncoder.OnVideoInputHookRegion = [frames = OutputFrames()](int, std::int64_t time, int width, int height) {
    return frames.Region(time, width, height);
  };
  FFEncoder.OnVideoInputHookStill = [frames = OutputFrames()](int, std::int64_t from, std::int64_t to) {
    return frames.Still(from, to);
  };
  FFEncoder.OnProgress = [this](const media::TProgressInfo& info) { FFEncoderProgress(info); };
  FFEncoder.OnTerminate = [this](const media::TTerminateInfo& info) { FFEncoderTerminate(info); };
  connect(&Timer_close, &QTimer::timeout, this, &TForm1::Timer_closeTimer, Qt::UniqueConnection);
  connect(TrayIcon1->Pause1, &QAction::triggered, this, &TForm1::Pause1Click, Qt::UniqueConnection);
  connect(TrayIcon1->Exit2, &QAction::triggered, this, &TForm1::Exit2Click, Qt::UniqueConnection);
  exitLimit_.setSingleShot(true);
  exitLimit_.setInterval(kExitWaitMs);
  connect(&exitLimit_, &QTimer::timeout, this, &TForm1::FinishExit, Qt::UniqueConnection);
}

void TForm1::RUN_ButtonClick() {
  Session().FailureCount = 0;
  if (Form_log) Form_log->Memo1->clear();
  if (Session().LayerList.empty() && !Session().EffectParams.Snapshot().Any() &&
      os::ShowMessage(this, QStringLiteral("Tips"), QLatin1String(kNoChangesText), os::MessageButtons::OkCancel) ==
          os::MessageAnswer::Cancel)
    return;
  StopPreviewPlayer();
  // Every run starts the old-film overlay from the clip's beginning.
  Session().EffectEngine.RewindClip();
  FFEncoder.SetThreadPriority(Session().Options.Priority());
  if (!OutPut_form) return;
  ui::CentreOnScreen(OutPut_form);
  OutPut_form->ShowModal();

  if (Session().FailureCount > 0 && Form_log) {
    QPlainTextEdit* memo = Form_log->Memo1;
    const QString summary = FailureSummary(Session().FailureCount);
    memo->setPlainText(QLatin1Char('\n') + summary + QLatin1Char('\n') + memo->toPlainText());
    memo->ensureCursorVisible();
    // Opened centred; a log window already open stays where the user put it.
    if (!Form_log->isVisible()) ui::CentreOnScreen(Form_log);
    Form_log->show();
  }
}

void TForm1::FFEncoderVideoInputHook(const media::THookInfo& info) { OutputFrames().Draw(*info.Bitmap, info.FrameTime); }

void TForm1::FFEncoderProgress(const media::TProgressInfo& info) {
  if (!OutPut_form) return;
  const int count = FFEncoder.TaskCount();
  const QString text = ProgressText(info.TaskIndex, count, FFEncoder.GetOutputOptions(info.TaskIndex).FileName);
  const std::optional<int> current = CurrentPercent(info.CurrentDuration, info.TotalDuration);
  // Without a percentage for the current file, the whole update is dropped, and the gauges, the
  // label and the tray icon keep their last state.
  if (!current) return;
  OutPut_form->Gauge->SetProgress(*current);
  OutPut_form->Label20->setText(text);
  const int overall = OverallPercent(*current, info.TaskIndex, count);
  OutPut_form->Main_Gauge->SetProgress(overall);
  TrayIcon1->SetImage(TrayImageIndex(overall));
  // The hint takes the texts of Label16 and Label19 as the output window shows them at this
  // moment, so the tray and the window agree.
  TrayIcon1->SetHint(TrayHint(text, OutPut_form->Label16->text(), OutPut_form->Label19->text(), overall));
}

void TForm1::FFEncoderTerminate(const media::TTerminateInfo& info) {
  if (info.Exception) {
    TrayIcon1->RestoreApplication();
    if (OutPut_form) {
      OutPut_form->raise();
      OutPut_form->activateWindow();
    }
    Session().StopRequested = true;
    os::ShowMessage(OutPut_form, QLatin1String(kApplicationTitle), info.ExceptionMsg, os::MessageButtons::Ok,
                    os::MessageIcon::Warning);
  }
  if (info.TaskIndex == -1) {
    if (OutPut_form) {
      OutPut_form->Gauge->SetProgressNow(100);
      OutPut_form->Main_Gauge->SetProgressNow(100);
    }
    Session().RunState.Set(TRunState::Idle);
    if (OutPut_form) OutPut_form->back_button->setEnabled(false);
    TrayIcon1->SetImage(10);
    TrayIcon1->SetHint(FinishedTrayHint());
    TrayIcon1->RestoreFromTray();
    if (OutPut_form) OutPut_form->Timer2.start();
    if (!Session().StopRequested) {
      switch (Session().AfterDoneAction.Value()) {
        case TAfterDone::Exit:
          Timer_close.start();
          break;
        case TAfterDone::OpenFolder:
          OpenDestinationFolder();
          break;
        case TAfterDone::ExitAndOpenFolder:
          OpenDestinationFolder();
          Timer_close.start();
          break;
        case TAfterDone::Restart:
          ShutdownComputer(true);
          break;
        case TAfterDone::ShutDown:
          ShutdownComputer(false);
          break;
        case TAfterDone::NoAction:
          break;
      }
    }
    FFEncoder.ClearTasks();
  } else if (info.Finished) {
    if (OutPut_form) OutPut_form->Gauge->SetProgressNow(100);
    Session().LastOutputFile = FFEncoder.GetOutputOptions(info.TaskIndex).FileName;
    const TOptions& options = Session().Options;
    if (options.Sound()) media::PlaySoundAsync(options.SoundFile());
  }
  if (info.Exception) ++Session().FailureCount;
}

void TForm1::OpenDestinationFolder() {
  OpenOutput(this, Session().LastOutputFile, os::SettingsFile(programFolder_).ReadText(os::SettingKey::OutputDIR));
}

void TForm1::ShutdownComputer(bool Restart) {
  if (Restart)
    os::RestartComputer();
  else
    os::ShutDownComputer();
}

void TForm1::Pause1Click() {
  TRunStateModel& run = Session().RunState;
  if (run.State() == TRunState::Running) {
    FFEncoder.PauseTasks();
    run.Set(TRunState::Paused);
  } else if (run.State() == TRunState::Paused) {
    FFEncoder.ResumeTasks();
    run.Set(TRunState::Running);
  }
}

void TForm1::Exit2Click() {
  if (exitPending_) return;
  if (FFEncoder.Working()) {
    FFEncoder.PauseTasks();
    if (os::ShowMessage(this, QStringLiteral("Warning"), QLatin1String(kStopQuestion), os::MessageButtons::YesNo,
                        os::MessageIcon::Warning) == os::MessageAnswer::No) {
      FFEncoder.ResumeTasks();
      return;
    }
  }
  Session().StopRequested = true;
  if (OutPut_form) OutPut_form->Timer1.stop();
  // The program goes once the run's last event is handled, or after ten
  // seconds when the encoder does not end.
  exitPending_ = true;
  exitLimit_.start();
  FFEncoder.StopTasksThen([this] { FinishExit(); });
}

void TForm1::FinishExit() {
  if (!exitPending_) return;
  exitPending_ = false;
  exitLimit_.stop();
  FFEncoder.ClearTasks();
  if (OutPut_form) OutPut_form->close();
  close();
}

void TForm1::NoActions1Click() { ChooseAfterDone(int(TAfterDone::NoAction)); }
void TForm1::Exit1Click() { ChooseAfterDone(int(TAfterDone::Exit)); }
void TForm1::OpenDestinationFolder1Click() { ChooseAfterDone(int(TAfterDone::OpenFolder)); }
void TForm1::ExitandOpenDestinationFolder1Click() { ChooseAfterDone(int(TAfterDone::ExitAndOpenFolder)); }
void TForm1::RestartComputer1Click() { ChooseAfterDone(int(TAfterDone::Restart)); }
void TForm1::ShutDown1Click() { ChooseAfterDone(int(TAfterDone::ShutDown)); }

void TForm1::Timer_closeTimer() {
  // A QTimer repeats by default. Stopping it first makes this a single attempt, so a close that
  // FormCloseQuery refuses is not tried again on the next tick.
  Timer_close.stop();
  close();
}
