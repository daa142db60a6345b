/*
 * Holds the choices an output profile can be made from and resets a profile when its format
 * changes. The format table is the centre: a caption selects a row, and WithFormat copies that
 * row's encoders and norm into the profile. The list functions give the item texts. Many of those
 * texts double as data, since the option builder compares or cuts them, so rewording an item can
 * change the encoder's options.
 */
#include "app/OutputProfiles.h"

namespace {

// Captions are matched character by character, double spaces included, and the first word becomes
// the output suffix, so "3GP" leads to ".3gp". Each selected index must lie inside its own list,
// because WithFormat uses it unchecked: WMV's 2 and 2 pick "WMV2" and "WMAV2".
const std::vector<TOutputFormat> kFormats = {
    {"AVI  (*.avi) Audio Video Interleaved", {"Auto", "DivX", "XviD"}, 1, {"Auto", "MP3"}, 1, "Auto",
     FrameSizeList::Full},
    {"MPG (*.mpg) Moving Pictures Experts Group", {"Auto", "MPEG1VIDEO", "MPEG2VIDEO"}, 1, {"Auto"}, 0, "NTSC",
     FrameSizeList::Full},
    {"MP4  (*.mp4) Optimized for portable device", {"Auto", "MPEG4", "H264"}, 1, {"Auto", "AAC", "AC3", "MP3"}, 1,
     "Auto", FrameSizeList::Full},
    {"WMV  (*.wmv) Windows media video", {"Auto", "WMV1", "WMV2", "WMV3"}, 2, {"Auto", "WMAV1", "WMAV2"}, 2, "Auto",
     FrameSizeList::Full},
    {"MKV  (*.mkv) Matroska video", {"Auto", "AVC1"}, 1, {"Auto"}, 0, "Auto", FrameSizeList::Full},
    {"MOV  (*.mov) Apple QuickTime format", {"Auto", "MPEG4"}, 0, {"Auto", "AAC", "AC3", "MP3"}, 1, "Auto",
     FrameSizeList::Full},
    {"RM   (*.rm) RealMedia", {"Auto", "RV10", "RV20"}, 0, {"Auto"}, 0, "Auto", FrameSizeList::Full},
    {"3GP  (*.3gp) 3GPP file format", {"Auto", "H263"}, 0, {"Auto"}, 0, "Auto", FrameSizeList::Mobile},
    {"FLV  (*.flv) Flash Video", {"Auto", "FLV"}, 0, {"Auto", "AAC", "MP3"}, 0, "Auto", FrameSizeList::Full},
    {"SWF  (*.swf) ShockWave Flash", {"Auto", "FLV"}, 0, {"Auto", "MP3"}, 0, "Auto", FrameSizeList::Full},
    {"VCD  (*.mpg) Video compact disc", {"Auto", "MPEG1VIDEO", "MPEG2VIDEO"}, 0, {"Auto", "MP2"}, 0, "NTSC",
     FrameSizeList::Disabled},
    {"DVD  (*.vob) Video object", {"Auto", "MPEG1VIDEO", "MPEG2VIDEO"}, 0, {"Auto", "AC3", "MP2", "MP3"}, 0, "NTSC",
     FrameSizeList::Disabled},
};

QStringList List(std::initializer_list<const char*> items) {
  QStringList out;
  for (const char* item : items) out << QString::fromLatin1(item);
  return out;
}

}  // namespace

// The table is filled before main starts, so global initialisers in other source files must not
// call this.
const std::vector<TOutputFormat>& OutputFormats() { return kFormats; }

const TOutputFormat& OutputFormatOf(const QString& caption) {
  for (const TOutputFormat& f : kFormats)
    if (caption == QLatin1String(f.caption)) return f;
  return kFormats.front();
}

QStringList ToStrings(const std::vector<const char*>& items) {
  QStringList out;
  for (const char* item : items) out << QString::fromLatin1(item);
  return out;
}

QStringList DesignVideoEncoders() { return List({"Auto", "DivX", "XviD", "H264", "MPEG4"}); }
QStringList DesignAudioEncoders() { return List({"Auto", "AAC", "AC3", "FLAC", "MP3"}); }

// The option builder reads the part before the first space and splits it at the 'x', so an item
// after the first must begin like "720x576".
QStringList FrameSizes() {
  return List({kKeepOriginal,       "128x96 - sqcif",     "160x120 - qqvga",     "176x144 - qcif",
               "320x200 - cga",     "320x240 - qvga",     "352x288 - cif",       "640x350 - ega",
               "640x480 - vga",     "704x576 - 4cif",     "720x480 - NTSC",      "720x576 - PAL/SECAM",
               "800x600 - svga",    "852x480 - hd480",    "1024x768 - xga",      "1280x720 - hd720",
               "1280x1024 - sxga",  "1366x768 - wxga",    "1600x1024 - wsxga",   "1600x1200 - uxga",
               "1920x1080 - hd1080", "1920x1200 - wuxga", "2048x1536 - qxga",    "2560x1600 - woxga",
               "2560x2048 - qsxga", "3200x2048 - wqsxga", "3840x2400 - wquxga",  "5120x4096 - hsxga",
               "6400x4096 - whsxga", "7680x4800 - whuxga"});
}

// There is no "Keep Original" here, and kMobileFrameSizeSelected points into this order, so a new
// size belongs after "176x144 - qcif".
QStringList MobileFrameSizes() {
  return List({"128x96 - sqcif", "176x144 - qcif", "352x288 - cif", "704x576 - 4cif"});
}

// Values in kb/s; the option builder adds the 'k', as in "-b:v 1500k".
QStringList VideoBitrates() {
  return List({kKeepOriginal, "64",    "128",   "256",   "384",   "512",   "640",   "768",   "900",
               "1200",        "1500",  "2000",  "2500",  "3000",  "4000",  "6000",  "8000",  "10000",
               "12000",       "15000", "20000", "25000", "30000", "35000", "40000", "45000", "50000"});
}

QStringList FrameRates() { return List({kKeepOriginal, "10", "12", "15", "23.97", "25", "29.97", "30"}); }
QStringList AspectRatios() { return List({kAuto, "4:3", "16:9", "37:20", "47:20"}); }
QStringList Norms() { return List({kAuto, "PAL", "NTSC"}); }
// ChannelsOf matches these words exactly; for one it does not know, no -ac is written.
QStringList AudioChannels() { return List({kKeepOriginal, "Mono", "Stereo", "5.1 Channel Surround"}); }

QStringList AudioBitrates() {
  return List({kKeepOriginal, "16", "32", "64", "80", "96", "128", "160", "192", "256", "320", "360", "400", "480"});
}

QStringList SampleRates() { return List({kKeepOriginal, "8000", "11025", "22050", "44100", "48000"}); }
QStringList AudioVolumes() { return List({kKeepOriginal, "255", "225", "200", "180", "150", "100", "50", "0"}); }

// Works on its own copy, so the caller's profile stays as it was. An unknown caption falls back to
// the AVI row, and Format is set from the row to match.
TOutputProfile WithFormat(TOutputProfile profile, const QString& caption) {
  const TOutputFormat& f = OutputFormatOf(caption);
  profile.Format = QString::fromLatin1(f.caption);
  profile.VideoEncoder = QString::fromLatin1(f.videoEncoders[f.videoSelected]);
  profile.AudioEncoder = QString::fromLatin1(f.audioEncoders[f.audioSelected]);
  profile.Norm = QString::fromLatin1(f.norm);
  // Disc formats get "Keep Original" as well; 3GP gets "176x144 - qcif".
  profile.FrameSize = f.sizes == FrameSizeList::Mobile ? MobileFrameSizes()[kMobileFrameSizeSelected]
                                                       : QString::fromLatin1(kKeepOriginal);
  return profile;
}
