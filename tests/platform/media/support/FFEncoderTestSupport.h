#pragma once
// Helpers of the encoder tests: running a batch to its end, and the
// independent checks made with Debian's ffprobe and ffmpeg programs.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

#include <gtest/gtest.h>

#include "platform/media/FFEncoder.h"
#include "tests/platform/media/support/ClipGenerator.h"

namespace encoder_test {

// Loads the libraries from the test Data folder.
bool LoadLibraries();

// Every termination of one run, in the order delivered.
struct RunRecord {
  std::vector<media::TTerminateInfo> terminations;
  std::vector<media::TProgressInfo> progress;
  bool ended() const { return !terminations.empty() && terminations.back().TaskIndex == -1; }
};

// Binds the encoder's events to `record`.
void Record(media::TFFEncoder& encoder, RunRecord& record);
// Processes events until the final termination (or `timeoutMs`).
bool WaitForEnd(const RunRecord& record, int timeoutMs = 120000);

// Converts `input` to `output` with `options` as the only task of a run of
// its own; fails when the task cannot be added or started, the run does not
// end, or the task ends with an exception.
::testing::AssertionResult ConvertOne(const QString& input, const QString& output, const QString& options);

// Adds one task; the index, or -1.
int AddTask(media::TFFEncoder& encoder, const QString& input, const QString& output, const QString& options,
            bool hook = true);

struct StreamProbe {
  QString codecType;
  QString codecName;
  int width = 0;
  int height = 0;
  QString frameRate;  // "num/den"
  QString averageRate;  // "num/den", over the whole stream
  QString displayAspect;  // "16:9"
  int sampleRate = 0;
  int channels = 0;
  double duration = -1;
  int frames = -1;
};
struct FileProbe {
  bool ok = false;
  QString formatName;
  double duration = -1;
  std::vector<StreamProbe> streams;
  const StreamProbe* first(const QString& type) const;
};
FileProbe Probe(const QString& path);

// The loudest audio sample of a file in dB (0 = full scale), from ffmpeg's
// volumedetect; below -90 means silence.
double MaxVolume(const QString& path);

// What "ffmpeg -v error -i FILE -f null -" prints. RealMedia keeps time in
// whole milliseconds, and ffmpeg's own null output then complains of equal
// timestamps for files it writes itself; with `millisecondClock` that
// complaint (about ffmpeg's output, not about reading the file) is left out.
QString DecodeErrors(const QString& path, bool millisecondClock = false);

// The decoded pictures of a file, each once, as RGB24 frames of width x height.
std::vector<QByteArray> DecodeFrames(const QString& path, int width, int height, int maxFrames);

}  // namespace encoder_test

namespace encoder_test {

// Writes a generated clip into `folder`; empty when that fails.
QString WriteSource(const QString& folder, const QString& name, const clips::ClipRecipe& recipe);

// Names in `folder` left by unfinished outputs.
QStringList TemporaryFiles(const QString& folder);

}  // namespace encoder_test
