/*
 * Runs a conversion as four stages linked by queues: reading and decoding, the picture hook,
 * filtering, and encoding with muxing. The first three have a thread each and the last runs on the
 * caller's. A stage closes its outgoing queue when it ends, which lets the next one drain it and
 * end too. Failures go through c.fail, and the later stages check the shared control after each
 * item they take. Once the threads are joined, RunPipeline finishes the file and tells apart
 * failure, stop, short source and success.
 */
#include "platform/media/PipelineRun.h"

#include <thread>

#include "platform/media/PipelineConversion.h"
#include "platform/media/PipelineEncoder.h"
#include "platform/media/LogCapture.h"

namespace media {
namespace {

// Frames without a timestamp follow the previous one; every timestamp is
// moved to the output's time zero.
void retime(AVFrame& frame, StreamTiming& timing, std::int64_t ticks) {
  // `next` stays in source time. With origin 100 and 40 ticks a frame, a first frame without a
  // timestamp gets 100 and leaves as 0; a second gets 140 and leaves as 40.
  if (frame.pts == AV_NOPTS_VALUE) frame.pts = timing.next == AV_NOPTS_VALUE ? timing.origin : timing.next;
  timing.next = frame.pts + ticks;
  frame.pts -= timing.origin;
}

// Decoded frames, in file order, to the hook stage.
void readStage(Conversion& c) {
  // Returning false from this callback ends the reading, either after a failed turn or because the
  // queue no longer takes items.
  c.input.Run(c.control, [&](PipelineItem item) {
    if (item.kind == PipelineItem::Kind::Video) {
      std::string error;
      item.frame = c.upright.Turn(std::move(item.frame), error);
      if (!item.frame) {
        c.fail(error);
        return false;
      }
    }
    return c.decoded.Push(std::move(item));
  });
  // Reached however reading ended; without it hookStage would wait for items that never come.
  c.decoded.Close();
}

// Each picture becomes the bitmap the hook paints on; timestamps move to
// the output's time zero.
void hookStage(Conversion& c) {
  const std::int64_t total = c.input.Duration();
  while (std::optional<PipelineItem> item = c.decoded.Pop()) {
    c.control.WaitWhilePaused();
    // Checked after the pause, since the conversion may have failed while this stage was waiting.
    if (c.control.Failed()) break;
    if (item->kind == PipelineItem::Kind::Video) {
      AVFrame& frame = *item->frame;
      // The hook needs the time before retime runs, so the gap is filled here already; `next`
      // itself is advanced only by retime.
      if (frame.pts == AV_NOPTS_VALUE && c.videoTiming.next != AV_NOPTS_VALUE) frame.pts = c.videoTiming.next;
      // A first picture without a timestamp stands at the stream's start.
      const std::int64_t time = c.hook->FrameTime(frame.pts == AV_NOPTS_VALUE ? c.videoTiming.origin : frame.pts);
      if (c.task.progress) c.task.progress(time, total);
      if (c.task.videoHook) {
        std::string error;
        FramePtr painted;
        // An exception leaving the thread's function would terminate the process, so it is turned
        // into an ordinary failure.
        try {
          painted = c.hook->Process(std::move(item->frame), time, error);
        } catch (...) {
          error = "the frame hook failed";
        }
        if (!painted) {
          c.fail(error);
          break;
        }
        item->frame = std::move(painted);
      }
      // Goes through the item again because `frame` refers to the picture that was handed to
      // Process, not to the painted one.
      retime(*item->frame, c.videoTiming, c.videoFrameTicks);
    } else if (item->kind == PipelineItem::Kind::Audio) {
      // The frame's length in stream units: 1024 samples at 48000 Hz are 21 ticks of 1/1000.
      const AVStream* stream = c.input.AudioStream();
      const std::int64_t ticks =
          av::av_rescale_q(item->frame->nb_samples, {1, item->frame->sample_rate}, stream->time_base);
      retime(*item->frame, c.audioTiming, ticks);
    } else {
      AVPacket& packet = *item->packet;
      const AVStream* stream = c.input.Format()->streams[packet.stream_index];
      // A start of 500000 microseconds is 45000 in units of 1/90000, so a packet at 48600 leaves
      // at 3600. Unset timestamps are skipped below, as subtracting would turn the marker into an
      // ordinary number.
      const std::int64_t origin = av::av_rescale_q(c.input.StartTime(), {1, AV_TIME_BASE}, stream->time_base);
      if (packet.pts != AV_NOPTS_VALUE) packet.pts -= origin;
      if (packet.dts != AV_NOPTS_VALUE) packet.dts -= origin;
    }
    if (!c.painted.Push(std::move(*item))) break;
  }
  c.painted.Close();
}

// Passes on the frames the filter has ready. No frame and no error text means it has nothing more
// for now, which counts as success; false means a failure or a closed queue.
bool drain(Conversion& c, PipelineFilter& filter, PipelineItem::Kind kind) {
  for (;;) {
    bool ended = false;
    std::string error;
    FramePtr frame = filter.Pull(ended, error);
    if (!frame) {
      if (!error.empty()) c.fail(error);
      return error.empty();
    }
    if (!c.filtered.Push(PipelineItem{kind, std::move(frame), nullptr})) return false;
  }
}

// One frame in can give none, one or several out, so the filter is drained after each push.
bool filterFrame(Conversion& c, PipelineFilter& filter, PipelineItem::Kind kind, FramePtr frame) {
  std::string error;
  if (!filter.Push(std::move(frame), 0, error)) {
    c.fail(error);
    return false;
  }
  return drain(c, filter, kind);
}

// A null frame tells the filter that its input is over. The end is given in output time: origin
// 100 and `next` 300 make 200, and a stream without frames ends at 0.
bool endFilter(Conversion& c, PipelineFilter& filter, PipelineItem::Kind kind, const StreamTiming& timing) {
  std::string error;
  const std::int64_t end = timing.next == AV_NOPTS_VALUE ? 0 : timing.next - timing.origin;
  if (!filter.Push(nullptr, end, error)) {
    c.fail(error);
    return false;
  }
  return drain(c, filter, kind);
}

// Preset scale, "-vf" chain, frame rate and encoder formats.
void filterStage(Conversion& c) {
  bool going = true;
  while (going) {
    std::optional<PipelineItem> item = c.painted.Pop();
    if (!item) break;
    c.control.WaitWhilePaused();
    if (c.control.Failed()) break;
    switch (item->kind) {
      case PipelineItem::Kind::Video:
        going = filterFrame(c, c.videoFilter, item->kind, std::move(item->frame));
        break;
      case PipelineItem::Kind::Audio:
        // Without an audio encoder the frame is dropped and the stage carries on.
        going = !c.audioEncoder || filterFrame(c, c.audioFilter, item->kind, std::move(item->frame));
        break;
      case PipelineItem::Kind::Packet:
        // Copied packets bypass the filters and may overtake frames still held there; the muxer's
        // interleaving puts them back in order.
        going = c.filtered.Push(std::move(*item));
        break;
    }
  }
  // Frames the filters still hold are fetched only if nothing has failed.
  if (!c.control.Failed()) {
    endFilter(c, c.videoFilter, PipelineItem::Kind::Video, c.videoTiming);
    if (c.audioEncoder && !c.control.Failed())
      endFilter(c, c.audioFilter, PipelineItem::Kind::Audio, c.audioTiming);
  }
  c.filtered.Close();
}

// A null frame flushes the encoder. Otherwise the timestamp moves to the encoder's units: 80 in
// 1/1000 becomes 2 in 1/25.
bool encode(Conversion& c, AVCodecContext* encoder, AVStream* stream, AVFrame* frame, AVRational frameBase) {
  if (frame) {
    frame->pts = av::av_rescale_q(frame->pts, frameBase, encoder->time_base);
    // The type left by the decoder would otherwise make the encoder repeat the source's choice of
    // picture types.
    frame->pict_type = AV_PICTURE_TYPE_NONE;
    // Fixed-quality encoders read the quality of each picture.
    frame->quality = encoder->global_quality;
  }
  std::string error;
  const bool ok = EncodeFrame(
      encoder, frame,
      [&](AVPacket* packet) {
        // The encoder knows nothing of the output's streams, so the index is set here, before
        // Write looks the stream up by it.
        packet->stream_index = stream->index;
        // Pictures come at a constant rate; containers that keep an edit
        // list need the last one's length, or they hide it.
        if (encoder->codec_type == AVMEDIA_TYPE_VIDEO) packet->duration = 1;
        return c.output.Write(packet, encoder->time_base, error);
      },
      error);
  if (!ok) c.fail(error);
  return ok;
}

bool copyPacket(Conversion& c, AVPacket& packet) {
  // Looked up first, because the packet's index is changed to the output's below while its
  // timestamps stay in the source's units.
  const AVStream* source = c.input.Format()->streams[packet.stream_index];
  for (const auto& [input, out] : c.copies) {
    if (input != packet.stream_index) continue;
    packet.stream_index = out->index;
    std::string error;
    if (c.output.Write(&packet, source->time_base, error)) return true;
    c.fail(error);
    return false;
  }
  // A packet whose stream has no entry in the copies is skipped, which is not an error.
  return true;
}

// Encoders and muxer, on the calling thread.
void writeStage(Conversion& c) {
  // Frames arrive in the time base of the filter's sink, which can differ from the source
  // stream's.
  const AVRational videoBase = av::av_buffersink_get_time_base(c.videoFilter.Sink());
  const AVRational audioBase =
      c.audioEncoder ? av::av_buffersink_get_time_base(c.audioFilter.Sink()) : AVRational{1, 1};
  bool going = true;
  while (going) {
    std::optional<PipelineItem> item = c.filtered.Pop();
    if (!item) break;
    c.control.WaitWhilePaused();
    if (c.control.Failed()) break;
    switch (item->kind) {
      case PipelineItem::Kind::Video:
        going = encode(c, c.videoEncoder.get(), c.videoOut, item->frame.get(), videoBase);
        break;
      case PipelineItem::Kind::Audio:
        going = encode(c, c.audioEncoder.get(), c.audioOut, item->frame.get(), audioBase);
        break;
      case PipelineItem::Kind::Packet:
        going = copyPacket(c, *item->packet);
        break;
    }
  }
  if (c.control.Failed()) return;
  // Encoders hold frames back, so both are flushed once the queue is empty; audio only if the
  // video flush succeeded.
  if (encode(c, c.videoEncoder.get(), c.videoOut, nullptr, videoBase) && c.audioEncoder)
    encode(c, c.audioEncoder.get(), c.audioOut, nullptr, audioBase);
}

}  // namespace

PipelineResult RunPipeline(const PipelineTask& task, PipelineControl& control) {
  PipelineResult result;
  // Every stage thread logs into one capture, so a failure carries the
  // libraries' last error line as its reason.
  LogCapture log;
  LogCapture::Scope logged(log);
  auto failed = [&](const std::string& message) {
    result.error = true;
    result.message = WithReason(message, log);
    return result;
  };
  Conversion c(task, control);
  std::string error;
  if (!SetUpConversion(c, error)) return failed(error);  // the output's destructor removes the temporary file
  {
    // The jthreads are joined at the end of this block, so no stage still uses the conversion when
    // the output is finished.
    std::jthread reader([&] {
      LogCapture::Scope scope(log);
      readStage(c);
    });
    std::jthread hooker([&] {
      LogCapture::Scope scope(log);
      hookStage(c);
    });
    std::jthread filterer([&] {
      LogCapture::Scope scope(log);
      filterStage(c);
    });
    writeStage(c);
    // A failure recorded only in the control is handed to c.fail here, before the block waits for
    // the threads.
    if (control.Failed()) c.fail(control.Error());
  }
  if (control.Failed()) return failed(control.Error());
  // A stopped conversion is finished as well, so what was written so far gets its trailer and
  // final name.
  if (!c.output.Finish(error)) return failed(error);
  // Tested before the early-end check, because a stop also ends reading short of the declared
  // length. The result then has neither `error` nor `finished` set here.
  if (control.StopRequested()) return result;
  // A short source still gives a playable output, which is kept; the run
  // must not pass it off as the whole conversion.
  const std::string early = EarlyEndText(c.input.End(), c.input.Declared(), log.LastError());
  if (!early.empty()) {
    av::av_log(nullptr, AV_LOG_ERROR, "%s: %s\n", task.inputFile.c_str(), early.c_str());
    result.error = true;
    result.message = early + "\n" + task.inputFile;
    return result;
  }
  result.finished = true;
  return result;
}

}  // namespace media
