// The file-information window read from real clips, and the About box's links.

#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/AboutForm.h"
#include "app/InfoForm.h"
#include "app/Windows.h"
#include "platform/ui/ZarvButton.h"
#include "platform/media/FFDecoder.h"
#include "platform/os/DesktopActions.h"
#include "tests/app/FileListTestSupport.h"

namespace {

using app_test::ClipFolder;

// Members are destroyed in reverse order of declaration, so the windows go first, while the
// message recorder and the folders they were created over still exist. Keep ProgramWindows last.
class InfoFormTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(windows.Create(folder.path())); }
  // Reads through a decoder of its own, not the main window's, and passes a fixed time so that the
  // date text in edit6 can be compared exactly.
  TFileFacts FactsOf(const QString& path) {
    media::TFFDecoder decoder;
    EXPECT_TRUE(decoder.LoadFile(path));
    return ReadFileFacts(decoder, path, QDateTime(QDate(2024, 3, 9), QTime(7, 5, 1)));
  }
  // Returns only when the list has stopped adding, because a drop made during a running batch is
  // refused. This is what lets a test call it twice in a row.
  void List(const QString& path) {
    Form1->WMDropFiles({path});
    ASSERT_TRUE(app_test::waitFor([] { return !Form1->FileListView->Adding(); }, 30000));
    ASSERT_FALSE(Session().FileList.empty());
  }

  app_test::ProgramFolder folder;
  QTemporaryDir scratch;
  os::MessageBoxRecorder boxes;
  ProgramWindows windows;
};

TEST_F(InfoFormTest, FactsOfAClipWithoutAudio) {
  clips::ClipRecipe r = ClipFolder::ShortClip();
  r.WithAudio = false;
  r.FrameRate = {30000, 1001};
  r.FrameCount = 60;
  const QString path = ClipFolder::Get().Clip("ntsc, no audio.mp4", r);
  const TFileFacts f = FactsOf(path);
  EXPECT_EQ(f.Edit1, "ntsc, no audio.mp4");
  // 60 frames at 30000/1001 per second last 60 * 1001 / 30000 = 2.002 seconds. The same rate,
  // rounded to two decimals, gives the 29.97 fps below.
  EXPECT_EQ(f.Edit2, "00:00:02.002");
  EXPECT_TRUE(QRegularExpression("^\\d+ kbps$").match(f.Edit3).hasMatch()) << f.Edit3.toStdString();
  EXPECT_TRUE(f.edit5.endsWith(" KB")) << f.edit5.toStdString();
  EXPECT_EQ(f.edit6, "2024-03-09,07:05:01");
  EXPECT_EQ(f.edit7, "mpeg4");
  EXPECT_EQ(f.edit8, "160 X 120 pixels");
  EXPECT_EQ(f.edit9, "29.97 fps");
  // Without an audio stream the four audio fields stay empty instead of showing zeros.
  EXPECT_EQ(f.edit10, "");
  EXPECT_EQ(f.edit11, "");
  EXPECT_EQ(f.edit12, "");
  EXPECT_EQ(f.edit13, "");
}

TEST_F(InfoFormTest, FactsOfAClipWithSurroundSound) {
  clips::ClipRecipe r = ClipFolder::ShortClip();
  r.Channels = 6;
  r.SampleRate = 48000;
  r.AudioBitRate = 384000;
  const TFileFacts f = FactsOf(ClipFolder::Get().Clip("surround.mp4", r));
  EXPECT_EQ(f.edit9, "25 fps");
  EXPECT_EQ(f.edit10, "aac");
  EXPECT_TRUE(QRegularExpression("^\\d+(\\.\\d+)? kbps$").match(f.edit11).hasMatch()) << f.edit11.toStdString();
  EXPECT_EQ(f.edit12, "48000 Hz");
  EXPECT_EQ(f.edit13, "6");
}

TEST_F(InfoFormTest, TheWindowReadsTheSelectedEntryAndClosesTheDecodersFileWhenItCloses) {
  // The copy's name itself reads like a stream description, with "Audio:" and a comma. The codec
  // fields must still come out as mpeg4 and aac.
  const QString path = app_test::CopyAs(ClipFolder::Get().Clip("shown.mp4"), scratch.path(), "Audio: x, 1.mp4");
  List(path);
  INFO_form->show();
  // The fields are filled some time after show(), so the test waits for the video codec before it
  // reads any of them.
  ASSERT_TRUE(app_test::waitFor([] { return !INFO_form->edit7->text().isEmpty(); }));
  EXPECT_EQ(INFO_form->Edit1->text(), "Audio: x, 1.mp4");
  EXPECT_EQ(INFO_form->edit7->text(), "mpeg4");
  EXPECT_EQ(INFO_form->edit10->text(), "aac");
  // The main window's decoder keeps the file open while the window is up. Closing through the OK
  // button has to release it, as checked at the end.
  EXPECT_TRUE(Form1->FFDecoder.IsOpen());
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, {});
  QCoreApplication::sendEvent(INFO_form->ok_BUTTON, &press);
  QCoreApplication::sendEvent(INFO_form->ok_BUTTON, &release);
  EXPECT_FALSE(INFO_form->isVisible());
  EXPECT_FALSE(Form1->FFDecoder.IsOpen());
}

TEST_F(InfoFormTest, MoreShowsTheInformationOfTheRowItIsOn) {
  List(ClipFolder::Get().Clip("first row.mp4"));
  List(ClipFolder::Get().Clip("second row.mp4"));
  // The second file is selected at this point, so the click on row 0 has to move the selection
  // before the window reads an entry.
  ASSERT_EQ(Session().SelectedFileIndex, 1);
  QString shown;
  // Queued before the click because the window runs its own event loop inside the mouse calls:
  // `shown` is compared right after them without any wait. The callback reads the name and then
  // accepts, which lets those calls return.
  QTimer::singleShot(0, [&] {
    app_test::waitFor([] { return !INFO_form->edit7->text().isEmpty(); });
    shown = INFO_form->Edit1->text();
    INFO_form->accept();
  });
  Form1->FileListView->PaintBox1MouseDown(QPoint(360, 62));  // row 0's "More..."
  Form1->FileListView->PaintBox1MouseUp();
  EXPECT_EQ(Session().SelectedFileIndex, 0);
  EXPECT_EQ(shown, "first row.mp4");
  EXPECT_FALSE(Form1->FFDecoder.IsOpen());
}

TEST_F(InfoFormTest, AFileThatCannotBeOpenedClosesTheWindow) {
  const QString path = app_test::CopyAs(ClipFolder::Get().Clip("gone.mp4"), scratch.path(), "gone.mp4");
  List(path);
  // The entry was listed while the file existed. Only the later opening by the window fails.
  ASSERT_TRUE(QFile::remove(path));
  INFO_form->show();
  EXPECT_TRUE(app_test::waitFor([] { return !INFO_form->isVisible(); }));
  // The window closes by itself, without a message box.
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST(AboutFormTest, TheLinksAreOpenedThroughTheDesktop) {
  os::DesktopRecorder desktop;
  TABOUT_Form about;
  EXPECT_EQ(about.ver->text(), "3.0");
  // The form is never shown, so isVisible() would be false for every label. isVisibleTo() tells
  // whether this one would appear along with the form.
  EXPECT_FALSE(about.ver->isVisibleTo(&about));
  // The labels act on the release alone; no press is sent first.
  for (QLabel* label : {about.Label4, about.Label5}) {
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(label, &release);
  }
  ASSERT_EQ(desktop.Requests.size(), 2u);
  EXPECT_EQ(desktop.Requests[0].kind, os::DesktopRequestKind::OpenUrl);
  // Label4's text is used as the address unchanged, while Label5's gets "mailto:" put in front of
  // it.
  EXPECT_EQ(desktop.Requests[0].target, about.Label4->text());
  EXPECT_EQ(desktop.Requests[1].target, "mailto:" + about.Label5->text());
}

}  // namespace
