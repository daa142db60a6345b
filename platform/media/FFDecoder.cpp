/*
 * Opens a local media file through FFmpeg, decodes its first real video stream picture by picture
 * and converts the latest picture to RGB bitmaps. The public methods forward to State, which owns
 * the FFmpeg handles and the position flags. DecodeFrame alternates between ReceivePicture, which
 * drains the decoder, and FeedPacket, which refills it. SeekFile only positions the demuxer and
 * records a target. The decoding that follows drops pictures before that target and steps back if
 * the demuxer landed too late.
 */
#include "platform/media/FFDecoder.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>

#include "platform/gfx/FastBMP.h"
#include "platform/media/AVOwners.h"
#include "platform/media/FrameOrientation.h"
#include "platform/media/LogCapture.h"
#include "platform/media/FFDecoderInfoText.h"

namespace media {
namespace {

constexpr AVRational kMicroseconds = {1, 1000000};

// Cover art is stored as a video stream with the attached-picture flag, so it is passed over; an
// audio file with a cover then counts as having no video. Gives -1 when nothing matches.
int FirstStream(const AVFormatContext* format, AVMediaType type) {
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* st = format->streams[i];
    if (st->codecpar->codec_type == type && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) return int(i);
  }
  return -1;
}

// Falls back to the size the I/O layer reports when the name is not a regular file, and to -1 when
// the demuxer has no I/O context.
int64_t FileSize(const QString& fileName, AVFormatContext* format) {
  const QFileInfo info(fileName);
  if (info.isFile()) return info.size();
  return format->pb ? av::avio_size(format->pb) : -1;
}

}  // namespace

struct TFFDecoder::State {
  bool LoadFile(const QString& fileName, const QString& forcedFormat);
  void CloseFile();
  TFileInfo GetFileInfo() const;
  TVideoStreamInfo GetVideoStreamInfo() const;
  TAudioStreamInfo GetAudioStreamInfo() const;
  bool SeekFile(int64_t time);
  bool DecodeFrame();
  bool CopyFrameToBitmap(QImage& bitmap);
  bool CopyFrameToBitmap(gfx::TFastBMP& bitmap);
  bool CopyFittedFrame(QImage& bitmap, QSize box);

  bool OpenInput(const QString& fileName, const QString& forcedFormat);
  bool Fail(const std::string& reason);
  bool OpenVideoDecoder();
  bool SeekVideo(int64_t time);
  bool RetreatFromOvershoot();
  int64_t PictureTime(const AVFrame* frame) const;
  int64_t FrameDuration(const AVFrame* frame) const;
  bool ReceivePicture(bool& again);
  bool FeedPacket();
  bool ConvertInto(const AVFrame* f, uint8_t* pixels, int stride, AVPixelFormat format, QSize size = {},
                   int scaling = SWS_BILINEAR);
  bool ConvertIntoImage(const AVFrame* f, QImage& bitmap, QSize size, int scaling);
  const AVFrame* Shown();

  // Null means no file is open, which is what IsOpen reports.
  InputFormatPtr format_;
  CodecContextPtr video_;
  FramePtr frame_;
  PacketPtr packet_;
  SwsPtr sws_;
  UprightTurner turner_;
  FramePtr upright_;          // the last picture turned upright, made when first asked for
  // Marks upright_ as belonging to the current frame_. ReceivePicture clears it for each accepted
  // picture, so the turn is done at most once a picture however many copies are asked for.
  bool uprightCurrent_ = false;
  QString fileName_;
  QString forcedFormat_;
  QString infoText_;
  QString lastError_;
  // Points at a local of LoadFile, so it must be null again before that method returns. Fail also
  // runs with it null when RetreatFromOvershoot reopens the file.
  LogCapture* log_ = nullptr;  // while a file is being opened
  int videoIndex_ = -1;
  int audioIndex_ = -1;
  int outputBits_ = 24;
  // Like outputBits_, this is a setting and survives CloseFile. It is read each time a decoder is
  // opened, including the reopening in RetreatFromOvershoot.
  int decoderThreads_ = 0;
  bool havePicture_ = false;
  // Set once the decoder has been sent the null packet. No more packets may follow until a flush
  // or a new decoder, so the seeking code clears it.
  bool draining_ = false;
  bool endOfStream_ = false;
  int64_t seekTarget_ = kNoPictureTime;  // pictures ending before it are skipped
  bool checkLanding_ = false;            // the first picture after a seek is not checked yet
  static constexpr int64_t kFirstRetreat = 1000000;
  int64_t retreat_ = kFirstRetreat;      // how far before the target the next retry seeks
  int64_t lastPictureTime_ = kNoPictureTime;
  // Timestamp of the previous picture in stream time base units, used to date a picture that has
  // none. Every seek clears it, since it says nothing about the new position.
  int64_t previousPts_ = AV_NOPTS_VALUE;
};

static std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av::av_strerror(code, text, sizeof text);
  return text;
}

// Always returns false, so a failing step can record its reason and leave in one statement.
bool TFFDecoder::State::Fail(const std::string& reason) {
  lastError_ = QString::fromStdString(log_ ? WithReason(reason, *log_) : reason);
  return false;
}

// On failure everything half opened is released, but lastError_ stays because CloseFile does not
// touch it. The names are stored only after success; a later reopening relies on them.
bool TFFDecoder::State::LoadFile(const QString& fileName, const QString& forcedFormat) {
  CloseFile();
  lastError_.clear();
  LogCapture log;
  LogCapture::Scope logged(log);
  log_ = &log;
  const bool opened = OpenInput(fileName, forcedFormat);
  log_ = nullptr;
  if (!opened) {
    CloseFile();
    return false;
  }
  frame_ = MakeFrame();
  packet_ = MakePacket();
  fileName_ = fileName;
  forcedFormat_ = forcedFormat;
  infoText_ = BuildFileInfoText(format_.get(), fileName, FileSize(fileName, format_.get()));
  return true;
}

bool TFFDecoder::State::OpenInput(const QString& fileName, const QString& forcedFormat) {
  const AVInputFormat* input = nullptr;
  if (!forcedFormat.isEmpty()) {
    input = av::av_find_input_format(forcedFormat.toUtf8().constData());
    if (!input) return Fail("Unknown input format: " + forcedFormat.toStdString());
  }
  // The "file:" prefix keeps a name like "pipe:0" a file name, and the
  // whitelist keeps playlists and references inside a file from opening
  // anything but local files.
  const QByteArray url = "file:" + QFile::encodeName(fileName);
  AVDictionary* options = nullptr;
  av::av_dict_set(&options, "protocol_whitelist", "file", 0);
  AVFormatContext* raw = nullptr;
  const int opened = av::avformat_open_input(&raw, url.constData(), input, &options);
  // avformat_open_input leaves the entries it did not use in the dictionary, so it is freed
  // whether or not the opening worked.
  av::av_dict_free(&options);
  if (opened < 0) return Fail(ErrorText(opened));
  // A failed avformat_open_input frees its own context, so ownership is taken only here, after the
  // check.
  format_.reset(raw);
  if (const int found = av::avformat_find_stream_info(format_.get(), nullptr); found < 0)
    return Fail("Could not find the stream parameters: " + ErrorText(found));
  videoIndex_ = FirstStream(format_.get(), AVMEDIA_TYPE_VIDEO);
  audioIndex_ = FirstStream(format_.get(), AVMEDIA_TYPE_AUDIO);
  // A file without video still opens: its facts can be read and it can be sought, but DecodeFrame
  // returns false because video_ stays null.
  return videoIndex_ < 0 || OpenVideoDecoder();
}

bool TFFDecoder::State::OpenVideoDecoder() {
  const AVCodecParameters* par = format_->streams[videoIndex_]->codecpar;
  const AVCodec* codec = av::avcodec_find_decoder(par->codec_id);
  if (!codec) return Fail(std::string("No decoder for the video codec ") + av::avcodec_get_name(par->codec_id));
  video_.reset(av::avcodec_alloc_context3(codec));
  if (!video_ || av::avcodec_parameters_to_context(video_.get(), par) < 0) return Fail("Out of memory");
  // The decoder needs the unit of the packet timestamps to work with them. This and the thread
  // count must be set before avcodec_open2.
  video_->pkt_timebase = format_->streams[videoIndex_]->time_base;
  video_->thread_count = decoderThreads_;
  turner_ = UprightTurner(OrientationOf(format_->streams[videoIndex_]));
  if (const int opened = av::avcodec_open2(video_.get(), codec, nullptr); opened < 0)
    return Fail(std::string("Cannot open the ") + codec->name + " decoder: " + ErrorText(opened));
  return true;
}

void TFFDecoder::State::CloseFile() {
  sws_.reset();
  upright_.reset();
  uprightCurrent_ = false;
  turner_ = UprightTurner();
  video_.reset();
  format_.reset();
  frame_.reset();
  packet_.reset();
  fileName_.clear();
  forcedFormat_.clear();
  infoText_.clear();
  videoIndex_ = audioIndex_ = -1;
  havePicture_ = draining_ = endOfStream_ = false;
  seekTarget_ = lastPictureTime_ = kNoPictureTime;
  previousPts_ = AV_NOPTS_VALUE;
  checkLanding_ = false;
}

TFileInfo TFFDecoder::State::GetFileInfo() const {
  TFileInfo info;
  if (!format_) return info;
  if (format_->duration != AV_NOPTS_VALUE) info.Duration = format_->duration;
  if (format_->start_time != AV_NOPTS_VALUE) info.StartTime = format_->start_time;
  if (format_->bit_rate > 0) info.BitRate = format_->bit_rate;
  return info;
}

// The size goes through the orientation that Shown applies, so it describes the picture as copied
// rather than as coded. When the average rate is not usable, the stream's r_frame_rate is given
// instead.
TVideoStreamInfo TFFDecoder::State::GetVideoStreamInfo() const {
  TVideoStreamInfo info;
  if (videoIndex_ < 0) return info;
  const AVStream* st = format_->streams[videoIndex_];
  info.BitRate = st->codecpar->bit_rate;
  info.Width = st->codecpar->width;
  info.Height = st->codecpar->height;
  UprightSize(turner_.orientation(), info.Width, info.Height);
  const AVRational rate = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
  info.FrameRateNum = rate.num;
  info.FrameRateDen = rate.den;
  return info;
}

TAudioStreamInfo TFFDecoder::State::GetAudioStreamInfo() const {
  TAudioStreamInfo info;
  if (audioIndex_ < 0) return info;
  const AVCodecParameters* p = format_->streams[audioIndex_]->codecpar;
  info.BitRate = p->bit_rate;
  info.SampleRate = p->sample_rate;
  info.Channels = p->ch_layout.nb_channels;
  return info;
}

// Microseconds from the stream start. Tries the decoder's best estimate, then the frame's own pts,
// then the previous timestamp plus one duration, and last the previous picture time plus one
// duration, or 0 for a first picture. With a 1/90000 time base, start 90000 and pts 93600, the
// 3600 ticks give 40000.
int64_t TFFDecoder::State::PictureTime(const AVFrame* frame) const {
  const AVStream* st = format_->streams[videoIndex_];
  int64_t pts = frame->best_effort_timestamp;
  if (pts == AV_NOPTS_VALUE) pts = frame->pts;
  if (pts == AV_NOPTS_VALUE && previousPts_ != AV_NOPTS_VALUE)
    pts = previousPts_ + av::av_rescale_q(FrameDuration(frame), kMicroseconds, st->time_base);
  if (pts == AV_NOPTS_VALUE) return lastPictureTime_ == kNoPictureTime ? 0 : lastPictureTime_ + FrameDuration(frame);
  const int64_t start = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
  return av::av_rescale_q(pts - start, st->time_base, kMicroseconds);
}

// Display time of a picture in microseconds: its own duration, else one
// frame at the stream's rate.
int64_t TFFDecoder::State::FrameDuration(const AVFrame* frame) const {
  const AVStream* st = format_->streams[videoIndex_];
  if (frame->pkt_duration > 0) return av::av_rescale_q(frame->pkt_duration, st->time_base, kMicroseconds);
  const AVRational rate = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
  // One frame lasts the inverse of the rate: 25/1 becomes the time base 1/25, and one tick of it
  // is 40000 microseconds.
  if (rate.num > 0 && rate.den > 0) return av::av_rescale_q(1, AVRational{rate.den, rate.num}, kMicroseconds);
  // No duration and no rate: assume 25 pictures a second, so that time still advances.
  return 40000;
}

// One picture out of the decoder, skipping those that end before a seek
// target. `again` is set when the decoder needs another packet first.
bool TFFDecoder::State::ReceivePicture(bool& again) {
  again = false;
  for (;;) {
    const int r = av::avcodec_receive_frame(video_.get(), frame_.get());
    if (r == AVERROR(EAGAIN)) {
      again = true;
      return false;
    }
    // Tested before the plain end of stream, because here the end only shows that the seek went
    // too far. After a retreat `again` makes DecodeFrame feed packets from the new position.
    if (r == AVERROR_EOF && checkLanding_) {
      // No picture at all since the seek: it landed past the last one.
      if (!RetreatFromOvershoot()) return false;
      again = true;
      return false;
    }
    if (r == AVERROR_EOF) {
      endOfStream_ = true;
      return false;
    }
    if (r < 0) return false;
    const int64_t time = PictureTime(frame_.get());
    // The first picture already starts after the target, so the wanted one was missed. Only the
    // first picture is tested; later ones may start after the target, for example across a gap.
    if (checkLanding_ && time > seekTarget_) {
      av::av_frame_unref(frame_.get());
      if (!RetreatFromOvershoot()) return false;
      again = true;
      return false;
    }
    checkLanding_ = false;
    // Recorded before the skip test, so that a skipped picture can still date the next one.
    previousPts_ = frame_->best_effort_timestamp != AV_NOPTS_VALUE ? frame_->best_effort_timestamp : frame_->pts;
    // A picture is kept when it is still showing at the target. With target 100000 and 40000 a
    // picture, the one at 40000 ends at 80000 and is skipped, while the one at 80000 ends at
    // 120000 and is returned. One ending exactly at the target is skipped.
    if (seekTarget_ != kNoPictureTime && time + FrameDuration(frame_.get()) <= seekTarget_) {
      av::av_frame_unref(frame_.get());
      continue;
    }
    // The target is reached, so from here on pictures are returned without skipping until the next
    // seek.
    seekTarget_ = kNoPictureTime;
    lastPictureTime_ = time;
    havePicture_ = true;
    uprightCurrent_ = false;
    return true;
  }
}

// Sends the next packet of the video stream; at the end of the file (or a
// read error) the decoder starts draining. False once nothing can be sent.
bool TFFDecoder::State::FeedPacket() {
  if (draining_) return false;
  for (;;) {
    const int r = av::av_read_frame(format_.get(), packet_.get());
    if (r < 0) {
      draining_ = true;
      // A null packet tells the decoder to hand out the pictures it still holds. Returning true
      // sends DecodeFrame back to collect them; the next call returns false.
      av::avcodec_send_packet(video_.get(), nullptr);
      return true;
    }
    const bool ours = packet_->stream_index == videoIndex_;
    const int sent = ours ? av::avcodec_send_packet(video_.get(), packet_.get()) : 0;
    // The packet is reused for each read, so its data is released for foreign streams and failed
    // sends too.
    av::av_packet_unref(packet_.get());
    // A damaged packet is skipped, as the command line does.
    if (ours && sent >= 0) return true;
  }
}

// Receives before feeding, because one packet can yield several pictures and the decoder may
// refuse input while output is waiting. An error other than the end returns false with
// endOfStream_ still unset.
bool TFFDecoder::State::DecodeFrame() {
  if (!video_ || endOfStream_) return false;
  for (;;) {
    bool again = false;
    if (ReceivePicture(again)) return true;
    if (!again || !FeedPacket()) return false;
  }
}

// Negative times count as 0. The last picture is given up at once, so the copy methods return
// false until DecodeFrame succeeds again.
bool TFFDecoder::State::SeekFile(int64_t time) {
  if (!format_) return false;
  endOfStream_ = draining_ = false;
  havePicture_ = false;
  lastPictureTime_ = kNoPictureTime;
  previousPts_ = AV_NOPTS_VALUE;
  seekTarget_ = std::max<int64_t>(time, 0);
  if (videoIndex_ < 0) {
    const int64_t start = format_->start_time == AV_NOPTS_VALUE ? 0 : format_->start_time;
    // With stream index -1 the demuxer takes microseconds, so the target needs no rescaling, only
    // the file's start time added.
    return av::avformat_seek_file(format_.get(), -1, INT64_MIN, start + seekTarget_, start + seekTarget_, 0) >= 0;
  }
  checkLanding_ = true;
  retreat_ = kFirstRetreat;
  if (SeekVideo(seekTarget_)) return true;
  // Landing earlier is as good: the pictures before the target are skipped.
  while (checkLanding_)
    if (RetreatFromOvershoot()) return true;
  return false;
}

bool TFFDecoder::State::SeekVideo(int64_t time) {
  const AVStream* st = format_->streams[videoIndex_];
  const int64_t start = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
  const int64_t ts = start + av::av_rescale_q(time, kMicroseconds, st->time_base);
  // The upper limit equals the target, which asks the demuxer for a position at or before it. The
  // older seek call is tried when this one is refused.
  int r = av::avformat_seek_file(format_.get(), videoIndex_, INT64_MIN, ts, ts, 0);
  if (r < 0) r = av::av_seek_frame(format_.get(), videoIndex_, ts, AVSEEK_FLAG_BACKWARD);
  // Flushed even after a failed seek: pictures held from the old position must not come out, and a
  // drained decoder accepts packets again only after this.
  av::avcodec_flush_buffers(video_.get());
  draining_ = false;
  return r >= 0;
}

// Some demuxers (MPEG program streams) find positions by searching for
// timestamps and can land past the target. Step back further each time; at
// the start of the file, open it again, which always lands on its first
// picture.
bool TFFDecoder::State::RetreatFromOvershoot() {
  // The distance doubles with each try. For a target of 5000000 the seeks go to 4000000, 3000000
  // and 1000000; the next would be below 0, so the file is reopened.
  const int64_t to = seekTarget_ - retreat_;
  previousPts_ = AV_NOPTS_VALUE;
  draining_ = endOfStream_ = false;
  if (to > 0) {
    retreat_ *= 2;
    return SeekVideo(to);
  }
  // The start of the file is the earliest landing there is, so its first picture is accepted even
  // if it is later than the target. seekTarget_ is kept, and pictures before it are still skipped.
  checkLanding_ = false;
  sws_.reset();
  video_.reset();
  // The handles are reset one by one instead of through CloseFile, which would clear the file
  // name, the forced format and the seek target still needed here.
  format_.reset();
  if (OpenInput(fileName_, forcedFormat_)) return true;
  CloseFile();
  return false;
}

// The last picture as it is shown.
const AVFrame* TFFDecoder::State::Shown() {
  if (!turner_.orientation().Turns()) return frame_.get();
  if (!uprightCurrent_) {
    std::string error;
    // The clone is a new reference to the same picture data, so frame_ keeps its picture while the
    // turner owns the clone.
    upright_ = turner_.Turn(FramePtr(av::av_frame_clone(frame_.get())), error);
    uprightCurrent_ = true;
  }
  return upright_.get();
}

// Into `size` (the picture's own when empty).
bool TFFDecoder::State::ConvertInto(const AVFrame* f, uint8_t* pixels, int stride, AVPixelFormat format, QSize size,
                                    int scaling) {
  if (size.isEmpty()) size = QSize(f->width, f->height);
  // sws_getCachedContext returns the same context when the parameters match and otherwise frees it
  // and makes a new one. Ownership is therefore released to it and taken back from the result;
  // keeping the old pointer could free it twice.
  SwsContext* sws = av::sws_getCachedContext(sws_.release(), f->width, f->height, AVPixelFormat(f->format),
                                             size.width(), size.height(), format, scaling, nullptr, nullptr, nullptr);
  sws_.reset(sws);
  if (!sws) return false;
  uint8_t* dst[4] = {pixels, nullptr, nullptr, nullptr};
  const int dstStride[4] = {stride, 0, 0, 0};
  // sws_scale returns the number of rows written, so fewer than the full height counts as failure.
  return av::sws_scale(sws, f->data, f->linesize, 0, f->height, dst, dstStride) == size.height();
}

// Into `bitmap` at `size`, in the format of the output bits.
bool TFFDecoder::State::ConvertIntoImage(const AVFrame* f, QImage& bitmap, QSize size, int scaling) {
  const QImage::Format format = outputBits_ == 32 ? QImage::Format_RGB32 : QImage::Format_RGB888;
  // Reallocated only when size or format differs, so a caller that passes the same image for each
  // picture avoids an allocation.
  if (bitmap.size() != size || bitmap.format() != format) bitmap = QImage(size, format);
  if (bitmap.isNull()) return false;
  // RGB32 is B, G, R, 0xff in memory on this little-endian platform.
  return ConvertInto(f, bitmap.bits(), int(bitmap.bytesPerLine()),
                     outputBits_ == 32 ? AV_PIX_FMT_BGRA : AV_PIX_FMT_RGB24, size, scaling);
}

bool TFFDecoder::State::CopyFrameToBitmap(QImage& bitmap) {
  const AVFrame* shown = havePicture_ ? Shown() : nullptr;
  if (!shown) return false;
  return ConvertIntoImage(shown, bitmap, QSize(shown->width, shown->height), SWS_BILINEAR);
}

// Always writes 24-bit B, G, R; outputBits_ applies to the QImage copies only.
bool TFFDecoder::State::CopyFrameToBitmap(gfx::TFastBMP& bitmap) {
  const AVFrame* shown = havePicture_ ? Shown() : nullptr;
  if (!shown) return false;
  if (bitmap.Width != shown->width || bitmap.Height != shown->height) bitmap.SetSize(shown->width, shown->height);
  if (bitmap.Empty()) return false;
  return ConvertInto(shown, bitmap.Bits, bitmap.RowBytes(), AV_PIX_FMT_BGR24);
}

bool TFFDecoder::State::CopyFittedFrame(QImage& bitmap, QSize box) {
  const AVFrame* shown = havePicture_ ? Shown() : nullptr;
  if (!shown || box.isEmpty()) return false;
  QSize size(shown->width, shown->height);
  if (size.width() > box.width() || size.height() > box.height())
    size = size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  return ConvertIntoImage(shown, bitmap, size, SWS_AREA);
}

TFFDecoder::TFFDecoder() : d_(std::make_unique<State>()) {}
// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares that type.
TFFDecoder::~TFFDecoder() = default;

bool TFFDecoder::LoadFile(const QString& fileName, const QString& forcedFormat) {
  return d_->LoadFile(fileName, forcedFormat);
}
void TFFDecoder::CloseFile() { d_->CloseFile(); }
void TFFDecoder::SetDecoderThreads(int threads) { d_->decoderThreads_ = std::max(threads, 0); }
int TFFDecoder::DecoderThreads() const { return d_->decoderThreads_; }
const QString& TFFDecoder::LastError() const { return d_->lastError_; }
bool TFFDecoder::IsOpen() const { return d_->format_ != nullptr; }
const QString& TFFDecoder::FileName() const { return d_->fileName_; }
const QString& TFFDecoder::ForcedFormat() const { return d_->forcedFormat_; }
const QString& TFFDecoder::FileInfoText() const { return d_->infoText_; }
TFileInfo TFFDecoder::GetFileInfo() const { return d_->GetFileInfo(); }
TVideoStreamInfo TFFDecoder::GetVideoStreamInfo() const { return d_->GetVideoStreamInfo(); }
TAudioStreamInfo TFFDecoder::GetAudioStreamInfo() const { return d_->GetAudioStreamInfo(); }
int TFFDecoder::VideoStreamIndex() const { return d_->videoIndex_; }
int TFFDecoder::AudioStreamIndex() const { return d_->audioIndex_; }
bool TFFDecoder::SeekFile(int64_t time) { return d_->SeekFile(time); }
bool TFFDecoder::DecodeFrame() { return d_->DecodeFrame(); }
bool TFFDecoder::EndOfStream() const { return d_->endOfStream_; }
int64_t TFFDecoder::LastPictureTime() const { return d_->lastPictureTime_; }
int TFFDecoder::OutputBitsPixel() const { return d_->outputBits_; }
// Any depth other than 24 becomes 32, so 16 gives RGB32.
void TFFDecoder::SetOutputBitsPixel(int bits) { d_->outputBits_ = bits == 24 ? 24 : 32; }
bool TFFDecoder::CopyFrameToBitmap(QImage& bitmap) { return d_->CopyFrameToBitmap(bitmap); }
bool TFFDecoder::CopyFrameToBitmap(gfx::TFastBMP& bitmap) { return d_->CopyFrameToBitmap(bitmap); }
bool TFFDecoder::CopyFrameToBitmap(QImage& bitmap, QSize box) { return d_->CopyFittedFrame(bitmap, box); }

}  // namespace media
