/*
 * Turns the session's file list into encoder tasks, using the settings in its controls, and steers
 * the run until the dialog closes. Run adds one task per file and starts the main window's
 * encoder; the session's run state then switches the buttons and the clock. Closing goes through
 * closeEvent, which asks first while the encoder works and puts the close off until the stop has
 * finished. Showing the dialog resets it only after a real close, so a trip to the tray leaves the
 * progress alone. Timer2Timer ends a run by clearing the tasks and closing the dialog.
 */
#include "app/OutputForm.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "compose/Session.h"
#include "app/MainForm.h"
#include "platform/ui/ProgramTitle.h"
#include "app/RunProgress.h"
#include "platform/ui/TimeText.h"
#include "app/TrayIcon.h"
#include "app/Windows.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Settings.h"
#include "platform/ui/ButtonArt.h"

namespace {

const char* const kTips = "Tips";
const char* const kWarning = "Warning";
const char* const kMissingFolderText = "Can not find the output folder, please reselect an output folder.";
const char* const kCancelQuestion =
    "   Are you sure to stop converting?    \r   Unfinished-conversion file in some formats cannot be played "
    "properly.   ";
const char* const kCloseQuestion =
    "Are you sure to stop converting?\rUnfinished-conversion file in some formats cannot be played properly.";
const char* const kFinishedText = "Watermarking process has finished!";

const char* const kVbrHint[] = {
    "What is VBR:",
    "Variable bitrate (VBR) is a dynamic bitrate that used in video encoding. As opposed to",
    "constant bitrate (CBR), VBR files vary the amount of output data per time segment. VBR",
    "allows a higher bitrate (and therefore more storage space) to be allocated to the more",
    "complex segments of media files while less space is allocated to less complex segments.",
    "The average of these rates can be calculated to produce an average bitrate for the file.",
    "",
    "Advantages and disadvantages of VBR:",
    "The advantages of VBR are that it produces a better quality-to-space ratio compared to a",
    "CBR file of the same data.",
    "The disadvantages are that it may take more time to encode,as the process is more complex,",
    "and that some older hardware might not be compatible with VBR files.",
    "",
    "Help Me Choose:",
    "Video with longer film, complex scene or high-resolution please choose VBR.",
    "Short video or low-resolution video clip please do not choose VBR.",
};

QString VbrHintText() {
  QStringList lines;
  for (const char* line : kVbrHint) lines << QString::fromLatin1(line);
  return lines.join(QLatin1Char('\n'));
}

// Replaces the list and selects `selected` by exact text, case included. A text missing from the
// new list falls back to the first entry: findText gives -1 and index 0 is used. An empty list
// leaves the box without a selection. None of this emits activated, so refilling cannot start
// ComboBox_formatChange.
void Fill(QComboBox* box, const QStringList& items, const QString& selected) {
  box->clear();
  box->addItems(items);
  const int index = box->findText(selected);
  box->setCurrentIndex(index >= 0 ? index : 0);
}

TZarvButton* PictureButton(QWidget* parent, QSize size, const char* label, ui::Glyph glyph, ui::ButtonStyle style) {
  auto* button = new TZarvButton(parent);
  ui::ButtonArtRecipe recipe;
  recipe.frameSize = size;
  recipe.label = QString::fromLatin1(label);
  recipe.glyph = glyph;
  recipe.style = style;
  button->SetPicture(ui::ButtonStrip(recipe));
  button->setFixedSize(size);
  return button;
}

QLabel* Caption(const char* text) {
  auto* label = new QLabel(QString::fromLatin1(text));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// Form1 must be set before a call: the encoder belongs to the main window, and the dialog only
// borrows it.
media::TFFEncoder& Encoder() { return Form1->FFEncoder; }

}  // namespace

const WindowLook TOutPut_form::kLook{"Output Process", QSize(720, 480), WindowFrame::FixedWithClose};

TOutPut_form::TOutPut_form(QString programFolder)
    : TSecondaryWindow(kLook), programFolder_(std::move(programFolder)) {
  // The outer layout must exist before the Build methods, which fetch it with layout() and append
  // to it; their order is the order on screen.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 10, 12, 10);
  layout->setSpacing(8);
  BuildProfileControls();
  BuildDestinationControls();
  BuildRunControls();

  Timer1.setInterval(1000);
  Timer2.setInterval(1);
  Timer2.setSingleShot(false);
  connect(&Timer1, &QTimer::timeout, this, &TOutPut_form::Timer1Timer);
  connect(&Timer2, &QTimer::timeout, this, &TOutPut_form::Timer2Timer);
  connect(&Session().RunState, &TRunStateModel::Changed, this, &TOutPut_form::ShowRunState);
  FolderBrowseDlg1 = [](QWidget* parent, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Output Folder"), start);
  };
  // Comes last because it fills Edit1, which BuildDestinationControls creates.
  FormCreate();
}

void TOutPut_form::BuildProfileControls() {
  auto* group = new QGroupBox(QStringLiteral("Output Profile"), this);
  auto* grid = new QGridLayout(group);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);
  const auto box = [group] {
    auto* b = new QComboBox(group);
    b->setMinimumWidth(128);
    return b;
  };
  ComboBox_format = box();
  Video_Encoder = box();
  Audio_Encoder = box();
  cboFrameSize = box();
  VideoBitrate = box();
  grpFrameRate = box();
  grpAspectRatio = box();
  Norm = box();
  grpAudioChannels = box();
  AudioBitrate = box();
  Audio_SampleRate = box();
  AudioVolume = box();
  VBR_CHECK = new QCheckBox(QStringLiteral("VBR"), group);
  text_check = new QCheckBox(QStringLiteral("Subtitle (if have subtitle)"), group);

  for (const TOutputFormat& f : OutputFormats()) ComboBox_format->addItem(QString::fromLatin1(f.caption));
  const TOutputProfile design;
  // These encoder lists apply until a format is picked; ComboBox_formatChange then swaps in that
  // format's own lists.
  Fill(Video_Encoder, DesignVideoEncoders(), design.VideoEncoder);
  Fill(Audio_Encoder, DesignAudioEncoders(), design.AudioEncoder);
  Fill(cboFrameSize, FrameSizes(), design.FrameSize);
  Fill(VideoBitrate, VideoBitrates(), design.VideoBitrate);
  Fill(grpFrameRate, FrameRates(), design.FrameRate);
  Fill(grpAspectRatio, AspectRatios(), design.Aspect);
  Fill(Norm, Norms(), design.Norm);
  Fill(grpAudioChannels, AudioChannels(), design.Channels);
  Fill(AudioBitrate, AudioBitrates(), design.AudioBitrate);
  Fill(Audio_SampleRate, SampleRates(), design.SampleRate);
  Fill(AudioVolume, AudioVolumes(), design.Volume);
  text_check->setChecked(true);

  grid->addWidget(Caption("Format:"), 0, 0);
  grid->addWidget(ComboBox_format, 0, 1, 1, 5);
  const struct {
    const char* caption;
    QWidget* control;
  } cells[] = {
      {"Video Encoder:", Video_Encoder}, {"Frame Size:", cboFrameSize},      {"Video Bitrate:", VideoBitrate},
      {"Frame Rate:", grpFrameRate},     {"Aspect Ratio:", grpAspectRatio},  {"Norm:", Norm},
      {"Audio Encoder:", Audio_Encoder}, {"Channels:", grpAudioChannels},    {"Audio Bitrate:", AudioBitrate},
      {"Sample Rate:", Audio_SampleRate}, {"Volume:", AudioVolume},
  };
  int i = 0;
  for (const auto& cell : cells) {
    // Three pairs of caption and control fill a row below the format line. Channels, with i = 7,
    // gets row 1 + 2 = 3, caption column 1 * 2 = 2 and control column 3. The eleven cells end in
    // row 4, so the check boxes go to row 5.
    const int row = 1 + i / 3, column = (i % 3) * 2;
    grid->addWidget(Caption(cell.caption), row, column);
    grid->addWidget(cell.control, row, column + 1);
    ++i;
  }
  auto* checks = new QHBoxLayout;
  checks->addWidget(VBR_CHECK);
  checks->addSpacing(12);
  checks->addWidget(text_check);
  checks->addStretch();
  grid->addLayout(checks, 5, 1, 1, 5);
  for (int c : {1, 3, 5}) grid->setColumnStretch(c, 1);
  static_cast<QVBoxLayout*>(layout())->addWidget(group);

  // activated and clicked do not fire on setCurrentIndex or setChecked, so code can change these
  // controls without running the handlers.
  connect(ComboBox_format, &QComboBox::activated, this, [this] { ComboBox_formatChange(); });
  connect(VBR_CHECK, &QCheckBox::clicked, this, [this] { VBR_CHECKClick(); });
}

void TOutPut_form::BuildDestinationControls() {
  auto* group = new QGroupBox(QStringLiteral("Destination"), this);
  auto* row = new QHBoxLayout(group);
  RadioButton1 = new QRadioButton(QStringLiteral("Original Image Folder(s)"), group);
  RadioButton2 = new QRadioButton(QStringLiteral("To Folder "), group);
  RadioButton2->setChecked(true);
  Edit1 = new QLineEdit(group);
  Edit1->setEnabled(false);
  openfolderbutton = PictureButton(group, QSize(30, 24), "", ui::Glyph::Folder, ui::ButtonStyle::Standard);
  row->addWidget(RadioButton1);
  row->addSpacing(8);
  row->addWidget(RadioButton2);
  row->addWidget(Edit1, 1);
  row->addWidget(openfolderbutton);
  static_cast<QVBoxLayout*>(layout())->addWidget(group);

  connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
  connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
  connect(openfolderbutton, &TZarvButton::OnClick, this, [this] { openfolderbuttonClick(); });
}

void TOutPut_form::BuildRunControls() {
  auto* group = new QGroupBox(QStringLiteral("Progress"), this);
  auto* column = new QVBoxLayout(group);
  column->setSpacing(6);
  Label20 = new QLabel(QStringLiteral("Current Clip [1/1]:"), group);
  Gauge = new ui::TGauge(group);
  Main_Gauge = new ui::TGauge(group);
  Label16 = new QLabel(QStringLiteral("00:00:00"), group);
  Label19 = new QLabel(QStringLiteral("00:00:00"), group);
  auto* gauges = new QGridLayout;
  gauges->addWidget(new QLabel(QStringLiteral("Current file:")), 0, 0);
  gauges->addWidget(Gauge, 0, 1);
  gauges->addWidget(new QLabel(QStringLiteral("All files:")), 1, 0);
  gauges->addWidget(Main_Gauge, 1, 1);
  gauges->setColumnStretch(1, 1);
  auto* times = new QHBoxLayout;
  times->addWidget(new QLabel(QStringLiteral("Elapsed time:")));
  times->addWidget(Label16);
  times->addSpacing(24);
  times->addWidget(new QLabel(QStringLiteral("Remaining time:")));
  times->addWidget(Label19);
  times->addStretch();
  column->addWidget(Label20);
  column->addLayout(gauges);
  column->addLayout(times);
  static_cast<QVBoxLayout*>(layout())->addWidget(group);

  const QSize size(104, 30);
  run_button = PictureButton(this, size, "Run", ui::Glyph::Play, ui::ButtonStyle::Primary);
  pause = PictureButton(this, size, "Pause", ui::Glyph::Pause, ui::ButtonStyle::Primary);
  back_button = PictureButton(this, size, "To Tray", ui::Glyph::ArrowDown, ui::ButtonStyle::Standard);
  ZarvButton2 = PictureButton(this, size, "Cancel", ui::Glyph::Stop, ui::ButtonStyle::Standard);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  // The run and pause buttons share one place: exactly one is visible.
  auto* runPlace = new QGridLayout;
  runPlace->addWidget(run_button, 0, 0);
  runPlace->addWidget(pause, 0, 0);
  buttons->addLayout(runPlace);
  buttons->addWidget(back_button);
  buttons->addWidget(ZarvButton2);
  static_cast<QVBoxLayout*>(layout())->addStretch();
  static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
  // ShowRunState runs only on the model's Changed signal, so the idle look has to be set up here.
  pause->hide();

  connect(run_button, &TZarvButton::OnClick, this, [this] { run_buttonClick(); });
  connect(pause, &TZarvButton::OnClick, this, [this] { pauseClick(); });
  connect(back_button, &TZarvButton::OnClick, this, [this] { back_buttonClick(); });
  connect(ZarvButton2, &TZarvButton::OnClick, this, [this] { ZarvButton2Click(); });
}

// The folder given to the constructor wins, then the main window's; with neither, an empty folder
// text is used.
QString TOutPut_form::OutputFolderSetting() const {
  const QString folder = !programFolder_.isEmpty() ? programFolder_ : Form1 ? Form1->ProgramFolder() : QString();
  return os::SettingsFile(folder).ReadText(os::SettingKey::OutputDIR);
}

void TOutPut_form::FormCreate() { Edit1->setText(OutputFolderSetting()); }

// The loop lives on this call's stack; modalLoop_ lends it to FormClose, which ends it with
// quit().
void TOutPut_form::ShowModal() {
  setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  modalLoop_ = &loop;
  // Cleared before show(), because a close during the showing sets it. quit() has no effect on a
  // loop that is not running yet, so exec() after such a close would wait for a quit that has
  // already passed.
  closed_ = false;
  show();
  // A handler of the showing may have closed the dialog already.
  if (!closed_) loop.exec(QEventLoop::DialogExec);
  modalLoop_ = nullptr;
}

void TOutPut_form::showEvent(QShowEvent* event) {
  TSecondaryWindow::showEvent(event);
  FormActivate();
}

// Runs at every showing, but DialogActive lets the reset happen once until FormClose clears the
// flag. Coming back from the tray in mid-run would otherwise zero the clock and gauges and bring
// back the run button.
void TOutPut_form::FormActivate() {
  if (DialogActive) return;
  DialogActive = true;
  // A stop requested in an earlier showing would otherwise still count, and FormCloseQuery would
  // let a working run close without a question.
  Session().StopRequested = false;
  Label20->setText(QStringLiteral("Current Clip [1/%1]: ").arg(Session().FileList.size()));
  ElapsedMicroseconds = 0;
  Label16->setText(QStringLiteral("00:00:00"));
  Label19->setText(QStringLiteral("00:00:00"));
  Gauge->SetProgress(0);
  Main_Gauge->SetProgress(0);
  Timer1.stop();
  run_button->show();
  pause->hide();
  back_button->setEnabled(false);
  SetDestinationEnabled(true);
  SetProfileEnabled(true);
  // Has to follow SetProfileEnabled(true), which enables the bitrate list whatever the VBR box
  // says.
  VideoBitrate->setEnabled(!VBR_CHECK->isChecked());
  VBR_CHECK->setToolTip(VbrHintText());
  VBR_CHECK->setToolTipDuration(5000);
}

// Called from closeEvent once closing is allowed. Clearing DialogActive lets the next showing
// start afresh, and quitting the loop lets ShowModal return.
void TOutPut_form::FormClose() {
  DialogActive = false;
  closed_ = true;
  Timer1.stop();
  hide();
  if (modalLoop_) modalLoop_->quit();
}

// Decides in this order: a pending stop refuses the close, a stop already requested allows it
// without a question, and a working encoder asks. No keeps both the dialog and the run. Yes starts
// the stop but still refuses this close, because CloseWhenRunOver closes again later; that second
// close finds StopRequested set and passes.
void TOutPut_form::FormCloseQuery(bool& CanClose) {
  // A stop under way closes the dialog when it ends.
  CanClose = !closePending_;
  if (!CanClose || Session().StopRequested) return;
  const bool working = Encoder().Working();
  if (working && os::ShowMessage(this, QLatin1String(kWarning), QLatin1String(kCloseQuestion),
                                 os::MessageButtons::YesNo, os::MessageIcon::Warning) == os::MessageAnswer::No) {
    CanClose = false;
    return;
  }
  if (working) {
    Session().StopRequested = true;
    CloseWhenRunOver();
    CanClose = false;
    return;
  }
  Encoder().StopTasks(true);  // nothing converts: only the run's last events may be left
}

// closePending_ blocks closes and further Cancel clicks until the encoder calls back. The callback
// may outlive the dialog, so it holds a QPointer, which turns null when the dialog is destroyed.
void TOutPut_form::CloseWhenRunOver() {
  closePending_ = true;
  QPointer<TOutPut_form> self(this);
  Encoder().StopTasksThen([self] {
    if (!self) return;
    // Must be reset before close(), or FormCloseQuery would refuse this close too.
    self->closePending_ = false;
    self->close();
  });
}

void TOutPut_form::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  FormCloseQuery(canClose);
  if (!canClose) {
    event->ignore();
    return;
  }
  event->accept();
  FormClose();
}

// Rejecting the dialog, as Escape does, becomes an ordinary close and so meets the question in
// FormCloseQuery.
void TOutPut_form::reject() { close(); }

// Switches the twelve lists but neither check box. Enabling ignores VBR, so callers set
// VideoBitrate again afterwards.
void TOutPut_form::SetProfileEnabled(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{
           ComboBox_format, cboFrameSize, VideoBitrate, Video_Encoder, grpFrameRate, grpAspectRatio, Norm,
           grpAudioChannels, AudioBitrate, Audio_Encoder, Audio_SampleRate, AudioVolume})
    w->setEnabled(enabled);
}

TOutputProfile TOutPut_form::Profile() const {
  TOutputProfile p;
  p.Format = ComboBox_format->currentText();
  p.VideoEncoder = Video_Encoder->currentText();
  p.AudioEncoder = Audio_Encoder->currentText();
  p.FrameSize = cboFrameSize->currentText();
  p.VideoBitrate = VideoBitrate->currentText();
  p.FrameRate = grpFrameRate->currentText();
  p.Aspect = grpAspectRatio->currentText();
  p.Norm = Norm->currentText();
  p.Channels = grpAudioChannels->currentText();
  p.AudioBitrate = AudioBitrate->currentText();
  p.SampleRate = Audio_SampleRate->currentText();
  p.Volume = AudioVolume->currentText();
  p.VBR = VBR_CHECK->isChecked();
  p.Subtitle = text_check->isChecked();
  p.ToFolder = RadioButton2->isChecked();
  p.Folder = Edit1->text();
  return p;
}

void TOutPut_form::ComboBox_formatChange() {
  const TOutputFormat& f = OutputFormatOf(ComboBox_format->currentText());
  // Taken before the refilling, since Fill clears the selections that Profile() reads. WithFormat
  // supplies the values to select in the new lists.
  const TOutputProfile p = WithFormat(Profile(), ComboBox_format->currentText());
  Fill(cboFrameSize, f.sizes == FrameSizeList::Mobile ? MobileFrameSizes() : FrameSizes(), p.FrameSize);
  cboFrameSize->setEnabled(f.sizes != FrameSizeList::Disabled);
  Fill(Video_Encoder, ToStrings(f.videoEncoders), p.VideoEncoder);
  Fill(Audio_Encoder, ToStrings(f.audioEncoders), p.AudioEncoder);
  Fill(Norm, Norms(), p.Norm);
}

void TOutPut_form::VBR_CHECKClick() { VideoBitrate->setEnabled(!VBR_CHECK->isChecked()); }

void TOutPut_form::RadioButton1Click() {
  if (!RadioButton1->isChecked()) return;
  Edit1->setEnabled(false);
  openfolderbutton->setEnabled(false);
}

void TOutPut_form::RadioButton2Click() {
  if (!RadioButton2->isChecked()) return;
  Edit1->setEnabled(true);
  openfolderbutton->setEnabled(true);
}

// Browsing starts at the saved folder, not at the text in Edit1. Only a folder picked here is
// saved; one typed by hand serves the run but is not written to the settings.
void TOutPut_form::openfolderbuttonClick() {
  const QString start = OutputFolderSetting();
  const QString chosen = FolderBrowseDlg1 ? FolderBrowseDlg1(this, start) : QString();
  if (chosen.isEmpty()) return;
  Edit1->setText(WithTrailingSlash(chosen));
  // Same choice of folder as in OutputFolderSetting, so the value goes to the file it is read
  // from.
  const QString folder = !programFolder_.isEmpty() ? programFolder_ : Form1 ? Form1->ProgramFolder() : QString();
  os::SettingsFile(folder).WriteText(os::SettingKey::OutputDIR, Edit1->text());
}

// Adds one file in two steps, the input and then its output under the returned index; a negative
// result in either is a failure. Failing also clears the tasks of the earlier files, so the batch
// goes in whole or not at all, and the caller must stop adding.
bool TOutPut_form::AddEncoderTask(const media::TInputOptions& input, const media::TOutputOptions& output) {
  media::TFFEncoder& encoder = Encoder();
  const int index = encoder.AddTask(input);
  if (index < 0) {
    encoder.ClearTasks();
    os::ShowMessage(this, QLatin1String(kApplicationTitle), QStringLiteral("File open error: ") + encoder.LastError());
    return false;
  }
  if (encoder.SetOutput(index, output) < 0) {
    encoder.ClearTasks();
    os::ShowMessage(this, QLatin1String(kApplicationTitle),
                    QStringLiteral("Cannot do Run, error: ") + encoder.LastError());
    return false;
  }
  return true;
}

void TOutPut_form::run_buttonClick() {
  media::TFFEncoder& encoder = Encoder();
  // Working while the run button shows means a paused run: it is resumed and no tasks are added.
  if (encoder.Working()) {
    encoder.ResumeTasks();
    Session().RunState.Set(TRunState::Running);
    return;
  }
  // An empty or missing folder ends the attempt before a task is added; with original folders
  // chosen, Edit1 is not checked.
  if (RadioButton2->isChecked() && (Edit1->text().trimmed().isEmpty() || !QDir(Edit1->text()).exists())) {
    os::ShowMessage(this, QLatin1String(kTips), QLatin1String(kMissingFolderText));
    return;
  }
  Gauge->SetProgress(0);
  const TBuildEnvironment environment = MachineEnvironment();
  std::set<QString> taken;
  const int count = static_cast<int>(Session().FileList.size());
  for (int i = 0; i < count; ++i) {
    const TList_item& item = Session().FileList[i];
    Source = {item.FullPath,         item.InputFormat, item.VideoBitrateText,
              item.AudioBitrateText, item.VideoWidth,  item.VideoHeight};
    // Must precede Profile(), which copies the text of Edit1 into the profile's folder.
    if (RadioButton2->isChecked()) Edit1->setText(WithTrailingSlash(Edit1->text()));
    const media::TOutputOptions output = BuildOutputOptions(Profile(), Source, environment, taken);
    const media::TInputOptions input = BuildInputOptions(Source);
    if (!AddEncoderTask(input, output)) return;
    // With 4 files the gauge steps through 0, 25, 50 and 75 while tasks are added; it returns to 0
    // before encoding starts.
    Gauge->SetProgress(i * (100 / count));
    Gauge->repaint();  // painted at once: no event is processed while tasks are added
  }
  Gauge->SetProgress(0);
  // The controls show the working state before the encoder starts, so no
  // event of the run can arrive before them.
  SetDestinationEnabled(false);
  SetProfileEnabled(false);
  // Emptied so that a path from an earlier run cannot pass for this run's result.
  Session().LastOutputFile.clear();
  back_button->setEnabled(true);
  Session().RunState.Set(TRunState::Running);
  if (!encoder.StartTask()) {
    // Nothing to convert, or the encoder refused: say so rather than wait.
    encoder.ClearTasks();
    // Idle brings back the run button and stops the clock through ShowRunState; the lines after it
    // undo the locking of the controls.
    Session().RunState.Set(TRunState::Idle);
    back_button->setEnabled(false);
    SetDestinationEnabled(true);
    SetProfileEnabled(true);
    VideoBitrate->setEnabled(!VBR_CHECK->isChecked());
    os::ShowMessage(this, QLatin1String(kApplicationTitle),
                    QStringLiteral("Cannot do Run, error: ") + encoder.LastError());
  }
}

// The folder field and its button need both `enabled` and the To Folder choice, so they stay grey
// for original folders.
void TOutPut_form::SetDestinationEnabled(bool enabled) {
  RadioButton1->setEnabled(enabled);
  RadioButton2->setEnabled(enabled);
  const bool folder = enabled && RadioButton2->isChecked();
  Edit1->setEnabled(folder);
  openfolderbutton->setEnabled(folder);
}

// Paused and idle look the same here; run_buttonClick tells them apart by asking the encoder
// whether it works.
void TOutPut_form::ShowRunState(TRunState state) {
  if (state == TRunState::Running) {
    run_button->hide();
    pause->show();
    Timer1.start();
  } else {
    Timer1.stop();
    run_button->show();
    pause->hide();
  }
}

void TOutPut_form::pauseClick() {
  Encoder().PauseTasks();
  Session().RunState.Set(TRunState::Paused);
}

void TOutPut_form::back_buttonClick() {
  if (Form1) Form1->TrayIcon1->MinimizeToTray();
}

void TOutPut_form::ZarvButton2Click() {
  if (closePending_) return;  // stopping already
  if (Encoder().Working() &&
      os::ShowMessage(this, QLatin1String(kWarning), QLatin1String(kCancelQuestion), os::MessageButtons::YesNo,
                      os::MessageIcon::Warning) == os::MessageAnswer::No)
    return;
  // Set before either way of closing, so FormCloseQuery does not ask a second time.
  Session().StopRequested = true;
  // Asked again because the run may have ended while the question was open.
  if (Encoder().Working()) {
    CloseWhenRunOver();
    return;
  }
  Encoder().StopTasks(true);  // nothing converts: only the run's last events may be left
  close();
}

// Counts its own ticks, so paused time is left out: 90 ticks give 90,000,000 microseconds, a
// minute and a half, however long the pauses were.
void TOutPut_form::Timer1Timer() {
  ElapsedMicroseconds += 1000000;
  Label16->setText(MicrosecondsToHMS(ElapsedMicroseconds));
  // The previous estimate goes back in with the overall gauge's position, so the field must keep
  // its value between ticks.
  RemainingMicroseconds =
      RemainingEstimate(ElapsedMicroseconds, Main_Gauge->value(), Main_Gauge->maximum(), RemainingMicroseconds);
  Label19->setText(RemainingText(RemainingMicroseconds));
}

// Brings the window forward first, so the message has a visible owner; DialogActive is still set,
// so showing the dialog again resets nothing.
void TOutPut_form::Timer2Timer() {
  if (Form1) Form1->TrayIcon1->RestoreFromTray();
  raise();
  activateWindow();
  // Stopped before the message box, during which the repeating millisecond timer could fire again
  // and run these steps twice.
  Timer2.stop();
  Encoder().StopTasks(true);
  Encoder().ClearTasks();
  if (Session().AfterDoneAction.Value() == TAfterDone::NoAction)
    os::ShowMessage(this, QLatin1String(kTips), QLatin1String(kFinishedText));
  close();
}
