/*
 * Drives the clip art dialog over a temporary Example folder: pictures go into category folders, a
 * category is listed, and the tests check the list, the painted strip, the selection, the
 * session's chosen file and the files on disk. Listing takes two steps in a fixed order, choosing
 * the category and then loading its thumbnails; most tests run both directly and do not wait for
 * the dialog's timer. Strip coordinates follow one layout: cells begin at x 9 and y 4, are 66
 * pixels wide and lie 73 apart, so the first three start at 9, 82 and 155. The chosen file lives
 * in the shared session and is set to a marker before each test.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

#include "compose/Session.h"
#include "platform/ui/ZarvButton.h"
#include "editors/ClipArtBrowser.h"
#include "editors/ClipArtRules.h"
#include "platform/os/MessageBox.h"
#include "tests/platform/gfx/PictureFixtures.h"
#include "tests/support/EventWait.h"

namespace {

class ClipArtBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    // The marker lets a test tell "nothing was chosen" from "an empty path was chosen".
    Session().ChosenClipArtFile = "unchanged";
    browse = std::make_unique<Twatermark_browse>(root.path() + "/");
  }
  // Creates the folder with its parents and returns it with a trailing slash, so callers can
  // append a file name directly. An existing folder is kept with its contents.
  QString Category(const char* name) {
    const QString folder = root.path() + "/Example/" + name + "/";
    QDir().mkpath(folder);
    return folder;
  }
  // A picture with a transparent border and a coloured square.
  static void WritePicture(const QString& path, int w, int h, QColor colour = Qt::red) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The square covers the middle half in each direction. For 33 x 66 that is x 8 to 23 and y 16
    // to 48; the rest stays transparent.
    for (int y = h / 4; y < h * 3 / 4; ++y)
      for (int x = w / 4; x < w * 3 / 4; ++x) image.setPixelColor(x, y, colour);
    // The format is given explicitly so that a name such as c.iev still holds a valid PNG. Its
    // refusal then depends on the extension and not on the contents.
    ASSERT_TRUE(image.save(path, "PNG"));
  }
  static void WriteText(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
  }
  // LoadThumbnails must come second, as it fills the list for the category chosen just before.
  void List(int category) {
    browse->ChooseCategory(category);
    browse->LoadThumbnails();
  }
  QColor StripPixel(int x, int y) const { return browse->PaintedStrip().pixelColor(x, y); }

  QTemporaryDir root;
  std::unique_ptr<Twatermark_browse> browse;
};

TEST_F(ClipArtBrowser, ListsPicturesInOrderAndDropsWhatItCannotShow) {
  const QString folder = Category("Love");
  // b is written before A, so the expected list shows sorting by name and not by creation.
  WritePicture(folder + "b.png", 132, 66);
  WritePicture(folder + "A.png", 33, 66, Qt::blue);
  WriteText(folder + "notes.txt");
  WriteText(folder + "broken.png");
  WritePicture(folder + "c.iev", 20, 20);  // a type the dialog offers but the browser refuses
  List(2);
  ASSERT_EQ(browse->ComboBox1, QStringList({folder + "A.png", folder + "b.png"}));
  EXPECT_EQ(browse->SelectedClipArt, 0);
  EXPECT_EQ(browse->paintbox1->width(), 656);
  EXPECT_EQ(browse->ThumbnailStrip.Width, clipart::StripWidth(2));
  // 33 x 66 sits 16 pixels into cell 0; its middle half is blue on white.
  const QImage strip = browse->PaintedStrip();
  // The point is column 16, row 33 of the picture, inside the blue square. Column 2 on the next
  // line is in the transparent border, which must show the white background.
  EXPECT_EQ(strip.pixelColor(9 + 16 + 16, 4 + 33), QColor(Qt::blue));
  EXPECT_EQ(strip.pixelColor(9 + 16 + 2, 4 + 33), QColor(Qt::white));
  // 132 x 66 lands 66 x 33 at 16 below the cell top.
  EXPECT_EQ(strip.pixelColor(82 + 33, 4 + 16 + 16), QColor(Qt::red));
  // Row 10 of the cell is above the picture, which starts at row 16, so the strip's background
  // shows.
  EXPECT_EQ(strip.pixelColor(82 + 33, 4 + 10), QColor(Qt::white));
  // The button of the open category is disabled while the others stay usable.
  EXPECT_FALSE(browse->CategoryButton[2]->isEnabled());
  EXPECT_TRUE(browse->CategoryButton[0]->isEnabled());
}

TEST_F(ClipArtBrowser, SelectionFrameFollowsTheClickedCell) {
  const QString folder = Category("Icon");
  for (const char* n : {"1.png", "2.png", "3.png"}) WritePicture(folder + n, 66, 66, Qt::green);
  List(4);
  // One pixel inside the cell's left edge the picture is transparent, since its square starts at
  // 16. A colour other than white there can come only from the selection frame.
  const QColor frameAtFirst = StripPixel(9 + 1, 4 + 33);
  EXPECT_NE(frameAtFirst, QColor(Qt::white));
  EXPECT_EQ(StripPixel(155 + 1, 4 + 33), QColor(Qt::white));
  // 150 is in the gap between cell 1, which ends at 147, and cell 2, which starts at 155. The
  // click counts for the cell on the right.
  browse->SelectAt(150);
  EXPECT_EQ(browse->SelectedClipArt, 2);
  EXPECT_EQ(StripPixel(155 + 1, 4 + 33), frameAtFirst);
  EXPECT_EQ(StripPixel(9 + 1, 4 + 33), QColor(Qt::white));
  // A click outside the cells keeps the earlier selection and does not clear it.
  browse->SelectAt(300);  // right of the last cell
  EXPECT_EQ(browse->SelectedClipArt, 2);
}

TEST_F(ClipArtBrowser, EmptyOrMissingCategoryHasNoSelectionAndOkKeepsTheChoice) {
  List(6);  // Digital: missing folder
  EXPECT_EQ(browse->SelectedClipArt, -1);
  const QString folder = Category("Cute");
  WriteText(folder + "only.txt");  // everything refused: nothing selected either
  List(7);
  EXPECT_TRUE(browse->ComboBox1.isEmpty());
  EXPECT_EQ(browse->SelectedClipArt, -1);
  // With the selection at -1 there is no path to take, so the session's value must survive.
  browse->ChooseSelected();
  EXPECT_EQ(Session().ChosenClipArtFile, "unchanged");
}

TEST_F(ClipArtBrowser, OkChoosesTheSelectedPathAndCancelDoesNot) {
  const QString folder = Category("Protection");
  WritePicture(folder + "01.png", 40, 40);
  WritePicture(folder + "02.png", 40, 40);
  List(0);
  browse->SelectAt(80);
  // The selection outlives the cancel, so the same object can then confirm 02.png and show that
  // only confirming writes to the session.
  browse->reject();
  EXPECT_EQ(Session().ChosenClipArtFile, "unchanged");
  browse->ChooseSelected();
  EXPECT_EQ(Session().ChosenClipArtFile, folder + "02.png");
}

TEST_F(ClipArtBrowser, AddingCopiesOnlyLoadablePicturesUnderTheNextNumber) {
  QTemporaryDir outside;
  const QString logo = outside.filePath("logo.png");
  WritePicture(logo, 50, 50);
  ASSERT_FALSE(QDir(root.path() + "/Example/User").exists());
  EXPECT_TRUE(browse->AddUserPicture(logo));  // the user folder is created first
  const QString user = root.path() + "/Example/User/";
  EXPECT_TRUE(QFile::exists(user + "01.png"));
  // Placing 03 by hand leaves a gap at 02, so the next number cannot be simply the count plus one.
  WritePicture(user + "03.png", 10, 10);
  EXPECT_TRUE(browse->AddUserPicture(logo));  // 2 listed: 03 exists, so 04
  EXPECT_TRUE(QFile::exists(user + "04.png"));
  // The three are 01, the hand-placed 03 and 04, so adding also reads the folder again.
  EXPECT_EQ(browse->ComboBox1.size(), 3);

  const QString fake = outside.filePath("fake.png");
  WriteText(fake);
  const QString notes = outside.filePath("notes.txt");
  WriteText(notes);
  const QString refusedType = outside.filePath("pic.iev");
  WritePicture(refusedType, 10, 10);
  // Each file fails for a different reason: a picture extension over text, a text file, and a
  // valid picture with a refused extension.
  for (const QString& bad : {fake, notes, refusedType}) EXPECT_FALSE(browse->AddUserPicture(bad)) << bad.toStdString();
  // The count is still three, so a refused file leaves no copy behind.
  EXPECT_EQ(QDir(user).entryList(QDir::Files).size(), 3);
}

// "Browse..." selects the picture it added, wherever it falls in the list,
// and OK then chooses it.
TEST_F(ClipArtBrowser, BrowseSelectsTheAddedPictureForOk) {
  // One starting state of the user folder, with the name the added copy must get and its place in
  // the sorted list.
  struct AddCase {
    std::vector<const char*> present;
    const char* added;
    int index;
  };
  const AddCase cases[] = {
      {{}, "01.png", 0},
      {{"01.png", "02.png"}, "03.png", 2},
      {{"03.png", "zz.png"}, "04.png", 1},  // 2 listed, 03 taken: between the two
  };
  QTemporaryDir outside;
  const QString logo = outside.filePath("logo.png");
  WritePicture(logo, 50, 50, Qt::blue);
  // Replaces the file dialog with a fixed answer, so the click does not wait for a user.
  browse->AskPictureFile = [&](QWidget*) { return logo; };
  const QString user = root.path() + "/Example/User/";
  for (const AddCase& c : cases) {
    // The folder is emptied and made again because files left by the previous case would change
    // both the number and the index.
    QDir(user).removeRecursively();
    Category("User");
    for (const char* name : c.present) WritePicture(user + name, 20, 20);
    // Starts from another category, so the click itself has to bring up the user's pictures.
    List(0);
    Session().ChosenClipArtFile = "unchanged";
    emit browse->browse_button->OnClick(browse->browse_button);
    ASSERT_TRUE(QFile::exists(user + c.added)) << c.added;
    EXPECT_EQ(browse->SelectedClipArt, c.index) << c.added;
    emit browse->ok_BUTTON->OnClick(browse->ok_BUTTON);
    EXPECT_EQ(Session().ChosenClipArtFile, user + c.added) << c.added;
  }
}

TEST_F(ClipArtBrowser, DeleteAsksAndRemovesTheFileChosenBeforeTheQuestion) {
  const QString folder = Category("Life");
  WritePicture(folder + "01.png", 30, 30);
  WritePicture(folder + "02.png", 30, 30);
  List(8);
  browse->SelectAt(80);
  os::MessageBoxRecorder boxes;
  // The answers are used in order: the first question is refused and the second accepted.
  boxes.Answers = {os::MessageAnswer::No, os::MessageAnswer::Yes};
  browse->DeleteSelected();
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].caption, "Tips");
  EXPECT_EQ(boxes.Shown[0].text, "Are you sure delete the image watermark?");
  EXPECT_TRUE(QFile::exists(folder + "02.png"));
  // No new click is needed, because the refused question left 02.png selected.
  browse->DeleteSelected();
  EXPECT_FALSE(QFile::exists(folder + "02.png"));
  EXPECT_TRUE(QFile::exists(folder + "01.png"));
  EXPECT_EQ(browse->ComboBox1, QStringList({folder + "01.png"}));
}

TEST_F(ClipArtBrowser, SelectedGifIsAnimatedInItsCell) {
  const QString folder = Category("Animated");
  // Two full frames: red then blue.
  const bool written = fixtures::WriteGif(folder + "01.gif", 8, 8, {0xff0000, 0x0000ff},
                                          {fixtures::SolidGifFrame(0, 0, 8, 8, 0), fixtures::SolidGifFrame(0, 0, 8, 8, 1)});
  ASSERT_TRUE(written);
  WritePicture(folder + "02.png", 8, 8);
  List(9);
  ASSERT_TRUE(browse->Timer_gif.isActive());
  EXPECT_EQ(browse->Timer_gif.interval(), 100);
  // The first tick paints frame 0, the second frame 1, and the third wraps round to frame 0.
  browse->AnimateGif();
  EXPECT_EQ(StripPixel(9 + 33, 4 + 33), QColor(Qt::red));
  browse->AnimateGif();
  EXPECT_EQ(StripPixel(9 + 33, 4 + 33), QColor(Qt::blue));
  browse->AnimateGif();
  EXPECT_EQ(StripPixel(9 + 33, 4 + 33), QColor(Qt::red));
  browse->SelectAt(80);  // a still picture stops the animation
  EXPECT_FALSE(browse->Timer_gif.isActive());
  // Selecting the GIF again must restart the timer, and the spy confirms that it really fires in
  // the event loop, not just that it is marked active.
  QSignalSpy spy(&browse->Timer_gif, &QTimer::timeout);
  browse->SelectAt(10);
  EXPECT_TRUE(testing_wait::RunEventsUntil([&] { return spy.count() > 0; }, 2000));
}

TEST_F(ClipArtBrowser, OpensOnProtectionWithThumbnailsLoadedByItsTimer) {
  const QString folder = Category("Protection");
  WritePicture(folder + "01.png", 30, 30);
  browse->show();
  EXPECT_FALSE(browse->CategoryButton[0]->isEnabled());
  // Showing the dialog selects the category at once, but the thumbnails arrive on a later timer
  // event, so the test has to run the event loop.
  EXPECT_TRUE(testing_wait::RunEventsUntil([&] { return browse->ThumbnailsLoaded; }, 2000));
  EXPECT_EQ(browse->ComboBox1.size(), 1);
  browse->reject();
  EXPECT_FALSE(browse->Timer1.isActive());
}

}  // namespace
