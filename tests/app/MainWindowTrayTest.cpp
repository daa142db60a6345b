// The main window's way to the tray and back: the frame's minimise-to-tray
// button, the tray icon's clicks and its menu's "Open Window" and "Exit".

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include "compose/Session.h"
#include "app/LogWindow.h"
#include "app/MainForm.h"
#include "app/OutputForm.h"
#include "app/TrayIcon.h"
#include "app/Windows.h"
#include "platform/ui/ZarvButton.h"
#include "platform/os/DesktopActions.h"
#include "platform/os/MessageBox.h"
#include "tests/app/AppTestSupport.h"

namespace {

// Starts each test with the main window shown and exposed, since sending a window away and
// bringing it back means nothing for one that was never visible.
class MainWindowTray : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(windows_.Create(folder_.path()));
    ASSERT_TRUE(app_test::showAndWaitExposed(*Form1));
  }
  // Restoring from the tray shows the main window again, so the hide has to come last.
  void TearDown() override {
    Form1->TrayIcon1->TrayPopupMenu2->hide();
    Form1->TrayIcon1->RestoreFromTray();
    Form1->hide();
  }

  // Covers both kinds of desktop: where there is a tray the window is hidden, and without one it
  // is minimised. InTray() has to be true in either case, and Back() requires the opposite of all
  // of it.
  static bool Away() { return Form1->TrayIcon1->InTray() && (!Form1->isVisible() || Form1->isMinimized()); }
  static bool Back() { return !Form1->TrayIcon1->InTray() && Form1->isVisible() && !Form1->isMinimized(); }
  // Emits the button's own signal, so the connection made by the program is tested along with the
  // handler.
  static void SendToTray() { emit Form1->TrayButton->OnClick(Form1->TrayButton); }

  app_test::ProgramFolder folder_;
  os::DesktopRecorder desktop_;
  os::MessageBoxRecorder boxes_;
  ProgramWindows windows_;
};

TEST_F(MainWindowTray, TheFrameButtonSitsAtTheRightEndOfTheMenuBar) {
  const TZarvButton* button = Form1->TrayButton;
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isVisible());
  EXPECT_TRUE(button->isEnabled());
  // geometry() is relative to the parent widget, so this comparison needs the button and the menu
  // bar to share a parent.
  const QRect bar = Form1->bsSkinMainMenuBar1->geometry();
  EXPECT_TRUE(bar.contains(button->geometry())) << "inside the menu bar's row";
  // In a window 800 wide, the button's left edge must lie beyond 760.
  EXPECT_GT(button->geometry().left(), Form1->width() - 40) << "at its right end";
  EXPECT_FALSE(button->toolTip().isEmpty());
}

TEST_F(MainWindowTray, OutsideARunTheButtonSendsTheProgramAwayAndTheTrayBringsItBack) {
  const struct {
    const char* name;
    // A plain function pointer is enough, because the lambdas below capture nothing and work on
    // the globals.
    void (*bringBack)();
  } ways[] = {
      {"Open Window", [] { Form1->TrayIcon1->OpenWindow1->trigger(); }},
      {"double click", [] { emit Form1->TrayIcon1->TrayIcon1->activated(QSystemTrayIcon::DoubleClick); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    SendToTray();
    EXPECT_TRUE(Away());
    way.bringBack();
    EXPECT_TRUE(Back());
  }
  // Outside a run there is nothing to interrupt, so neither direction may ask a question.
  EXPECT_TRUE(boxes_.Shown.empty());
}

TEST_F(MainWindowTray, AnotherCopyStartedBringsTheProgramBack) {
  SendToTray();
  ASSERT_TRUE(Away());
  Form1->ActivateRunningInstance();
  EXPECT_TRUE(Back());
}

// Without a tray the windows are minimised, and the desktop's task bar may
// bring them back on its own: the button sends them away again.
TEST_F(MainWindowTray, WithoutATrayTheButtonWorksAgainAfterTheTaskBarRestored) {
  // Where a tray exists the window is hidden and not minimised, so the checks below would not
  // apply.
  if (Form1->TrayIcon1->TrayAvailable()) GTEST_SKIP() << "the desktop has a tray";
  SendToTray();
  ASSERT_TRUE(Form1->isMinimized());
  // Restores the window as a task bar would, without going through RestoreFromTray(). The next
  // click must still minimise it, whatever the tray icon remembers.
  Form1->showNormal();
  SendToTray();
  EXPECT_TRUE(Form1->isMinimized());
}

TEST_F(MainWindowTray, AClickOfAnyButtonOnTheIconOpensTheMenuAtThePointer) {
  QMenu* menu = Form1->TrayIcon1->TrayPopupMenu2;
  const struct {
    const char* name;
    QSystemTrayIcon::ActivationReason reason;
    QPoint pointer;
  } clicks[] = {
      {"left", QSystemTrayIcon::Trigger, {300, 200}},
      {"right", QSystemTrayIcon::Context, {420, 260}},
      {"middle", QSystemTrayIcon::MiddleClick, {120, 90}},
  };
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.name);
    // The activated signal carries a reason but no position, so the menu can find its place only
    // from the pointer. The pointer must therefore be moved before the signal.
    QCursor::setPos(click.pointer);
    emit Form1->TrayIcon1->TrayIcon1->activated(click.reason);
    ASSERT_TRUE(app_test::waitFor([&] { return menu->isVisible(); }));
    EXPECT_TRUE(menu->geometry().contains(click.pointer + QPoint(1, 1)))
        << menu->geometry().x() << "," << menu->geometry().y();
    // Without this, the next round's wait would be satisfied at once by the menu still open from
    // this one.
    menu->hide();
  }
}

TEST_F(MainWindowTray, ThePressBringsTheWindowForwardAndOnlyTheReleaseOpensTheMenu) {
  QMenu* menu = Form1->TrayIcon1->TrayPopupMenu2;
  // Another window is made the active one first. Otherwise Form1 could already be active and the
  // check after the press would prove nothing.
  ASSERT_TRUE(app_test::showAndWaitExposed(*Form_log));
  Form_log->activateWindow();
  ASSERT_TRUE(app_test::waitFor([] { return QApplication::activeWindow() == Form_log; }));

  Form1->TrayIcon1MouseDown();
  EXPECT_TRUE(app_test::waitFor([] { return QApplication::activeWindow() == Form1; }));
  EXPECT_FALSE(menu->isVisible());

  Form1->TrayIcon1MouseUp(QPoint(250, 150));
  ASSERT_TRUE(app_test::waitFor([&] { return menu->isVisible(); }));
  EXPECT_TRUE(menu->geometry().contains(QPoint(251, 151)));
  menu->hide();
  Form_log->hide();
}

}  // namespace

namespace {

// Runs the program's main loop with `act` as its first event; true when the
// loop ended by itself, as the end of the program does.
bool MainLoopEndsAfter(const std::function<void()>& act) {
  // Both timers are local, so a watchdog that has not fired dies with the function and cannot stop
  // a later loop. It leaves the loop with code 1, which tells a timeout from a normal end with
  // code 0.
  QTimer first, watchdog;
  first.setSingleShot(true);
  watchdog.setSingleShot(true);
  QObject::connect(&first, &QTimer::timeout, act);
  QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  // Fires once exec() is running. Asking the loop to quit before it has started would have no
  // effect.
  first.start(0);
  watchdog.start(3000);
  return QCoreApplication::exec() == 0;
}

TEST_F(MainWindowTray, TheTrayMenusExitEndsTheProgramPutAwayInTheTray) {
  EXPECT_TRUE(MainLoopEndsAfter([] {
    Form1->hide();  // where a tray is, the program's windows are hidden in it
    Form1->TrayIcon1->Exit2->trigger();
  }));
  EXPECT_TRUE(Session().AppClosing);
}

TEST_F(MainWindowTray, PauseInTheTrayMenuDoesNothingWithoutARun) {
  SendToTray();
  QAction* pause = Form1->TrayIcon1->Pause1;
  // Two clicks, because a pause wrongly accepted could be undone by the second one; the state is
  // therefore checked after each.
  for (int click = 0; click < 2; ++click) {
    SCOPED_TRACE(click);
    pause->trigger();
    EXPECT_EQ(pause->text(), QStringLiteral("Pause"));
    EXPECT_EQ(Session().RunState.State(), TRunState::Idle);
    EXPECT_FALSE(Form1->FFEncoder.Paused());
    EXPECT_TRUE(OutPut_form->run_button->isVisibleTo(OutPut_form));
  }
}

}  // namespace
