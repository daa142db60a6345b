// Adding real files: each is probed with the FFmpeg libraries and refused or
// listed with its facts.

#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QProgressDialog>
#include <QUrl>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "platform/ui/ZarvButton.h"
#include "tests/app/FileListTestSupport.h"

namespace {

using app_test::ClipFolder;
using app_test::FileListFixture;

// A PCM wave file of one second: audio only.
QByteArray WaveFile() {
  // Silence at 8000 samples of two bytes, 16000 bytes in all. The numbers are appended in the
  // machine's own byte order, which matches the little-endian format only on a little-endian
  // machine.
  const int rate = 8000;
  QByteArray pcm(rate * 2, '\0');
  QByteArray out;
  auto u32 = [&](quint32 v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](quint16 v) { out.append(reinterpret_cast<const char*>(&v), 2); };
  out += "RIFF";
  // The size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for
  // the data chunk's header, then the samples, so 36 + 16000 = 16036.
  u32(36 + pcm.size());
  out += "WAVEfmt ";
  // In order: chunk length, PCM, one channel, sample rate, bytes per second, bytes per sample
  // frame, bits per sample.
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  out += "data";
  u32(pcm.size());
  return out + pcm;
}

TEST_F(FileListFixture, AnOddSizedClipIsListedWithItsFacts) {
  clips::ClipRecipe odd = ClipFolder::ShortClip();
  odd.Width = 317;
  odd.Height = 179;
  const QString path = ClipFolder::Get().Clip("odd size.mp4", odd);
  AddFiles({path});
  ASSERT_EQ(Session().FileList.size(), 1u);
  EXPECT_TRUE(boxes.Shown.empty());
  const TList_item& item = Session().FileList[0];
  EXPECT_EQ(item.FullPath, path);
  EXPECT_EQ(item.VideoWidth, 317);
  EXPECT_EQ(item.VideoHeight, 179);
  EXPECT_EQ(item.DurationText, "00:00:02");
  // The duration is in microseconds: two seconds, give or take a tenth.
  EXPECT_NEAR(double(item.Duration), 2e6, 1e5);
  EXPECT_EQ(item.FrameRateText, "25");
  EXPECT_EQ(item.InputFormat, "");
  EXPECT_TRUE(item.FileSizeText.endsWith(" KB")) << item.FileSizeText.toStdString();
  EXPECT_FALSE(item.VideoBitrateText.isEmpty());
  EXPECT_FALSE(item.AudioBitrateText.isEmpty());
  EXPECT_EQ(item.Marked, 1);
  EXPECT_EQ(Session().SelectedFileIndex, 0);
  // 317 x 179 fits as 78 x 44: black bands above and below, picture between.
  ASSERT_EQ(item.Thumbnail.size(), QSize(78, 58));
  // The picture's 44 rows leave 14 of the 58, seven above and seven below. Row 2 lies in the upper
  // band, row 55 in the lower one and row 29 in the middle of the picture.
  EXPECT_EQ(item.Thumbnail.pixelColor(39, 2), QColor(Qt::black));
  EXPECT_EQ(item.Thumbnail.pixelColor(39, 55), QColor(Qt::black));
  EXPECT_GT(qGray(item.Thumbnail.pixel(39, 29)), 20);
}

// Four kinds of refusal in one batch: a video of a single frame, a file without video, one cut
// short and one that doesn't exist. The good clip stands between them to show that a refusal
// doesn't stop the files after it.
TEST_F(FileListFixture, UnreadableFilesAreRefusedAndReportedTogether) {
  clips::ClipRecipe one = ClipFolder::ShortClip();
  one.FrameCount = 1;
  one.WithAudio = false;  // audio would outlast the picture
  const QString single = ClipFolder::Get().Clip("one frame.mp4", one);
  const QString wave = app_test::WriteBytes(scratch.filePath("tone.wav"), WaveFile());
  QFile whole(ClipFolder::Get().Clip("whole.mp4"));
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QString truncated = app_test::WriteBytes(scratch.filePath("truncated.mp4"), whole.read(whole.size() / 3));
  const QString missing = scratch.filePath("missing.avi");
  const QString good = ClipFolder::Get().Clip("good.mp4");

  AddFiles({single, wave, good, truncated, missing});
  EXPECT_EQ(ListedPaths(), QStringList{good});
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].caption, "Tips");
  // One box for the whole batch, naming the files in the order they were given, each followed by
  // '\r'.
  EXPECT_EQ(boxes.Shown[0].text, "Vestrel Pro does not recognizing files (4):\r\r" + single + "\r" + wave + "\r" +
                                     truncated + "\r" + missing + "\r");
}

TEST_F(FileListFixture, ElevenUnreadableFilesNameTheFirstNine) {
  QStringList names;
  for (int i = 1; i <= 11; ++i)
    names << app_test::WriteBytes(scratch.filePath(QStringLiteral("junk%1.mp4").arg(i)), "not a video");
  AddFiles(names);
  EXPECT_TRUE(Session().FileList.empty());
  ASSERT_EQ(boxes.Shown.size(), 1u);
  const QString text = boxes.Shown[0].text;
  EXPECT_TRUE(text.startsWith("Vestrel Pro does not recognizing files (11):\r\r"));
  // names[8] is the ninth file, junk9.mp4; dots follow it in place of the last two, while the
  // heading still counts all eleven.
  EXPECT_TRUE(text.contains(names[8] + "\r......"));
  EXPECT_FALSE(text.contains(names[9]));
  // With nothing listed there is no selection.
  EXPECT_EQ(Session().SelectedFileIndex, -1);
}

TEST_F(FileListFixture, DuplicatesAreRefusedAndTheLastEntryIsSelected) {
  const QString a = ClipFolder::Get().Clip("a.mp4");
  const QString b = ClipFolder::Get().Clip("b.mp4");
  AddFiles({a, b, a});  // the second a repeats one of the same adding
  EXPECT_EQ(ListedPaths(), QStringList({a, b}));
  ASSERT_EQ(boxes.Shown.size(), 1u);
  // A single repeat gets its own wording without a count; two or more get the plural with the
  // number, as further down.
  EXPECT_EQ(boxes.Shown[0].text, "Below file has been added to list, please don't repeat the adding.\r\r" + a + "\r");

  // Moves selection and mark to the first entry, so that the checks at the end can see them move
  // back to the last.
  Session().SelectedFileIndex = 0;
  MarkOnly(Session().FileList, 0);
  boxes.Shown.clear();
  AddFiles({a, b});
  EXPECT_EQ(ListedPaths(), QStringList({a, b}));
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].text,
            "Below files have been added to list, please don't repeat the adding. (2):\r\r" + a + "\r" + b + "\r");
  // Nothing was added this time, yet the last entry becomes the selected one and the only one
  // marked.
  EXPECT_EQ(Session().SelectedFileIndex, 1);
  EXPECT_EQ(Session().FileList[1].Marked, 1);
  EXPECT_EQ(Session().FileList[0].Marked, 0);
}

// Each file here is a copy of the same good clip, so only its name and place decide what happens
// to it. The hidden file and the one in the inner folder are passed over silently; those with a
// wrong or no extension are reported.
TEST_F(FileListFixture, AFolderIsReadOneLevelDeepWithTheFiltersExtensions) {
  const QString clip = ClipFolder::Get().Clip("clip.mp4");
  const QString dir = scratch.path() + "/videos";
  ASSERT_TRUE(QDir().mkpath(dir + "/inner"));
  const QString v = app_test::CopyAs(clip, dir, "b clip.v");  // ".v" occurs in the filter text
  const QString mp4 = app_test::CopyAs(clip, dir, "a clip.MP4");
  app_test::CopyAs(clip, dir, ".hidden.mp4");
  app_test::CopyAs(clip, dir + "/inner", "deep.mp4");
  const QString txt = app_test::CopyAs(clip, dir, "c clip.txt");
  const QString bare = app_test::CopyAs(clip, dir, "d clip");

  AddFolder(dir);  // no trailing '/'
  // Listed by name, "a clip" before "b clip", although b was created first; the upper-case
  // extension is accepted too.
  EXPECT_EQ(ListedPaths(), QStringList({mp4, v}));
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].text, "Vestrel Pro does not recognizing files (2):\r\r" + txt + "\r" + bare + "\r");

  boxes.Shown.clear();
  // The trailing '/' must give the same paths as before: a doubled slash would make them look new
  // and list both clips twice.
  AddFolder(dir + "/");
  EXPECT_EQ(ListedPaths(), QStringList({mp4, v}));
  // The refused files and the repeats are told in separate boxes, the repeats second.
  ASSERT_EQ(boxes.Shown.size(), 2u);
  EXPECT_TRUE(boxes.Shown[1].text.startsWith("Below files have been added to list, please don't repeat the adding. (2):"));
}

// The file name imitates the labels and values of a media description, line break included. The
// facts must come from the clip itself: two seconds rather than 0.040, KB rather than GB, and a
// bitrate other than 7.
TEST_F(FileListFixture, NamesWithCommasLabelsAndNonLatinLettersKeepTheirFacts) {
  const QString clip = ClipFolder::Get().Clip("plain.mp4");
  const QString odd = app_test::CopyAs(
      clip, scratch.path(), QStringLiteral("Ünï видео, Duration: 00:00:00.040, File Size: 9 GB\r\nbitrate: 7 kb.mp4"));
  AddFiles({odd});
  ASSERT_EQ(ListedPaths(), QStringList{odd});
  EXPECT_EQ(Session().FileList[0].DurationText, "00:00:02");
  EXPECT_TRUE(Session().FileList[0].FileSizeText.endsWith(" KB"));
  EXPECT_NE(Session().FileList[0].VideoBitrateText, "7");
}

TEST_F(FileListFixture, DroppedFilesAreAddedInTheDropsOrder) {
  const QString b = ClipFolder::Get().Clip("dropped b.mp4");
  const QString a = ClipFolder::Get().Clip("dropped a.mp4");
  QMimeData mime;
  // b comes before a, so sorting by name would show up below. The web address is no local file and
  // must not become an entry.
  mime.setUrls({QUrl::fromLocalFile(b), QUrl::fromLocalFile(a), QUrl(QStringLiteral("https://127.0.0.1/x.mp4"))});
  QDragEnterEvent enter(QPoint(200, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(200, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &drop);
  EXPECT_TRUE(drop.isAccepted());
  // Sending the drop only starts the batch; the entries arrive while the event loop runs, so wait
  // for both the entries and the end of the batch.
  ASSERT_TRUE(app_test::waitFor([&] { return Session().FileList.size() == 2 && !form.FileListView->Adding(); }, 30000));
  EXPECT_EQ(ListedPaths(), QStringList({b, a}));
  EXPECT_EQ(Session().SelectedFileIndex, 1);
}

// Fifty files: the batch reports its progress, the event loop keeps running
// and the entries come in the order given.
TEST_F(FileListFixture, ABatchKeepsTheWindowResponsiveAndRefusesChangesUntilItEnds) {
  const QString clip = ClipFolder::Get().Clip("batch.mp4");
  QStringList names;
  for (int i = 0; i < 50; ++i)
    names << app_test::CopyAs(clip, scratch.path(), QStringLiteral("batch %1.mp4").arg(i, 2, 10, QLatin1Char('0')));
  // One entry is listed beforehand, so that the clear and delete below would have something to
  // remove.
  AddFiles({ClipFolder::Get().Clip("first.mp4")});
  ASSERT_EQ(Session().FileList.size(), 1u);

  // Stands in for the file dialog. The names are captured by value, so the function doesn't depend
  // on the local list.
  form.FileListView->ChooseFiles = [names] { return names; };
  form.ADD_ButtonClick();
  // The click returns while the batch is still under way.
  ASSERT_TRUE(form.FileListView->Adding());
  EXPECT_EQ(form.FileListView->BatchSize(), 50);
  // Changes to the list wait for the batch: they are refused.
  form.Clear1Click();
  form.DELETE_ButtonClick();
  form.FileListView->ChooseFolder = [this] { return scratch.path(); };
  form.AddFolder1Click();
  ASSERT_EQ(Session().FileList.size(), 1u);
  // The loop turns between the files: the test sees the batch half done.
  bool sawPartial = false;
  ASSERT_TRUE(app_test::waitFor(
      [&] {
        const size_t n = Session().FileList.size();
        // The list holds the earlier clip as well, so it is one ahead of the batch's count: with
        // 11 entries, 10 are done. One such sighting strictly between start and end is enough.
        sawPartial |= form.FileListView->Adding() && n > 1 && n < 51 && form.FileListView->BatchDone() == int(n) - 1;
        return !form.FileListView->Adding();
      },
      60000));
  EXPECT_TRUE(sawPartial);
  // The count keeps its final value after the batch has ended.
  EXPECT_EQ(form.FileListView->BatchDone(), 50);
  ASSERT_EQ(Session().FileList.size(), 51u);
  // Entry 0 is the clip added first, so the batch starts at entry 1.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Session().FileList[size_t(i + 1)].FullPath, names[i]);
  EXPECT_EQ(Session().SelectedFileIndex, 50);
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(FileListFixture, CancellingTheProgressStopsTheBatchAndKeepsWhatWasAdded) {
  const QString clip = ClipFolder::Get().Clip("cancel.mp4");
  QStringList names;
  for (int i = 0; i < 30; ++i) {
    const QString name = QStringLiteral("cancel %1.mp4").arg(i, 2, 10, QLatin1Char('0'));
    if (i != 2) {
      names << app_test::CopyAs(clip, scratch.path(), name);
      continue;
    }
    // The third file is a pipe: probing it waits for a writer, so the batch
    // holds there until the test lets it go.
    names << scratch.filePath(name);
    // Fatal, because without the pipe nothing would hold the batch at the third file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(names.back()).constData(), 0600), 0);
  }
  const QByteArray pipe = QFile::encodeName(names[2]);
  form.FileListView->ChooseFiles = [names] { return names; };
  form.ADD_ButtonClick();
  auto* progress = form.findChild<QProgressDialog*>();
  ASSERT_NE(progress, nullptr);
  // Files 0 and 1 get through and the pipe holds back the rest. The second condition ends the wait
  // early should the batch stop by itself.
  ASSERT_TRUE(app_test::waitFor([&] { return Session().FileList.size() >= 2 || !form.FileListView->Adding(); }, 60000));
  // The signal the dialog gives when its Cancel button is pressed.
  emit progress->canceled();
  // Ends the pipe's probe with nothing to read.
  std::thread writer([&] { ::close(::open(pipe.constData(), O_WRONLY)); });
  EXPECT_TRUE(app_test::waitFor([&] { return !form.FileListView->Adding(); }, 60000));
  ::close(::open(pipe.constData(), O_RDONLY | O_NONBLOCK));  // lets the writer go if the probe never opened it
  writer.join();
  // Only the two files before the pipe: whatever was probed behind it is dropped by the cancel.
  ASSERT_EQ(Session().FileList.size(), 2u);
  for (size_t i = 0; i < Session().FileList.size(); ++i) EXPECT_EQ(Session().FileList[i].FullPath, names[int(i)]);
  EXPECT_EQ(Session().SelectedFileIndex, 1);
  EXPECT_TRUE(form.DELETE_Button->isEnabled());
  // The progress dialog is gone with the batch, so `progress` must not be used any more.
  EXPECT_EQ(form.findChild<QProgressDialog*>(), nullptr);
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(FileListFixture, ClosingDuringABatchStopsIt) {
  const QString clip = ClipFolder::Get().Clip("closing.mp4");
  QStringList names;
  for (int i = 0; i < 30; ++i)
    names << app_test::CopyAs(clip, scratch.path(), QStringLiteral("close %1.mp4").arg(i));
  form.FileListView->ChooseFiles = [names] { return names; };
  form.ADD_ButtonClick();
  ASSERT_TRUE(form.FileListView->Adding());
  form.close();
  // Checked with no event loop turn in between: the batch has to be over by the time close()
  // returns.
  EXPECT_FALSE(form.FileListView->Adding());
  const size_t listed = Session().FileList.size();
  // Delivers whatever the stopped batch may still have queued; none of it may reach the list.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(Session().FileList.size(), listed);
  // How many files got in before the close depends on timing, so only "not all of them" is
  // checked.
  EXPECT_LT(listed, 30u);
  EXPECT_TRUE(boxes.Shown.empty());
}

}  // namespace
