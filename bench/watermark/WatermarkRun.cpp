// One conversion the way the program runs it: the MP4 / H264 option text of
// the output profile, the encoder with the main window's frame hook, and
// (unless --plain) a text and a picture layer in the layer list.
//
//   watermark_run SOURCE OUTPUT LOGO.png WIDTHxHEIGHT [--plain | --options]
// --options prints the option text the run would use and leaves.

#include <QApplication>
#include <QThread>

#include <cstdio>
#include <set>

#include "compose/Session.h"
#include "app/OutputOptions.h"
#include "bench/watermark/WatermarkShared.h"
#include "compose/SessionFrames.h"
#include "layers/Layers.h"
#include "platform/media/AVLib.h"
#include "platform/media/FFEncoder.h"
#include "platform/media/FFLogger.h"

namespace {

// The caller owns the returned layer. main puts it in LayerList and calls Release on it before
// leaving.
TTextLayer* TextMark() {
  auto* layer = new TTextLayer(QStringList{QString::fromLatin1(kMarkText)});
  TMyTEXT_LAYER& s = layer->State;
  s.X = kTextXPercent;
  s.Y = kTextYPercent;
  // Opacity runs from 0 to 255 here: 0.6 x 255 = 153.
  s.Opacity = 153;  // 60 %
  s.Color = 0xFFFFFF;
  s.FontName = "DejaVu Sans";
  s.FontSize = 48;
  s.Bold = true;
  s.AlignLeft = true;
  s.ScaleX = 100;
  s.ScaleY = 100;
  s.Shadow = true;
  s.ShadowColor = 0x000000;
  s.ShadowOffset = 2;
  s.Stroke = true;
  s.StrokeWidth = 2;
  // Keys are indexed from zero, so -1 means that no keyframe is selected.
  s.SelectedKey = -1;
  return layer;
}

// The first two arguments, the picture and its mask, stay empty, so the PNG path is the only
// source of pixels this layer is given. Ownership passes to the caller as with TextMark.
TImageLayer* PictureMark(const QString& png) {
  auto* layer = new TImageLayer({}, {}, png);
  TMyIMAGE_LAYER& s = layer->State;
  s.Opacity = 255;
  s.WidthPercent = 100;
  s.HeightPercent = 100;
  s.X = kLogoXPercent;
  s.Y = kLogoYPercent;
  return layer;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int width = 0, height = 0;
  if (argc < 5 || std::sscanf(argv[4], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "usage: %s SOURCE OUTPUT LOGO.png WIDTHxHEIGHT [--plain | --options]\n", argv[0]);
    return 2;
  }
  const QString source = QString::fromLocal8Bit(argv[1]);
  const QString output = QString::fromLocal8Bit(argv[2]);
  const bool plain = argc > 5 && QByteArray(argv[5]) == "--plain";
  const bool optionsOnly = argc > 5 && QByteArray(argv[5]) == "--options";
  const QString programFolder = QStringLiteral(VESTREL_BENCH_PROGRAM_DIR);
  if (!media::LoadAVLib(programFolder + "Data")) {
    std::fprintf(stderr, "cannot load the libraries: %s\n", qPrintable(media::LastLoadError()));
    return 1;
  }
  media::SetConsoleLogLevel(media::TLogLevel::llError);

  if (!plain) {
    Session().LayerList.PushBack(TextMark());
    Session().LayerList.PushBack(PictureMark(QString::fromLocal8Bit(argv[3])));
  }

  TOutputProfile profile = WithFormat(TOutputProfile(), "MP4  (*.mp4) Optimized for portable device");
  profile.VideoEncoder = "H264";
  profile.VideoBitrate = QString::number(kVideoKbps);
  profile.AudioBitrate = QString::number(kAudioKbps);
  TSourceValues values;
  values.Path = source;
  values.Width = width;
  values.Height = height;
  std::set<QString> taken;
  media::TOutputOptions options = BuildOutputOptions(profile, values, MachineEnvironment(), taken);
  options.FileName = output;
  if (optionsOnly) {
    std::printf("%s\n", qPrintable(options.Options.trimmed()));
    Session().LayerList.Clear();
    return 0;
  }

  // The program's frame hook: the layers, then the effects (none set here).
  const compose::TFrameComposer frames = compose::HookFrames(Session(), compose::kOutputFrames);
  media::TFFEncoder encoder;
  encoder.OnVideoInputHook = [frames](const media::THookInfo& info) { frames.Draw(*info.Bitmap, info.FrameTime); };
  encoder.OnVideoInputHookRegion = [frames](int, std::int64_t time, int width, int height) {
    return frames.Region(time, width, height);
  };
  encoder.OnVideoInputHookStill = [frames](int, std::int64_t from, std::int64_t to) { return frames.Still(from, to); };
  bool ended = false;
  QString failure;
  encoder.OnTerminate = [&](const media::TTerminateInfo& info) {
    if (info.Exception) failure = info.ExceptionMsg;
    ended |= info.TaskIndex == -1;
  };
  if (encoder.AddTask(BuildInputOptions(values)) != 0 || encoder.SetOutput(0, options) != 0 || !encoder.StartTask()) {
    std::fprintf(stderr, "%s\n", qPrintable(encoder.LastError()));
    return 1;
  }
  // The timed overload drops WaitForMoreEvents and would spin a core.
  while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  Session().LayerList.Clear();
  if (!failure.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(failure));
    return 1;
  }
  return 0;
}
