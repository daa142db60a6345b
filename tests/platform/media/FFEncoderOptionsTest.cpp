// What the encoder refuses before any conversion starts.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace {

// Checks which sources and outputs the encoder turns down while tasks are still being set up; no
// test here starts a run. The table-driven test adds a good source, then hands SetOutput one bad
// file name or option text and expects -1 plus an error that names the culprit. The remaining
// tests cover AddTask refusals and the way output options belong to a task index until the tasks
// are cleared.
struct RefusedOutput {
  const char* name;
  const char* fileName;
  const char* options;
  const char* errorMentions;  // the part of the text the error must name
};

// Each row holds a single mistake, so the error can be tied to it. Most rows expect the offending
// word itself in the message; the unterminated quote has no such word, so its row expects "quote".
// The first column also becomes the test's name and must stay alphanumeric and unique.
constexpr RefusedOutput kRefused[] = {
    {"UnknownOption", "out.avi", " -b:v 1200k -nosuch 1", "-nosuch"},
    {"BadValue", "out.avi", " -b:v fast", "fast"},
    {"MissingValue", "out.avi", " -c:v", "-c:v"},
    {"UnknownEncoder", "out.avi", " -c:v nosuchcodec", "nosuchcodec"},
    {"AudioEncoderAsVideo", "out.avi", " -c:v libmp3lame", "libmp3lame"},
    {"NoMuxerForTheName", "out.nosuchext", " -b:v 1200k", "out.nosuchext"},
    {"UnknownFilter", "out.avi", " -vf \"nosuchfilter=1\"", "nosuchfilter"},
    {"UnterminatedQuote", "out.avi", " -vf \"scale=320:240", "quote"},
};

void PrintTo(const RefusedOutput& c, std::ostream* os) { *os << c.name; }

class FFEncoderRefusedOutputTest : public ::testing::TestWithParam<RefusedOutput> {};

TEST_P(FFEncoderRefusedOutputTest, SetOutputGivesMinusOneAndSaysWhy) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  QTemporaryDir folder;
  const QString source = encoder_test::WriteSource(folder.path(), "source.mkv", clips::ClipRecipe{});
  ASSERT_FALSE(source.isEmpty());
  media::TFFEncoder encoder;
  // The source must be accepted first, so that the -1 below can only come from the output.
  ASSERT_EQ(encoder.AddTask({source, QString()}), 0);
  media::TOutputOptions output;
  output.FileName = folder.filePath(QLatin1String(GetParam().fileName));
  output.Options = QLatin1String(GetParam().options);
  EXPECT_EQ(encoder.SetOutput(0, output), -1);
  EXPECT_TRUE(encoder.LastError().contains(QLatin1String(GetParam().errorMentions)))
      << encoder.LastError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Texts, FFEncoderRefusedOutputTest, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FFEncoderTasks, MissingSourceCannotBeAdded) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  QTemporaryDir folder;
  media::TFFEncoder encoder;
  const QString missing = folder.filePath("missing.mkv");
  EXPECT_EQ(encoder.AddTask({missing, QString()}), -1);
  EXPECT_TRUE(encoder.LastError().contains("missing.mkv")) << encoder.LastError().toStdString();
  // A refused source must not leave a half-added task behind.
  EXPECT_EQ(encoder.TaskCount(), 0);
}

TEST(FFEncoderTasks, UnknownForcedInputFormatCannotBeAdded) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  QTemporaryDir folder;
  const QString source = encoder_test::WriteSource(folder.path(), "source.mkv", clips::ClipRecipe{});
  media::TFFEncoder encoder;
  // The file itself is readable here, so the refusal comes from the forced format alone.
  EXPECT_EQ(encoder.AddTask({source, QStringLiteral(" -f nosuchformat")}), -1);
  EXPECT_TRUE(encoder.LastError().contains("nosuchformat")) << encoder.LastError().toStdString();
}

TEST(FFEncoderTasks, OutputOptionsAreKeptPerTaskAndClearedWithThem) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  QTemporaryDir folder;
  const QString source = encoder_test::WriteSource(folder.path(), "source.mkv", clips::ClipRecipe{});
  media::TFFEncoder encoder;
  ASSERT_EQ(encoder.AddTask({source, QString()}), 0);
  // The same source may be listed twice; each entry gets its own index.
  ASSERT_EQ(encoder.AddTask({source, QString()}), 1);
  media::TOutputOptions output;
  output.FileName = folder.filePath("second.mkv");
  output.Options = QStringLiteral(" -c:v libx264");
  output.VideoInputHook = true;
  output.VideoHookBitsPixel = 32;
  // On success SetOutput returns the index of the task it changed, not 0.
  ASSERT_EQ(encoder.SetOutput(1, output), 1);
  EXPECT_EQ(encoder.GetOutputOptions(1).FileName, output.FileName);
  EXPECT_EQ(encoder.GetOutputOptions(1).Options, output.Options);
  // Task 0 never got an output, so its options still hold the defaults.
  EXPECT_EQ(encoder.GetOutputOptions(0).FileName, QString());
  // Two tasks have indexes 0 and 1, so 2 is the first one out of range.
  EXPECT_EQ(encoder.SetOutput(2, output), -1);
  encoder.ClearTasks();
  EXPECT_EQ(encoder.TaskCount(), 0);
  // The same call succeeded before ClearTasks; the old index must no longer be valid.
  EXPECT_EQ(encoder.SetOutput(1, output), -1);
}

}  // namespace
