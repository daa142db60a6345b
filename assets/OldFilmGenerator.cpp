/*
 * Draws film-like pictures one at a time into a single reused YUV frame and passes them through an
 * MPEG-4 encoder into an AVI file. WriteOldFilmClip prepares the muxer, encoder, stream and file,
 * writes the header, then runs FillFrame and Encode for each frame index. A last Encode with no
 * frame empties the encoder before the trailer is written. One seeded generator serves every
 * random choice and the scratches carry over between frames, so frames have to be drawn in order.
 * Errors travel as text, with an empty string for success.
 */
#include "assets/OldFilmGenerator.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "platform/media/AVFunctions.h"
#include "platform/media/AVOwners.h"

namespace assets {
namespace {

// Warm paper white in limited-range BT.601.
constexpr int kLuma = 223, kCb = 118, kCr = 134;

std::string AvError(const char* what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av::av_strerror(code, text, sizeof text);
  return std::string(what) + ": " + text;
}

// A vertical line at column X, dropped from the list once FramesLeft reaches 0.
struct Scratch {
  int X = 0;
  int FramesLeft = 0;
};

void FillFrame(AVFrame* f, const OldFilmRecipe& r, std::mt19937& gen, std::vector<Scratch>& scratches) {
  std::uniform_int_distribution<int> grain(-6, 6);
  const int flicker = std::uniform_int_distribution<int>(-5, 5)(gen);
  for (int y = 0; y < r.Height; ++y) {
    uint8_t* row = f->data[0] + y * f->linesize[0];
    // Flicker is one shift for the whole frame, grain a new value per pixel. Together they keep
    // luma between 223 - 11 = 212 and 223 + 11 = 234, inside the limits of the clamp.
    for (int x = 0; x < r.Width; ++x) row[x] = uint8_t(std::clamp(kLuma + flicker + grain(gen), 16, 235));
  }
  // Planes 1 and 2 hold one sample per 2 x 2 pixels, 160 x 120 for the default size, so width and
  // height should be even. Their constant values give the warm tint; grain and marks touch luma
  // only.
  for (int p = 1; p <= 2; ++p)
    for (int y = 0; y < r.Height / 2; ++y)
      std::fill_n(f->data[p] + y * f->linesize[p], r.Width / 2, uint8_t(p == 1 ? kCb : kCr));
  // Specks: a few small dark blots.
  const int specks = std::uniform_int_distribution<int>(2, 7)(gen);
  // Each speck is a square of 2 * size + 1 pixels a side, 3 to 7, cut off at the picture's edges.
  for (int i = 0; i < specks; ++i) {
    const int cx = std::uniform_int_distribution<int>(0, r.Width - 1)(gen);
    const int cy = std::uniform_int_distribution<int>(0, r.Height - 1)(gen);
    const int size = std::uniform_int_distribution<int>(1, 3)(gen);
    const int dark = std::uniform_int_distribution<int>(60, 150)(gen);
    for (int y = std::max(0, cy - size); y <= std::min(r.Height - 1, cy + size); ++y)
      for (int x = std::max(0, cx - size); x <= std::min(r.Width - 1, cx + size); ++x)
        f->data[0][y * f->linesize[0] + x] = uint8_t(dark);
  }
  // Thin scratches that last a few frames.
  if (scratches.size() < 3 && std::uniform_int_distribution<int>(0, 3)(gen) == 0)
    scratches.push_back({std::uniform_int_distribution<int>(0, r.Width - 1)(gen),
                         std::uniform_int_distribution<int>(3, 12)(gen)});
  // A new scratch is already drawn in the frame that adds it, so FramesLeft 3 gives exactly three
  // frames.
  for (Scratch& s : scratches) {
    for (int y = 0; y < r.Height; ++y) f->data[0][y * f->linesize[0] + s.X] = 150;
    --s.FramesLeft;
  }
  scratches.erase(std::remove_if(scratches.begin(), scratches.end(), [](const Scratch& s) { return s.FramesLeft <= 0; }),
                  scratches.end());
}

// Sends one frame and writes each packet the encoder has ready, which may be none. A null frame
// starts draining. EAGAIN (more input wanted) and EOF (fully drained) are both normal ends.
std::string Encode(AVFormatContext* oc, AVCodecContext* c, AVStream* st, AVFrame* frame) {
  if (int e = av::avcodec_send_frame(c, frame); e < 0) return AvError("encode", e);
  media::PacketPtr packet = media::MakePacket();
  for (;;) {
    const int e = av::avcodec_receive_packet(c, packet.get());
    if (e == AVERROR(EAGAIN) || e == AVERROR_EOF) return {};
    if (e < 0) return AvError("encode", e);
    // The encoder counts in frames, but writing the header may have given the stream another time
    // base, so timestamps are converted before muxing.
    av::av_packet_rescale_ts(packet.get(), c->time_base, st->time_base);
    packet->stream_index = st->index;
    // The muxer takes over the packet's data and leaves it blank, so the same packet can receive
    // the next one.
    if (int w = av::av_interleaved_write_frame(oc, packet.get()); w < 0) return AvError("write", w);
  }
}

}  // namespace

std::string WriteOldFilmClip(const std::string& path, const OldFilmRecipe& r) {
  AVFormatContext* raw = nullptr;
  if (int e = av::avformat_alloc_output_context2(&raw, nullptr, "avi", path.c_str()); e < 0)
    return AvError("muxer", e);
  media::OutputFormatPtr oc(raw);
  const AVCodec* codec = av::avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!codec) return "no MPEG-4 encoder";
  media::CodecContextPtr c(av::avcodec_alloc_context3(codec));
  AVStream* st = av::avformat_new_stream(oc.get(), nullptr);
  if (!c || !st) return "out of memory";
  c->width = r.Width;
  c->height = r.Height;
  c->time_base = {1, r.FrameRate};
  c->framerate = {r.FrameRate, 1};
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->gop_size = r.Gop;
  c->max_b_frames = 0;
  c->bit_rate = 2000000;
  // Such containers keep the codec's headers in the file header and not in the key frames; the
  // flag has to be set before the encoder is opened.
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (int e = av::avcodec_open2(c.get(), codec, nullptr); e < 0) return AvError("open encoder", e);
  st->time_base = c->time_base;
  if (int e = av::avcodec_parameters_from_context(st->codecpar, c.get()); e < 0) return AvError("parameters", e);
  if (int e = av::avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE); e < 0) return AvError("create", e);
  // Declared after oc and therefore destroyed before it: on each return the file is closed while
  // the context that holds it still exists.
  struct CloseFile {
    AVFormatContext* Context;
    ~CloseFile() { av::avio_closep(&Context->pb); }
  } closer{oc.get()};
  if (int e = av::avformat_write_header(oc.get(), nullptr); e < 0) return AvError("header", e);

  media::FramePtr frame = media::MakeFrame();
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = r.Width;
  frame->height = r.Height;
  if (int e = av::av_frame_get_buffer(frame.get(), 0); e < 0) return AvError("frame", e);
  std::mt19937 gen(r.Seed);
  std::vector<Scratch> scratches;
  for (int i = 0; i < r.FrameCount; ++i) {
    // The encoder may still refer to the previous picture's buffer; this gives the frame a buffer
    // of its own before it is painted over.
    if (int e = av::av_frame_make_writable(frame.get()); e < 0) return AvError("frame", e);
    FillFrame(frame.get(), r, gen, scratches);
    // Counted in the encoder's time base of 1 / FrameRate, so index 24 falls at one second in the
    // default clip.
    frame->pts = i;
    if (std::string e = Encode(oc.get(), c.get(), st, frame.get()); !e.empty()) return e;
  }
  if (std::string e = Encode(oc.get(), c.get(), st, nullptr); !e.empty()) return e;
  if (int e = av::av_write_trailer(oc.get()); e < 0) return AvError("trailer", e);
  return {};
}

}  // namespace assets
