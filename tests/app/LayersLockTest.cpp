// The encoder's and the player's hooks use the layers only while holding the
// session's LayersLock, so the main thread can change them in between.

#include <gtest/gtest.h>

#include <QImage>

#include <functional>

#include "app/MainForm.h"
#include "app/Windows.h"
#include "compose/Session.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/LockProbe.h"

namespace {

bool LockIsFree() { return test_support::LockIsFree(Session().LayersLock); }

// Notes, each time the hook asks it anything, whether the lock was free.
class ProbeLayer : public TLayer {
 public:
  explicit ProbeLayer(int& freeCalls, int& calls) : freeCalls_(freeCalls), calls_(calls) {}
  void Draw(TFrameBitmap&, bool, int64_t) override { Note(); }
  TRect DrawnBounds(int64_t, int W, int H) override {
    Note();
    return {0, 0, W, H};
  }
  bool DrawsAlike(int64_t, int64_t) override {
    Note();
    return true;
  }

 private:
  void Note() {
    ++calls_;
    if (LockIsFree()) ++freeCalls_;
  }
  int& freeCalls_;
  int& calls_;
};

struct HookCase {
  const char* name;
  std::function<void(TForm1&)> run;
};

void PrintTo(const HookCase& c, std::ostream* os) { *os << c.name; }

class LayersLockTest : public ::testing::TestWithParam<HookCase> {
 protected:
  void TearDown() override { Session().LayerList.Clear(); }
  app_test::ProgramFolder folder_;
};

TEST_P(LayersLockTest, TheHookHoldsTheLockWhileItUsesALayer) {
  TForm1 form(folder_.path());
  ASSERT_TRUE(form.FormCreate());  // the encoder's hooks as the program installs them
  int freeCalls = 0, calls = 0;
  Session().LayerList.PushBack(new ProbeLayer(freeCalls, calls));
  GetParam().run(form);
  EXPECT_GT(calls, 0);
  EXPECT_EQ(freeCalls, 0);
  EXPECT_TRUE(LockIsFree());  // and lets it go again
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, LayersLockTest,
    ::testing::Values(
        HookCase{"output frame", [](TForm1& form) {
                   TFrameBitmap frame(16, 16, QImage::Format_RGB32);
                   form.FFEncoderVideoInputHook(media::THookInfo{0, &frame, 0});
                 }},
        HookCase{"output region", [](TForm1& form) { form.FFEncoder.OnVideoInputHookRegion(0, 0, 16, 16); }},
        HookCase{"output still", [](TForm1& form) { form.FFEncoder.OnVideoInputHookStill(0, 0, 40000); }},
        HookCase{"player frame", [](TForm1& form) {
                   QImage frame(16, 16, QImage::Format_RGB32);
                   bool update = false;
                   form.FFPlayerVideoHook(frame, 0, update);
                 }}),
    [](const ::testing::TestParamInfo<HookCase>& info) {
      std::string name = info.param.name;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

}  // namespace
