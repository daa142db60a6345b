// The per-frame effects: the order and wiring of the steps, the old-film
// overlay with known clips, the scratch lines and the one-pass lock.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "compose/Session.h"
#include "editors/EffectEngine.h"
#include "layers/FastFX_Oxbrel.h"
#include "platform/gfx/FastBMPOps.h"
#include "platform/media/AVLib.h"
#include "tests/platform/media/support/ClipGenerator.h"
#include "tests/support/ImageChecks.h"
#include "tests/support/TestPaths.h"

using test_images::NoisyFrame;

namespace {

QImage Flat(int w, int h, QRgb c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

void ResetParams() {
  // The list has to name every effect parameter: one left out would carry its value into the next
  // test.
  for (std::atomic<int32_t>* p : {&Session().EffectParams.Mirror, &Session().EffectParams.Flip, &Session().EffectParams.Lightness,
                                  &Session().EffectParams.Contrast, &Session().EffectParams.Saturation, &Session().EffectParams.Mosaic,
                                  &Session().EffectParams.Blur, &Session().EffectParams.Sharpen, &Session().EffectParams.Emboss,
                                  &Session().EffectParams.Noise, &Session().EffectParams.OldFilm})
    p->store(0);
}

// The result of one pixel routine on `frame`, as the reference.
QImage Expected(const QImage& frame, void (*step)(gfx::TFastBMP&, int32_t), int32_t amount) {
  // Runs the routine on a 24-bit copy and writes it back as RGB32, which leaves the frame passed
  // in unchanged.
  gfx::TFastBMP b(frame.width(), frame.height());
  gfx::CopyFromFrame(frame, 0, 0, b);
  step(b, amount);
  QImage out(frame.size(), QImage::Format_RGB32);
  gfx::CopyToFrame(b, out, 0, 0);
  return out;
}

// Returns the largest difference in red, green or blue and ignores alpha. Both images must have
// the same size, since the first one's dimensions index both.
int MaxChannelDifference(const QImage& a, const QImage& b) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q))});
    }
  return worst;
}

class EffectEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetParams(); }
  void TearDown() override { ResetParams(); }

  // A flat clip of `frames` pictures with luma `luma` (limited range).
  QString FlatClip(int luma, int frames = 10) {
    clips::ClipRecipe r;
    r.Width = 64;
    r.Height = 48;
    r.FrameCount = frames;
    r.WithAudio = false;
    // In limited range, 16 is black and 235 is white.
    r.SolidLuma = luma;
    r.Gop = 5;
    // The luma is part of the name, so clips of different brightness do not overwrite each other.
    const QString path = dir_.filePath(QStringLiteral("flat%1.avi").arg(luma));
    EXPECT_EQ(clips::WriteClip(path.toStdString(), r), "");
    return path;
  }
  QTemporaryDir dir_;
};

TEST_F(EffectEngineTest, AllValuesZeroLeaveTheFrameAsItWas) {
  TEffectEngine engine;
  const QImage original = NoisyFrame(97, 61, 3);
  QImage frame = original;
  engine.Apply(frame, nullptr);
  EXPECT_EQ(frame, original);
  QImage preview;
  // With nothing set, the preview must still be filled with a copy of the frame.
  engine.Apply(frame, &preview);
  EXPECT_EQ(preview, original);
}

TEST_F(EffectEngineTest, MirrorAndFlipTurnTheFrameHalfRound) {
  TEffectEngine engine;
  const QImage original = NoisyFrame(97, 61, 4);
  QImage frame = original;
  Session().EffectParams.Mirror = 1;
  Session().EffectParams.Flip = 1;
  engine.Apply(frame, nullptr);
  QTransform half;
  // A mirror and a flip together equal a rotation by 180 degrees, which checks both without using
  // the pixel routines.
  half.rotate(180);
  EXPECT_EQ(frame, original.transformed(half));
}

TEST_F(EffectEngineTest, PreviewTakesTheResultAndTheFrameKeepsItsPixels) {
  TEffectEngine engine;
  const QImage original = NoisyFrame(40, 30, 5);
  QImage frame = original;
  // -255 becomes 0 at the routine, which removes all colour, so the three channels of each preview
  // pixel must be equal.
  Session().EffectParams.Saturation = -255;
  QImage preview;
  engine.Apply(frame, &preview);
  EXPECT_EQ(frame, original);
  ASSERT_EQ(preview.size(), original.size());
  for (int y = 0; y < preview.height(); ++y)
    for (int x = 0; x < preview.width(); ++x) {
      const QRgb p = preview.pixel(x, y);
      ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y;
    }
}

TEST_F(EffectEngineTest, EachValueRunsItsRoutineWithItsAmount) {
  // Value is what the session holds and Amount what the routine must receive. They differ for
  // saturation, where -200 becomes 55, and for emboss, which has no strength: any value other than
  // zero turns it on.
  struct Case {
    std::atomic<int32_t>* Param;
    int32_t Value;
    void (*Step)(gfx::TFastBMP&, int32_t);
    int32_t Amount;
  };
  const Case cases[] = {
      {&Session().EffectParams.Lightness, -90, layers::Lightness, -90},
      {&Session().EffectParams.Contrast, 120, layers::Contrast, 120},
      {&Session().EffectParams.Saturation, -200, layers::Saturation, 55},
      {&Session().EffectParams.Mosaic, 7, [](gfx::TFastBMP& b, int32_t a) { layers::Mosaic(b, a, a); }, 7},
      {&Session().EffectParams.Sharpen, 2, layers::Sharpen, 2},
      {&Session().EffectParams.Emboss, 4, [](gfx::TFastBMP& b, int32_t) { layers::Emboss(b); }, 0},
  };
  const QImage original = NoisyFrame(50, 40, 6);
  for (const Case& c : cases) {
    // Cleared on each round, because the previous case's parameter would otherwise run as well.
    ResetParams();
    c.Param->store(c.Value);
    TEffectEngine engine;
    QImage frame = original;
    engine.Apply(frame, nullptr);
    EXPECT_EQ(frame, Expected(original, c.Step, c.Amount)) << "value " << c.Value;
  }
}

TEST_F(EffectEngineTest, OldFilmOverAWhiteClipOnlyDesaturatesByItsLevel) {
  ASSERT_TRUE(media::LoadAVLib(testing_paths::DataDir()));
  const QString white = FlatClip(235);
  const QImage original = NoisyFrame(64, 48, 7);
  // The saturation is 255 - 25 x level: 5 for level 10 and 230 for level 1. Multiplying by white
  // changes nothing, so the desaturation alone should remain.
  for (auto [level, saturation] : {std::pair{10, 5}, std::pair{1, 230}}) {
    TEffectEngine engine;
    ASSERT_TRUE(engine.OpenClip(white));
    Session().EffectParams.OldFilm = level;
    QImage frame = original;
    engine.Apply(frame, nullptr);
    EXPECT_LE(MaxChannelDifference(frame, Expected(original, layers::Saturation, saturation)), 2) << level;
    // Makes sure the pass did something, since an untouched frame could otherwise slip through at
    // a weak level.
    EXPECT_GT(MaxChannelDifference(frame, original), 10) << level;
  }
}

TEST_F(EffectEngineTest, OldFilmOverABlackClipBlackensTheFrame) {
  ASSERT_TRUE(media::LoadAVLib(testing_paths::DataDir()));
  TEffectEngine engine;
  // Multiplying by black gives black whatever the frame holds, and the later desaturation cannot
  // bring it back.
  ASSERT_TRUE(engine.OpenClip(FlatClip(16)));
  Session().EffectParams.OldFilm = 4;
  QImage frame = NoisyFrame(64, 48, 8);
  engine.Apply(frame, nullptr);
  EXPECT_LE(MaxChannelDifference(frame, Flat(64, 48, 0xff000000)), 1);
}

TEST_F(EffectEngineTest, OldFilmWithoutAClipStillDrawsLinesAndDesaturates) {
  TEffectEngine engine;
  Session().EffectParams.OldFilm = 10;
  // The arguments used here are the column, the frames left to live and the movement per frame, so
  // this line stays in column 3.
  engine.AddLine(new TOLDLine(3, 50, 0.0, 0));
  QImage frame = Flat(20, 400, qRgb(200, 100, 50));
  engine.Apply(frame, nullptr);
  int dark = 0;
  // The grey made from this background is far brighter than 20, so only pixels of the line are
  // counted.
  for (int y = 0; y < frame.height(); ++y) dark += qRed(frame.pixel(3, y)) < 20;
  EXPECT_GT(dark, 100);  // most of the column, broken up in places
  EXPECT_LT(dark, 400);
  // Column 10 is away from the line and must show the desaturation alone, at 255 - 10 x 25 = 5.
  EXPECT_EQ(frame.pixel(10, 10), Expected(Flat(20, 400, qRgb(200, 100, 50)), layers::Saturation, 5).pixel(10, 10));
}

TEST_F(EffectEngineTest, ScratchLinesAreBrokenUpByteByByteAtTheRateOfTheRandomCopies) {
  // 64 pixels a row: 192 bytes, no padding; as many random byte copies as
  // pixels restore each byte with the chance 1 - (1 - 1 / (192 h))^(64 h).
  const int w = 64, h = 4000;
  // For this size there are 768000 bytes and 256000 copies, so about 1 - e^(-1/3), or 28 percent,
  // of the bytes are restored. log1p and exp keep the precision that raising a number so close to
  // 1 to a large power would lose.
  const double hit = 1.0 - std::exp(double(w) * h * std::log1p(-1.0 / (3.0 * w * h)));
  TEffectEngine engine;
  Session().EffectParams.OldFilm = 1;  // saturation 230 keeps black and white bytes apart
  engine.AddLine(new TOLDLine(3, 50, 0.0, 0));
  QImage frame = Flat(w, h, qRgb(255, 255, 255));
  engine.Apply(frame, nullptr);
  int restored = 0;
  for (int y = 0; y < h; ++y) {
    const QRgb p = frame.pixel(3, y);
    // Each colour byte is counted by itself, because a copy restores a single byte and not a whole
    // pixel. That gives 3 x 4000 = 12000 samples, and a tolerance of about 0.02.
    restored += (qRed(p) > 128) + (qGreen(p) > 128) + (qBlue(p) > 128);
  }
  // Five standard deviations of the count.
  EXPECT_NEAR(restored / (3.0 * h), hit, 5 * std::sqrt(hit * (1 - hit) / (3.0 * h)));
}

TEST_F(EffectEngineTest, ScratchLinesMoveAndAreReplacedWhenUsedUp) {
  TEffectEngine engine;
  Session().EffectParams.OldFilm = 1;
  // This line lives for two frames and moves one column left per frame. The next one has 50 frames
  // left and moves 0.8 to the right.
  engine.AddLine(new TOLDLine(10, 2, -1.0, 0));
  engine.AddLine(new TOLDLine(30, 50, 0.8, 0));
  // A line is drawn before it moves, so the first pass shows it at 10 and the second at 9.
  const int columnsSeen[2] = {10, 9};
  for (int pass = 0; pass < 2; ++pass) {
    QImage frame = Flat(40, 300, 0xffffffff);
    engine.Apply(frame, nullptr);
    int dark = 0;
    for (int y = 0; y < frame.height(); ++y) dark += qRed(frame.pixel(columnsSeen[pass], y)) < 128;
    EXPECT_GT(dark, 100) << "pass " << pass;
  }
  const std::vector<TOLDLine> lines = engine.Lines();
  ASSERT_EQ(lines.size(), 2u);
  // 30 + 2 x 0.8 = 31.6. The used-up line was removed from in front of it, which is why it is now
  // first.
  EXPECT_DOUBLE_EQ(lines[0].X, 31.6);  // the long line keeps its place, moved twice
  EXPECT_EQ(lines[0].FramesLeft, 48);
  EXPECT_GE(lines[1].FramesLeft, 10);  // the replacement, appended
  EXPECT_LE(lines[1].FramesLeft, 99);
  EXPECT_GE(lines[1].X, 0);
  EXPECT_LT(lines[1].X, 40);
}

TEST_F(EffectEngineTest, LinesDriftedOffTheFrameDrawNothing) {
  TEffectEngine engine;
  Session().EffectParams.OldFilm = 1;
  // -1 and 40 are the first columns outside a frame 40 wide. The 5e9 values do not fit in a 32-bit
  // integer, so the range has to be checked before a conversion to one.
  for (double x : {-1.0, 40.0, 5e9, -5e9}) {
    auto* line = new TOLDLine(0, 50, 0, 0);
    line->X = x;
    engine.AddLine(line);
  }
  const QImage white = Flat(40, 30, 0xffffffff);
  QImage frame = white;
  engine.Apply(frame, nullptr);
  // White stays white when desaturated, so any difference would have to come from a line.
  EXPECT_EQ(MaxChannelDifference(frame, white), 0);
}

TEST_F(EffectEngineTest, RebuildingMakesExactlyTheRequestedLines) {
  TEffectEngine engine;
  engine.RebuildLines(3, 320);
  const std::vector<TOLDLine> lines = engine.Lines();
  ASSERT_EQ(lines.size(), 3u);
  for (const TOLDLine& l : lines) {
    EXPECT_GE(l.X, 0);
    EXPECT_LT(l.X, 320);
    EXPECT_GE(l.FramesLeft, 10);
    EXPECT_LE(l.FramesLeft, 99);
    // Speeds are whole fifths from -1.0 to 0.8, so five times the speed must be a whole number,
    // for example 0.8 x 5 = 4.
    const double steps = l.DX * 5;
    EXPECT_DOUBLE_EQ(steps, std::round(steps));
    EXPECT_GE(l.DX, -1.0);
    EXPECT_LE(l.DX, 0.8);
    EXPECT_FALSE(l.Done);
  }
  // Rebuilding replaces the lines and does not add to them, so asking for none empties the list.
  engine.RebuildLines(0, 320);
  EXPECT_TRUE(engine.Lines().empty());
}

TEST_F(EffectEngineTest, TryApplyGivesWayWhileAPassHoldsTheLockAndApplyWaits) {
  TEffectEngine engine;
  Session().EffectParams.Lightness = 50;
  const QImage original = NoisyFrame(30, 20, 9);
  std::vector<std::string> order;
  std::mutex orderLock;
  auto note = [&](const char* what) {
    // Two threads append to the list, so each append takes this lock.
    std::lock_guard<std::mutex> hold(orderLock);
    order.push_back(what);
  };
  // Declared outside the block so that it is joined after the lock is released. Joining inside
  // would deadlock, because the thread is waiting for that lock.
  std::thread waiter;
  {
    auto held = engine.Hold();
    QImage frame = original;
    // Starts as true, so false can come only from TryApply. The join before the checks makes the
    // result and the frame readable without a race.
    bool tried = true;
    std::thread hook([&] { tried = engine.TryApply(frame, nullptr); });
    hook.join();
    EXPECT_FALSE(tried);
    EXPECT_EQ(frame, original);

    std::atomic<bool> started{false};
    waiter = std::thread([&] {
      QImage f = original;
      started = true;
      engine.Apply(f, nullptr);
      note("applied");
    });
    while (!started) std::this_thread::yield();
    // Recorded while the lock is still held, so a waiting Apply cannot finish before it. If Apply
    // did not wait, "applied" could come first.
    note("released");
  }
  waiter.join();
  EXPECT_EQ(order, (std::vector<std::string>{"released", "applied"}));
  QImage frame = original;
  EXPECT_TRUE(engine.TryApply(frame, nullptr));
  EXPECT_NE(frame, original);
  // The busy flag must be down again once a pass has ended.
  EXPECT_FALSE(Session().EffectBusy.load());
}

TEST_F(EffectEngineTest, ClipLoopsThroughTwoRewinds) {
  ASSERT_TRUE(media::LoadAVLib(testing_paths::DataDir()));
  clips::ClipRecipe r;
  r.Width = 64;
  r.Height = 48;
  r.FrameCount = 10;
  r.WithAudio = false;
  r.Gop = 5;
  const QString path = dir_.filePath(QStringLiteral("pattern.avi"));
  ASSERT_EQ(clips::WriteClip(path.toStdString(), r), "");
  TOldFilmClip clip;
  ASSERT_TRUE(clip.Open(path));
  // Reads the second byte of the fifth pixel in the middle row, at three bytes per pixel.
  auto levelOf = [](const gfx::TFastBMP& b) { return int(b.Row(b.Height / 2)[3 * 4 + 1]); };
  // The pattern's left columns carry the frame's luma; the clip starts over
  // after frame 9, so every other frame shows: 1, 3, 5, 7, 9, then 1 again.
  int rewinds = 0, previous = -1;
  std::vector<int> levels;
  // Each round shows five pictures, so 15 calls make three rounds, with the level falling back at
  // calls 5 and 10.
  for (int call = 0; call < 15; ++call) {
    ASSERT_TRUE(clip.Advance()) << call;
    gfx::TFastBMP b;
    ASSERT_TRUE(clip.CopyFrame(b));
    const int level = levelOf(b);
    // The level rises within a round, so a drop marks a restart. The check on previous skips the
    // first call, which has nothing to compare with.
    if (previous >= 0 && level < previous) ++rewinds;
    previous = level;
    levels.push_back(level);
  }
  EXPECT_EQ(rewinds, 2);
  for (int call = 5; call < 15; ++call) EXPECT_NEAR(levels[call], levels[call % 5], 2) << call;
}

}  // namespace
