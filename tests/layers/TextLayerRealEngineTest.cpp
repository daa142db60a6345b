/*
 * Draws text layers with the real font engine and checks the frames against each other instead of
 * against stored pictures. Most tests draw the same settings twice, once through a layer that has
 * drawn before or runs on another thread and once through a plain reference layer, and require
 * equal pixels. What a layer keeps between draws may therefore change its speed but not its
 * output. Draw paints onto the frame it is handed, so each compared draw starts from a newly
 * filled frame of the same size and colour.
 */
#include <QImage>
#include <gtest/gtest.h>

#include <thread>

#include "tests/layers/TextLayerTestSupport.h"

using namespace text_test;

namespace {

// The comparison chain yields 0 or 1 for each pixel, so a pixel counts only when all three
// channels equal the value; alpha is ignored.
int CountValue(const QImage& frame, int value) {
  int n = 0;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      const QRgb p = frame.pixel(x, y);
      n += qRed(p) == value && qGreen(p) == value && qBlue(p) == value;
    }
  }
  return n;
}

// Reads red alone, which is enough only while the picture is grey, as white text on black is. A
// frame without pixels gives 0.
int MaxChannel(const QImage& frame) {
  int m = 0;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) m = std::max(m, qRed(frame.pixel(x, y)));
  }
  return m;
}

}  // namespace

// Full coverage at opacity 255 turns black into 254, not 255, so a maximum of exactly 254 fails
// both for a brighter pixel and for text that never reaches full coverage.
TEST(TextLayerRealEngine, WhiteOverBlackGivesGlyphInteriorsOf254InEveryMode) {
  struct Case {
    const char* Name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*Set)(TMyTEXT_LAYER&);
  } const cases[] = {
      {"general", [](TMyTEXT_LAYER&) {}},
      {"tile", [](TMyTEXT_LAYER& s) { s.Tile = true; }},
      {"scrolling", [](TMyTEXT_LAYER& s) { s.Scrolling = true; s.ScrollSlowness = 10; s.ScrollWindow = 400; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LayerPtr layer = MakeLayer({"HIM"}, false);
    layer->State.FontSize = 60;
    c.Set(layer->State);
    QImage frame = Frame(480, 270, 0xFF000000);
    // The time matters to the scrolling case: slowness 10 is 100 pixels a second, so after two
    // seconds the line has moved 200 pixels into its 400 pixel window.
    layer->Draw(frame, true, 2'000'000);
    EXPECT_EQ(MaxChannel(frame), 254);
    // The maximum could come from a single pixel; the count demands whole areas at that value.
    EXPECT_GT(CountValue(frame, 254), 300) << "the stems of H, I and M are solid";
  }
}

TEST(TextLayerRealEngine, WorkerThreadDrawsWhatTheMainThreadDraws) {
  auto configure = [](TTextLayer& layer) {
    layer.State.Shadow = true;
    layer.State.RotationTotal = 15;
    layer.State.FontSize = 36;
  };
  // Latin, Greek and Cyrillic letters share one line, so the threads must also agree on text of
  // mixed scripts.
  const QStringList lines{"Vestrel ÅΩж", "second line"};
  LayerPtr mainLayer = MakeLayer(lines, false);
  configure(*mainLayer);
  QImage onMain = Frame(480, 270, 0xFF204060);
  mainLayer->Draw(onMain, true, 0);

  LayerPtr workerLayer = MakeLayer(lines, false);
  configure(*workerLayer);
  QImage onWorker = Frame(480, 270, 0xFF204060);
  // join comes before the comparison, so the frame is complete and no longer in use by the worker
  // when it is read.
  std::thread([&] { workerLayer->Draw(onWorker, true, 0); }).join();
  EXPECT_EQ(onWorker, onMain);

  // A layer first drawn on the main thread keeps drawing the same on a worker.
  QImage again = Frame(480, 270, 0xFF204060);
  std::thread([&] { mainLayer->Draw(again, true, 0); }).join();
  EXPECT_EQ(again, onMain);
}

TEST(TextLayerRealEngine, UnchangedInputsDrawTheSameFrameTwice) {
  LayerPtr layer = MakeLayer({"Cached"}, false);
  layer->State.Stroke = layer->State.FillInterior = layer->State.Shadow = true;
  QImage first = Frame(320, 180, 0xFF336699);
  layer->Draw(first, true, 0);
  QImage second = Frame(320, 180, 0xFF336699);
  layer->Draw(second, true, 0);
  EXPECT_EQ(first, second);
  // A new font size is picked up, not served from what was kept.
  layer->State.FontSize = 60;
  QImage bigger = Frame(320, 180, 0xFF336699);
  layer->Draw(bigger, true, 0);
  EXPECT_GT(layer->State.BlockWidth, 0);
  // Guards the test itself: going from MakeLayer's size 40 to 60 has to show.
  EXPECT_NE(bigger, first);
}

// Settings met again are served from what the layer kept of them; every
// frame must still be what a new layer draws with those settings.
TEST(TextLayerRealEngine, SettingsThatComeBackDrawWhatANewLayerDraws) {
  // The order of the rows matters. The first row returns as the third, tenth and eleventh, the
  // last time with nothing changed in between, and the second returns as the eighth after a bold
  // step and one in another face.
  struct Step {
    int Size;
    int ScaleX;
    int Spacing;
    bool Bold;
    const char* Face;
    const char* Text;
  } const steps[] = {
      {48, 100, 0, false, "Arial", "Keyed size"},   {49, 100, 0, false, "Arial", "Keyed size"},
      {48, 100, 0, false, "Arial", "Keyed size"},   {48, 120, 0, false, "Arial", "Keyed size"},
      {48, 100, 3, false, "Arial", "Keyed size"},   {49, 100, 0, true, "Arial", "Keyed size"},
      {49, 100, 0, false, "DejaVu Sans", "Keyed size"}, {49, 100, 0, false, "Arial", "Keyed size"},
      {49, 100, 0, false, "Arial", "Other words"},  {48, 100, 0, false, "Arial", "Keyed size"},
      {48, 100, 0, false, "Arial", "Keyed size"},
  };
  // Sets every field of the step, so nothing from the step before stays behind in the kept layer.
  auto apply = [](TTextLayer& layer, const Step& step) {
    TMyTEXT_LAYER& s = layer.State;
    s.FontSize = step.Size;
    s.ScaleX = step.ScaleX;
    s.CharSpacing = step.Spacing;
    s.Bold = step.Bold;
    s.FontName = step.Face;
    s.Shadow = true;
    s.Stroke = true;
    s.FillInterior = true;
    layer.Lines = QStringList{step.Text, "second"};
  };
  LayerPtr kept = MakeLayer({"Keyed size"}, false);
  int n = 0;
  for (const Step& step : steps) {
    // The trace counts from 0: a failure marked 2 belongs to the third row.
    SCOPED_TRACE(n++);
    apply(*kept, step);
    QImage drawn = Frame(480, 270, 0xFF204060);
    kept->Draw(drawn, true, 0);
    // Built anew in each round, so the reference has nothing kept from earlier settings.
    LayerPtr fresh = MakeLayer({"Keyed size"}, false);
    apply(*fresh, step);
    QImage expected = Frame(480, 270, 0xFF204060);
    fresh->Draw(expected, true, 0);
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(kept->State.BlockWidth, fresh->State.BlockWidth);
  }
}

TEST(TextLayerRealEngine, TwoLayersDrawAtOnceOnTwoThreads) {
  // The encoder and the player each draw their own layers at the same time.
  auto make = [](const QString& text) {
    LayerPtr layer = MakeLayer({text, "line two"}, false);
    layer->State.Shadow = true;
    layer->State.FontName = "Times New Roman";
    return layer;
  };
  LayerPtr a = make("first thread");
  LayerPtr b = make("second thread");
  QImage expectA = Frame(320, 180, 0xFF000000);
  QImage expectB = Frame(320, 180, 0xFF000000);
  // The references come from separate layers before the threads start, so a and b make their first
  // draw on their own threads.
  make("first thread")->Draw(expectA, true, 0);
  make("second thread")->Draw(expectB, true, 0);
  // Each flag is written by one thread and read only after both joins, so plain bools need no
  // lock.
  bool sameA = true, sameB = true;
  auto run = [](TTextLayer& layer, const QImage& expect, bool& same) {
    for (int i = 0; i < 20; ++i) {
      QImage frame = Frame(320, 180, 0xFF000000);
      layer.Draw(frame, true, 0);
      same = same && frame == expect;
      // Even rounds stay at 40 and odd ones go to 41. The size must be back at 40 before the next
      // round, because the expected frame was drawn at MakeLayer's 40.
      layer.State.FontSize = 40 + (i & 1);  // make it shape and rasterise again
      QImage other = Frame(320, 180, 0xFF000000);
      layer.Draw(other, true, 0);
      layer.State.FontSize = 40;
    }
  };
  std::thread ta([&] { run(*a, expectA, sameA); });
  std::thread tb([&] { run(*b, expectB, sameB); });
  ta.join();
  tb.join();
  EXPECT_TRUE(sameA);
  EXPECT_TRUE(sameB);
}

TEST(TextLayerRealEngine, HugeTextMovedStillDrawsWhereItNowIs) {
  // Glyphs far larger than the frame are rasterised only where they meet it;
  // moving them must not reuse the part made for the old place.
  auto make = [] {
    LayerPtr layer = MakeLayer({"I I"}, false);  // outlines far larger than the 8M-pixel sprite limit
    layer->State.FontSize = 3000;
    layer->State.ScaleX = layer->State.ScaleY = 300;
    layer->State.Y = 100;
    // X is a percentage of the frame width: -187.5 of 320 is -600 pixels. The later -197.5 is
    // -632, a move of 32 pixels to the left.
    layer->State.X = -187.5;  // the stem's left edge inside the frame
    return layer;
  };
  LayerPtr moved = make();
  QImage first = Frame(320, 180, 0xFF000000);
  moved->Draw(first, true, 0);
  const QRect firstArea = ChangedArea(Frame(320, 180, 0xFF000000), first);
  ASSERT_FALSE(firstArea.isEmpty());
  // The stem's left edge must lie inside the frame; if the stem covered the frame from its left
  // side, the move might change no pixel there.
  ASSERT_GT(firstArea.left(), 0);
  moved->State.X = -197.5;
  QImage second = Frame(320, 180, 0xFF000000);
  moved->Draw(second, true, 0);
  LayerPtr fresh = make();
  fresh->State.X = -197.5;
  QImage expected = Frame(320, 180, 0xFF000000);
  fresh->Draw(expected, true, 0);
  EXPECT_EQ(second, expected);
  EXPECT_NE(second, first);
}
