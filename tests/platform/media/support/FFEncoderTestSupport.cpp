/*
 * Runs conversions through the encoder and examines the resulting files with separate ffprobe and
 * ffmpeg processes. A run needs its callbacks bound first, then a task added and started, and then
 * events pumped on the calling thread until the closing termination arrives; ConvertOne does all
 * of this for a single task. The checking functions start a program, wait for it and parse what it
 * printed, so they share no state with the encoder.
 */
#include "tests/platform/media/support/FFEncoderTestSupport.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include "platform/media/AVLib.h"
#include "tests/support/TestPaths.h"

namespace encoder_test {

bool LoadLibraries() { return media::LoadAVLib(testing_paths::DataDir()); }

// The callbacks hold a reference to `record`, so it must stay in place while events can still
// arrive.
void Record(media::TFFEncoder& encoder, RunRecord& record) {
  encoder.OnTerminate = [&record](const media::TTerminateInfo& info) { record.terminations.push_back(info); };
  encoder.OnProgress = [&record](const media::TProgressInfo& info) { record.progress.push_back(info); };
}

// An unset or unreadable scale variable gives 0, which is raised to 1. With a scale of 5 the
// default 120000 ms becomes 600 s.
bool WaitForEnd(const RunRecord& record, int timeoutMs) {
  // Instrumented builds (ThreadSanitizer) convert several times slower.
  const qint64 scale = std::max(1, qEnvironmentVariableIntValue("VESTREL_TEST_TIMEOUT_SCALE"));
  QElapsedTimer timer;
  timer.start();
  while (!record.ended() && timer.elapsed() < timeoutMs * scale) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents returns at once when nothing is queued, so this pause keeps the loop from
    // spinning.
    QThread::msleep(2);
  }
  // Asked again after the loop, so a run that ended just as the time ran out still counts.
  return record.ended();
}

int AddTask(media::TFFEncoder& encoder, const QString& input, const QString& output, const QString& options,
            bool hook) {
  const int index = encoder.AddTask({input, QString()});
  if (index < 0) return -1;
  media::TOutputOptions out;
  out.FileName = output;
  out.Options = options;
  out.VideoInputHook = hook;
  out.VideoHookBitsPixel = 32;
  return encoder.SetOutput(index, out);
}

::testing::AssertionResult ConvertOne(const QString& input, const QString& output, const QString& options) {
  media::TFFEncoder encoder;
  RunRecord record;
  Record(encoder, record);
  // The encoder is new, so its only task must get index 0; -1 and any other index count as
  // failure.
  if (AddTask(encoder, input, output, options) != 0)
    return ::testing::AssertionFailure() << "task not added: " << encoder.LastError().toStdString();
  if (!encoder.StartTask()) return ::testing::AssertionFailure() << "not started: " << encoder.LastError().toStdString();
  if (!WaitForEnd(record)) return ::testing::AssertionFailure() << "the run did not end";
  // WaitForEnd returned true, so the list holds at least one entry. The first delivered is read
  // here, not the closing one with index -1.
  if (record.terminations[0].Exception)
    return ::testing::AssertionFailure() << record.terminations[0].ExceptionMsg.toStdString();
  return ::testing::AssertionSuccess();
}

namespace {

// QProcess collects both channels while waiting, so a long report on one cannot block the program.
// The exit code is not looked at: callers judge by the text, which is empty when the program did
// not start.
QByteArray run(const QString& program, const QStringList& arguments, QByteArray* errors = nullptr) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(120000);
  if (errors) *errors = process.readAllStandardError();
  return process.readAllStandardOutput();
}

// ffprobe writes durations as JSON strings. A missing one gives -1, the same as the default in the
// probe structs.
double number(const QJsonValue& value) { return value.isString() ? value.toString().toDouble() : -1; }

}  // namespace

// The pointer leads into `streams`, so the probe must outlive it; null when no stream has that
// type.
const StreamProbe* FileProbe::first(const QString& type) const {
  for (const StreamProbe& s : streams)
    if (s.codecType == type) return &s;
  return nullptr;
}

FileProbe Probe(const QString& path) {
  // Counting frames makes ffprobe decode the streams, which is what fills nb_read_frames.
  const QByteArray json = run(QStringLiteral("ffprobe"), {"-v", "error", "-print_format", "json", "-show_format",
                                                          "-show_streams", "-count_frames", path});
  FileProbe probe;
  const QJsonObject root = QJsonDocument::fromJson(json).object();
  const QJsonObject format = root.value("format").toObject();
  // A file ffprobe cannot read yields no format object, and `ok` stays false.
  if (format.isEmpty()) return probe;
  probe.ok = true;
  probe.formatName = format.value("format_name").toString();
  probe.duration = number(format.value("duration"));
  for (const QJsonValue& v : root.value("streams").toArray()) {
    const QJsonObject s = v.toObject();
    StreamProbe stream;
    stream.codecType = s.value("codec_type").toString();
    stream.codecName = s.value("codec_name").toString();
    stream.width = s.value("width").toInt();
    stream.height = s.value("height").toInt();
    stream.frameRate = s.value("r_frame_rate").toString();
    stream.averageRate = s.value("avg_frame_rate").toString();
    stream.displayAspect = s.value("display_aspect_ratio").toString();
    // The sample rate and the frame count come as strings, unlike width, height and channels;
    // toInt on the JSON value itself would give 0.
    stream.sampleRate = s.value("sample_rate").toString().toInt();
    stream.channels = s.value("channels").toInt();
    stream.duration = number(s.value("duration"));
    stream.frames = s.value("nb_read_frames").toString().toInt();
    probe.streams.push_back(stream);
  }
  return probe;
}

double MaxVolume(const QString& path) {
  QByteArray report;
  // volumedetect reports through the log on the error channel, so the log level is left at its
  // default here.
  run(QStringLiteral("ffmpeg"), {"-nostdin", "-i", path, "-vn", "-af", "volumedetect", "-f", "null", "-"}, &report);
  const qsizetype at = report.indexOf("max_volume:");
  if (at < 0) return 1;  // no audio: louder than any real signal, so a test notices
  // Skips the 11 characters of the label: from "max_volume: -18.1 dB" the rest is "-18.1 dB", and
  // the text before the space gives -18.1.
  const QByteArray rest = report.mid(at + 11).trimmed();
  return rest.left(rest.indexOf(' ')).toDouble();
}

QString DecodeErrors(const QString& path, bool millisecondClock) {
  QByteArray errors;
  run(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-i", path, "-f", "null", "-"}, &errors);
  QStringList lines = QString::fromUtf8(errors).split('\n', Qt::SkipEmptyParts);
  if (millisecondClock) {
    // Both the null output's prefix and the message must match, so the same complaint from another
    // component is kept.
    lines.removeIf([](const QString& line) {
      return line.startsWith(QLatin1String("[null @")) &&
             line.contains(QLatin1String("non monotonically increasing dts"));
    });
  }
  return lines.join('\n');
}

std::vector<QByteArray> DecodeFrames(const QString& path, int width, int height, int maxFrames) {
  const QByteArray raw =
      run(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-i", path, "-fps_mode", "passthrough", "-frames:v",
                                     QString::number(maxFrames), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  // Raw video has no headers, so pictures are told apart by size alone: 320 x 240 takes 230400
  // bytes. The given size must be the file's own, since no scaling is requested; an incomplete
  // last picture is dropped.
  const qsizetype frameBytes = qsizetype(width) * height * 3;
  std::vector<QByteArray> frames;
  for (qsizetype at = 0; at + frameBytes <= raw.size(); at += frameBytes) frames.push_back(raw.mid(at, frameBytes));
  return frames;
}

}  // namespace encoder_test

namespace encoder_test {

QString WriteSource(const QString& folder, const QString& name, const clips::ClipRecipe& recipe) {
  const QString path = QDir(folder).filePath(name);
  // WriteClip returns an empty text on success, hence the path for empty and an empty path for an
  // error.
  return clips::WriteClip(path.toStdString(), recipe).empty() ? path : QString();
}

QStringList TemporaryFiles(const QString& folder) {
  // Hidden entries are listed too, and ".part" may stand anywhere in the name.
  return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".part"));
}

}  // namespace encoder_test
