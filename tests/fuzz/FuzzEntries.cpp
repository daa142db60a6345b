/*
 * Feeds arbitrary bytes to the readers of option text, settings, pictures, container facts and
 * text layers, and drops their results, since only a crash or a sanitizer report counts here.
 * Readers that take a path get the bytes through a file in one scratch folder; the other entries
 * cut them into typed fields with FuzzBytes. For those, the order of the Take calls is the format
 * of the kept corpus: adding or moving one changes what the bytes after it mean.
 */
#include "tests/fuzz/FuzzEntries.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "layers/Layers.h"
#include "platform/gfx/PictureLoader.h"
#include "platform/media/AVFunctions.h"
#include "platform/media/AVLib.h"
#include "platform/media/AVOwners.h"
#include "platform/media/EncodeSettings.h"
#include "platform/media/FFDecoderInfoText.h"
#include "platform/media/OptionText.h"
#include "platform/os/IniFile.h"
#include "platform/os/Settings.h"
#include "tests/fuzz/FuzzBytes.h"
#include "tests/layers/TextLayerTestSupport.h"

namespace fuzz {
namespace {

// One scratch folder for the whole process; inputs are written into it.
const QTemporaryDir& Scratch() {
  // Made at the first call and removed at a normal exit; an abort leaves the folder behind with
  // the last input in it.
  static const QTemporaryDir dir;
  return dir;
}

bool WriteFile(const QString& path, const uint8_t* data, size_t size) {
  QFile file(path);
  // Truncate matters because the same names are used again: a short input must not keep the tail
  // of a longer one before it.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) == static_cast<qint64>(size);
}

bool LibrariesLoaded() {
  // Tried once per process; a failure is remembered too, and the parts that need the libraries are
  // then skipped for every input.
  static const bool loaded = media::LoadAVLib(QStringLiteral(VESTREL_TEST_DATA_DIR));
  return loaded;
}

}  // namespace

void OptionText(const uint8_t* data, size_t size) {
  FuzzBytes in(data, size);
  media::SourceInfo source;
  // The fixed fields take 17 bytes (2 + 2 + 4 + 4 + 4 + 1), so the option text starts at offset 17
  // and is empty for shorter inputs. The signed types let zero and negative sizes through.
  source.Width = in.Take<int16_t>();
  source.Height = in.Take<int16_t>();
  source.FrameRate = {in.Take<int32_t>(), in.Take<int32_t>()};
  source.SampleRate = in.Take<int32_t>();
  source.Channels = in.Take<int8_t>();
  const std::string text = in.Rest();
  std::vector<std::string> words;
  std::string error;
  if (media::SplitOptionText(text, words, error)) {
    media::EncodeSettings settings;
    media::ApplyOutputOptions(words, source, settings, error);
  }
  if (LibrariesLoaded()) {
    media::InputSettings input;
    media::ParseInputOptions(text, input, error);
  }
}

void SettingsFile(const uint8_t* data, size_t size) {
  const QString folder = Scratch().path();
  const QString path = QDir(folder).filePath(QStringLiteral("Setup.ini"));
  if (!WriteFile(path, data, size)) return;
  const os::SettingsFile settings(folder);
  // Runs up to logo itself, so a key numbered after logo would not be read. Each key is read as
  // all three types, whatever it holds.
  for (int k = 0; k <= static_cast<int>(os::SettingKey::logo); ++k) {
    const auto key = static_cast<os::SettingKey>(k);
    settings.ReadText(key);
    settings.ReadNumber(key);
    settings.ReadBoolean(key);
  }
  // Names taken from the file itself reach the matching of sections and keys.
  const QStringList lines = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
                                .split(QLatin1Char('\n'));
  // The line "a=b=c" asks for section "a" and key "b=c"; a line without '=' asks for itself with
  // an empty key.
  for (const QString& line : lines.mid(0, 8)) {
    os::ReadIniString(path, line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1), QString());
  }
  // Comes last because it writes to the file that the reads above need as the fuzzer gave it.
  os::WriteIniString(path, QStringLiteral("Setup"), QStringLiteral("Date"), QStringLiteral("1"));
}

void PictureLoader(const uint8_t* data, size_t size) {
  const QString path = QDir(Scratch().path()).filePath(QStringLiteral("picture"));
  if (!WriteFile(path, data, size)) return;
  const std::unique_ptr<gfx::PictureFile> file = gfx::PictureFile::Open(path);
  if (!file) return;
  const int frames = std::min(file->FrameCount(), 3);
  // Backwards, so a file of three or more frames is asked for 2, 1, 0. Frame(0) below then repeats
  // a frame, or, with a count of 0, asks for one that is not there.
  for (int i = frames - 1; i >= 0; --i) {
    gfx::LoadedFrame frame;
    gfx::ReadFrame(*file, i, frame);
    file->FrameDelay(i);
  }
  file->Frame(0);
}

void FileInfoText(const uint8_t* data, size_t size) {
  if (!LibrariesLoaded()) return;
  FuzzBytes in(data, size);
  AVFormatContext* raw = nullptr;
  if (av::avformat_alloc_output_context2(&raw, nullptr, "null", nullptr) < 0 || !raw) return;
  const media::OutputFormatPtr format(raw);
  format->duration = in.Take<int64_t>();
  format->start_time = in.Take<int64_t>();
  format->bit_rate = in.Take<int64_t>();
  const int streams = in.Take<uint8_t>() % 5;
  for (int i = 0; i < streams; ++i) {
    AVStream* st = av::avformat_new_stream(format.get(), nullptr);
    if (!st) return;
    AVCodecParameters* p = st->codecpar;
    // Gives -1 to 3, FFmpeg's unknown, video, audio, data and subtitle: a byte of 7 leaves 2 and
    // becomes 1, audio.
    p->codec_type = static_cast<AVMediaType>(in.Take<uint8_t>() % 5 - 1);
    p->codec_id = static_cast<AVCodecID>(in.Take<uint32_t>() % 0x20000);
    p->profile = in.Take<int32_t>();
    p->format = in.Take<int16_t>();
    p->width = in.Take<int32_t>();
    p->height = in.Take<int32_t>();
    p->sample_rate = in.Take<int32_t>();
    p->bit_rate = in.Take<int64_t>();
    const int channels = in.Take<uint8_t>() % 70;
    if (channels > 0) av::av_channel_layout_default(&p->ch_layout, channels);
    st->avg_frame_rate = {in.Take<int32_t>(), in.Take<int32_t>()};
    st->r_frame_rate = {in.Take<int32_t>(), in.Take<int32_t>()};
    p->sample_aspect_ratio = {in.Take<int32_t>(), in.Take<int32_t>()};
  }
  media::BuildFileInfoText(format.get(), QString::fromStdString(in.TakeString(64)), in.Take<int64_t>());
  media::FormatFileSize(in.Take<int64_t>());
}

void TextLayer(const uint8_t* data, size_t size) {
  FuzzBytes in(data, size);
  const QString first = QString::fromUtf8(in.TakeString(24));
  const QString second = QString::fromUtf8(in.TakeString(24));
  text_test::LayerPtr layer = text_test::MakeLayer({first.isEmpty() ? QStringLiteral("A") : first, second}, true);
  TMyTEXT_LAYER& s = layer->State;
  // Take copies raw bits, so the doubles can be NaN or infinite and the integers negative.
  s.X = in.Take<double>();
  s.Y = in.Take<double>();
  s.Opacity = in.Take<uint8_t>();
  s.Color = in.Take<uint32_t>();
  s.RotationTotal = in.Take<int64_t>();
  s.RotationAngle = in.Take<int32_t>();
  s.Tile = in.TakeBool();
  s.TileGap = in.Take<int32_t>();
  s.Scrolling = in.TakeBool();
  s.ScrollDirection = KindFromNumber<TScrollDirection>(in.Take<int32_t>());
  s.ScrollWindow = in.Take<double>();
  s.ScrollSlowness = in.Take<double>();
  s.ScrollRepeat = in.TakeBool();
  s.FadeFar = in.TakeBool();
  s.FadeNear = in.TakeBool();
  s.Bold = in.TakeBool();
  s.Italic = in.TakeBool();
  s.FontSize = in.Take<int32_t>();
  s.LineSpacing = in.Take<int32_t>();
  s.CharSpacing = in.Take<int32_t>();
  s.AlignLeft = in.TakeBool();
  s.AlignCenter = in.TakeBool();
  s.AlignRight = in.TakeBool();
  s.ScaleX = in.Take<int32_t>();
  s.ScaleY = in.Take<int32_t>();
  s.Shadow = in.TakeBool();
  s.ShadowColor = in.Take<uint32_t>();
  s.ShadowOffset = in.Take<int32_t>();
  s.Stroke = in.TakeBool();
  s.StrokeWidth = in.Take<int32_t>();
  s.FillInterior = in.TakeBool();
  s.FillColor = in.Take<uint32_t>();
  s.ArcText = in.TakeBool();
  s.ArcRadiusX = in.Take<int32_t>();
  s.ArcRadiusY = in.Take<int32_t>();
  s.ArcStartAngle = in.Take<int32_t>();
  s.ArcEndAngle = in.Take<int32_t>();
  // Each side is 1 to 256, so the frame is never empty and a run stays quick.
  const int width = 1 + in.Take<uint8_t>();
  const int height = 1 + in.Take<uint8_t>();
  const bool isOutput = in.TakeBool();
  const int64_t time = in.Take<int64_t>();
  QImage frame(width, height, QImage::Format_RGB32);
  // A new QImage holds uninitialised pixels; the fill gives the drawing the same ground in each
  // run.
  frame.fill(0xFF808080);
  layer->Draw(frame, isOutput, time);
}

}  // namespace fuzz
