/*
 * Output goes to a hidden temporary beside the final file, and the final name is given only after
 * trailer, close and sync have succeeded. Create must succeed first, then the streams are added,
 * then WriteHeader, Write and Finish follow in that order. The lock on hold_ marks a temporary as
 * in use: the folder clean-up tries to take the same lock and deletes just the files where it gets
 * it. Failures before Finish leave the temporary to the destructor, while Finish cleans up after
 * itself.
 */
#include "platform/media/PipelineOutput.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/media/PipelineInput.h"
#include "platform/os/DurableWrite.h"

namespace media {
namespace {

// lstat looks at the name itself, so a symbolic link whose target is gone still counts as
// existing.
bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// Compares device and inode of the open file with what the name leads to now; a deleted, replaced
// or symlinked name does not match.
bool sameFile(int fd, const std::string& path) {
  struct stat held, named;
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// ".<name>.<n>.part" with n of one to three digits.
bool isTemporaryName(std::string_view name) {
  constexpr std::string_view kEnd = ".part";
  // The shortest name accepted is ".a.0.part", nine characters.
  if (name.size() < 1 + 1 + 2 + kEnd.size() || name.front() != '.' || !name.ends_with(kEnd)) return false;
  name.remove_suffix(kEnd.size());
  std::size_t digits = 0;
  while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[name.size() - 1 - digits]))) ++digits;
  if (digits == 0 || digits > 3) return false;
  name.remove_suffix(digits);
  // ".a.12.part" has been cut to ".a." here, which passes; "..5.part" is too short, and
  // ".a.1234.part" already failed on its four digits.
  return name.size() >= 3 && name.back() == '.';
}

// Deletes `path` when it is a file nobody holds locked. The lock is taken
// on what was opened, and the name must still lead there when it is deleted.
void removeIfAbandoned(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, and O_NOFOLLOW refuses a
  // symbolic link.
  const os::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return;
  struct stat info;
  // LOCK_NB makes a file held by a running conversion fail at once instead of waiting for it. The
  // name is compared after the lock is taken, since it may have changed hands between open and
  // lock.
  if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 &&
      sameFile(fd.get(), path))
    ::unlink(path.c_str());
}

// The folder part of `path`, ending in '/'; empty for the working folder.
std::string folderOf(const std::string& path) {
  // "a/b.mp4" gives "a/" and "b.mp4" gives an empty string, so a file name can be appended
  // directly in both cases.
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// "<dir>/.<name>.<n>.part", created exclusively so two tasks never share it,
// and locked for as long as it is ours (`fd`).
std::string reserveTemporary(const std::string& finalPath, os::UniqueFd& fd, std::string& error) {
  const std::string dir = folderOf(finalPath);
  const std::string name = finalPath.substr(dir.size());
  // The numbers 0 to 999 match the three digits isTemporaryName accepts; a wider range here would
  // create files the clean-up does not recognise.
  for (int n = 0; n < 1000; ++n) {
    const std::string candidate = dir + "." + name + "." + std::to_string(n) + ".part";
    fd.reset(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd) {
      // A clean-up that found it before the lock may have removed it.
      const bool locked = ::flock(fd.get(), LOCK_EX) == 0 || errno == ENOLCK || errno == EOPNOTSUPP;
      // A file system without locks is accepted too; removeIfAbandoned needs a successful lock
      // before it deletes, so it leaves such files alone. If the name no longer leads to this
      // file, the next number is tried.
      if (locked && sameFile(fd.get(), candidate)) return candidate;
      fd.reset();
      continue;
    }
    // Errors other than a taken name, such as a missing folder, would come back for each number,
    // so they end the search.
    if (errno != EEXIST) {
      error = "Cannot write in the output folder: " + finalPath + ": " + std::strerror(errno);
      return {};
    }
  }
  error = "Cannot create a temporary file for " + finalPath;
  return {};
}

}  // namespace

void RemoveAbandonedTemporaries(const std::string& folder) {
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  if (!listing) return;
  std::vector<std::string> found;
  while (const dirent* entry = ::readdir(listing.get()))
    if (isTemporaryName(entry->d_name)) found.emplace_back(entry->d_name);
  // Deleting waits until the listing is complete, because readdir need not behave predictably for
  // entries removed while it runs.
  for (const std::string& name : found) removeIfAbandoned(folder + name);
}

bool RenameWithoutReplacing(const std::string& temporary, const std::string& final, std::string& error) {
  // The test for an existing name and the rename are one atomic step, so a file created since
  // Create made its check is still not replaced.
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, final.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EINVAL || errno == ENOSYS) {
    // Folders that cannot rename without replacing: a hard link fails on an
    // existing name just the same.
    if (::link(temporary.c_str(), final.c_str()) == 0) {
      ::unlink(temporary.c_str());
      return true;
    }
  }
  // errno comes from the last call that failed: link if the fallback ran, renameat2 otherwise.
  error = errno == EEXIST ? "Output file already exists: " + final
                          : "Cannot name the output " + final + ": " + std::strerror(errno);
  return false;
}

// After a successful Finish the context, path and lock are already gone, and this does nothing.
PipelineOutput::~PipelineOutput() { discard(); }

void PipelineOutput::discard() {
  if (format_ && format_->pb) av::avio_closep(&format_->pb);
  format_.reset();
  // The file is deleted while the lock is still held. With the lock released first, a clean-up
  // could remove the file and another task reserve the same name, which this unlink would then
  // delete.
  if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
  hold_.reset();
}

bool PipelineOutput::Create(const std::string& finalPath, const MuxSettings& mux, std::string& error) {
  if (exists(finalPath)) {
    error = "Output file already exists: " + finalPath;
    return false;
  }
  // The guess uses the final path because the temporary one ends in ".part", which says nothing
  // about the format.
  const AVOutputFormat* muxer = mux.Format.empty() ? av::av_guess_format(nullptr, finalPath.c_str(), nullptr)
                                                   : av::av_guess_format(mux.Format.c_str(), nullptr, nullptr);
  if (!muxer) {
    error = "Unable to find a suitable output format for '" + finalPath + "'";
    return false;
  }
  RemoveAbandonedTemporaries(folderOf(finalPath));
  temporaryPath_ = reserveTemporary(finalPath, hold_, error);
  if (temporaryPath_.empty()) return false;
  AVFormatContext* context = nullptr;
  const int ret = av::avformat_alloc_output_context2(&context, muxer, nullptr, temporaryPath_.c_str());
  if (ret < 0) {
    error = "Cannot set up the output " + finalPath + ": " + PipelineErrorText(ret);
    return false;
  }
  format_.reset(context);
  finalPath_ = finalPath;
  mux_ = mux;
  // A negative value keeps libavformat's own default.
  if (mux.MaxDelay >= 0) context->max_delay = static_cast<int>(mux.MaxDelay);
  return true;
}

// True when the muxer wants codec headers in the stream's extradata rather than in the packets; an
// encoder has to know this before it is opened.
bool PipelineOutput::NeedsGlobalHeader() const { return format_->oformat->flags & AVFMT_GLOBALHEADER; }

AVStream* PipelineOutput::AddEncodedStream(const AVCodecContext* encoder, std::string& error) {
  AVStream* stream = av::avformat_new_stream(format_.get(), nullptr);
  if (!stream || av::avcodec_parameters_from_context(stream->codecpar, encoder) < 0) {
    error = "out of memory";
    return nullptr;
  }
  // Only a hint: avformat_write_header may choose another time base, which is why Write rescales
  // to the stream's current one.
  stream->time_base = encoder->time_base;
  // Buffer sizes and other facts the encoder reports, which program-stream
  // muxers write into their headers.
  for (int i = 0; i < encoder->nb_coded_side_data; ++i) {
    const AVPacketSideData& data = encoder->coded_side_data[i];
    // The stream owns this new buffer, so the encoder can be freed independently of it.
    std::uint8_t* copy = av::av_stream_new_side_data(stream, data.type, data.size);
    if (!copy) {
      error = "out of memory";
      return nullptr;
    }
    std::memcpy(copy, data.data, data.size);
  }
  if (encoder->codec_type == AVMEDIA_TYPE_VIDEO) {
    stream->avg_frame_rate = encoder->framerate;
    stream->r_frame_rate = encoder->framerate;
    stream->sample_aspect_ratio = encoder->sample_aspect_ratio;
  }
  return stream;
}

AVStream* PipelineOutput::AddCopiedStream(const AVStream* source, std::string& error) {
  AVStream* stream = av::avformat_new_stream(format_.get(), nullptr);
  if (!stream || av::avcodec_parameters_copy(stream->codecpar, source->codecpar) < 0) {
    error = "out of memory";
    return nullptr;
  }
  stream->codecpar->codec_tag = 0;  // the source container's tag may mean nothing here
  stream->time_base = source->time_base;
  return stream;
}

bool PipelineOutput::WriteHeader(std::string& error) {
  AVFormatContext* context = format_.get();
  int ret = 0;
  // The prefix keeps the name a file name whatever it starts with.
  if (!(context->oformat->flags & AVFMT_NOFILE))
    ret = av::avio_open(&context->pb, ("file:" + temporaryPath_).c_str(), AVIO_FLAG_WRITE);
  if (ret < 0) {
    error = "Cannot write the output " + finalPath_ + ": " + PipelineErrorText(ret);
    return false;
  }
  AVDictionary* options = nullptr;
  if (mux_.PacketSize > 0) av::av_dict_set_int(&options, "packetsize", mux_.PacketSize, 0);
  if (mux_.MuxRate > 0) av::av_dict_set_int(&options, "muxrate", mux_.MuxRate, 0);
  // Zero is a value of its own for the preload, unlike the two settings above, where it means
  // unset.
  if (mux_.Preload >= 0) av::av_dict_set_int(&options, "preload", mux_.Preload, 0);
  ret = av::avformat_write_header(context, &options);
  // The muxer leaves options it did not recognise in the dictionary, so it is freed on success and
  // failure alike.
  av::av_dict_free(&options);
  if (ret < 0) {
    error = "Could not write header for output file " + finalPath_ +
            " (incorrect codec parameters ?): " + PipelineErrorText(ret);
    return false;
  }
  headerWritten_ = true;
  return true;
}

bool PipelineOutput::Write(AVPacket* packet, AVRational from, std::string& error) {
  AVStream* stream = format_->streams[packet->stream_index];
  // The stream index must already be the output's. With `from` 1/25 and a stream in 1/90000, a
  // timestamp of 3 becomes 10800.
  av::av_packet_rescale_ts(packet, from, stream->time_base);
  // Takes over the packet's reference even on failure, and may hold the packet back to order the
  // streams by decoding time.
  const int ret = av::av_interleaved_write_frame(format_.get(), packet);
  if (ret < 0) {
    error = "Error while writing " + finalPath_ + ": " + PipelineErrorText(ret);
    return false;
  }
  return true;
}

bool PipelineOutput::Finish(std::string& error) {
  AVFormatContext* context = format_.get();
  // A trailer may only follow a header that was written successfully.
  int ret = headerWritten_ ? av::av_write_trailer(context) : AVERROR(EINVAL);
  // Closing flushes libavformat's buffer and so has to come before fsync. The sync works through
  // hold_, a separate descriptor of the same file.
  if (ret >= 0 && context->pb) ret = av::avio_closep(&context->pb);
  // On disk before it takes the final name, so a crash never leaves a short
  // file under that name.
  if (ret >= 0 && ::fsync(hold_.get()) != 0) ret = AVERROR(errno);
  if (ret < 0) {
    error = "Error while finishing " + finalPath_ + ": " + PipelineErrorText(ret);
    discard();
    return false;
  }
  format_.reset();
  if (!RenameWithoutReplacing(temporaryPath_, finalPath_, error)) {
    discard();
    return false;
  }
  // The temporary name is no longer this object's, so a later discard must not delete whatever may
  // be using it.
  temporaryPath_.clear();
  if (!os::SyncFolderOf(finalPath_.c_str())) {
    // From here the file carries its final name, which discard does not know, so it is deleted by
    // that name.
    error = "Error while finishing " + finalPath_ + ": " + PipelineErrorText(AVERROR(errno));
    ::unlink(finalPath_.c_str());
    hold_.reset();
    return false;
  }
  hold_.reset();
  return true;
}

}  // namespace media
