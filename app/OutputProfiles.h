#pragma once
// The output profile of a conversion run: the twelve formats with the
// encoder lists and norm that choosing each loads, the frame-size, rate,
// aspect, norm, channel, volume lists, and the profile value that the output
// dialog's controls hold.

#include <QString>
#include <QStringList>

#include <vector>

inline constexpr const char* kKeepOriginal = "Keep Original";
inline constexpr const char* kAuto = "Auto";

// Which frame sizes a format offers.
enum class FrameSizeList { Full, Mobile, Disabled };

struct TOutputFormat {
  const char* caption;
  std::vector<const char*> videoEncoders;
  int videoSelected;
  std::vector<const char*> audioEncoders;
  int audioSelected;
  const char* norm;  // set when the format is chosen
  FrameSizeList sizes;
};

const std::vector<TOutputFormat>& OutputFormats();
// The row of a caption; the first (AVI) for an unknown one.
const TOutputFormat& OutputFormatOf(const QString& caption);

// The lists as the dialog is designed, before any format change.
QStringList DesignVideoEncoders();  // "Auto", "DivX", "XviD", "H264", "MPEG4"
QStringList DesignAudioEncoders();  // "Auto", "AAC", "AC3", "FLAC", "MP3"
QStringList FrameSizes();           // "Keep Original" and the 29 sizes
QStringList MobileFrameSizes();     // the 3GP sizes
inline constexpr int kMobileFrameSizeSelected = 1;  // "176x144 - qcif"
QStringList VideoBitrates();
QStringList FrameRates();
QStringList AspectRatios();
QStringList Norms();
QStringList AudioChannels();
QStringList AudioBitrates();
QStringList SampleRates();
QStringList AudioVolumes();
QStringList ToStrings(const std::vector<const char*>& items);

// What the profile controls hold: each list's chosen item text.
struct TOutputProfile {
  QString Format = QStringLiteral("AVI  (*.avi) Audio Video Interleaved");
  QString VideoEncoder = QStringLiteral("DivX");
  QString AudioEncoder = QStringLiteral("MP3");
  QString FrameSize = QLatin1String(kKeepOriginal);
  QString VideoBitrate = QLatin1String(kKeepOriginal);
  QString FrameRate = QLatin1String(kKeepOriginal);
  QString Aspect = QLatin1String(kAuto);
  QString Norm = QLatin1String(kAuto);
  QString Channels = QStringLiteral("Stereo");
  QString AudioBitrate = QLatin1String(kKeepOriginal);
  QString SampleRate = QLatin1String(kKeepOriginal);
  QString Volume = QLatin1String(kKeepOriginal);
  bool VBR = false;
  bool Subtitle = true;
  // Destination: every output into Folder ("To Folder "), or each next to
  // its source ("Original Image Folder(s)").
  bool ToFolder = true;
  QString Folder;
};

// The profile as choosing `caption` leaves it: encoders, norm and frame size
// reset as the format's row says; the other choices are kept.
TOutputProfile WithFormat(TOutputProfile profile, const QString& caption);
