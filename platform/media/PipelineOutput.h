#pragma once
// The written side of a conversion. The file is written under a temporary
// name in the destination folder and takes its final name only when complete,
// so a failed conversion never leaves a broken file behind and an existing
// file is never overwritten. The temporary file stays locked while it is
// written; one that nobody holds was left by a conversion that was killed,
// and the next conversion into that folder removes it.

#include <string>

#include "platform/media/AVOwners.h"
#include "platform/media/EncodeSettings.h"
#include "platform/os/UniqueFd.h"

namespace media {

class PipelineOutput {
 public:
  PipelineOutput() = default;
  ~PipelineOutput();  // an unfinished file is deleted
  PipelineOutput(const PipelineOutput&) = delete;
  PipelineOutput& operator=(const PipelineOutput&) = delete;

  // Chooses the muxer (by name, else by the final file name), removes the
  // folder's abandoned temporary files and reserves one of its own. Fails
  // when the final file already exists.
  bool Create(const std::string& finalPath, const MuxSettings& mux, std::string& error);

  AVFormatContext* Format() const { return format_.get(); }
  bool NeedsGlobalHeader() const;

  // A stream fed by `encoder`; its index is the stream's.
  AVStream* AddEncodedStream(const AVCodecContext* encoder, std::string& error);
  // A stream whose packets are copied from `source`.
  AVStream* AddCopiedStream(const AVStream* source, std::string& error);

  bool WriteHeader(std::string& error);
  // The packet's timestamps are in `from` units.
  bool Write(AVPacket* packet, AVRational from, std::string& error);
  // Trailer, close, and the final name. False (file deleted) on failure.
  bool Finish(std::string& error);

 private:
  void discard();

  OutputFormatPtr format_;
  os::UniqueFd hold_;  // the temporary file, open and locked
  std::string finalPath_;
  std::string temporaryPath_;
  MuxSettings mux_;
  bool headerWritten_ = false;
};

// Removes the temporary files of conversions into `folder` (ending in '/',
// or empty for the working folder) that no running conversion holds.
void RemoveAbandonedTemporaries(const std::string& folder);

// Gives `temporary` the name `final` unless a file of that name exists.
bool RenameWithoutReplacing(const std::string& temporary, const std::string& final, std::string& error);

}  // namespace media
