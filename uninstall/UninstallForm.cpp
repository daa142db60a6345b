/*
 * Asks for consent, then works through the install log on timers while a small window shows the
 * progress. Prepare must return true before the window is shown, as it loads the lines and the
 * scope the rest depends on. The first show starts Timer1, which removes the uninstall entry and
 * enters removeNext. That method handles one line and schedules itself again until the lines run
 * out, and finish then removes the uninstaller and reports. The state shared by these steps is
 * lines_, scope_ and next_.
 */
#include "uninstall/UninstallForm.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/os/MessageBox.h"
#include "platform/ui/LightTheme.h"
#include "platform/ui/WindowPlacement.h"
#include "setup/ProductNames.h"

namespace uninstall {
namespace {

constexpr const char* kQuestion =
    "Are you sure you want to completely remove Quindle Watermark Velmor and all of it's components?";
constexpr const char* kLogError = "Uninstall error!";
constexpr const char* kDone = "Quindle Watermark Velmor was successfully removed from your computer.";
constexpr const char* kTip = "Tip";
constexpr const char* kLogFile = "Uninstall.txt";

// Plain text is set because some labels show paths from the log, and a path that looks like markup
// would otherwise be rendered as such.
QLabel* label(const QString& text, QWidget* parent, bool bold = false, bool dim = false) {
  auto* l = new QLabel(text, parent);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  QFont f = l->font();
  f.setBold(bold);
  l->setFont(f);
  if (dim) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ui::light::kTextDim);
    l->setPalette(p);
  }
  return l;
}

}  // namespace

// Builds the window and sets up the timer without starting it; nothing is removed until the window
// is shown.
UninstallForm::UninstallForm(QString ownProgram, setup::SetupEnvironment env, RemovalPacing pacing)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      ownProgram_(std::move(ownProgram)),
      env_(std::move(env)),
      pacing_(pacing) {
  setWindowTitle(QLatin1String(kUninstallTitle));
  setFixedSize(496, 360);
  // A white panel whatever the program's palette.
  setPalette(ui::light::Palette());
  setAutoFillBackground(true);

  auto* header = new QFrame(this);
  header->setAutoFillBackground(true);
  QPalette hp = header->palette();
  hp.setColor(QPalette::Window, ui::light::kWindow);
  header->setPalette(hp);
  auto* headerLayout = new QVBoxLayout(header);
  headerLayout->setContentsMargins(24, 14, 24, 14);
  headerLayout->setSpacing(4);
  headerLayout->addWidget(label(QStringLiteral("Uninstall Status"), header, true));
  headerLayout->addWidget(
      label(QStringLiteral("Please wait while Quindle Watermark Velmor is removed from your computer."), header,
            false, true));

  auto* rule = new QFrame(this);
  rule->setFixedHeight(1);
  rule->setAutoFillBackground(true);
  QPalette rp = rule->palette();
  rp.setColor(QPalette::Window, ui::light::kBorder);
  rule->setPalette(rp);

  Label30 = label(QString(), this, false, true);
  // A wrapped label asks for the width of its longest word. A long path without spaces would ask
  // for more than the fixed window has, so the minimum is set by hand.
  Label30->setMinimumWidth(1);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setFixedHeight(14);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setFixedSize(88, 28);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(40, 24, 40, 0);
  body->setSpacing(10);
  body->addWidget(label(QStringLiteral("Uninstall Quindle Watermark Velmor..."), this));
  body->addWidget(Label30);
  body->addWidget(ProgressBar1);
  body->addStretch();

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(16, 12, 16, 14);
  buttons->addStretch();
  buttons->addWidget(CancelButton);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(header);
  layout->addWidget(rule);
  layout->addLayout(body, 1);
  layout->addLayout(buttons);

  Timer1.setInterval(pacing_.startDelayMs);
  Timer1.setSingleShot(true);
  connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

// Returns false, with nothing removed, when the question is not answered with Yes or the log
// cannot be used. Only the second case shows an error.
bool UninstallForm::Prepare() {
  if (os::ShowMessage(nullptr, QLatin1String(kTip), QLatin1String(kQuestion), os::MessageButtons::YesNo,
                      os::MessageIcon::Question) != os::MessageAnswer::Yes)
    return false;
  // The log is looked for beside the uninstaller, whatever the working folder is.
  const QString log = QFileInfo(ownProgram_).absolutePath() + QLatin1Char('/') + QLatin1String(kLogFile);
  const std::optional<QStringList> lines = ReadInstallLog(log);
  if (!lines) {
    os::ShowMessage(nullptr, QLatin1String(kUninstallTitle), QLatin1String(kLogError));
    return false;
  }
  lines_ = *lines;
  // Before the uninstall entry goes: it records what the install wrote.
  scope_ = ScopeFor(ownProgram_, env_, lines_);
  return true;
}

void UninstallForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window can be shown more than once, for example after being hidden; the flag keeps the
  // removal from starting a second time.
  if (!started_) {
    started_ = true;
    ui::CentreOnScreen(this);
    Timer1.start();
  }
}

void UninstallForm::Timer1Timer() {
  Timer1.stop();
  // The header line is not counted: five lines give 1 to 4. With the header alone the maximum
  // would be 0, below the minimum, so it is held at 1.
  ProgressBar1->setRange(1, std::max(1, int(lines_.size()) - 1));
  ProgressBar1->setValue(1);
  QTimer::singleShot(pacing_.beforeFirstMs, this, [this] {
    // Can go first because Prepare has already read its record into scope_.
    RemoveUninstallEntry(env_.configHome);
    removeNext();
  });
}

// Each path to the next line goes through a timer, so the window can repaint between lines and the
// calls do not pile up on the stack, however long the log is.
void UninstallForm::removeNext() {
  if (next_ >= lines_.size()) {
    finish();
    return;
  }
  const QString line = lines_[next_];
  // Holds its own copy of the line, since in the walk case it runs from a timer after this call
  // has returned.
  const auto done = [this, line] {
    RemoveLine(line, scope_);
    ProgressBar1->setValue(next_);
    ++next_;
  };
  // A walk line pauses before the removal, a file line after it.
  if (line.startsWith(QLatin1String(setup::kFolderWalkPrefix))) {
    QTimer::singleShot(pacing_.beforeWalkMs, this, [this, done] {
      done();
      removeNext();
    });
  } else if (line.startsWith(QLatin1String(setup::kFolderPrefix))) {
    done();
    // A zero delay still goes back to the event loop once before the next line.
    QTimer::singleShot(0, this, [this] { removeNext(); });
  } else {
    // Set before the removal, so the path can be read during the pause that follows.
    Label30->setText(line);
    done();
    QTimer::singleShot(pacing_.afterFileMs, this, [this] { removeNext(); });
  }
}

void UninstallForm::finish() {
  // Must wait until all other lines are done, or the install folder would not be empty. The
  // program can delete its own file while running, as Linux keeps the data until the process ends.
  RemoveOwnProgram(lines_, scope_);
  os::ShowMessage(this, QLatin1String(kTip), QLatin1String(kDone), os::MessageButtons::Ok, os::MessageIcon::Question);
  close();
  // The callback may be unset; it runs only after the closing message was answered and the window
  // closed.
  if (OnFinished) OnFinished();
}

}  // namespace uninstall
