// The main window's destruction while a conversion runs: the encoder stops
// and its frame hook is out of every layer before the layers are released.

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "compose/Session.h"
#include "app/MainForm.h"
#include "tests/app/AppTestSupport.h"
#include "tests/platform/media/support/ClipGenerator.h"
#include "tests/support/ThreadStates.h"

namespace {

// A layer that notes when it is released while the hook is drawing it.
class WatchedLayer : public TLayer {
 public:
  WatchedLayer(std::atomic<bool>& drawing, std::atomic<bool>& releasedWhileDrawing, bool& released)
      : drawing_(drawing), releasedWhileDrawing_(releasedWhileDrawing), released_(released) {}
  void Draw(TFrameBitmap&, bool, int64_t) override {
    drawing_ = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    drawing_ = false;
  }
  void Release() override {
    if (drawing_) releasedWhileDrawing_ = true;
    released_ = true;
    delete this;
  }

 private:
  std::atomic<bool>& drawing_;
  std::atomic<bool>& releasedWhileDrawing_;
  bool& released_;
};

TEST(MainFormWorkersTest, DestructionStopsTheEncoderBeforeReleasingLayers) {
  app_test::ProgramFolder folder;
  QTemporaryDir work;
  clips::ClipRecipe recipe;
  recipe.FrameCount = 250;
  const std::string source = work.filePath(QStringLiteral("source.mkv")).toStdString();
  ASSERT_EQ(clips::WriteClip(source, recipe), "");

  std::atomic<bool> drawing{false}, releasedWhileDrawing{false};
  std::atomic<int> hookCalls{0};
  std::atomic<pid_t> hookThread{0};
  bool released = false;
  {
    TForm1 form(folder.path());
    ASSERT_TRUE(form.FormCreate());
    Session().LayerList.PushBack(new WatchedLayer(drawing, releasedWhileDrawing, released));
    form.FFEncoder.OnVideoInputHook = [&](const media::THookInfo& info) {
      hookThread = testing_threads::CurrentThread();
      ++hookCalls;
      for (size_t i = Session().LayerList.size(); i-- > 0;) Session().LayerList[i]->Draw(*info.Bitmap, true, info.FrameTime);
    };
    const int index = form.FFEncoder.AddTask({QString::fromStdString(source), QString()});
    ASSERT_EQ(index, 0) << form.FFEncoder.LastError().toStdString();
    media::TOutputOptions out;
    out.FileName = work.filePath(QStringLiteral("out.avi"));
    out.Options = QStringLiteral(" -b:v 1200k -b:a 128k -ac 2 -c:a libmp3lame -c:v mpeg4");
    out.VideoInputHook = true;
    ASSERT_EQ(form.FFEncoder.SetOutput(index, out), 0) << form.FFEncoder.LastError().toStdString();
    ASSERT_TRUE(form.FFEncoder.StartTask());
    ASSERT_TRUE(app_test::waitFor([&] { return hookCalls > 3; }, 30000));
  }
  EXPECT_TRUE(released);
  EXPECT_FALSE(releasedWhileDrawing);
  EXPECT_LT(hookCalls, 250);  // the run was cut short, not waited out
  // The thread that ran the hook has ended, so no call can follow.
  const QString task = QStringLiteral("/proc/self/task/%1").arg(hookThread.load());
  EXPECT_TRUE(app_test::waitFor([&] { return !QDir(task).exists(); }, 5000)) << task.toStdString();
}

}  // namespace
