#pragma once
// Decoder of one video file at a time: stream facts, the file-information
// text, seeking by time and decoding the pictures of its video stream.

#include <QSize>
#include <QString>

#include <cstdint>
#include <limits>
#include <memory>

class QImage;
namespace gfx {
class TFastBMP;
}

namespace media {

struct TFileInfo {
  int64_t Duration = -1;   // microseconds; -1 when the file gives none
  int64_t StartTime = -1;  // microseconds; -1 when unknown
  int64_t BitRate = -1;    // bits per second; -1 when unknown
};

// All -1 without a video stream; BitRate is 0 when the file does not say.
struct TVideoStreamInfo {
  int64_t BitRate = -1;
  int Width = -1;
  int Height = -1;
  int FrameRateNum = -1;
  int FrameRateDen = -1;
};

// All -1 without an audio stream; BitRate is 0 when the file does not say.
struct TAudioStreamInfo {
  int64_t BitRate = -1;
  int SampleRate = -1;
  int Channels = -1;
};

// The picture time that means "no picture since the last open or seek".
inline constexpr int64_t kNoPictureTime = std::numeric_limits<int64_t>::min();

class TFFDecoder {
 public:
  TFFDecoder();
  ~TFFDecoder();
  TFFDecoder(const TFFDecoder&) = delete;
  TFFDecoder& operator=(const TFFDecoder&) = delete;

  // Opens `fileName` read-only, with `forcedFormat` as the demuxer when not
  // empty. Closes the file open before. The libraries must be loaded.
  bool LoadFile(const QString& fileName, const QString& forcedFormat = {});
  void CloseFile();
  // Threads of the video decoder that the next LoadFile opens; 0 (the
  // default) lets the library choose, one a core. A frame-threaded decoder
  // holds back a picture per thread, so a reader of a few pictures is
  // cheaper with one.
  void SetDecoderThreads(int threads);
  int DecoderThreads() const;
  // Why the last LoadFile failed ("Invalid data found when processing
  // input", "No decoder for the video codec ..."), with the libraries' own
  // last error line when they logged one; empty after a successful one.
  const QString& LastError() const;
  bool IsOpen() const;
  const QString& FileName() const;
  const QString& ForcedFormat() const;

  // Lines separated by CR LF: "Duration: ", "File Size: ", one line per
  // stream with "Video: " / "Audio: ", "File Name: ". Built from the
  // libraries' codec facts only, never from the file's own tags.
  const QString& FileInfoText() const;
  TFileInfo GetFileInfo() const;
  TVideoStreamInfo GetVideoStreamInfo() const;
  TAudioStreamInfo GetAudioStreamInfo() const;
  int VideoStreamIndex() const;
  int AudioStreamIndex() const;

  // Seeks so that the next decoded picture is the one shown at `time`
  // (microseconds from the stream start). Clears the end of stream and the
  // last picture time.
  bool SeekFile(int64_t time);
  // Decodes the next picture of the video stream; at the end of the file the
  // decoder is drained, so the last pictures come out too. False when no
  // picture is left (then EndOfStream is set) or on an error.
  bool DecodeFrame();
  bool EndOfStream() const;
  // pts − stream start of the last decoded picture, in microseconds;
  // kNoPictureTime since opening or seeking.
  int64_t LastPictureTime() const;

  // Depth of the pictures CopyFrameToBitmap gives a QImage: 32 (RGB32) or 24 (RGB888).
  int OutputBitsPixel() const;
  void SetOutputBitsPixel(int bits);

  // Copies the last decoded picture, resizing the bitmap to the picture's
  // size; its memory is reused when it already has that size. False when
  // there is no picture.
  bool CopyFrameToBitmap(QImage& bitmap);
  bool CopyFrameToBitmap(gfx::TFastBMP& bitmap);
  // The last decoded picture scaled down to fit `box` with its aspect kept
  // (never enlarged), area-averaged straight from the decoded picture, so
  // no picture of the full size is made: a thumbnail of a 4K frame costs
  // what its own pixels do.
  bool CopyFrameToBitmap(QImage& bitmap, QSize box);

 private:
  struct State;  // the FFmpeg side, kept out of this header
  std::unique_ptr<State> d_;
};

}  // namespace media
