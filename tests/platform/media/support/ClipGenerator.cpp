/*
 * Writes small synthetic clips from a recipe: computed pictures and an optional 440 Hz tone,
 * encoded and muxed through FFmpeg. WriteClip opens an encoder per stream, writes the header, then
 * keeps feeding whichever stream is behind until both are flushed, and ends with the trailer. Each
 * stream's state travels in a StreamWriter, whose NextPts is both the content index and the clock
 * for interleaving. The helpers report failure as a text, and an empty string means success.
 */
#include "tests/platform/media/support/ClipGenerator.h"

#include <algorithm>
#include <cmath>

#include "platform/media/AVFunctions.h"
#include "platform/media/AVLib.h"
#include "platform/media/AVOwners.h"
#include "tests/support/TestPaths.h"

namespace clips {
namespace {

std::string AvError(const std::string& what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av::av_strerror(code, text, sizeof text);
  return what + ": " + text;
}

// Closes the output on every way out of WriteClip. It only borrows the context, so it must be
// declared after the owner and thus be destroyed before it.
struct AvioClose {
  AVFormatContext* Context = nullptr;
  ~AvioClose() {
    if (Context && Context->pb) av::avio_closep(&Context->pb);
  }
};

// The codec context and the frame are owned here, while Stream belongs to the format context.
struct StreamWriter {
  media::CodecContextPtr Codec;
  AVStream* Stream = nullptr;
  media::FramePtr Frame;
  int64_t NextPts = 0;  // in the codec's time base
  bool Done = false;
};

std::string OpenEncoder(AVFormatContext* oc, const std::string& name, StreamWriter& w,
                        void (*configure)(AVCodecContext*, const AVCodec*, const ClipRecipe&), const ClipRecipe& recipe) {
  const AVCodec* codec = av::avcodec_find_encoder_by_name(name.c_str());
  if (!codec) return "no encoder " + name;
  w.Codec.reset(av::avcodec_alloc_context3(codec));
  w.Stream = av::avformat_new_stream(oc, nullptr);
  if (!w.Codec || !w.Stream) return "out of memory";
  configure(w.Codec.get(), codec, recipe);
  // Such containers keep the codec headers once for the whole file. The flag must be set before
  // the encoder opens, since that is when it produces them.
  if (oc->oformat->flags & AVFMT_GLOBALHEADER) w.Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (int r = av::avcodec_open2(w.Codec.get(), codec, nullptr); r < 0) return AvError("open " + name, r);
  // Only a proposal: writing the header may replace the stream's time base, which is why Drain
  // rescales each packet.
  w.Stream->time_base = w.Codec->time_base;
  // Copied after opening, because the encoder fills in its headers only then.
  if (int r = av::avcodec_parameters_from_context(w.Stream->codecpar, w.Codec.get()); r < 0)
    return AvError("parameters", r);
  // Has no buffers yet; the first write allocates them, once the opened codec has fixed format and
  // frame size.
  w.Frame = media::MakeFrame();
  return {};
}

void ConfigureVideo(AVCodecContext* c, const AVCodec*, const ClipRecipe& recipe) {
  c->width = recipe.Width;
  c->height = recipe.Height;
  // The inverse of the frame rate, so one tick is one picture and NextPts can count pictures.
  c->time_base = {recipe.FrameRate.Den, recipe.FrameRate.Num};
  c->framerate = {recipe.FrameRate.Num, recipe.FrameRate.Den};
  c->pix_fmt = av::av_get_pix_fmt(recipe.PixelFormat.c_str());
  if (!recipe.ColorMatrix.empty()) c->colorspace = AVColorSpace(av::av_color_space_from_name(recipe.ColorMatrix.c_str()));
  if (!recipe.ColorPrimaries.empty())
    c->color_primaries = AVColorPrimaries(av::av_color_primaries_from_name(recipe.ColorPrimaries.c_str()));
  if (!recipe.ColorTransfer.empty())
    c->color_trc = AVColorTransferCharacteristic(av::av_color_transfer_from_name(recipe.ColorTransfer.c_str()));
  if (!recipe.ColorRange.empty()) c->color_range = AVColorRange(av::av_color_range_from_name(recipe.ColorRange.c_str()));
  c->gop_size = recipe.Gop;
  c->max_b_frames = recipe.BFrames;
  c->bit_rate = recipe.VideoBitRate;
}

void ConfigureAudio(AVCodecContext* c, const AVCodec* codec, const ClipRecipe& recipe) {
  // FillTone writes only float and 16-bit samples, so the encoder's first format has to be one of
  // these.
  c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
  c->sample_rate = recipe.SampleRate;
  av::av_channel_layout_default(&c->ch_layout, recipe.Channels);
  c->time_base = {1, recipe.SampleRate};
  c->bit_rate = recipe.AudioBitRate;
}

// Stores an 8-bit level in a sample of the plane's depth (8 to 16 bits).
void PutSample(uint8_t* row, int x, int depth, int level) {
  // Here x counts samples, not bytes. Level 235 at 10 bits is stored as 235 << 2 = 940.
  if (depth <= 8) row[x] = uint8_t(level);
  else reinterpret_cast<uint16_t*>(row)[x] = uint16_t(level << (depth - 8));
}

void FillPicture(AVFrame* f, int index, int width, int height, const ClipRecipe& recipe) {
  const AVPixFmtDescriptor* desc = av::av_pix_fmt_desc_get(AVPixelFormat(f->format));
  const int depth = desc->comp[0].depth;
  // Planes 1 and 2 are filled separately, so a colour format must be planar.
  const int chromaPlanes = desc->nb_components >= 3 ? 2 : 0;  // grey has none
  // Shifting the negated size rounds up: width 5 halved gives -(-5 >> 1) = 3.
  const int chromaWidth = -((-width) >> desc->log2_chroma_w);
  const int chromaHeight = -((-height) >> desc->log2_chroma_h);
  const int level = FrameLevel(index);
  const int box = std::max(4, std::min(width, height) / 6);
  // The box moves 4 pixels per picture and wraps before it leaves the right edge: at 64x48 it is 8
  // wide and is back at 0 with picture 14. The lower bound of 1 avoids a modulo by zero.
  const int boxX = (index * 4) % std::max(1, width - box);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = f->data[0] + y * f->linesize[0];
    for (int x = 0; x < width; ++x) {
      const bool inBox = x >= boxX && x < boxX + box && y >= height / 2 && y < height / 2 + box;
      // The order decides: a solid luma overrides everything, then the left 16 columns carry the
      // picture's FrameLevel, even where the box passes through them. The rest is a diagonal ramp
      // from 16 to 79.
      const int luma = recipe.SolidLuma >= 0 ? recipe.SolidLuma
                       : x < 16              ? level
                       : inBox               ? 235
                                             : 16 + (x + y) % 64;
      PutSample(row, x, depth, luma);
    }
  }
  for (int p = 1; p <= chromaPlanes; ++p) {
    for (int y = 0; y < chromaHeight; ++y) {
      uint8_t* row = f->data[p] + y * f->linesize[p];
      for (int x = 0; x < chromaWidth; ++x) {
        // A ramp, with a hard edge every 8 samples: what chroma round trips blur.
        const int ramp = p == 1 ? 40 + (x * 5 + index) % 176 : 40 + (y * 7) % 176;
        // Cells alternate between the ramp and its mirror, so a ramp value of 40 stands beside
        // about 215; both stay within 40 to 215. Solid pictures get neutral chroma.
        const int chroma = recipe.SolidLuma >= 0     ? 128
                           : recipe.ColouredChroma ? ((x / 8 + y / 8) % 2 ? ramp : 255 - ramp)
                                                   : (p == 1 ? recipe.FlatU : recipe.FlatV);
        PutSample(row, x, depth, chroma);
      }
    }
  }
}

// Counting from firstSample keeps the sine's phase continuous from one frame to the next.
void FillTone(AVFrame* f, int64_t firstSample, int sampleRate) {
  const int channels = f->ch_layout.nb_channels;
  const bool planar = f->format == AV_SAMPLE_FMT_FLTP || f->format == AV_SAMPLE_FMT_S16P;
  const bool isFloat = f->format == AV_SAMPLE_FMT_FLTP || f->format == AV_SAMPLE_FMT_FLT;
  for (int i = 0; i < f->nb_samples; ++i) {
    const double v = 0.3 * std::sin(2 * M_PI * 440.0 * double(firstSample + i) / sampleRate);
    for (int ch = 0; ch < channels; ++ch) {
      const int plane = planar ? ch : 0;
      // Packed formats interleave the channels in plane 0: in stereo, sample 3 of channel 1 is at
      // 3 * 2 + 1 = 7.
      const int at = planar ? i : i * channels + ch;
      if (isFloat) reinterpret_cast<float*>(f->data[plane])[at] = float(v);
      else reinterpret_cast<int16_t*>(f->data[plane])[at] = int16_t(v * 32767);
    }
  }
}

// Sends one frame, or null to start the final flush, and writes every packet that is ready. EAGAIN
// means the encoder wants more input and EOF that the flush is complete, so both are success. One
// frame may yield no packet or several, as B-frames delay the output.
std::string Drain(AVFormatContext* oc, StreamWriter& w, AVFrame* frame) {
  if (int r = av::avcodec_send_frame(w.Codec.get(), frame); r < 0) return AvError("send frame", r);
  media::PacketPtr packet = media::MakePacket();
  for (;;) {
    const int r = av::avcodec_receive_packet(w.Codec.get(), packet.get());
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return {};
    if (r < 0) return AvError("encode", r);
    // Without a duration MP4 gives the last picture none and drops it on reading.
    if (packet->duration <= 0 && w.Codec->codec_type == AVMEDIA_TYPE_VIDEO) packet->duration = 1;
    // Comes after the duration is set, since that is in codec ticks too: from 1/25 to 1/12800, a
    // duration of 1 becomes 512.
    av::av_packet_rescale_ts(packet.get(), w.Codec->time_base, w.Stream->time_base);
    packet->stream_index = w.Stream->index;
    if (int e = av::av_interleaved_write_frame(oc, packet.get()); e < 0) return AvError("write", e);
  }
}

std::string WriteVideoFrame(AVFormatContext* oc, StreamWriter& w, const ClipRecipe& recipe) {
  // The call after the last picture flushes the encoder and ends this stream.
  if (w.NextPts >= recipe.FrameCount) {
    w.Done = true;
    return Drain(oc, w, nullptr);
  }
  AVFrame* f = w.Frame.get();
  if (!f->data[0]) {
    f->format = w.Codec->pix_fmt;
    f->width = recipe.Width;
    f->height = recipe.Height;
    if (int r = av::av_frame_get_buffer(f, 0); r < 0) return AvError("frame buffer", r);
  }
  // The encoder may still hold the previous picture's buffers; painting into them would change a
  // picture not yet encoded.
  if (int r = av::av_frame_make_writable(f); r < 0) return AvError("writable", r);
  FillPicture(f, int(w.NextPts), recipe.Width, recipe.Height, recipe);
  f->color_range = w.Codec->color_range;
  f->colorspace = w.Codec->colorspace;
  f->color_primaries = w.Codec->color_primaries;
  f->color_trc = w.Codec->color_trc;
  // Only the written timestamp jumps, while NextPts counts on for content and interleaving. With
  // GapAt 10 and GapLength 5, picture 9 has timestamp 9 and picture 10 has 15.
  f->pts = w.NextPts + (recipe.GapAt >= 0 && w.NextPts >= recipe.GapAt ? recipe.GapLength : 0);
  ++w.NextPts;
  return Drain(oc, w, f);
}

std::string WriteAudioFrame(AVFormatContext* oc, StreamWriter& w, const ClipRecipe& recipe) {
  // Samples that cover the video's length: 50 pictures at 25 per second and 48000 Hz make 96000.
  // The widening comes first so the product cannot overflow an int.
  const int64_t total = int64_t(recipe.FrameCount) * recipe.SampleRate * recipe.FrameRate.Den / recipe.FrameRate.Num;
  if (w.NextPts >= total) {
    w.Done = true;
    return Drain(oc, w, nullptr);
  }
  AVFrame* f = w.Frame.get();
  if (!f->data[0]) {
    f->format = w.Codec->sample_fmt;
    f->sample_rate = recipe.SampleRate;
    av::av_channel_layout_copy(&f->ch_layout, &w.Codec->ch_layout);
    // Encoders without a fixed frame size report 0. Frames are always sent full, so the tone may
    // run past the total: 96000 samples take 94 frames of 1024.
    f->nb_samples = w.Codec->frame_size > 0 ? w.Codec->frame_size : 1024;
    if (int r = av::av_frame_get_buffer(f, 0); r < 0) return AvError("frame buffer", r);
  }
  if (int r = av::av_frame_make_writable(f); r < 0) return AvError("writable", r);
  FillTone(f, w.NextPts, recipe.SampleRate);
  f->pts = w.NextPts;
  w.NextPts += f->nb_samples;
  return Drain(oc, w, f);
}

}  // namespace

// Runs from 32 to 208 in steps of 16 and repeats every 12 pictures, so neighbouring pictures
// always differ.
int FrameLevel(int index) { return 32 + (index * 16) % 192; }

std::string WriteClip(const std::string& path, const ClipRecipe& recipe) {
  if (!media::LoadAVLib(testing_paths::DataDir())) return "libraries: " + media::LastLoadError().toStdString();
  // The encoders' statistics would bury the tests' own output.
  const int level = av::av_log_get_level();
  // The log level is global to the process, so `restore` puts it back on every return; the minimum
  // leaves an already quieter level alone.
  av::av_log_set_level(std::min(level, int(AV_LOG_ERROR)));
  struct RestoreLevel {
    int Level;
    ~RestoreLevel() { av::av_log_set_level(Level); }
  } restore{level};
  AVFormatContext* raw = nullptr;
  if (int r = av::avformat_alloc_output_context2(&raw, nullptr, nullptr, path.c_str()); r < 0)
    return AvError("muxer for " + path, r);
  media::OutputFormatPtr oc(raw);
  AvioClose closer{oc.get()};

  StreamWriter video, audio;
  if (std::string e = OpenEncoder(oc.get(), recipe.VideoCodec, video, ConfigureVideo, recipe); !e.empty()) return e;
  if (recipe.WithAudio) {
    if (std::string e = OpenEncoder(oc.get(), recipe.AudioCodec, audio, ConfigureAudio, recipe); !e.empty()) return e;
  } else {
    // Marks the stream finished from the start, so the loop never touches its null codec.
    audio.Done = true;
  }
  if (recipe.Rotation) {
    // Attached before the header is written, because that is where the muxer stores the rotation.
    auto* matrix = reinterpret_cast<int32_t*>(
        av::av_stream_new_side_data(video.Stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
    if (!matrix) return "out of memory";
    av::av_display_rotation_set(matrix, recipe.Rotation);  // set clockwise, read back counterclockwise
  }
  if (!recipe.Title.empty()) av::av_dict_set(&oc->metadata, "title", recipe.Title.c_str(), 0);
  if (!(oc->oformat->flags & AVFMT_NOFILE)) {
    if (int r = av::avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE); r < 0) return AvError("create " + path, r);
  }
  if (int r = av::avformat_write_header(oc.get(), nullptr); r < 0) return AvError("header", r);

  while (!video.Done || !audio.Done) {
    // Picks the stream whose next timestamp is earlier, video on a tie. After one picture at 25
    // per second (40 ms) and one 1024-sample frame at 48000 Hz (21 ms), audio goes next.
    const bool videoFirst =
        audio.Done || (!video.Done && av::av_compare_ts(video.NextPts, video.Codec->time_base, audio.NextPts,
                                                        audio.Codec->time_base) <= 0);
    std::string e = videoFirst ? WriteVideoFrame(oc.get(), video, recipe) : WriteAudioFrame(oc.get(), audio, recipe);
    if (!e.empty()) return e;
  }
  // Needs both encoders flushed and the output still open. After an earlier error it is skipped,
  // and an incomplete file stays behind.
  if (int r = av::av_write_trailer(oc.get()); r < 0) return AvError("trailer", r);
  return {};
}

}  // namespace clips
