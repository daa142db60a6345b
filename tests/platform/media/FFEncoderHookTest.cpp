// The video input hook: what it is handed, and that what it paints is what
// gets encoded.

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <vector>

#include "tests/platform/media/DefaultOptionTexts.h"
#include "tests/platform/media/support/FFEncoderTestSupport.h"
#include "tests/platform/media/support/ClipGenerator.h"

namespace {

// Converts generated clips through media::TFFEncoder with a callback on OnVideoInputHook, then
// checks what the callback was given and what the finished file decodes to. A test writes its
// source, attaches the recorder and the hook, adds the task, starts the run and waits for its end
// before it looks at the output. The hook runs off the main thread, so the times and calls it
// gathers are kept in vectors behind a mutex. Frame times are microseconds, 40000 apart, which
// ties a frame's index to the time expected for it.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFrames = 25;  // one second at 25 per second
// Covers x 100 to 179 and y 20 to 79, because QRect's right() and bottom() are the last pixels
// inside.
const QRect kSquare(100, 20, 80, 60);
// Falls between frame 12 (480000) and frame 13 (520000), so no frame lies on the limit and frames
// 13 to 24 are the painted ones.
constexpr std::int64_t kPaintFrom = 500000;  // microseconds

// A clip that could not be written comes back as an empty path, which the callers turn into a
// failed assertion. The size is part of the name, as in source_320x240.mkv.
QString writeClip(const QTemporaryDir& folder, int width, int height, int frames) {
  const QString path = folder.filePath(QStringLiteral("source_%1x%2.mkv").arg(width).arg(height));
  clips::ClipRecipe recipe;
  recipe.Width = width;
  recipe.Height = height;
  recipe.FrameCount = frames;
  const std::string error = clips::WriteClip(path.toStdString(), recipe);
  return error.empty() ? path : QString();
}

// Expects tightly packed rows of kWidth pixels at three bytes each, so (139, 49) starts at byte
// (49 * 320 + 139) * 3 = 47457. The coordinates are not checked against the buffer. The limits are
// loose because lossy encoding and the colour conversion shift pure red a little.
bool isRed(const QByteArray& rgb, int x, int y) {
  const auto* p = reinterpret_cast<const unsigned char*>(rgb.constData()) + (y * kWidth + x) * 3;
  return p[0] > 200 && p[1] < 60 && p[2] < 60;
}

struct HookCase {
  const char* name;
  int bitsPerPixel;
  bool replaceImage;  // the hook assigns a new image instead of painting on the frame
};

// GoogleTest finds this by its name and prints the case by it in failure messages, instead of
// dumping the bytes of the struct.
void PrintTo(const HookCase& c, std::ostream* os) { *os << c.name; }

class FFEncoderHookPaintTest : public ::testing::TestWithParam<HookCase> {};

TEST_P(FFEncoderHookPaintTest, PaintedSquareShowsInTheEncodedPicturesFromItsTime) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  QTemporaryDir folder;
  const QString source = writeClip(folder, kWidth, kHeight, kFrames);
  ASSERT_FALSE(source.isEmpty());
  const QString output = folder.filePath("painted.mkv");
  const HookCase hookCase = GetParam();

  media::TFFEncoder encoder;
  encoder_test::RunRecord record;
  encoder_test::Record(encoder, record);
  encoder.OnVideoInputHook = [&](const media::THookInfo& info) {
    // Earlier frames are left untouched, so the check on the decoded pictures also shows that
    // painting starts at the right time.
    if (info.FrameTime < kPaintFrom) return;
    if (hookCase.replaceImage) {
      // copy() makes an image with pixels of its own, so after the assignment the encoder's QImage
      // no longer refers to the memory it was handed out with. The square reaches the file only if
      // the encoder reads the image back after the call.
      QImage copy = info.Bitmap->copy();
      // The temporary painter is destroyed at the end of the statement, so painting is over before
      // the image is assigned.
      QPainter(&copy).fillRect(kSquare, Qt::red);
      *info.Bitmap = copy;
    } else {
      QPainter(info.Bitmap).fillRect(kSquare, Qt::red);
    }
  };
  // SetOutput needs the index returned here, so the task has to be added before its output is
  // described.
  const int index = encoder.AddTask({source, QString()});
  ASSERT_EQ(index, 0);
  media::TOutputOptions out;
  out.FileName = output;
  out.Options = QStringLiteral(" -c:v libx264 -threads 2");
  out.VideoInputHook = true;
  out.VideoHookBitsPixel = hookCase.bitsPerPixel;
  ASSERT_EQ(encoder.SetOutput(index, out), 0) << encoder.LastError().toStdString();
  ASSERT_TRUE(encoder.StartTask());
  ASSERT_TRUE(encoder_test::WaitForEnd(record));
  // Entry 0 is the task's own report. It is read only after the wait has succeeded, since the list
  // is filled as events are delivered.
  ASSERT_FALSE(record.terminations[0].Exception) << record.terminations[0].ExceptionMsg.toStdString();

  const std::vector<QByteArray> frames = encoder_test::DecodeFrames(output, kWidth, kHeight, kFrames);
  ASSERT_EQ(frames.size(), std::size_t(kFrames));
  for (int i = 0; i < kFrames; ++i) {
    // The same condition as in the hook, worked out from the index. int is wide enough: the
    // largest value is 24 * 40000 = 960000.
    const bool painted = i * 40000 >= kPaintFrom;
    SCOPED_TRACE(i);
    // Inside, a few pixels away from the edges that chroma subsampling blurs.
    EXPECT_EQ(isRed(frames[i], kSquare.left() + 3, kSquare.top() + 3), painted);
    EXPECT_EQ(isRed(frames[i], kSquare.center().x(), kSquare.center().y()), painted);
    // Samples (176, 76), the opposite corner to the (103, 23) tested first.
    EXPECT_EQ(isRed(frames[i], kSquare.right() - 3, kSquare.bottom() - 3), painted);
    // Outside stays as decoded.
    EXPECT_FALSE(isRed(frames[i], kSquare.left() - 4, kSquare.center().y()));
    EXPECT_FALSE(isRed(frames[i], kSquare.right() + 4, kSquare.center().y()));
    EXPECT_FALSE(isRed(frames[i], kSquare.center().x(), kSquare.bottom() + 4));
  }
}

// The third case repeats the 32-bit one with a replaced image. The names become part of the test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Bitmaps, FFEncoderHookPaintTest,
                         ::testing::Values(HookCase{"Bgra32InPlace", 32, false}, HookCase{"Bgr24InPlace", 24, false},
                                           HookCase{"Bgra32Replaced", 32, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Frames the wanted check turns down reach the output as decoded, without a
// call to the hook; the others are painted.
TEST(FFEncoderHook, FramesNotWantedSkipTheHookAndStayAsDecoded) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  QTemporaryDir folder;
  const QString source = writeClip(folder, kWidth, kHeight, kFrames);
  ASSERT_FALSE(source.isEmpty());
  const QString output = folder.filePath("wanted.mkv");

  media::TFFEncoder encoder;
  encoder_test::RunRecord record;
  encoder_test::Record(encoder, record);
  std::mutex mutex;
  std::vector<std::int64_t> asked, painted;
  encoder.OnVideoInputHookWanted = [&](int task, std::int64_t time) {
    std::lock_guard lock(mutex);
    // A call for a task other than 0 is recorded as -1, which matches no frame time and so makes
    // the comparison with everyTime fail.
    asked.push_back(task == 0 ? time : -1);
    // False for frames 0 to 12 and true for 13 to 24, so 25 frames are asked about and 12 are
    // painted.
    return time >= kPaintFrom;
  };
  encoder.OnVideoInputHook = [&](const media::THookInfo& info) {
    {
      // The lock covers only the push; the painting below works on the frame of this call and
      // needs none.
      std::lock_guard lock(mutex);
      painted.push_back(info.FrameTime);
    }
    QPainter(info.Bitmap).fillRect(kSquare, Qt::red);
  };
  ASSERT_EQ(encoder.AddTask({source, QString()}), 0);
  media::TOutputOptions out;
  out.FileName = output;
  out.Options = QStringLiteral(" -c:v libx264 -threads 2");
  out.VideoInputHook = true;
  out.VideoHookBitsPixel = 32;
  ASSERT_EQ(encoder.SetOutput(0, out), 0) << encoder.LastError().toStdString();
  ASSERT_TRUE(encoder.StartTask());
  ASSERT_TRUE(encoder_test::WaitForEnd(record));
  ASSERT_FALSE(record.terminations[0].Exception) << record.terminations[0].ExceptionMsg.toStdString();

  // The expected lists: everyTime runs from 0 to 960000, and laterTimes holds its last 12 values,
  // from 520000 on.
  std::vector<std::int64_t> everyTime, laterTimes;
  for (int i = 0; i < kFrames; ++i) {
    everyTime.push_back(std::int64_t(i) * 40000);
    if (everyTime.back() >= kPaintFrom) laterTimes.push_back(everyTime.back());
  }
  {
    std::lock_guard lock(mutex);
    // Comparing whole vectors checks the order and the number of calls too: a frame asked about
    // twice or out of turn fails here.
    EXPECT_EQ(asked, everyTime);
    EXPECT_EQ(painted, laterTimes);
  }
  const std::vector<QByteArray> frames = encoder_test::DecodeFrames(output, kWidth, kHeight, kFrames);
  ASSERT_EQ(frames.size(), std::size_t(kFrames));
  for (int i = 0; i < kFrames; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(isRed(frames[i], kSquare.center().x(), kSquare.center().y()), i * 40000 >= kPaintFrom);
  }
}

// What one hook call saw, reduced to plain values, so that nothing refers to info.Bitmap once the
// call has returned.
struct HookCall {
  int width;
  int height;
  QImage::Format format;
  std::int64_t time;
  bool onMainThread;
  bool finalNameExists;
};

// A preset that scales the output still hands the hook the source's frame.
TEST(FFEncoderHook, ReceivesEveryPictureAtSourceSizeWithItsTimeOnAWorkerThread) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  QTemporaryDir folder;
  // Larger than the 352x288 the preset produces, so the size seen in the hook tells a frame taken
  // before scaling from one taken after it.
  const QString source = writeClip(folder, 640, 480, kFrames);
  ASSERT_FALSE(source.isEmpty());
  const QString output = folder.filePath(QStringLiteral("clip_(new)") + default_options::kVcdPal.Suffix);

  media::TFFEncoder encoder;
  encoder_test::RunRecord record;
  encoder_test::Record(encoder, record);
  std::mutex mutex;
  std::vector<HookCall> calls;
  QThread* mainThread = QThread::currentThread();
  encoder.OnVideoInputHook = [&](const media::THookInfo& info) {
    std::lock_guard lock(mutex);
    // The look at the output's name happens inside the call, while the conversion is still under
    // way; after the run it would say nothing about when the name appeared.
    calls.push_back({info.Bitmap->width(), info.Bitmap->height(), info.Bitmap->format(), info.FrameTime,
                     QThread::currentThread() == mainThread, QFileInfo::exists(output)});
  };
  ASSERT_EQ(encoder_test::AddTask(encoder, source, output, default_options::kVcdPal.OptionText), 0)
      << encoder.LastError().toStdString();
  ASSERT_TRUE(encoder.StartTask());
  ASSERT_TRUE(encoder_test::WaitForEnd(record));
  ASSERT_FALSE(record.terminations[0].Exception) << record.terminations[0].ExceptionMsg.toStdString();

  std::lock_guard lock(mutex);
  // Checked first, and fatal, because the loop below indexes calls up to kFrames.
  ASSERT_EQ(calls.size(), std::size_t(kFrames));
  for (int i = 0; i < kFrames; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i].width, 640);
    EXPECT_EQ(calls[i].height, 480);
    EXPECT_EQ(calls[i].format, QImage::Format_RGB32);
    EXPECT_EQ(calls[i].time, std::int64_t(i) * 40000);
    EXPECT_FALSE(calls[i].onMainThread);
    // The output takes its name only once complete.
    EXPECT_FALSE(calls[i].finalNameExists);
  }
  const encoder_test::FileProbe probe = encoder_test::Probe(output);
  // Stops the test before the pointer is dereferenced when the output has no video stream.
  ASSERT_NE(probe.first("video"), nullptr);
  EXPECT_EQ(probe.first("video")->width, 352);
  EXPECT_EQ(probe.first("video")->height, 288);
  // The temporary output's name begins with a dot, so without QDir::Hidden the listing would omit
  // it and the check would pass whatever was left.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Hidden | QDir::Files).filter(".part").size(), 0);
}

TEST(FFEncoderHook, HookThatThrowsFailsTheTaskAndLeavesNoFile) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  QTemporaryDir folder;
  const QString source = writeClip(folder, kWidth, kHeight, kFrames);
  ASSERT_FALSE(source.isEmpty());
  const QString output = folder.filePath("thrown.avi");

  media::TFFEncoder encoder;
  encoder_test::RunRecord record;
  encoder_test::Record(encoder, record);
  encoder.OnVideoInputHook = [](const media::THookInfo& info) {
    // Thirteen pictures pass before the first throw at frame 13 (520000), so the task fails in its
    // middle rather than at its start.
    if (info.FrameTime >= kPaintFrom) throw std::runtime_error("layer failed");
  };
  ASSERT_EQ(encoder_test::AddTask(encoder, source, output, default_options::kDefaultOutputs[0].OptionText), 0);
  ASSERT_TRUE(encoder.StartTask());
  ASSERT_TRUE(encoder_test::WaitForEnd(record));
  // One report for the failed task and one that closes the run. The closing one is not Finished
  // either, because its only task failed.
  ASSERT_EQ(record.terminations.size(), 2u);
  EXPECT_TRUE(record.terminations[0].Exception);
  EXPECT_FALSE(record.terminations[0].Finished);
  EXPECT_FALSE(record.terminations[0].ExceptionMsg.isEmpty());
  EXPECT_FALSE(record.terminations[1].Finished);
  EXPECT_FALSE(QFileInfo::exists(output));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Hidden | QDir::Files).filter(".part").size(), 0);
}

// A raw H.264 stream with B-frames carries no timestamps at all: every
// picture, the first included, takes its time from the frame rate.
TEST(FFEncoderHook, PicturesWithoutTimestampsAreTimedByTheFrameRate) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  QTemporaryDir folder;
  clips::ClipRecipe recipe;
  recipe.VideoCodec = "libx264";
  // With B-frames the pictures are stored in another order than they are shown in, yet the hook
  // has to see rising times.
  recipe.BFrames = 2;
  // A raw H.264 file holds a single video stream and has no place for audio.
  recipe.WithAudio = false;
  recipe.FrameCount = 10;
  const QString source = encoder_test::WriteSource(folder.path(), "raw.h264", recipe);
  ASSERT_FALSE(source.isEmpty());

  media::TFFEncoder encoder;
  encoder_test::RunRecord record;
  encoder_test::Record(encoder, record);
  std::mutex mutex;
  std::vector<std::int64_t> times;
  encoder.OnVideoInputHook = [&](const media::THookInfo& info) {
    std::lock_guard lock(mutex);
    times.push_back(info.FrameTime);
  };
  ASSERT_EQ(encoder_test::AddTask(encoder, source, folder.filePath("timed.mkv"), QStringLiteral(" -c:v mpeg4")), 0)
      << encoder.LastError().toStdString();
  ASSERT_TRUE(encoder.StartTask());
  ASSERT_TRUE(encoder_test::WaitForEnd(record));
  ASSERT_FALSE(record.terminations[0].Exception) << record.terminations[0].ExceptionMsg.toStdString();

  std::lock_guard lock(mutex);
  ASSERT_EQ(times.size(), std::size_t(recipe.FrameCount));
  // At 25 per second the ten pictures run from 0 to 360000. A picture timed by its place in the
  // stream's stored order would break the sequence.
  for (int i = 0; i < recipe.FrameCount; ++i) EXPECT_EQ(times[i], std::int64_t(i) * 40000) << i;
}

}  // namespace
