// Subtitle streams: copied where the output takes them, dropped by -sn.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/media/AVOwners.h"
#include "tests/platform/media/support/FFEncoderTestSupport.h"

namespace {

// Copies `clip` into `path` (Matroska) with a SubRip stream of two lines.
std::string addSubtitles(const std::string& clip, const std::string& path) {
  AVFormatContext* rawIn = nullptr;
  if (av::avformat_open_input(&rawIn, clip.c_str(), nullptr, nullptr) < 0) return "cannot open " + clip;
  media::InputFormatPtr in(rawIn);
  if (av::avformat_find_stream_info(in.get(), nullptr) < 0) return "no stream info";
  AVFormatContext* rawOut = nullptr;
  if (av::avformat_alloc_output_context2(&rawOut, nullptr, "matroska", path.c_str()) < 0) return "no muxer";
  media::OutputFormatPtr out(rawOut);
  // Streams are created in input order, so input index i is also output index i and the packets
  // copied below keep their stream index.
  for (unsigned i = 0; i < in->nb_streams; ++i) {
    AVStream* s = av::avformat_new_stream(out.get(), nullptr);
    av::avcodec_parameters_copy(s->codecpar, in->streams[i]->codecpar);
    s->codecpar->codec_tag = 0;
    s->time_base = in->streams[i]->time_base;
  }
  // Added after the copied streams, so that it doesn't shift their indexes.
  AVStream* text = av::avformat_new_stream(out.get(), nullptr);
  text->codecpar->codec_type = AVMEDIA_TYPE_SUBTITLE;
  text->codecpar->codec_id = AV_CODEC_ID_SUBRIP;
  // The cues are stamped in milliseconds, the unit Matroska commonly stores, and go to the muxer
  // without rescaling.
  text->time_base = {1, 1000};
  if (av::avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return "cannot write " + path;
  if (av::avformat_write_header(out.get(), nullptr) < 0) return "header";
  media::PacketPtr packet = media::MakePacket();
  while (av::av_read_frame(in.get(), packet.get()) >= 0) {
    av::av_packet_rescale_ts(packet.get(), in->streams[packet->stream_index]->time_base,
                             out->streams[packet->stream_index]->time_base);
    av::av_interleaved_write_frame(out.get(), packet.get());
  }
  const char* lines[] = {"first line", "second line"};
  for (int i = 0; i < 2; ++i) {
    media::PacketPtr cue = media::MakePacket();
    // The packet holds the bare text without a closing zero. SubRip packets carry no times in
    // their text; those come from the packet's own fields.
    av::av_new_packet(cue.get(), int(std::strlen(lines[i])));
    std::memcpy(cue->data, lines[i], std::strlen(lines[i]));
    cue->stream_index = text->index;
    // The first cue runs from 200 to 500 ms and the second from 600 to 900 ms, so they don't
    // overlap. Nothing is reordered, hence equal decoding and display times.
    cue->pts = cue->dts = 200 + 400 * i;
    cue->duration = 300;
    av::av_interleaved_write_frame(out.get(), cue.get());
  }
  // The trailer also flushes packets the interleaver still holds, so it must come before the file
  // is closed.
  av::av_write_trailer(out.get());
  av::avio_closep(&out->pb);
  return {};
}

struct SubtitleCase {
  const char* name;
  const char* outputName;
  const char* options;
  bool expectSubtitles;
};

// GoogleTest finds this by argument lookup and shows the name; otherwise it would print the
// struct's raw bytes.
void PrintTo(const SubtitleCase& c, std::ostream* os) { *os << c.name; }

// The first two cases differ, apart from the file name, only in -sn. The third gives no such
// option, so there the loss has to come from the AVI output.
const SubtitleCase kCases[] = {
    {"CopiedIntoMatroska", "kept.mkv", " -c:v libx264", true},
    {"DroppedBySn", "dropped.mkv", " -c:v libx264 -sn", false},
    {"DroppedWhereTheMuxerHasNone", "none.avi", " -c:v mpeg4 -c:a libmp3lame", false},
};

class FFEncoderSubtitlesTest : public ::testing::TestWithParam<SubtitleCase> {};

TEST_P(FFEncoderSubtitlesTest, SubtitlesFollowTheOutputsAbility) {
  ASSERT_TRUE(encoder_test::LoadLibraries());
  QTemporaryDir folder;
  const QString clip = encoder_test::WriteSource(folder.path(), "plain.mkv", clips::ClipRecipe{});
  ASSERT_FALSE(clip.isEmpty());
  const QString source = folder.filePath("subtitled.mkv");
  ASSERT_EQ(addSubtitles(clip.toStdString(), source.toStdString()), "");
  // Without subtitles in the source, the cases that expect none in the output would pass for the
  // wrong reason.
  ASSERT_NE(encoder_test::Probe(source).first("subtitle"), nullptr);

  const SubtitleCase& c = GetParam();
  const QString output = folder.filePath(QLatin1String(c.outputName));
  ASSERT_TRUE(encoder_test::ConvertOne(source, output, QLatin1String(c.options)));

  const encoder_test::FileProbe probe = encoder_test::Probe(output);
  ASSERT_NE(probe.first("video"), nullptr);
  const encoder_test::StreamProbe* subtitles = probe.first("subtitle");
  // A missing stream is a null result, so one comparison covers both kinds of case.
  EXPECT_EQ(subtitles != nullptr, c.expectSubtitles);
  if (subtitles) {
    // The unchanged codec and a count of two show that both cues went through.
    EXPECT_EQ(subtitles->codecName.toStdString(), "subrip");
    EXPECT_EQ(subtitles->frames, 2);
  }
  // Run for every case: dropping the stream must leave a file that still decodes without errors.
  EXPECT_EQ(encoder_test::DecodeErrors(output).toStdString(), "");
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Outputs, FFEncoderSubtitlesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
