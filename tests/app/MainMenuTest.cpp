/*
 * Drives the main window's menu items, buttons and timers through their real handlers and checks
 * what they lead to: modal dialogs, desktop requests, message boxes, session state and log lines.
 * The fixture creates the program's windows for each test, and the tests reach them through global
 * pointers such as Form1 and option_form. Desktop requests and message boxes end up in recorder
 * lists that the tests read back. Update checks talk to a local HTTP server whose address has to
 * be in the setup file before the check starts. Results that arrive through the event loop are
 * polled with waitFor.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTimer>

#include <functional>
#include <thread>

#include "app/AboutForm.h"
#include "app/AfterDone.h"
#include "compose/Session.h"
#include "app/InfoForm.h"
#include "app/ListControls.h"
#include "app/TrayIcon.h"
#include "app/LogWindow.h"
#include "app/OptionForm.h"
#include "app/MainForm.h"
#include "app/UpdateCheck.h"
#include "app/UpdateForm.h"
#include "app/UpdateMessages.h"
#include "app/Windows.h"
#include "platform/ui/ZarvButton.h"
#include "editors/AddImageForm.h"
#include "editors/AddSignForm.h"
#include "editors/AddTextForm.h"
#include "platform/media/FFDecoder.h"
#include "platform/os/DesktopActions.h"
#include "platform/os/MessageBox.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/support/LocalHttpServer.h"
#include "tests/platform/media/support/ClipGenerator.h"

namespace {

// Session() is shared by the tests and outlives the windows, so both SetUp and TearDown clear the
// fields these tests touch. A leftover file list or last output would change which items are
// enabled and what the target button opens.
class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(windows_.Create(folder_.path()));
    // The tests dereference this global without checking it, so a missing dialog has to stop the
    // test here.
    ASSERT_TRUE(option_form);
    Session().FileList.clear();
    Session().LastOutputFile.clear();
  }
  void TearDown() override {
    Session().FileList.clear();
    Session().LastOutputFile.clear();
    // -1 means that no file is selected. DialogsOpenCentredAndModal leaves the index at 0, which
    // must not reach the next test.
    Session().SelectedFileIndex = -1;
  }

  // Gives the item texts of one menu in display order, with "-" for a separator. An unknown title
  // gives an empty list, so a renamed menu shows up as a failed comparison.
  QStringList Captions(const QString& menuTitle) const {
    QStringList captions;
    for (QAction* menu : Form1->bsSkinMainMenuBar1->actions())
      if (menu->text() == menuTitle)
        for (QAction* item : menu->menu()->actions()) captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return captions;
  }

  // Runs `open` and closes the modal window it shows; gives that window.
  QWidget* ModalShownBy(const std::function<void()>& open) {
    // Stays null when `open` returns without a modal window, which is how a test proves that
    // nothing was shown.
    QWidget* shown = nullptr;
    QObject scope;  // a window that never showed leaves no pending close behind
    // Must be queued before `open` runs, because showing a modal dialog blocks in its own event
    // loop. The timer fires inside that loop, notes the window and closes it, and only then can
    // `open` return.
    QTimer::singleShot(0, &scope, [&] {
      shown = QApplication::activeModalWidget();
      if (shown) shown->close();
    });
    open();
    return shown;
  }

  // Members are destroyed in reverse order: the windows go first, while the recorders and the
  // program folder still exist.
  app_test::ProgramFolder folder_;
  os::DesktopRecorder desktop_;
  os::MessageBoxRecorder boxes_;
  ProgramWindows windows_;
};

TEST_F(MainMenuTest, MenusHoldTheirItemsInOrder) {
  EXPECT_EQ(Captions(QStringLiteral("File")),
            QStringList({"Add Files", "Add Folder", "File Information", "Start Watermarking", "-", "Close"}));
  EXPECT_EQ(Captions(QStringLiteral("Edit")),
            QStringList({"Remove", "Clear", "-", "Add Text", "Add Image", "Add Shape"}));
  EXPECT_EQ(Captions(QStringLiteral("Tools")), QStringList({"Option", "After Done"}));
  EXPECT_EQ(Captions(QStringLiteral("Help")),
            QStringList({"Help Content", "Support", "Product Info", "Check Update", "About"}));
  EXPECT_EQ(Form1->CheckforUpgrades1->property("Tag").toInt(), 99);
  QStringList afterDone;
  // Reads the array and not a menu, because the position in it is the index shared with the
  // options combo and the session: 2 is "Open Destination Folder", 5 is "Shut Down".
  for (QAction* item : Form1->AfterDoneItems) afterDone << item->text();
  EXPECT_EQ(afterDone, QStringList({"No Actions", "Exit", "Open Destination Folder", "Exit and Open Destination Folder",
                                    "Restart Computer", "Shut Down"}));
}

// Applies the list's control changes directly, without putting files in the list. What is tested
// is which actions each change switches, not how the list arrives at the change.
TEST_F(MainMenuTest, ItemsThatNeedFilesFollowTheList) {
  TForm1& f = *Form1;
  const std::vector<QAction*> always = {f.Close1,       f.AddFolder1, f.Close2,        f.Option1,
                                        f.HelpContent1, f.Support1,   f.ProductPage1, f.CheckforUpgrades1,
                                        f.About1};
  const std::vector<QAction*> needFiles = {f.FileInformation1, f.StartWatermarking1, f.Remove1, f.Clear1,
                                           f.AddText1,         f.AddImage1,          f.AddShape1};
  for (QAction* item : needFiles) EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
  // The steps run in order on one form, each starting from the state the last one left. "added
  // again" therefore shows that the items come back after the last entry was removed.
  const struct {
    const char* name;
    TListControlChange change;
    bool enabled;
  } steps[] = {
      {"files added", AfterAddingEntries(), true},
      {"one of several removed", AfterRemovingOne(), true},
      {"last one removed", AfterRemovingLast(), false},
      {"added again", AfterAddingEntries(), true},
      {"cleared", AfterClearing(), false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    f.ApplyListControls(step.change);
    for (QAction* item : needFiles) EXPECT_EQ(item->isEnabled(), step.enabled) << item->text().toStdString();
    for (QAction* item : always) EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
  }
}

TEST_F(MainMenuTest, AfterDoneItemsMirrorTheOptionsCombo) {
  TForm1& f = *Form1;
  // Gives the index of the single checked item, -1 when none is checked and -2 when there are
  // several. With items 2 and 5 checked, index goes from -1 to 2 and then to -2, and it stays -2
  // for further ones.
  const auto checked = [&] {
    int index = -1;
    for (int i = 0; i < kAfterDoneCount; ++i)
      if (f.AfterDoneItems[size_t(i)]->isChecked()) index = index == -1 ? i : -2;
    return index;
  };
  // Nothing has been chosen yet, so this is the starting choice, and menu and combo must already
  // agree on it.
  EXPECT_EQ(checked(), 2);
  EXPECT_TRUE(f.OpenDestinationFolder1->isChecked());
  EXPECT_EQ(option_form->ComboBox1->currentIndex(), 2);

  f.ShutDown1->trigger();
  EXPECT_EQ(checked(), 5);
  EXPECT_EQ(option_form->ComboBox1->currentIndex(), 5);
  EXPECT_EQ(Session().AfterDoneAction.Index(), 5);

  // Triggering a lone checkable action flips its mark, so a second trigger would give -1 here if
  // nothing held or restored the mark.
  f.ShutDown1->trigger();  // choosing the checked item keeps it
  EXPECT_EQ(checked(), 5);

  // The opposite direction: a change made in the dialog has to move the mark in the menu.
  option_form->SetAfterDone(0);
  EXPECT_EQ(checked(), 0);
  EXPECT_TRUE(f.NoActions1->isChecked());
  f.ExitandOpenDestinationFolder1->trigger();
  EXPECT_EQ(Session().AfterDoneAction.Index(), 3);
  EXPECT_EQ(checked(), 3);
}

TEST_F(MainMenuTest, WebPagesComeFromTheSettings) {
  TForm1& f = *Form1;
  // There is no setup file entry yet, so this click has to fall back to the built-in address, the
  // first one in the expected list.
  f.HelpContent1->trigger();
  // Written after the windows were created. The next click on the same item must already use it,
  // so the address has to be read at the click and not kept from the start.
  folder_.writeSetup(
      "[Setup]\r\nProductPage=https://pages.example/product\r\nSupportPage=https://pages.example/help\r\n"
      "LatestPage=https://pages.example/latest\r\n");
  f.HelpContent1->trigger();
  f.Support1->trigger();
  f.ProductPage1->trigger();
  f.ZarvButton3Click();
  QStringList opened;
  for (const os::DesktopRequest& r : desktop_.Requests) {
    EXPECT_EQ(r.kind, os::DesktopRequestKind::OpenUrl);
    opened << r.target;
  }
  // Help Content and Product Info both lead to ProductPage, which is why that page appears twice
  // among the five requests.
  EXPECT_EQ(opened, QStringList({"https://www.vestrel.example/", "https://pages.example/product",
                                 "https://pages.example/help", "https://pages.example/product",
                                 "https://pages.example/latest"}));
}

TEST_F(MainMenuTest, FindTargetShowsTheLastOutputOrOpensTheFolder) {
  const QString folder = folder_.path();
  const QString output = folder + QStringLiteral("OutputVideo/");
  const QString written = output + QStringLiteral("clip_(new).mp4");
  // The order of the cases matters because they share one folder. Once the second case has made
  // the output folder it stays, so the case without it has to come first.
  const struct {
    const char* name;
    bool makeFolder;
    QString last;
    // False together with a non-empty `last` stands for an output that was remembered but is no
    // longer on disk. The click must then fall back to the folder.
    bool makeLast;
    os::DesktopRequestKind kind;
    QString target;
  } cases[] = {
      {"before any run, no output folder", false, QString(), false, os::DesktopRequestKind::OpenFolder, folder},
      {"before any run", true, QString(), false, os::DesktopRequestKind::OpenFolder, output},
      {"after a run", true, written, true, os::DesktopRequestKind::ShowFile, written},
      {"last output gone", true, output + QStringLiteral("gone.mp4"), false, os::DesktopRequestKind::OpenFolder,
       output},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.makeFolder) QDir().mkpath(output);
    if (c.makeLast) {
      QFile file(c.last);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Emptied for each case so that the count of one and index 0 below refer to this click alone.
    desktop_.Requests.clear();
    Session().LastOutputFile = c.last;
    Form1->ZarvButton2Click();
    ASSERT_EQ(desktop_.Requests.size(), 1u);
    EXPECT_EQ(desktop_.Requests[0].kind, c.kind);
    EXPECT_EQ(desktop_.Requests[0].target, c.target);
  }
  // A configured OutputDIR takes the place of the default OutputVideo folder. With the last output
  // cleared, the folder is the only thing left to open.
  folder_.writeSetup("[Setup]\r\nOutputDIR=/srv/videos/\r\n");
  desktop_.Requests.clear();
  Session().LastOutputFile.clear();
  Form1->ZarvButton2Click();
  ASSERT_EQ(desktop_.Requests.size(), 1u);
  EXPECT_EQ(desktop_.Requests[0].target, QStringLiteral("/srv/videos/"));
}

TEST_F(MainMenuTest, CheckUpdateReportsEveryOutcome) {
  app_test::LocalHttpServer server;
  folder_.writeSetup("[Setup]\r\nUpdateServer=" + server.BaseUrl().toUtf8() + "\r\n");
  Form1->CheckforUpgrades1->trigger();  // nothing served: 404
  // The answer arrives through the event loop. The second check may start only after the first box
  // is there, or the order of the two texts would not be fixed.
  ASSERT_TRUE(app_test::waitFor([&] { return boxes_.Shown.size() == 1; }));
  // A file whose first line is 0.1 leads to the no-update box, while the 404 before it led to the
  // no-connection box.
  server.Serve(QStringLiteral("/update/vestrel/up.txt"), QByteArray("0.1\nOld\n<download>\n<end>\n"));
  Form1->CheckforUpgrades1->trigger();
  ASSERT_TRUE(app_test::waitFor([&] { return boxes_.Shown.size() == 2; }));
  QStringList texts;
  for (const os::MessageRequest& r : boxes_.Shown) texts << r.text;
  EXPECT_EQ(texts, QStringList({update::kNoConnectionText, update::kNoUpdateText}));
}

TEST_F(MainMenuTest, TheOptionsDialogsCheckIsLoudOnlyWhileTheDialogShows) {
  app_test::LocalHttpServer server;  // serves nothing: every check gets a 404
  folder_.writeSetup("[Setup]\r\nUpdateServer=" + server.BaseUrl().toUtf8() + "\r\n");
  // A check counts as finished when the button is enabled again and the wait cursor is gone;
  // overrideCursor() gives null when none is set.
  const auto answered = [&] { return option_form->Button_now->isEnabled() && !QApplication::overrideCursor(); };
  option_form->Button_nowClick(option_form->Button_now);
  // Has to hold right after the click, before any event is handled, so that a second click cannot
  // start another check.
  EXPECT_FALSE(option_form->Button_now->isEnabled());
  ASSERT_TRUE(app_test::waitFor(answered));
  // The dialog is hidden, so the failed check ends without a box. The request count at the end
  // shows that this check did reach the server.
  EXPECT_TRUE(boxes_.Shown.empty());
  ASSERT_TRUE(app_test::showAndWaitExposed(*option_form));
  option_form->Button_nowClick(option_form->Button_now);
  ASSERT_TRUE(app_test::waitFor(answered));
  // Hidden before the next assertion, because a failing ASSERT leaves the test at once and the
  // dialog would stay open.
  option_form->hide();
  ASSERT_EQ(boxes_.Shown.size(), 1u);
  EXPECT_EQ(boxes_.Shown[0].text, QString::fromLatin1(update::kNoConnectionText));
  EXPECT_EQ(server.Requested.size(), 2);
  EXPECT_TRUE(option_form->Button_now->isEnabled());
}

TEST_F(MainMenuTest, DialogsOpenCentredAndModal) {
  TForm1& f = *Form1;
  EXPECT_EQ(ModalShownBy([&] { f.About1->trigger(); }), static_cast<QWidget*>(ABOUT_Form));
  EXPECT_EQ(ModalShownBy([&] { f.Option1->trigger(); }), static_cast<QWidget*>(option_form));
  EXPECT_EQ(ModalShownBy([&] { f.ZarvButton1Click(); }), static_cast<QWidget*>(option_form));
  Session().SelectedFileIndex = -1;
  EXPECT_EQ(ModalShownBy([&] { f.FileInformation1Click(); }), nullptr);
  // The index alone decides here: SetUp left the file list empty, and the information window still
  // opens.
  Session().SelectedFileIndex = 0;
  EXPECT_EQ(ModalShownBy([&] { f.FileInformation1Click(); }), static_cast<QWidget*>(INFO_form));
  const QRect screen = ABOUT_Form->screen()->geometry();
  // Each half is rounded down by itself. On a screen 1920 wide, a form 401 wide goes to 960 - 200
  // = 760, whereas (1920 - 401) / 2 would give 759.
  EXPECT_EQ(ABOUT_Form->pos(), QPoint(screen.width() / 2 - ABOUT_Form->width() / 2,
                                      screen.height() / 2 - ABOUT_Form->height() / 2));
}

TEST_F(MainMenuTest, EditAndRunItemsReachTheirHandlers) {
  TForm1& f = *Form1;
  const struct {
    QAction* item;
    QWidget* editor;
  } editors[] = {{f.AddText1, ADD_TEXT_Form}, {f.AddImage1, ADD_IMAGE_FORM}, {f.AddShape1, ADD_SIGN_FORM}};
  for (const auto& e : editors) {
    SCOPED_TRACE(e.item->text().toStdString());
    // These items start disabled because the list is empty, and trigger() does nothing on a
    // disabled action.
    e.item->setEnabled(true);
    EXPECT_EQ(ModalShownBy([&] { e.item->trigger(); }), e.editor);
  }

  // Without layers or effects the run asks first; Cancel ends it there.
  f.StartWatermarking1->setEnabled(true);
  boxes_.Answers = {os::MessageAnswer::Cancel};
  f.StartWatermarking1->trigger();
  ASSERT_EQ(boxes_.Shown.size(), 1u);
  EXPECT_TRUE(boxes_.Shown[0].text.startsWith(QStringLiteral("No any changes"))) << boxes_.Shown[0].text.toStdString();
  EXPECT_EQ(boxes_.Shown[0].buttons, os::MessageButtons::OkCancel);
}

TEST_F(MainMenuTest, AClickOnTheTrayIconOpensItsMenuAtTheMouse) {
  QMenu* menu = Form1->TrayIcon1->TrayPopupMenu2;
  QStringList items;
  for (QAction* item : menu->actions()) items << item->text();
  EXPECT_EQ(items, QStringList({"Open Window", "Pause", "Exit"}));
  Form1->TrayIcon1MouseUp(QPoint(300, 200));
  ASSERT_TRUE(app_test::waitFor([&] { return menu->isVisible(); }));
  // The point one pixel right of and below the click lies inside a menu whose top left corner is
  // at the click, so the check does not depend on how the edge itself is counted.
  EXPECT_TRUE(menu->geometry().contains(QPoint(301, 201))) << menu->geometry().x() << "," << menu->geometry().y();
  menu->hide();
}

TEST_F(MainMenuTest, CloseTimerClosesTheWindowOnItsFirstTick) {
  ASSERT_TRUE(app_test::showAndWaitExposed(*Form1));
  EXPECT_FALSE(Form1->Timer_close.isActive());
  EXPECT_EQ(Form1->Timer_close.interval(), 1000);
  Form1->Timer_close.start();
  // The timer needs 1000 ms for its first tick, so the wait is given an explicit limit well above
  // that.
  ASSERT_TRUE(app_test::waitFor([] { return !Form1->isVisible(); }, 5000));
  // The timer must have been stopped by that tick, or it would go on closing the window each
  // second.
  EXPECT_FALSE(Form1->Timer_close.isActive());
  EXPECT_TRUE(Session().AppClosing);
}

TEST_F(MainMenuTest, CloseItemClosesTheMainWindow) {
  ASSERT_TRUE(app_test::showAndWaitExposed(*Form1));
  Form1->Close2->trigger();
  // Checked without waiting: the item has to close the window within its own handler.
  EXPECT_FALSE(Form1->isVisible());
}

// A damaged clip decoded on a worker thread makes the decoder log errors;
// they arrive in the log window, one line each.
TEST_F(MainMenuTest, LibraryErrorsFromAWorkerThreadReachTheLogWindow) {
  QTemporaryDir dir;
  const QString clip = dir.filePath(QStringLiteral("damaged.avi"));
  clips::ClipRecipe recipe;
  // Without an audio stream, the errors come from the video decoder, whose name the last check
  // looks for.
  recipe.WithAudio = false;
  ASSERT_EQ(clips::WriteClip(clip.toStdString(), recipe), "");
  QFile file(clip);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  // Inverts every seventh byte in a stretch of at most 3000 bytes, 429 bytes at most. It starts a
  // third of the way in, so the beginning of the file stays intact and the clip can still be
  // opened. In a clip of 90000 bytes it touches offsets 30000 to 32996.
  for (qsizetype i = bytes.size() / 3; i < bytes.size() / 3 + 3000 && i < bytes.size(); i += 7) bytes[i] = char(~bytes[i]);
  // readAll() left the position at the end, so without this the damaged copy would be appended
  // behind the intact one.
  file.seek(0);
  file.write(bytes);
  // Closing flushes the bytes to disk before the worker opens the same path.
  file.close();

  Form_log->Memo1->clear();
  std::thread worker([&] {
    media::TFFDecoder decoder;
    if (!decoder.LoadFile(clip)) return;
    while (decoder.DecodeFrame()) {
    }
  });
  // The main thread handles no events while it waits here. A log call that waited for the main
  // thread would hang, so the lines have to be queued, and they reach the window during waitFor
  // below.
  worker.join();
  ASSERT_TRUE(app_test::waitFor([] { return !Form_log->Memo1->toPlainText().isEmpty(); }));
  const QStringList lines = Form_log->Memo1->toPlainText().split(QLatin1Char('\n'));
  for (const QString& line : lines) EXPECT_FALSE(line.isEmpty());
  EXPECT_TRUE(lines.front().contains(QStringLiteral("mpeg4"))) << lines.front().toStdString();
}

TEST_F(MainMenuTest, TheCheckButtonIsOffWhileAnyCheckRuns) {
  app_test::LocalHttpServer server;
  server.Serve(QStringLiteral("/update/vestrel/up.txt"), QByteArray("0.1\nOld\n<download>\n<end>\n"));
  folder_.writeSetup("[Setup]\r\nUpdateServer=" + server.BaseUrl().toUtf8() + "\r\nDate=2020-01-01\r\n");
  option_form->SetPeriod(0);  // every day: the start-up check is due
  option_form->SetUpdate(true);
  const QString programFolder = folder_.path();
  const struct {
    const char* name;
    std::function<void()> start;
  } checks[] = {
      {"menu", [] { Form1->CheckforUpgrades1->trigger(); }},
      {"start-up schedule", [&] { update::RunScheduledCheck(programFolder, Updata_form, Form1); }},
      {"options button", [] { option_form->Button_nowClick(option_form->Button_now); }},
  };
  TZarvButton* button = option_form->Button_now;
  for (const auto& check : checks) {
    SCOPED_TRACE(check.name);
    // The server's list grows over the three checks, so each one is measured against the count at
    // its own start.
    const qsizetype before = server.Requested.size();
    bool seenOff = false;
    QTimer sampler;
    // An interval of 0 fires on each pass of the event loop. The sampler can thus catch the button
    // while it is off, even if the answer comes quickly.
    sampler.setInterval(0);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
      if (!button->isEnabled()) seenOff = true;
    });
    sampler.start();
    check.start();
    // An enabled button alone proves nothing, as it is also enabled before a check has begun. The
    // additional request shows that this check really ran.
    ASSERT_TRUE(app_test::waitFor([&] { return server.Requested.size() > before && button->isEnabled(); }));
    EXPECT_TRUE(seenOff);
  }
}

}  // namespace
