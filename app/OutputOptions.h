#pragma once
// Turns the output profile and one listed file into the encoder's two
// records for that file: the input options and the output options (the
// output file name, the FFmpeg option text and the frame-hook switches).
// Plain functions: nothing here touches a window or converts anything.

#include <QString>

#include <cstdint>
#include <functional>
#include <set>

#include "app/OutputProfiles.h"
#include "platform/media/FFEncoder.h"

// The values of the file being turned into a task.
struct TSourceValues {
  QString Path;
  QString Format;        // forced input format; empty for every listed file
  QString VideoBitrate;  // kb/s text
  QString AudioBitrate;  // kb/s text
  int32_t Width = 0;
  int32_t Height = 0;
};

// What the builders ask of the machine, so tests can choose it.
struct TBuildEnvironment {
  int Processors = 1;
  QString AacEncoder = QStringLiteral("aac");
  std::function<bool(const QString&)> FileExists;  // empty: the real file system
};
// The real machine: ProcessorCount, AacEncoderName, the file system.
TBuildEnvironment MachineEnvironment();

// The working state of one option text.
struct TOptionText {
  QString Text;
  QString Filters;
};
void AppendOption(TOptionText& options, const QString& text);
void AppendFilter(TOptionText& options, const QString& text);
QString PadFilter(int32_t W, int32_t H, int32_t Top, int32_t Bottom, int32_t Left, int32_t Right);

// The pad and scale for a source of SW x SH given a target of TW x TH; in
// standard mode the frame has already been scaled to R x S.
struct TFrameSizeResult {
  QString Aspect;    // TW / TH, up to 15 significant digits
  QString Pad;       // empty: no bars
  QString SizeText;  // "TWxTH"
};
TFrameSizeResult FrameSizeStep(int32_t SW, int32_t SH, int32_t TW, int32_t TH, bool StandardMode, int32_t R,
                               int32_t S);

// The output name: base + "_(new)" + suffix, else "_(new_N)" with the
// smallest N whose file exists neither on disk nor in `taken` (the names
// given to earlier tasks of the same run).
QString OutputFileName(const QString& base, const QString& suffix, const std::set<QString>& taken,
                       const std::function<bool(const QString&)>& exists);
// "folder/" for a folder text: one '/' appended when it lacks one.
QString WithTrailingSlash(const QString& folder);

media::TInputOptions BuildInputOptions(const TSourceValues& source);
// `taken` receives the chosen name.
media::TOutputOptions BuildOutputOptions(const TOutputProfile& profile, const TSourceValues& source,
                                         const TBuildEnvironment& environment, std::set<QString>& taken);

// The audio bit rate a source text gives: rounded, at most 500; 500 for a
// text that is no number.
QString SourceAudioBitrateText(const QString& text);
// The video bit rate a source text gives, rounded; empty when it is no
// number above 0.
QString SourceVideoBitrateText(const QString& text);

// Processors the system reports.
int ProcessorCount();
// "libfaac" when the loaded libraries have that encoder, else "aac".
QString AacEncoderName();
