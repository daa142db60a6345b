// Damaged sources and unusable destinations.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>

#include "platform/media/FFLogger.h"
#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace {

constexpr const char* kMkvText = " -c:v libx264 -threads 2";

// Gives each test its own folder, a source of 100 frames and an encoder whose ends are noted in
// record_. Tests start a conversion with run() and then read the outcome from
// record_.terminations, where entry 0 belongs to the task.
class FFEncoderDamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(encoder_test::LoadLibraries());
    clips::ClipRecipe recipe;
    recipe.FrameCount = 100;
    source_ = encoder_test::WriteSource(folder_.path(), "source.mkv", recipe);
    ASSERT_FALSE(source_.isEmpty());
    encoder_test::Record(encoder_, record_);
  }
  // True means that the task was accepted, started and came to an end, not that it succeeded. A
  // failed conversion also returns true, so callers must look at the Exception flag as well.
  bool run(const QString& input, const QString& output) {
    return encoder_test::AddTask(encoder_, input, output, QLatin1String(kMkvText)) == 0 && encoder_.StartTask() &&
           encoder_test::WaitForEnd(record_);
  }
  // A copy of the source with `length` bytes from `at` replaced or, with
  // `cut`, the file ending there.
  QString damaged(const char* name, double at, int length, bool cut) {
    QFile in(source_);
    in.open(QIODevice::ReadOnly);
    QByteArray bytes = in.readAll();
    // The position is a fraction of the file size: 0.6 of 1,000,000 bytes is offset 600,000.
    const qsizetype from = qsizetype(bytes.size() * at);
    // With cut set, length plays no part. Otherwise the bytes are overwritten in place, stopping
    // at the end of the file, so the size stays the same. The pattern depends only on the offset,
    // which makes the damage repeatable.
    if (cut) bytes.truncate(from);
    else
      for (qsizetype i = from; i < from + length && i < bytes.size(); ++i) bytes[i] = char(i * 37);
    const QString path = folder_.filePath(QLatin1String(name));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    return path;
  }

  QTemporaryDir folder_;
  QString source_;
  media::TFFEncoder encoder_;
  encoder_test::RunRecord record_;
};

// A source that ends before the length it declares is converted as far as
// it goes and kept, but reported: never taken for the whole conversion.
TEST_F(FFEncoderDamageTest, CutOffSourceIsReportedAndWhatItHoldsIsKept) {
  // The start of the file is intact and still declares the full 4.0 s, which is how the missing
  // rest can be noticed.
  const QString cut = damaged("cut.mkv", 0.6, 0, true);
  const QString output = folder_.filePath("from_cut.mkv");
  ASSERT_TRUE(run(cut, output));
  ASSERT_EQ(record_.terminations.size(), 2u);
  const media::TTerminateInfo& done = record_.terminations[0];
  EXPECT_TRUE(done.Exception);
  EXPECT_FALSE(done.Finished);
  EXPECT_TRUE(done.ExceptionMsg.contains("The source ended early: only ")) << done.ExceptionMsg.toStdString();
  EXPECT_TRUE(done.ExceptionMsg.contains(" of its 4.0 s were converted (End of file"))
      << done.ExceptionMsg.toStdString();
  EXPECT_TRUE(done.ExceptionMsg.contains(cut)) << done.ExceptionMsg.toStdString();
  const encoder_test::FileProbe probe = encoder_test::Probe(output);
  ASSERT_NE(probe.first("video"), nullptr);
  // The bounds are wide because bytes and frames are not proportional: cutting at 60 percent of
  // the file need not leave 60 frames.
  EXPECT_GT(probe.first("video")->frames, 30);
  EXPECT_LT(probe.first("video")->frames, 100);
  EXPECT_EQ(encoder_test::DecodeErrors(output).toStdString(), "");
}

TEST_F(FFEncoderDamageTest, SourceCutWhileItIsConvertedIsReported) {
  const QString source = folder_.filePath("shrinking.mkv");
  ASSERT_TRUE(QFile::copy(source_, source));
  // Multiplying before dividing keeps the integer arithmetic exact to the byte; 4 / 10 on its own
  // would be 0.
  const qint64 keep = QFileInfo(source).size() * 4 / 10;
  std::atomic<bool> cut{false};
  encoder_.OnVideoInputHook = [&](const media::THookInfo&) {
    // The hook is called again for later pictures; exchange() lets just the first call shrink the
    // file, when the conversion has already opened it at full length.
    if (!cut.exchange(true)) QFile::resize(source, keep);
  };
  const QString output = folder_.filePath("from_shrinking.mkv");
  ASSERT_TRUE(run(source, output));
  ASSERT_EQ(record_.terminations.size(), 2u);
  EXPECT_TRUE(record_.terminations[0].Exception);
  EXPECT_TRUE(record_.terminations[0].ExceptionMsg.contains("The source ended early"))
      << record_.terminations[0].ExceptionMsg.toStdString();
  ASSERT_NE(encoder_test::Probe(output).first("video"), nullptr);
  EXPECT_LT(encoder_test::Probe(output).first("video")->frames, 100);
}

TEST_F(FFEncoderDamageTest, OverwrittenBytesAreSkippedAndLoggedOnTheMainThread) {
  media::TFFLogger logger;
  QStringList lines;
  logger.OnLog = [&](std::uint64_t, int, const QString& line) { lines << line; };
  logger.Attach();
  const QString output = folder_.filePath("from_noise.mkv");
  // Damage in the middle leaves readable data on both sides, so the conversion can go on past it.
  // Unlike a file that ends early, this does not count as an exception.
  ASSERT_TRUE(run(damaged("noise.mkv", 0.5, 4000, false), output));
  EXPECT_FALSE(record_.terminations[0].Exception) << record_.terminations[0].ExceptionMsg.toStdString();
  const encoder_test::FileProbe probe = encoder_test::Probe(output);
  ASSERT_NE(probe.first("video"), nullptr);
  EXPECT_GT(probe.first("video")->frames, 50);
  EXPECT_EQ(encoder_test::DecodeErrors(output).toStdString(), "");
  // Lines may still be waiting in the logger after the run, so they are delivered before the list
  // is checked.
  logger.DeliverPending();
  EXPECT_FALSE(lines.isEmpty());
  for (const QString& line : lines) EXPECT_FALSE(line.contains('\n'));
}

TEST_F(FFEncoderDamageTest, MissingDestinationFolderFailsWithItsName) {
  const QString output = folder_.filePath("no/such/folder/out.mkv");
  ASSERT_TRUE(run(source_, output));
  ASSERT_EQ(record_.terminations.size(), 2u);
  EXPECT_TRUE(record_.terminations[0].Exception);
  EXPECT_TRUE(record_.terminations[0].ExceptionMsg.contains("no/such/folder"))
      << record_.terminations[0].ExceptionMsg.toStdString();
  // The failure must not leave a file behind, nor create the missing folders on the way.
  EXPECT_FALSE(QFile::exists(output));
}

TEST_F(FFEncoderDamageTest, NamesWithBlanksQuotesAndAccentsWork) {
  const QString named = folder_.filePath(QString::fromUtf8("Vidéo \"été\" 'ß'.mkv"));
  ASSERT_TRUE(QFile::copy(source_, named));
  const QString output = folder_.filePath(QString::fromUtf8("Vidéo \"été\" 'ß'_(new).mkv"));
  ASSERT_TRUE(run(named, output));
  EXPECT_FALSE(record_.terminations[0].Exception) << record_.terminations[0].ExceptionMsg.toStdString();
  EXPECT_TRUE(QFile::exists(output));
  // The name has to come back from the options unchanged, with no quoting or escaping left in it.
  EXPECT_EQ(encoder_.GetOutputOptions(0).FileName, output);
}

TEST_F(FFEncoderDamageTest, NamesThatLookLikeProtocolsAreFileNames) {
  const QString previous = QDir::currentPath();
  // Only a relative name can begin with "pipe:", which FFmpeg would otherwise read as a protocol,
  // so the test has to work from inside the folder.
  ASSERT_TRUE(QDir::setCurrent(folder_.path()));
  ASSERT_TRUE(QFile::copy(source_, "pipe:7.mkv"));
  // Both results are kept and checked later: an ASSERT here would return before the current folder
  // is put back, and later tests would then run in a folder that has been deleted.
  const bool ran = run(QStringLiteral("pipe:7.mkv"), QStringLiteral("pipe:8.mkv"));
  const bool written = QFile::exists(folder_.filePath("pipe:8.mkv"));
  QDir::setCurrent(previous);
  ASSERT_TRUE(ran) << encoder_.LastError().toStdString();
  EXPECT_FALSE(record_.terminations[0].Exception) << record_.terminations[0].ExceptionMsg.toStdString();
  EXPECT_TRUE(written);
}

TEST_F(FFEncoderDamageTest, SourceIsLeftUntouched) {
  QFile before(source_);
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray bytes = before.readAll();
  before.close();
  // With the write permission gone, opening the source for writing would normally fail and show up
  // as an exception, even if no byte were changed.
  ASSERT_TRUE(QFile::setPermissions(source_, QFile::ReadOwner));  // reading is all a conversion needs
  ASSERT_TRUE(run(source_, folder_.filePath("copy.mkv")));
  EXPECT_FALSE(record_.terminations[0].Exception) << record_.terminations[0].ExceptionMsg.toStdString();
  QFile after(source_);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), bytes);
}

}  // namespace
