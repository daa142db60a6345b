/*
 * Creates main windows over a temporary program folder and checks what they do to the shared
 * session, from creation through scrolling and closing to destruction. Session() outlives each
 * window, so tests either put stale values in it before creation or fill its lists after
 * FormCreate, which leaves them empty. Scrolling is tested on a shown window, with wheel events
 * sent to its native window handle and paints counted by an event filter. No event loop runs
 * between an action and its check there, so a counted paint happened during the action itself.
 */
#include "app/MainForm.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "app/FileListView.h"
#include "compose/Session.h"
#include "tests/app/AppTestSupport.h"

namespace {

// Counts the paints of a widget as they happen.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  int count = 0;

 protected:
  // Returning false lets the event go on to the widget, so counting doesn't stop the painting.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
};

// The list lets go of a layer through Release, which deletes the object. The counter is a
// reference and must outlive the form that releases the layers.
class CountingLayer : public TLayer {
 public:
  explicit CountingLayer(int& released) : released_(released) {}
  void Release() override {
    ++released_;
    delete this;
  }

 private:
  int& released_;
};

class MainFormTest : public ::testing::Test {
 protected:
  app_test::ProgramFolder folder;
};

TEST_F(MainFormTest, CreationLoadsTheLibrariesAndStartsWithEmptyLists) {
  Session().SelectedFileIndex = 7;
  Session().SelectedLayerIndex = 3;
  Session().AppClosing = true;
  TForm1 form(folder.path());
  ASSERT_TRUE(form.FormCreate());
  EXPECT_TRUE(Session().FileList.empty());
  EXPECT_TRUE(Session().LayerList.empty());
  EXPECT_EQ(Session().SelectedFileIndex, -1);
  EXPECT_EQ(Session().SelectedLayerIndex, -1);
  EXPECT_FALSE(Session().AppClosing);
  EXPECT_TRUE(Session().FirstShow);
  EXPECT_EQ(form.windowTitle(), "Quindle Watermark Velmor");
  EXPECT_EQ(form.size(), QSize(837, 520));
}

struct SnapCase {
  const char* setup;  // nullptr: no Setup.ini
  bool jpeg;
};

TEST_F(MainFormTest, SnapshotFormatIsJpegOnlyForTheExactWord) {
  // Section and key match in any case and with spaces around the equals sign, but the value must
  // be exactly JPEG. A missing file means JPEG, while an empty value means BMP.
  const SnapCase cases[] = {
      {nullptr, true}, {"[Setup]\nSnap=JPEG\n", true}, {"[setup]\nsnap = JPEG\n", true},
      {"[Setup]\nSnap=jpeg\n", false}, {"[Setup]\nSnap=BMP\n", false}, {"[Setup]\nSnap=\n", false},
  };
  for (const SnapCase& c : cases) {
    // A new folder for each case keeps one case's Setup.ini from reaching the next.
    app_test::ProgramFolder f;
    if (c.setup) f.writeSetup(c.setup);
    TForm1 form(f.path());
    ASSERT_TRUE(form.FormCreate());
    EXPECT_EQ(form.Jpeg1->isChecked(), c.jpeg) << (c.setup ? c.setup : "no file");
    EXPECT_EQ(form.Bmp1->isChecked(), !c.jpeg) << (c.setup ? c.setup : "no file");
  }
}

class MainFormScrollTest : public MainFormTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(form.FormCreate());
    ASSERT_TRUE(app_test::showAndWaitExposed(form));
    // Has to follow FormCreate, which leaves the list empty. At 81 pixels a row, 25 entries make
    // 2025 pixels, so positions 300 and 500 are well within range.
    Session().FileList.resize(25);  // a list long enough to scroll
    form.FileListView->UpdateScrollRange();
    bar()->setValue(300);
  }
  QScrollBar* bar() const { return form.ScrollBox1->verticalScrollBar(); }
  void wheel(int delta, QPoint at) {
    QWheelEvent e(at, form.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // Sent to the window handle rather than to a widget, so Qt picks the receiver from the
    // position, as it does for real wheel input.
    QCoreApplication::sendEvent(form.windowHandle(), &e);
  }

  // Built from the base fixture's folder, which is constructed before the form and destroyed after
  // it.
  TForm1 form{folder.path()};
};

struct WheelCase {
  int delta;
  QPoint at;
  int position;
};

TEST_F(MainFormScrollTest, EachWheelMessageMovesTheListThirtyPixelsAndRepaintsIt) {
  // Positions carry over from case to case, starting at 300, so the order matters. A delta of 0
  // moves nothing but must still repaint.
  const WheelCase cases[] = {
      {-120, {200, 200}, 330},  // towards the user: later rows
      {120, {200, 200}, 300},
      {240, {600, 40}, 270},    // one step whatever the delta, anywhere on the window
      {-480, {425, 200}, 300},  // over the scroll bar itself: still one step
      {0, {200, 200}, 300},
  };
  PaintCounter paints(form.PaintBox1);
  for (const WheelCase& c : cases) {
    const int before = paints.count;
    wheel(c.delta, c.at);
    EXPECT_EQ(bar()->value(), c.position) << "delta " << c.delta;
    EXPECT_GT(paints.count, before) << "delta " << c.delta;
  }
}

TEST_F(MainFormScrollTest, MovingTheScrollBarRepaintsTheListAtOnce) {
  PaintCounter paints(form.PaintBox1);
  bar()->setValue(500);
  EXPECT_GE(paints.count, 1);
}

TEST_F(MainFormTest, ClosingSetsAppClosing) {
  TForm1 form(folder.path());
  ASSERT_TRUE(form.FormCreate());
  ASSERT_TRUE(app_test::showAndWaitExposed(form));
  EXPECT_TRUE(form.close());
  EXPECT_TRUE(Session().AppClosing);
}

TEST_F(MainFormTest, DestructionReleasesEveryLayerAndFile) {
  // Declared outside the block because the form's destructor, at the block's end, still counts
  // into it.
  int released = 0;
  {
    TForm1 form(folder.path());
    ASSERT_TRUE(form.FormCreate());
    for (int i = 0; i < 3; ++i) Session().LayerList.PushBack(new CountingLayer(released));
    Session().FileList.resize(2);
  }
  // Three layers give exactly three releases, so none is left out or released twice.
  EXPECT_EQ(released, 3);
  EXPECT_TRUE(Session().LayerList.empty());
  EXPECT_TRUE(Session().FileList.empty());
}

TEST_F(MainFormTest, AnotherCopyRestoresTheMinimisedWindow) {
  TForm1 form(folder.path());
  ASSERT_TRUE(form.FormCreate());
  form.showMinimized();
  ASSERT_TRUE(form.isMinimized());
  form.ActivateRunningInstance();
  EXPECT_FALSE(form.isMinimized());
  EXPECT_TRUE(form.isVisible());
}

}  // namespace
