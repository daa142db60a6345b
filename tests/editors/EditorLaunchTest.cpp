// The main window's text-watermark button opens the editor modally with the
// main window hidden, and does nothing once the program is closing.

#include "tests/editors/EditorTestSupport.h"
#include "tests/support/LockProbe.h"

namespace {

using editor_test::TextEditorFixture;

class EditorLaunchTest : public TextEditorFixture {
 protected:
  // 25 frames at 25 per second make a clip of one second, which is the 1000000 microseconds
  // expected as the preview duration.
  editor_test::ClipFacts Facts() const override { return {320, 240, 25}; }
  // The flag is in the shared session, so it is cleared even when a test fails, before the windows
  // are torn down.
  void TearDown() override {
    Session().AppClosing = false;
    TextEditorFixture::TearDown();
  }
};

TEST_F(EditorLaunchTest, TextButtonShowsTheEditorWithTheMainWindowHidden) {
  ASSERT_TRUE(app_test::showAndWaitExposed(*form));
  bool editorShown = false;
  bool mainHidden = false;
  // Queued before the click because the click does not return while the modal editor is open. The
  // callback runs inside that modal loop, and its close() lets the click return.
  QTimer::singleShot(0, editor.get(), [&] {
    editorShown = editor->isVisible();
    mainHidden = !form->isVisible();
    editor->close();
  });
  form->ADD_TEXT_BUTTONClick();
  EXPECT_TRUE(editorShown);
  EXPECT_TRUE(mainHidden);
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(Session().PreviewDuration, 1000000);  // the editor activated on the selected file
}

TEST_F(EditorLaunchTest, TheEditorHoldsTheLayersWhileItIsOpen) {
  ASSERT_TRUE(app_test::showAndWaitExposed(*form));
  const auto lockFree = [] { return test_support::LockIsFree(Session().LayersLock); };
  // Starts as true so that a callback that never ran fails the test.
  bool freeWhileOpen = true;
  QTimer::singleShot(0, editor.get(), [&] {
    freeWhileOpen = lockFree();
    editor->close();
  });
  form->ADD_TEXT_BUTTONClick();
  EXPECT_FALSE(freeWhileOpen);
  EXPECT_TRUE(lockFree());
}

TEST_F(EditorLaunchTest, NothingOpensWhileTheProgramCloses) {
  ASSERT_TRUE(app_test::showAndWaitExposed(*form));
  Session().AppClosing = true;
  // No close is queued here: if the editor did open, the call would block.
  form->ADD_TEXT_BUTTONClick();
  EXPECT_FALSE(editor->isVisible());
  EXPECT_TRUE(form->isVisible());
}

TEST_F(EditorLaunchTest, LaunchButtonsSitWhereTheMainWindowPlacesThem) {
  EXPECT_EQ(form->ADD_TEXT_BUTTON->geometry(), QRect(449, 425, 87, 33));
  EXPECT_EQ(form->ADD_IMAGE_BUTTON->geometry(), QRect(545, 425, 87, 33));
  EXPECT_EQ(form->ADD_SIGN_BUTTON->geometry(), QRect(641, 425, 87, 33));
  // The fixture puts the file straight into the session, and the button is still disabled, so the
  // other tests call the click handler directly.
  EXPECT_FALSE(form->ADD_TEXT_BUTTON->isEnabled());
}

}  // namespace
