// The output dialog's states through a run: refusals before any task,
// the gauge while tasks are added, pause and resume from the dialog and the
// tray, cancel and close during a conversion, the tray's Exit, and the
// dialog's reset when it is shown again.

#include "tests/app/RunFixture.h"

#include <condition_variable>
#include <mutex>

namespace {

// Long enough that a conversion is still working when the test acts on it.
class OutputDialog : public run_test::RunFixture {
 protected:
  int FrameCount() const override { return 250; }

  // Holds the conversion at its first picture and calls `act` on the main
  // thread meanwhile, so the run is surely working when `act` starts. The
  // picture goes on before `act` unless `holdDuringAct` (for acts that do
  // not wait for the encoder).
  void OnFirstPicture(std::function<void()> act, bool holdDuringAct = false) {
    // Takes the place of the encoder's input hook, which runs on the encoder's side while `act` is
    // queued to the dialog's thread. `first` lives in the mutable lambda, so later pictures pass
    // without being held.
    Form1->FFEncoder.OnVideoInputHook = [this, act = std::move(act), holdDuringAct,
                                         first = true](const media::THookInfo& info) mutable {
      // The program's own hook still has to see each picture, or the conversion would run without
      // its work.
      Form1->FFEncoderVideoInputHook(info);
      if (!first) return;
      first = false;
      QMetaObject::invokeMethod(
          OutPut_form,
          [this, act, holdDuringAct] {
            // An act that waits for the encoder to stop would deadlock while the picture is held,
            // so the gate opens first unless the caller asked otherwise. The second Release()
            // after the act then changes nothing.
            if (!holdDuringAct) Release();
            act();
            Release();
          },
          Qt::QueuedConnection);
      std::unique_lock lock(gateMutex_);
      // The predicate covers a release that came before the wait began, as well as spurious
      // wake-ups.
      gateChanged_.wait(lock, [this] { return released_; });
    };
  }
  // May be called repeatedly and from any thread. The flag is never set back, so a test can hold
  // the encoder once.
  void Release() {
    std::lock_guard lock(gateMutex_);
    released_ = true;
    gateChanged_.notify_all();
  }
  void TearDown() override {
    // Comes before the base class cleans up: a test that failed early could leave the encoder
    // waiting at the gate, and its end would never come.
    Release();
    RunFixture::TearDown();
  }
  std::mutex gateMutex_;
  std::condition_variable gateChanged_;
  // Guarded by gateMutex_; read in the wait's predicate and set by Release().
  bool released_ = false;

  bool Shown(const char* text) const {
    for (const os::MessageRequest& r : boxes_.Shown)
      if (r.text == QLatin1String(text)) return true;
    return false;
  }
};

const char* const kFinished = "Watermarking process has finished!";

TEST_F(OutputDialog, MissingFolderRefusesTheRunAndNamesTheFolder) {
  // Two kinds of bad folder: one that does not exist and an empty path. Both must be refused with
  // a message about the output folder.
  for (const QString& folder : {root_.filePath("nowhere"), QString()}) {
    boxes_.Shown.clear();
    ASSERT_TRUE(RunDialog([&] {
      OutPut_form->Edit1->setText(folder);
      OutPut_form->run_buttonClick();
      EXPECT_EQ(Form1->FFEncoder.TaskCount(), 0);
      EXPECT_TRUE(OutPut_form->run_button->isVisibleTo(OutPut_form));
      // Closes the dialog from inside, as RunDialog returns only once it has ended.
      OutPut_form->ZarvButton2Click();
    }));
    ASSERT_GE(boxes_.Shown.size(), 1u);
    EXPECT_EQ(boxes_.Shown[0].caption, QStringLiteral("Tips"));
    EXPECT_TRUE(boxes_.Shown[0].text.contains("output folder")) << boxes_.Shown[0].text.toStdString();
  }
}

TEST_F(OutputDialog, SourceThatCannotBeOpenedClearsEveryTask) {
  TList_item broken = Session().FileList[0];
  broken.FullPath = root_.filePath("src/missing.mkv");
  // Appended last, so the good files before it already have their tasks when this one fails to
  // open. The count of 0 below shows that those are dropped as well.
  Session().FileList.push_back(broken);
  ASSERT_TRUE(RunDialog([&] {
    OutPut_form->run_buttonClick();
    EXPECT_EQ(Form1->FFEncoder.TaskCount(), 0);
    EXPECT_FALSE(Form1->FFEncoder.Working());
    EXPECT_TRUE(OutPut_form->ComboBox_format->isEnabled()) << "still idle";
    OutPut_form->ZarvButton2Click();
  }));
  ASSERT_FALSE(boxes_.Shown.empty());
  EXPECT_TRUE(boxes_.Shown[0].text.startsWith("File open error: ")) << boxes_.Shown[0].text.toStdString();
  EXPECT_EQ(boxes_.Shown[0].caption, QLatin1String(kApplicationTitle));
}

TEST_F(OutputDialog, NoLayerAndNoEffectAsksFirstAndCancelOpensNothing) {
  // With no layer and lightness back at 0 there is nothing to apply, which is what brings up the
  // question.
  Session().LayerList.Clear();
  Session().EffectParams.Lightness = 0;
  boxes_.Answers = {os::MessageAnswer::Cancel};
  bool opened = false;
  // If the dialog opened by mistake, this would fire inside its loop, note it and close it, so the
  // test fails and does not hang. After a proper Cancel it is still queued and refers to `opened`,
  // so it must run before the test returns.
  QTimer::singleShot(0, OutPut_form, [&] {
    opened = OutPut_form->isVisible();
    OutPut_form->close();
  });
  Form1->RUN_ButtonClick();
  ASSERT_EQ(boxes_.Shown.size(), 1u);
  EXPECT_EQ(boxes_.Shown[0].caption, QStringLiteral("Tips"));
  EXPECT_TRUE(boxes_.Shown[0].text.startsWith("No any changes")) << boxes_.Shown[0].text.toStdString();
  EXPECT_FALSE(opened);
  app_test::waitFor([] { return false; }, 50);  // let the queued close pass
  EXPECT_FALSE(OutPut_form->isVisible());

  Session().EffectParams.Contrast = -5;  // one effect value set: no question
  ASSERT_TRUE(RunDialog([&] { OutPut_form->close(); }));
  Session().EffectParams.Contrast = 0;
  // Still the one box from before: the second start asked nothing.
  EXPECT_EQ(boxes_.Shown.size(), 1u);
}

TEST_F(OutputDialog, GaugeStepsWhileTasksAreAddedThenTheRunCanBeCancelled) {
  Session().FileList.push_back(Session().FileList[0]);  // four files
  std::vector<int> values;
  // valueChanged reports changes only, so a gauge set twice to the same value adds one entry.
  QObject::connect(OutPut_form->Gauge, &QProgressBar::valueChanged, [&](int v) { values.push_back(v); });
  Session().AfterDoneAction.SetIndex(0);
  OnFirstPicture([] { OutPut_form->ZarvButton2Click(); });
  ASSERT_TRUE(RunWith("AVI  (*.avi) Audio Video Interleaved"));
  ASSERT_GE(values.size(), 4u);
  // With four files each one is worth 25. The fourth value is 0 and not 100, because the gauge
  // goes back to the start for the conversion itself.
  EXPECT_EQ(std::vector<int>(values.begin(), values.begin() + 4), (std::vector<int>{25, 50, 75, 0}));

  // Cancel answered Yes: closed, no after-done action, the finished box once.
  EXPECT_TRUE(app_test::waitFor([&] { return Shown(kFinished); }));
  EXPECT_TRUE(Session().StopRequested);
  EXPECT_TRUE(desktop_.Requests.empty());
  int finished = 0;
  // The comparison adds 1 for a match and 0 otherwise, so this counts the boxes with that text.
  for (const os::MessageRequest& r : boxes_.Shown) finished += r.text == QLatin1String(kFinished);
  EXPECT_EQ(finished, 1);
  ASSERT_FALSE(boxes_.Shown.empty());
  EXPECT_EQ(boxes_.Shown[0].caption, QStringLiteral("Warning"));
  EXPECT_TRUE(boxes_.Shown[0].text.startsWith("   Are you sure to stop converting?    \r   Unfinished"));
  EXPECT_FALSE(Form1->FFEncoder.Working());
  EXPECT_EQ(Form1->FFEncoder.TaskCount(), 0);
}

TEST_F(OutputDialog, CloseButtonAnsweredNoKeepsConvertingAndYesStopsLikeCancel) {
  // The answers are used in order: No for the first close, Yes for the second.
  boxes_.Answers = {os::MessageAnswer::No, os::MessageAnswer::Yes};
  bool stillOpen = false, stillWorking = false;
  OnFirstPicture([&] {
    OutPut_form->close();
    stillOpen = OutPut_form->isVisible();
    stillWorking = Form1->FFEncoder.Working();
    OutPut_form->close();
  });
  ASSERT_TRUE(RunWith("AVI  (*.avi) Audio Video Interleaved"));
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(stillWorking);
  EXPECT_TRUE(Session().StopRequested);
  // Waits until Timer2 has stopped, so that an after-done action started late would already be
  // recorded.
  app_test::waitFor([&] { return !OutPut_form->Timer2.isActive(); });
  EXPECT_TRUE(desktop_.Requests.empty()) << "no after-done action after a stop";
  // The two questions and nothing else.
  EXPECT_EQ(boxes_.Shown.size(), 2u);
}

TEST_F(OutputDialog, PauseAndResumeFromTheDialogAndTheTray) {
  struct Seen {
    bool paused, runShown, pauseShown, timer;
    QString trayCaption;
  };
  std::vector<Seen> seen;
  // Takes one snapshot of the encoder, the two buttons, the clock and the tray caption, so they
  // can be compared as a set after the run has ended.
  const auto look = [&] {
    seen.push_back({Form1->FFEncoder.Paused(), OutPut_form->run_button->isVisibleTo(OutPut_form),
                    OutPut_form->pause->isVisibleTo(OutPut_form), OutPut_form->Timer1.isActive(),
                    Form1->TrayIcon1->Pause1->text()});
  };
  // The picture stays held throughout (the `true` at the end), so the run cannot finish between
  // two looks. This works because none of these calls waits for the encoder.
  OnFirstPicture([&] {
    look();
    OutPut_form->pauseClick();
    look();
    OutPut_form->run_buttonClick();  // resumes
    look();
    Form1->TrayIcon1->Pause1->trigger();
    look();
    Form1->TrayIcon1->Pause1->trigger();
    look();
  }, true);
  ASSERT_TRUE(RunWith("AVI  (*.avi) Audio Video Interleaved"));
  ASSERT_EQ(seen.size(), 5u);
  // The five looks are: running, paused from the dialog, resumed there, paused from the tray,
  // resumed there.
  const bool expectedPaused[] = {false, true, false, true, false};
  const char* expectedCaption[] = {"Pause", "Resume", "Pause", "Resume", "Pause"};
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].paused, expectedPaused[i]);
    // The run button is visible exactly while paused and the pause button exactly while not. The
    // tray caption names what the next click will do, so it reads "Resume" during a pause.
    EXPECT_EQ(seen[i].runShown, expectedPaused[i]);
    EXPECT_EQ(seen[i].pauseShown, !expectedPaused[i]);
    EXPECT_EQ(seen[i].timer, !expectedPaused[i]);
    EXPECT_EQ(seen[i].trayCaption, QLatin1String(expectedCaption[i]));
  }
  // Pausing must not damage the output: each of the three files has to be readable afterwards.
  for (const char* name : {"one", "two", "three"}) EXPECT_TRUE(encoder_test::Probe(out_ + name + "_(new).avi").ok);
}

TEST_F(OutputDialog, BackSendsTheProgramAwayAndTheEndOfTheRunBringsItBack) {
  Form1->show();
  bool away = false, workingAway = false, dialogModal = false;
  OnFirstPicture([&] {
    OutPut_form->back_buttonClick();
    away = Form1->TrayIcon1->InTray();
    workingAway = Form1->FFEncoder.Working();
    dialogModal = OutPut_form->isModal();
  });
  ASSERT_TRUE(RunWith("AVI  (*.avi) Audio Video Interleaved"));
  EXPECT_TRUE(away);
  EXPECT_TRUE(workingAway) << "sending the dialog away does not end the run";
  EXPECT_TRUE(dialogModal);
  EXPECT_FALSE(Form1->TrayIcon1->InTray());
  EXPECT_FALSE(Form1->isMinimized());
  EXPECT_TRUE(Form1->isVisible());
  for (const char* name : {"one", "two", "three"}) EXPECT_TRUE(encoder_test::Probe(out_ + name + "_(new).avi").ok);
  // The run ended by itself, so its after-done action made one request; stopped runs leave this
  // list empty.
  EXPECT_EQ(desktop_.Requests.size(), 1u);
  Form1->hide();
}

TEST_F(OutputDialog, TrayExitAnsweredNoResumesAndYesStopsAndClosesTheProgram) {
  Form1->show();
  // The first Exit is answered No and must leave the run going, the second is answered Yes and
  // ends it.
  boxes_.Answers = {os::MessageAnswer::No, os::MessageAnswer::Yes};
  bool resumed = false;
  OnFirstPicture([&] {
    Form1->TrayIcon1->Exit2->trigger();
    resumed = Form1->FFEncoder.Working() && !Form1->FFEncoder.Paused();
    Form1->TrayIcon1->Exit2->trigger();
  });
  ASSERT_TRUE(RunWith("AVI  (*.avi) Audio Video Interleaved"));
  EXPECT_TRUE(resumed);
  EXPECT_FALSE(Form1->isVisible()) << "the main window closed";
  EXPECT_TRUE(Session().AppClosing);
  EXPECT_FALSE(Form1->FFEncoder.Working());
  EXPECT_TRUE(desktop_.Requests.empty());
}

TEST_F(OutputDialog, CancelDuringARunHandlesNoOtherEventAndClosesWhenTheRunEnds) {
  QObject context;
  // otherRanInside starts as true so that the check fails if the act never ran.
  bool otherRan = false, otherRanInside = true, openWhileStopping = false;
  OnFirstPicture([&] {
    // A probe: it is already due when the cancel begins, so a cancel that ran the event loop while
    // waiting would let it fire. The flag is read straight after the cancel returns.
    QTimer::singleShot(0, &context, [&] { otherRan = true; });
    OutPut_form->ZarvButton2Click();
    otherRanInside = otherRan;
    openWhileStopping = OutPut_form->isVisible();
    // While it stops, a second cancel and the close button ask nothing.
    OutPut_form->ZarvButton2Click();
    OutPut_form->close();
  });
  ASSERT_TRUE(RunWith("AVI  (*.avi) Audio Video Interleaved"));
  EXPECT_FALSE(otherRanInside) << "an event was handled inside the cancel";
  EXPECT_TRUE(openWhileStopping);
  EXPECT_FALSE(OutPut_form->isVisible());
  EXPECT_FALSE(Form1->FFEncoder.Working());
  int questions = 0;
  for (const os::MessageRequest& r : boxes_.Shown) questions += r.caption == QLatin1String("Warning");
  // Three attempts to stop, but only the first may ask.
  EXPECT_EQ(questions, 1);
  EXPECT_TRUE(app_test::waitFor([] { return !OutPut_form->Timer2.isActive(); }));
  EXPECT_TRUE(desktop_.Requests.empty());
}

TEST_F(OutputDialog, TrayExitWhoseEncoderDoesNotEndClosesTheProgramAfterItsLimit) {
  Form1->show();
  QObject context;
  bool otherRan = false, otherRanInside = true;
  // The first picture is held until the test lets it go: the stop cannot end.
  Form1->FFEncoder.OnVideoInputHook = [this, &context, &otherRan, &otherRanInside, first = true](
                                          const media::THookInfo& info) mutable {
    Form1->FFEncoderVideoInputHook(info);
    if (!first) return;
    first = false;
    // OnFirstPicture cannot be used here, as it releases the picture after the act. The encoder
    // has to stay stuck beyond the tray's Exit.
    QMetaObject::invokeMethod(
        OutPut_form,
        [&context, &otherRan, &otherRanInside] {
          QTimer::singleShot(0, &context, [&otherRan] { otherRan = true; });
          Form1->TrayIcon1->Exit2->trigger();
          otherRanInside = otherRan;
        },
        Qt::QueuedConnection);
    std::unique_lock lock(gateMutex_);
    gateChanged_.wait(lock, [this] { return released_; });
  };
  // A fallback for an exit that keeps waiting: the release lets the run end, and the test fails on
  // the checks below and does not hang.
  QTimer::singleShot(60000, &context, [this] { Release(); });  // should the exit wait for the encoder
  ASSERT_TRUE(RunWith("AVI  (*.avi) Audio Video Interleaved"));
  EXPECT_FALSE(otherRanInside) << "an event was handled inside the tray's Exit";
  // Still working at this point, because the picture is held. This is what shows that the exit
  // gave up waiting.
  EXPECT_TRUE(Form1->FFEncoder.Working()) << "the exit went on without the encoder's end";
  EXPECT_FALSE(Form1->isVisible());
  EXPECT_TRUE(Session().AppClosing);
  // The encoder must be let go and finish before the fixture is torn down, as its hook uses this
  // object's mutex.
  Release();
  EXPECT_TRUE(app_test::waitFor([] { return !Form1->FFEncoder.Working(); }, 60000));
  EXPECT_TRUE(desktop_.Requests.empty());
}

TEST_F(OutputDialog, TimesShowUndeterminedUntilTheWholeRunGaugeMoves) {
  ASSERT_TRUE(RunDialog([&] {
    // Called directly in place of waiting, each call counting as one second.
    OutPut_form->Timer1Timer();
    EXPECT_EQ(OutPut_form->Label16->text(), QStringLiteral("00:00:01"));
    EXPECT_EQ(OutPut_form->Label19->text(), QStringLiteral("??:??:??"));
    OutPut_form->Main_Gauge->SetProgress(20);
    OutPut_form->Timer1Timer();
    EXPECT_EQ(OutPut_form->Label16->text(), QStringLiteral("00:00:02"));
    // Two seconds for 20 percent make 2 * 100 / 20 = 10 seconds in total, of which 8 are left. At
    // 0 percent there is nothing to divide by, hence the question marks before.
    EXPECT_EQ(OutPut_form->Label19->text(), QStringLiteral("00:00:08"));
    // A progress report without a total changes nothing.
    OutPut_form->Gauge->SetProgress(40);
    OutPut_form->Label20->setText("before");
    Form1->FFEncoderProgress({0, 5000000, 0});
    EXPECT_EQ(OutPut_form->Gauge->Progress(), 40);
    EXPECT_EQ(OutPut_form->Main_Gauge->Progress(), 20);
    EXPECT_EQ(OutPut_form->Label20->text(), QStringLiteral("before"));
    OutPut_form->close();
  }));
}

TEST_F(OutputDialog, ShowingAgainResetsTimesAndGaugesAndKeepsTheProfile) {
  Session().AfterDoneAction.SetIndex(0);
  // The first run is cancelled part-way to leave used times, moved gauges and a set stop flag for
  // the second showing to clear.
  OnFirstPicture([] { OutPut_form->ZarvButton2Click(); });
  ASSERT_TRUE(RunWith("MOV  (*.mov) Apple QuickTime format"));
  app_test::waitFor([] { return !OutPut_form->Timer2.isActive(); });
  ASSERT_TRUE(RunDialog([&] {
    EXPECT_EQ(OutPut_form->Label16->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(OutPut_form->Label19->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(OutPut_form->Gauge->Progress(), 0);
    EXPECT_EQ(OutPut_form->Main_Gauge->Progress(), 0);
    EXPECT_EQ(OutPut_form->Gauge->text(), QStringLiteral("0 %"));
    EXPECT_TRUE(OutPut_form->ComboBox_format->isEnabled());
    EXPECT_TRUE(OutPut_form->AudioVolume->isEnabled());
    // The format chosen for the first run is the one thing that has to survive the reset.
    EXPECT_EQ(OutPut_form->ComboBox_format->currentText(), QStringLiteral("MOV  (*.mov) Apple QuickTime format"));
    EXPECT_FALSE(OutPut_form->back_button->isEnabled());
    EXPECT_FALSE(Session().StopRequested);
    OutPut_form->close();
  }));
}

TEST_F(OutputDialog, FormatChangeRefillsTheListsAndDiscsLockTheFrameSize) {
  ASSERT_TRUE(RunDialog([&] {
    OutPut_form->ComboBox_format->setCurrentText("3GP  (*.3gp) 3GPP file format");
    // Called explicitly after the text is set, so the refill does not depend on which combo signal
    // the dialog listens to.
    OutPut_form->ComboBox_formatChange();
    EXPECT_EQ(OutPut_form->cboFrameSize->count(), 4);
    EXPECT_EQ(OutPut_form->cboFrameSize->currentText(), QStringLiteral("176x144 - qcif"));
    OutPut_form->ComboBox_format->setCurrentText("DVD  (*.vob) Video object");
    OutPut_form->ComboBox_formatChange();
    EXPECT_FALSE(OutPut_form->cboFrameSize->isEnabled());
    // The list is filled even though it is locked: a disc format fixes the frame size but still
    // offers its entries.
    EXPECT_EQ(OutPut_form->cboFrameSize->count(), 30);
    EXPECT_EQ(OutPut_form->Norm->currentText(), QStringLiteral("NTSC"));
    EXPECT_EQ(OutPut_form->Audio_Encoder->count(), 4);
    // Two clicks check both directions: variable bit rate locks the bitrate field, and switching
    // it off gives the field back.
    OutPut_form->VBR_CHECK->click();
    EXPECT_FALSE(OutPut_form->VideoBitrate->isEnabled());
    OutPut_form->VBR_CHECK->click();
    EXPECT_TRUE(OutPut_form->VideoBitrate->isEnabled());
    // The first radio button makes the folder field and its browse button useless, so both are
    // locked; the second one unlocks the field again.
    OutPut_form->RadioButton1->click();
    EXPECT_FALSE(OutPut_form->Edit1->isEnabled());
    EXPECT_FALSE(OutPut_form->openfolderbutton->isEnabled());
    OutPut_form->RadioButton2->click();
    EXPECT_TRUE(OutPut_form->Edit1->isEnabled());
    OutPut_form->close();
  }));
}

}  // namespace
