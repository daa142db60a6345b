// Of several streams, the conversion takes those the command line would.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

#include "platform/media/AVOwners.h"
#include "platform/media/PipelineInput.h"
#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace {

// Writes every stream of `clips` into one Matroska file, all marked default.
std::string mergeClips(const std::vector<std::string>& clips, const std::string& path) {
  // An empty return means success and any other text names the step that failed, so the caller can
  // compare with "" and have the reason printed.
  AVFormatContext* rawOut = nullptr;
  if (av::avformat_alloc_output_context2(&rawOut, nullptr, "matroska", path.c_str()) < 0) return "no muxer";
  media::OutputFormatPtr out(rawOut);
  std::vector<media::InputFormatPtr> inputs;
  std::vector<int> firstOutput;
  for (const std::string& clip : clips) {
    AVFormatContext* rawIn = nullptr;
    if (av::avformat_open_input(&rawIn, clip.c_str(), nullptr, nullptr) < 0) return "cannot open " + clip;
    inputs.emplace_back(rawIn);
    av::avformat_find_stream_info(rawIn, nullptr);
    // Output streams are numbered across all clips, so each clip's start is noted before its
    // streams are added. If the first clip has two streams, the second starts at 2 and its stream
    // 1 becomes output stream 3.
    firstOutput.push_back(static_cast<int>(out->nb_streams));
    for (unsigned i = 0; i < rawIn->nb_streams; ++i) {
      AVStream* s = av::avformat_new_stream(out.get(), nullptr);
      av::avcodec_parameters_copy(s->codecpar, rawIn->streams[i]->codecpar);
      // The tag belongs to the source container; zero lets the Matroska muxer pick its own instead
      // of refusing or miswriting a foreign one.
      s->codecpar->codec_tag = 0;
      // Only a request: writing the header may replace it, which is why the packets below are
      // rescaled to the output stream's time base as it stands then.
      s->time_base = rawIn->streams[i]->time_base;
      // With the same flag on every stream, the default mark favours none of them, and the choice
      // has to rest on picture size and channel count.
      s->disposition = AV_DISPOSITION_DEFAULT;
    }
  }
  if (av::avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return "cannot write " + path;
  if (av::avformat_write_header(out.get(), nullptr) < 0) return "header";
  media::PacketPtr packet = media::MakePacket();
  for (std::size_t c = 0; c < inputs.size(); ++c) {
    AVFormatContext* in = inputs[c].get();
    while (av::av_read_frame(in, packet.get()) >= 0) {
      // Worked out before stream_index is overwritten below, because the rescaling still needs the
      // input's own index to find the time base it converts from.
      const int target = firstOutput[c] + packet->stream_index;
      av::av_packet_rescale_ts(packet.get(), in->streams[packet->stream_index]->time_base,
                               out->streams[target]->time_base);
      packet->stream_index = target;
      // The muxer takes over the packet's data and leaves the packet blank, so the same one can be
      // read into again without an unref.
      av::av_interleaved_write_frame(out.get(), packet.get());
    }
  }
  // Packets still held for interleaving are written out here, so the file must stay open until
  // this call is done.
  av::av_write_trailer(out.get());
  av::avio_closep(&out->pb);
  return {};
}

// The larger picture and the larger channel count sit in different clips. The expected result,
// 320x240 with six channels, therefore takes its picture from the second clip and its sound from
// the first, which shows that the two are chosen independently.
TEST(FFEncoderStreams, TakesTheLargestPictureAndTheMostChannels) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  QTemporaryDir folder;
  clips::ClipRecipe small;
  small.Width = 160;
  small.Height = 120;
  small.Channels = 6;
  clips::ClipRecipe large;
  large.Width = 320;
  large.Height = 240;
  large.Channels = 2;
  const QString a = encoder_test::WriteSource(folder.path(), "small.mkv", small);
  const QString b = encoder_test::WriteSource(folder.path(), "large.mkv", large);
  ASSERT_FALSE(a.isEmpty());
  ASSERT_FALSE(b.isEmpty());
  const QString source = folder.filePath("both.mkv");
  ASSERT_EQ(mergeClips({a.toStdString(), b.toStdString()}, source.toStdString()), "");

  media::TFFEncoder encoder;
  encoder_test::RunRecord record;
  encoder_test::Record(encoder, record);
  // A default QSize is invalid, so the size check below also fails if the hook is never called.
  QSize hookSize;
  encoder.OnVideoInputHook = [&](const media::THookInfo& info) { hookSize = info.Bitmap->size(); };
  const QString output = folder.filePath("chosen.mkv");
  // No -ac is given, so the six channels expected in the output are the source's own count; ac3
  // can carry that many.
  ASSERT_EQ(encoder_test::AddTask(encoder, source, output, QStringLiteral(" -c:v libx264 -c:a ac3")), 0)
      << encoder.LastError().toStdString();
  ASSERT_TRUE(encoder.StartTask());
  ASSERT_TRUE(encoder_test::WaitForEnd(record));
  ASSERT_FALSE(record.terminations[0].Exception) << record.terminations[0].ExceptionMsg.toStdString();

  EXPECT_EQ(hookSize, QSize(320, 240));
  const encoder_test::FileProbe probe = encoder_test::Probe(output);
  // Checked fatally before the streams are looked up and dereferenced: the merged source has to
  // come down to one picture and one sound stream.
  ASSERT_EQ(probe.streams.size(), 2u);
  EXPECT_EQ(probe.first("video")->width, 320);
  EXPECT_EQ(probe.first("audio")->channels, 6);
}

// Covers the case where the only picture is cover art: the clip's single video stream is turned
// into an attached picture and must still be chosen.
TEST(FFEncoderStreams, CoverArtIsTakenOnlyWhenThereIsNoOtherPicture) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  QTemporaryDir folder;
  const QString clip = encoder_test::WriteSource(folder.path(), "clip.mkv", clips::ClipRecipe{});
  ASSERT_FALSE(clip.isEmpty());
  AVFormatContext* raw = nullptr;
  ASSERT_EQ(av::avformat_open_input(&raw, clip.toUtf8().constData(), nullptr, nullptr), 0);
  // The context now belongs to format, which has to stay in scope while raw is used below.
  media::InputFormatPtr format(raw);
  ASSERT_GE(av::avformat_find_stream_info(raw, nullptr), 0);
  const int video = media::ChooseStream(*raw, AVMEDIA_TYPE_VIDEO);
  ASSERT_GE(video, 0);
  // Set only in the opened context, not in the file, and added with |= so the stream's other flags
  // stay.
  raw->streams[video]->disposition |= AV_DISPOSITION_ATTACHED_PIC;
  EXPECT_EQ(media::ChooseStream(*raw, AVMEDIA_TYPE_VIDEO), video);
  // A kind of stream the clip lacks gives -1 rather than some other stream's index.
  EXPECT_EQ(media::ChooseStream(*raw, AVMEDIA_TYPE_SUBTITLE), -1);
}

}  // namespace
