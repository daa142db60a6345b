// The adder with several probes side by side: a file that takes long holds
// back the results after it, never reorders them, and a cancel stops the
// probes that run beside it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "app/FileAdder.h"
#include "platform/media/AVLib.h"
#include "tests/app/FileListTestSupport.h"
#include "tests/support/TestPaths.h"

namespace {

using app_test::ClipFolder;

constexpr int kProbes = 4;

// A named pipe: probing it waits in the open until the test lets it go.
class Pipe {
 public:
  explicit Pipe(const QString& path) : path_(QFile::encodeName(path)) {
    EXPECT_EQ(::mkfifo(path_.constData(), 0600), 0);
  }
  // True once a probe waits on the pipe; it then reads an empty file.
  bool ReleaseIfOpened() {
    const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  }
  // Lets go a probe that may not have opened the pipe yet or never will.
  void Drain() {
    const int reader = ::open(path_.constData(), O_RDONLY | O_NONBLOCK);
    ReleaseIfOpened();
    if (reader >= 0) ::close(reader);
  }

 private:
  QByteArray path_;
};

struct Delivered {
  int Index;
  QString Name;
  TProbeVerdict Verdict;
  QString ItemPath;
};

class FileAdderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(media::LoadAVLib(testing_paths::DataDir())); }

  void Start(const QStringList& names) {
    std::vector<TAddCandidate> batch;
    for (const QString& name : names) batch.push_back({name, false});
    ASSERT_TRUE(adder.Start(
        std::move(batch), {},
        [this](int index, const TAddCandidate& c, TProbeOutcome& o) {
          delivered.push_back({index, c.Name, o.Verdict, o.Item ? o.Item->FullPath : QString()});
        },
        [this](bool wasCancelled) {
          finished = true;
          cancelled = wasCancelled;
        }));
  }
  QString Copy(const QString& clip, int i) {
    return app_test::CopyAs(clip, scratch.path(), QStringLiteral("clip %1.mp4").arg(i, 2, 10, QLatin1Char('0')));
  }

  QTemporaryDir scratch;
  TFileAdder adder{kProbes};
  std::vector<Delivered> delivered;
  bool finished = false;
  bool cancelled = false;
};

// Two pipes in the batch: the second is opened while the first still waits,
// so the files are probed side by side; nothing after the first pipe is
// handed on before it, and then everything comes in the batch's order.
TEST_F(FileAdderTest, ASlowFileHoldsBackTheResultsAfterItWithoutReorderingThem) {
  clips::ClipRecipe larger = ClipFolder::ShortClip();
  larger.Width = 640;
  larger.Height = 360;
  const QString small = ClipFolder::Get().Clip("adder small.mp4");
  const QString large = ClipFolder::Get().Clip("adder large.mp4", larger);
  QStringList names;
  for (int i = 0; i < 16; ++i) names << Copy(i % 3 ? small : large, i);
  names[1] = scratch.filePath("first pipe.mp4");
  names[6] = scratch.filePath("second pipe.mp4");
  names[9] = scratch.filePath("missing.mp4");
  Pipe first(names[1]), second(names[6]);

  Start(names);
  EXPECT_TRUE(app_test::waitFor([&] { return second.ReleaseIfOpened(); }, 60000));
  EXPECT_TRUE(app_test::waitFor([&] { return !delivered.empty(); }, 60000));
  EXPECT_EQ(delivered.size(), 1u);
  EXPECT_TRUE(app_test::waitFor([&] { return first.ReleaseIfOpened(); }, 60000));
  EXPECT_TRUE(app_test::waitFor([&] { return finished; }, 60000));
  first.Drain();
  second.Drain();

  EXPECT_FALSE(cancelled);
  ASSERT_EQ(delivered.size(), size_t(names.size()));
  for (int i = 0; i < names.size(); ++i) {
    const bool refused = i == 1 || i == 6 || i == 9;
    EXPECT_EQ(delivered[size_t(i)].Index, i);
    EXPECT_EQ(delivered[size_t(i)].Name, names[i]);
    EXPECT_EQ(delivered[size_t(i)].Verdict, refused ? TProbeVerdict::Unrecognised : TProbeVerdict::Accepted) << i;
    EXPECT_EQ(delivered[size_t(i)].ItemPath, refused ? QString() : names[i]) << i;
  }
}

// A cancel while one probe waits: nothing more is handed on, not even the
// files the other probes finished, and the batch ends as soon as the waiting
// probe does.
TEST_F(FileAdderTest, CancellingWithProbesSideBySideHandsOnNothingMore) {
  const QString clip = ClipFolder::Get().Clip("adder cancel.mp4");
  QStringList names;
  for (int i = 0; i < 40; ++i) names << Copy(clip, i);
  names[1] = scratch.filePath("pipe.mp4");
  Pipe pipe(names[1]);

  Start(names);
  ASSERT_TRUE(app_test::waitFor([&] { return !delivered.empty(); }, 60000));
  adder.Cancel();
  EXPECT_TRUE(app_test::waitFor([&] { return pipe.ReleaseIfOpened(); }, 60000));
  EXPECT_TRUE(app_test::waitFor([&] { return finished; }, 60000));
  pipe.Drain();

  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(adder.Busy());
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].Index, 0);
  EXPECT_EQ(delivered[0].Verdict, TProbeVerdict::Accepted);
}

}  // namespace
