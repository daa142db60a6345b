// The painted list, the mouse on it, removing and clearing, and the controls
// each change enables.

#include <QScrollBar>
#include <gtest/gtest.h>

#include "platform/ui/ZarvButton.h"
#include "tests/app/FileListTestSupport.h"

namespace {

// Coordinates in these tests rest on rows 81 pixels high in a view 408 pixels high: while the list
// is unscrolled, row i covers y from i * 81 to i * 81 + 80.
class FileListViewTest : public app_test::FileListFixture {
 protected:
  void SetUp() override {
    FileListFixture::SetUp();
    ASSERT_TRUE(app_test::showAndWaitExposed(form));
  }
  // Entries made by hand, each thumbnail one plain colour.
  void Fill(int count) {
    Session().FileList.clear();
    for (int i = 0; i < count; ++i) {
      TList_item item;
      item.FullPath = QStringLiteral("/v/clip%1.mp4").arg(i);
      item.DisplayPath = item.FullPath;
      item.Thumbnail = QImage(78, 58, QImage::Format_RGB888);
      // Hues step by 40 degrees, so entries 0 to 8 differ and entry 9 repeats entry 0. A colour
      // identifies a row only in lists of up to nine entries.
      item.Thumbnail.fill(QColor::fromHsv(i * 40 % 360, 255, 255));
      Session().FileList.push_back(item);
    }
    // The last entry becomes the selected one; a count of 0 gives -1, which stands for no
    // selection. The index and the Marked flags are separate state, so both have to be set.
    Session().SelectedFileIndex = count - 1;
    MarkOnly(Session().FileList, Session().SelectedFileIndex);
    // The entries went straight into the shared session, so the scroll range is recomputed here,
    // once the list has its final length.
    form.FileListView->UpdateScrollRange();
  }
  // One pixel stands for the whole thumbnail because Fill paints it in a single colour.
  QColor ThumbColour(int i) const { return Session().FileList[size_t(i)].Thumbnail.pixelColor(0, 0); }
  // Leaves room for small rounding differences in painting. Neighbouring rows of Fill differ by at
  // least 85 in some channel, so a tolerance of 3 can't confuse them.
  static bool Near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
  }
  // Stand-ins for the controls other parts of the window place.
  void PlaceOtherControls() {
    // The loop goes over the addresses of the form's pointers so that it can assign them. The form
    // is the parent: it deletes the controls, and isVisibleTo(&form) needs it as their ancestor.
    // Tests that apply list controls call this first.
    for (TZarvButton** b : {&form.Play_Button, &form.Pause_Button, &form.Stop_Button, &form.EFFECT_BUTTON,
                            &form.ADD_TEXT_BUTTON, &form.ADD_IMAGE_BUTTON, &form.ADD_SIGN_BUTTON, &form.RUN_Button})
      *b = new TZarvButton(&form);
    form.Display = new QWidget(&form);
    for (QAction** a : {&form.AddText1, &form.AddImage1, &form.AddShape1, &form.StartWatermarking1})
      *a = new QAction(&form);
  }
  // Calls the handler directly, so no mouse event has to travel through the window.
  void Press(int x, int y) { form.FileListView->PaintBox1MouseDown(QPoint(x, y)); }
};

TEST_F(FileListViewTest, RowsShowTheirThumbnailsFromTheScrollOffset) {
  Fill(8);
  const QImage top = form.FileListView->RenderList();
  // The 408 pixels hold five whole rows (405 pixels) and the top 3 pixels of a sixth, hence the
  // five rows checked next.
  ASSERT_EQ(top.size(), QSize(435, 408));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Near(top.pixelColor(50, i * 81 + 40), ThumbColour(i))) << i;

  form.ScrollBox1->verticalScrollBar()->setValue(100);  // row 1 starts 19 pixels above the top
  const QImage scrolled = form.FileListView->RenderList();
  // With the offset at 100, y 20 is list position 120, which is 39 pixels into row 1. Row 2 starts
  // at 162 - 100 = 62, so its middle is near y 102.
  EXPECT_TRUE(Near(scrolled.pixelColor(50, 20), ThumbColour(1)));
  EXPECT_TRUE(Near(scrolled.pixelColor(50, 81 - 19 + 40), ThumbColour(2)));
}

TEST_F(FileListViewTest, TheSelectedRowHasItsOwnPicture) {
  Fill(2);
  const QImage picture = form.FileListView->RenderList();
  // Same place in the two rows, outside thumbnail and text.
  EXPECT_NE(picture.pixelColor(250, 6), picture.pixelColor(250, 81 + 6));
  // Moving the selection from row 1 to row 0 must move the picture with it: row 0 now has to show
  // the pixel that row 1 showed before.
  Session().SelectedFileIndex = 0;
  MarkOnly(Session().FileList, 0);
  const QImage swapped = form.FileListView->RenderList();
  EXPECT_EQ(swapped.pixelColor(250, 6), picture.pixelColor(250, 81 + 6));
}

TEST_F(FileListViewTest, ScrollBarShowsFromSixEntries) {
  Fill(5);
  EXPECT_FALSE(form.ScrollBox1->isVisibleTo(&form));
  // Five rows need 405 pixels, less than the view, so the panel keeps the view's height. Six need
  // 486, which leaves 78 pixels to scroll.
  EXPECT_EQ(form.Panel_temp->height(), 408);
  Fill(6);
  EXPECT_TRUE(form.ScrollBox1->isVisibleTo(&form));
  EXPECT_EQ(form.Panel_temp->height(), 486);
  EXPECT_EQ(form.ScrollBox1->verticalScrollBar()->maximum(), 486 - 408);
}

TEST_F(FileListViewTest, PressingARowSelectsItAndBelowTheRowsChangesNothing) {
  Fill(3);
  Press(30, 81 + 5);
  EXPECT_EQ(Session().SelectedFileIndex, 1);
  EXPECT_EQ(Session().FileList[1].Marked, 1);
  EXPECT_EQ(Session().FileList[2].Marked, 0);
  EXPECT_TRUE(form.DELETE_Button->isEnabled());
  // y 245 would be row 3, one past the last of three entries, so the selection stays on row 1.
  Press(30, 3 * 81 + 2);
  EXPECT_EQ(Session().SelectedFileIndex, 1);
  form.ScrollBox1->verticalScrollBar()->setValue(0);
  // y 242 is the very last pixel of row 2 and must still count as that row.
  Press(30, 2 * 81 + 80);
  EXPECT_EQ(Session().SelectedFileIndex, 2);
}

TEST_F(FileListViewTest, TheMoreLinkIsFoundUnderTheMouse) {
  Fill(3);
  // The link lies in the lower right of a row. The misses are a point too far left, one too high
  // in the row, and one at the right place in a row that has no entry. The hit comes first, so the
  // next case also shows that the link state and cursor are reset.
  const struct {
    QPoint at;
    bool on;
  } cases[] = {{{360, 81 + 60}, true}, {{349, 81 + 60}, false}, {{360, 81 + 40}, false}, {{360, 3 * 81 + 60}, false}};
  for (const auto& c : cases) {
    form.FileListView->PaintBox1MouseMove(c.at);
    EXPECT_EQ(form.FileListView->OnLink(), c.on) << c.at.x() << "," << c.at.y();
    EXPECT_EQ(form.PaintBox1->cursor().shape(), c.on ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
}

TEST_F(FileListViewTest, RemovingTheLastEntrySelectsTheOneBeforeAndEmptyingDisablesTheControls) {
  PlaceOtherControls();
  Fill(3);
  // Puts the controls in their enabled state first, so the checks at the end show that removing
  // entries turned them off.
  form.ApplyListControls(AfterAddingEntries());
  form.DELETE_ButtonClick();  // the last one
  EXPECT_EQ(Session().SelectedFileIndex, 1);
  EXPECT_EQ(Session().FileList[1].Marked, 1);
  EXPECT_EQ(Session().FileList.back().FullPath, "/v/clip1.mp4");
  EXPECT_TRUE(form.DELETE_Button->isEnabled());
  Session().SelectedFileIndex = 0;
  MarkOnly(Session().FileList, 0);
  // Removing an entry that has one after it keeps the index: clip1 moves up to position 0 and
  // becomes the selected entry.
  form.DELETE_ButtonClick();
  EXPECT_EQ(Session().SelectedFileIndex, 0);
  EXPECT_EQ(Session().FileList[0].FullPath, "/v/clip1.mp4");
  form.DELETE_ButtonClick();
  EXPECT_TRUE(Session().FileList.empty());
  EXPECT_EQ(Session().SelectedFileIndex, -1);
  for (QAction* a : {form.Remove1, form.FileInformation1, form.Clear1, form.StartWatermarking1, form.AddText1,
                     form.AddImage1, form.AddShape1})
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  for (TZarvButton* b : {form.DELETE_Button, form.RUN_Button, form.EFFECT_BUTTON, form.ADD_TEXT_BUTTON,
                         form.ADD_IMAGE_BUTTON, form.ADD_SIGN_BUTTON, form.Stop_Button, form.Play_Button})
    EXPECT_FALSE(b->isEnabled());
  // Emptying the list also brings the player's controls back to rest: Play is shown in place of
  // Pause, and the display is hidden.
  EXPECT_TRUE(form.Play_Button->isVisibleTo(&form));
  EXPECT_FALSE(form.Pause_Button->isVisibleTo(&form));
  EXPECT_FALSE(form.Display->isVisibleTo(&form));
  form.DELETE_ButtonClick();  // nothing selected: nothing happens
  EXPECT_TRUE(Session().FileList.empty());
}

TEST_F(FileListViewTest, ClearingEmptiesTheListButLeavesPlayEnabled) {
  PlaceOtherControls();
  Fill(4);
  form.ApplyListControls(AfterAddingEntries());
  for (QAction* a : {form.Remove1, form.FileInformation1, form.Clear1, form.StartWatermarking1}) EXPECT_TRUE(a->isEnabled());
  form.Clear1Click();
  EXPECT_TRUE(Session().FileList.empty());
  EXPECT_EQ(Session().SelectedFileIndex, -1);
  EXPECT_FALSE(form.ScrollBox1->isVisibleTo(&form));
  // This is where clearing differs from removing the last entry, which disables Play as well.
  EXPECT_TRUE(form.Play_Button->isEnabled());
  for (QAction* a : {form.Remove1, form.FileInformation1, form.Clear1, form.StartWatermarking1, form.AddShape1})
    EXPECT_FALSE(a->isEnabled());
  EXPECT_FALSE(form.DELETE_Button->isEnabled());
  EXPECT_FALSE(form.RUN_Button->isEnabled());
}

TEST_F(FileListViewTest, AnAddingEnablesTheListsControls) {
  PlaceOtherControls();
  // Starts from the state of an emptied list, so that the enabled controls below can only come
  // from the adding.
  form.ApplyListControls(AfterRemovingLast());
  // Returns once the batch has ended, so the list and the controls can be checked straight away.
  AddFiles({app_test::ClipFolder::Get().Clip("enables.mp4")});
  ASSERT_EQ(Session().FileList.size(), 1u);
  for (QAction* a : {form.Remove1, form.FileInformation1, form.Clear1, form.StartWatermarking1, form.AddText1})
    EXPECT_TRUE(a->isEnabled());
  for (TZarvButton* b : {form.DELETE_Button, form.RUN_Button, form.EFFECT_BUTTON, form.Play_Button})
    EXPECT_TRUE(b->isEnabled());
  EXPECT_FALSE(form.Pause_Button->isVisibleTo(&form));
  EXPECT_FALSE(form.Stop_Button->isEnabled());
}

}  // namespace
