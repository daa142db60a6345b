/*
 * Takes the update dialog from the click on OK to the start of the updater, with real files in a
 * temporary folder and a local server. The dialog fetches each file and then its .sig and checks
 * it with the key named in Setup.ini; when both files pass, they are put in place, Update.dat is
 * written and the updater is started. Message boxes and program starts end in recorders, where
 * tests inspect them and set the answers. SetUp prepares a download that succeeds, and a test
 * changes what it needs before RunDownload() or a click.
 */
#include "app/UpdateForm.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "app/UpdateMessages.h"
#include "app/UpdateText.h"
#include "platform/os/DesktopActions.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Settings.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/support/LocalHttpServer.h"
#include "tests/app/support/UpdateSigning.h"
#include "upgrade/Upgrade.h"

using app_test::HttpRoute;

namespace {

// The two contents differ in size, 3011 and 1511 bytes, as well as in bytes, so files swapped on
// the way to disk would be noticed.
const QByteArray kProgram = QByteArray(3000, 'P') + "new program";
const QByteArray kLibrary = QByteArray(1500, 'L') + "new library";

// A program folder with a "Data" sub-folder, a server publishing two signed
// files, and an update dialog set up to fetch them.
class UpdateFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trailing slash lets the tests append relative names directly.
    folder_ = dir_.path() + QLatin1Char('/');
    ASSERT_TRUE(QDir(folder_).mkdir(QStringLiteral("Data")));
    ASSERT_TRUE(key_.WritePublicPem(folder_ + QStringLiteral("release.pem")));
    WriteSetup("UpdateKey=release.pem\r\n");
    Publish(QStringLiteral("/files/Vestrel_"), kProgram);
    Publish(QStringLiteral("/files/SDL.dll_"), kLibrary);

    form_.ProgramFolder = folder_;
    form_.ProgramFileName = QStringLiteral("Vestrel");
    // Files may have up to 1 MiB, signatures only 64 bytes. The read time-out of 300 ms keeps the
    // stalled case short.
    form_.FileLimits = {1 << 20, 2000, 300};
    form_.SignatureLimits = {64, 2000, 300};
    // Only a flag is set here; really ending the process would end the test run with it.
    form_.Terminate = [this] { terminated_ = true; };
    form_.DownloadUrls = {server_.Url(QStringLiteral("/files/Vestrel_")), server_.Url(QStringLiteral("/files/SDL.dll_"))};
    // PREFIX__ is replaced by the program folder and the backslash is taken as a folder separator,
    // so the second file lands in Data/SDL.dll_ below folder_.
    form_.DownloadFolders = {QStringLiteral("PREFIX__"), QStringLiteral("PREFIX__\\Data")};
  }

  // WriteOnly truncates, so each call replaces the whole file. A finished update sets today's date
  // and a count of 0; the old date and the 5 written here tell it from one that left the settings
  // alone.
  void WriteSetup(const QByteArray& lines) {
    QFile file(folder_ + QStringLiteral("Setup.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Setup]\r\nDate=2026-01-01\r\nDate_count=5\r\n" + lines);
  }

  // File and signature are replaced together, so a second call also undoes an earlier tampering
  // with either path.
  void Publish(const QString& path, const QByteArray& content) {
    server_.Serve(path, content);
    server_.Serve(path + QStringLiteral(".sig"), key_.Sign(content));
  }

  // Runs the download and waits until it has ended.
  void RunDownload() {
    form_.Button_OKClick();
    ASSERT_TRUE(app_test::waitFor([&] { return !form_.Downloading(); }));
  }

  // Keeps the order in which the boxes were shown, so comparing the list checks their number and
  // sequence as well.
  QStringList Texts() const {
    QStringList texts;
    for (const os::MessageRequest& r : boxes_.Shown) texts << r.text;
    return texts;
  }

  // Every file under the program folder, relative, sorted.
  QStringList FilesInFolder() const {
    QStringList files;
    QDirIterator it(folder_, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder_).relativeFilePath(it.next());
    // Sorting goes by character code, which puts capitals first: Vestrel_ stands before
    // release.pem in the expected lists. Folders are not listed, so an empty Data does not appear.
    files.sort();
    return files;
  }

  QByteArray Read(const QString& relative) const {
    QFile file(folder_ + relative);
    // The marker keeps a missing file apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  // The whole folder is compared, so a temporary file left behind fails this as much as a finished
  // one. It fits only tests that add no files of their own.
  void ExpectNothingWritten() {
    EXPECT_EQ(FilesInFolder(), QStringList({QStringLiteral("Setup.ini"), QStringLiteral("release.pem")}));
    EXPECT_TRUE(desktop_.Requests.empty());
    EXPECT_FALSE(terminated_);
    EXPECT_EQ(os::SettingsFile(folder_).ReadNumber(os::SettingKey::Date_count), 5);
  }

  // Members are destroyed in reverse order, so form_ goes before the recorders, the server and the
  // folder it works with.
  QTemporaryDir dir_;
  QString folder_;
  app_test::LocalHttpServer server_;
  app_test::SigningKey key_;
  os::MessageBoxRecorder boxes_;
  os::DesktopRecorder desktop_;
  TUpdata_form form_;
  bool terminated_ = false;
};

TEST_F(UpdateFormTest, DownloadsVerifiesWritesTheListAndStartsTheUpdater) {
  RunDownload();
  EXPECT_EQ(Texts(), QStringList({QString::fromLatin1(update::kDownloadFinishedText)}));
  EXPECT_EQ(FilesInFolder(), QStringList({QStringLiteral("Data/SDL.dll_"), QStringLiteral("Setup.ini"),
                                          QStringLiteral("Update.dat"), QStringLiteral("Vestrel_"),
                                          QStringLiteral("release.pem")}));
  EXPECT_EQ(Read(QStringLiteral("Vestrel_")), kProgram);
  EXPECT_EQ(Read(QStringLiteral("Data/SDL.dll_")), kLibrary);
  // The first line is the program to start again, without a path; then comes the full path of each
  // downloaded file. Every line ends in CRLF, the last one too.
  EXPECT_EQ(Read(QStringLiteral("Update.dat")),
            "Vestrel\r\n" + QFile::encodeName(folder_) + "Vestrel_\r\n" + QFile::encodeName(folder_) +
                "Data/SDL.dll_\r\n");

  const os::SettingsFile settings(folder_);
  EXPECT_EQ(settings.ReadNumber(os::SettingKey::Date_count), 0);
  EXPECT_EQ(settings.ReadText(os::SettingKey::Date), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

  ASSERT_EQ(desktop_.Requests.size(), 1u);
  const os::DesktopRequest& start = desktop_.Requests.front();
  EXPECT_EQ(start.kind, os::DesktopRequestKind::StartProgram);
  EXPECT_EQ(start.target, folder_ + QStringLiteral("Upgrade"));
  // An absolute path keeps the start independent of the current folder and the search path.
  EXPECT_TRUE(QDir::isAbsolutePath(start.target));
  EXPECT_TRUE(start.arguments.isEmpty());
  EXPECT_EQ(start.workingFolder, folder_);
  EXPECT_TRUE(terminated_);
  EXPECT_EQ(form_.Gauge1->ProgressText(), QStringLiteral("100 %"));
  EXPECT_EQ(form_.Label1->text(), QStringLiteral("[2/2]"));
  // Each file is followed by its own signature before the next file is asked for.
  EXPECT_EQ(server_.Requested, QStringList({QStringLiteral("/files/Vestrel_"), QStringLiteral("/files/Vestrel_.sig"),
                                            QStringLiteral("/files/SDL.dll_"), QStringLiteral("/files/SDL.dll_.sig")}));
}

// A download that was killed left its temporary file; the next download of
// that file removes it, and only such files.
TEST_F(UpdateFormTest, ADownloadRemovesWhatAKilledDownloadOfItsFileLeft) {
  // ASSERT_TRUE returns without a value, so it works only in a function returning void; on failure
  // it leaves this lambda, not the test.
  const auto make = [&](const QString& relative) {
    QFile f(folder_ + relative);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("left");
  };
  // These leftovers have the file's name, a dot, six letters or digits and .part, and each lies in
  // the folder its download goes to.
  make(QStringLiteral("Vestrel_.aB3dE9.part"));
  make(QStringLiteral("Data/SDL.dll_.Qw12Er.part"));
  // Each name misses that pattern in one way: no middle part, three characters instead of six,
  // something after .part, another file's name, or capitals in the ending.
  for (const char* kept :
       {"Vestrel_.part", "Vestrel_.abc.part", "Vestrel_.aB3dE9.part.bak", "Other.aB3dE9.part", "Vestrel_.aB3dE9.PART"})
    make(QLatin1String(kept));
  RunDownload();
  EXPECT_EQ(Texts(), QStringList({QString::fromLatin1(update::kDownloadFinishedText)}));
  EXPECT_EQ(FilesInFolder(),
            QStringList({QStringLiteral("Data/SDL.dll_"), QStringLiteral("Other.aB3dE9.part"), QStringLiteral("Setup.ini"),
                         QStringLiteral("Update.dat"), QStringLiteral("Vestrel_"), QStringLiteral("Vestrel_.aB3dE9.PART"),
                         QStringLiteral("Vestrel_.aB3dE9.part.bak"), QStringLiteral("Vestrel_.abc.part"), QStringLiteral("Vestrel_.part"),
                         QStringLiteral("release.pem")}));
}

// The updater takes the list as the dialog writes it and puts the new files
// over the installed ones.
TEST_F(UpdateFormTest, TheUpdaterPutsWhatTheDialogHandsOverInPlace) {
  const auto write = [&](const QString& relative, const QByteArray& content) {
    QFile file(folder_ + relative);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  };
  write(QStringLiteral("Vestrel"), "old program");
  write(QStringLiteral("Data/SDL.dll"), "old library");
  RunDownload();
  ASSERT_TRUE(terminated_);

  upgrade::UpgradeHooks hooks = upgrade::SystemHooks();
  // The other hooks stay real. This one is replaced because no program runs here whose end the
  // updater could see.
  hooks.programEnded = [] { return true; };
  const upgrade::UpgradeOutcome outcome = upgrade::RunUpgrade(folder_, hooks);
  EXPECT_EQ(outcome.result, upgrade::UpgradeResult::Updated);
  EXPECT_EQ(outcome.programToStart, folder_ + QStringLiteral("Vestrel"));
  EXPECT_EQ(Read(QStringLiteral("Vestrel")), kProgram);
  EXPECT_EQ(Read(QStringLiteral("Data/SDL.dll")), kLibrary);
  // The names with an underscore and Update.dat are gone, so a second run would find nothing left
  // to install.
  EXPECT_EQ(FilesInFolder(), QStringList({QStringLiteral("Data/SDL.dll"), QStringLiteral("Setup.ini"),
                                          QStringLiteral("Vestrel"), QStringLiteral("release.pem")}));
}

TEST_F(UpdateFormTest, RefusesEveryTamperedDownloadAndWritesNothing) {
  // Only the second file is spoiled, so the first has already been fetched and verified when the
  // failure comes. It must not stay behind either: the update arrives whole or not at all.
  const QString second = QStringLiteral("/files/SDL.dll_");
  HttpRoute stalled;
  stalled.body = kLibrary;
  stalled.stall = true;
  stalled.stallAfter = 100;
  HttpRoute longer;
  // The announced 1511 bytes are exactly the signed content, so cutting the body there would still
  // give a matching signature. The 8 extra bytes have to fail the download by themselves.
  longer.body = kLibrary + "trailing";
  longer.length = HttpRoute::Length::Announced;
  longer.announced = kLibrary.size();
  HttpRoute shorter;
  shorter.body = kLibrary;
  shorter.length = HttpRoute::Length::Announced;
  shorter.announced = kLibrary.size() + 10;
  HttpRoute noLength;
  noLength.body = kLibrary;
  noLength.length = HttpRoute::Length::Missing;
  HttpRoute notFound;
  notFound.status = 404;
  notFound.body = "<html>Not here</html>";
  const char* const noConnection = update::kNoConnectionText;
  const char* const downloadError = update::kDownloadErrorText;

  // A file refused by its head, for its status or a missing length, shows noConnection. A body
  // that breaks off or does not fit its length shows downloadError, and so does any trouble with
  // the signature, even when it is simply not there.
  const struct Case {
    const char* name;
    std::function<void(app_test::LocalHttpServer&)> tamper;
    const char* message;
  } cases[] = {
      {"signature of other bytes", [&](auto& s) { s.Serve(second + ".sig", key_.Sign("something else")); },
       downloadError},
      {"signature by another key",
       [&](auto& s) {
         app_test::SigningKey other;
         s.Serve(second + ".sig", other.Sign(kLibrary));
       },
       downloadError},
      {"content changed after signing", [&](auto& s) { s.Serve(second, kLibrary + "!"); }, downloadError},
      {"missing signature", [&](auto& s) { s.Remove(second + ".sig"); }, downloadError},
      {"file 404 with a body", [&](auto& s) { s.Serve(second, notFound); }, noConnection},
      {"no Content-Length", [&](auto& s) { s.Serve(second, noLength); }, noConnection},
      {"longer than announced", [&](auto& s) { s.Serve(second, longer); }, downloadError},
      {"shorter than announced", [&](auto& s) { s.Serve(second, shorter); }, downloadError},
      {"stalled", [&](auto& s) { s.Serve(second, stalled); }, downloadError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.Shown.clear();
    // Restores what the previous case changed; otherwise a case could fail for an earlier case's
    // reason and still look right.
    Publish(QStringLiteral("/files/Vestrel_"), kProgram);
    Publish(second, kLibrary);
    c.tamper(server_);
    RunDownload();
    EXPECT_EQ(Texts(), QStringList({QString::fromLatin1(c.message)}));
    ExpectNothingWritten();
  }
}

TEST_F(UpdateFormTest, RefusesWhenTheNamedKeyCannotBeRead) {
  WriteSetup("UpdateKey=missing.pem\r\n");
  RunDownload();
  EXPECT_EQ(Texts(), QStringList({QString::fromLatin1(update::kDownloadErrorText)}));
  ExpectNothingWritten();
  // The key is read before anything is requested, and an unreadable one ends the download instead
  // of giving way to the built-in key.
  EXPECT_TRUE(server_.Requested.isEmpty());
}

// The updater starts the program again by this name: one it would refuse
// (':' makes a resource path of it) is refused before anything is fetched.
TEST_F(UpdateFormTest, RefusesAProgramNameTheUpdaterWouldRefuse) {
  // A colon alone, a colon in front, the parent folder and a control character.
  for (const char* name : {":", ":Vestrel", "..", "Vest\x01rel"}) {
    SCOPED_TRACE(name);
    boxes_.Shown.clear();
    form_.ProgramFileName = QString::fromLatin1(name);
    RunDownload();
    EXPECT_EQ(Texts(), QStringList({QString::fromLatin1(update::kDownloadErrorText)}));
    ExpectNothingWritten();
    EXPECT_TRUE(server_.Requested.isEmpty());
  }
}

TEST_F(UpdateFormTest, BuiltInKeyRefusesFilesSignedByAnyOtherKey) {
  // With no UpdateKey line the built-in key applies. The served signatures fit release.pem, which
  // still lies in the folder but is no longer named.
  WriteSetup("");
  RunDownload();
  EXPECT_EQ(Texts(), QStringList({QString::fromLatin1(update::kDownloadErrorText)}));
  ExpectNothingWritten();
}

TEST_F(UpdateFormTest, AFailedUpdaterStartKeepsTheProgramRunning) {
  // The recorder now reports program starts as failed. The start is tried after the finished
  // message, so both texts appear, in that order.
  desktop_.Accept = false;
  RunDownload();
  EXPECT_EQ(Texts(), QStringList({QString::fromLatin1(update::kDownloadFinishedText),
                                  QString::fromLatin1(update::kRestartFailedText)}));
  EXPECT_FALSE(terminated_);
  // The updater can still be started by hand with what is in place.
  EXPECT_TRUE(QFile::exists(folder_ + QStringLiteral("Update.dat")));
  EXPECT_TRUE(QFile::exists(folder_ + QStringLiteral("Data/SDL.dll_")));
}

TEST_F(UpdateFormTest, AMissingSubFolderShowsTheFileErrorAndKeepsTheDialog) {
  // This becomes the folder Plugins below the program folder, which SetUp does not create. The
  // first file still has a valid target, yet it must not remain.
  form_.DownloadFolders[1] = QStringLiteral("PREFIX__Plugins");
  ASSERT_TRUE(app_test::showAndWaitExposed(form_));
  // Showing the dialog arms a timer that begins the download by itself after 500 ms. It is stopped
  // so that only the test starts one.
  form_.Timer1.stop();
  RunDownload();
  ASSERT_EQ(boxes_.Shown.size(), 1u);
  EXPECT_EQ(boxes_.Shown.front().icon, os::MessageIcon::Warning);
  EXPECT_TRUE(form_.isVisible());
  ExpectNothingWritten();
  form_.CANCEL_BUTTONClick();
  EXPECT_FALSE(form_.isVisible());
}

TEST_F(UpdateFormTest, CancelBeforeAnyByteClosesWithoutAQuestion) {
  HttpRoute silent;
  silent.body = kProgram;
  silent.stall = true;
  server_.Serve(QStringLiteral("/files/Vestrel_"), silent);
  // With 30 s the quiet server cannot end the request before the test cancels it.
  form_.FileLimits.readTimeoutMs = 30000;
  ASSERT_TRUE(app_test::showAndWaitExposed(form_));
  form_.Timer1.stop();
  form_.Button_OKClick();
  // Once the server has seen the request, the cancel meets a running download that has no body
  // byte yet, the case in which no question is asked.
  ASSERT_TRUE(app_test::waitFor([&] { return server_.Requested.size() == 1; }));
  form_.CANCEL_BUTTONClick();
  EXPECT_TRUE(boxes_.Shown.empty());
  EXPECT_TRUE(form_.DownloadCancelled);
  EXPECT_FALSE(form_.isVisible());
  EXPECT_FALSE(form_.Downloading());
  ExpectNothingWritten();
}

TEST_F(UpdateFormTest, CancelDuringADownloadAsksAndCanGoOn) {
  HttpRoute stalled;
  stalled.body = kProgram;
  stalled.stall = true;
  stalled.stallAfter = 1000;
  server_.Serve(QStringLiteral("/files/Vestrel_"), stalled);
  form_.FileLimits.readTimeoutMs = 30000;
  ASSERT_TRUE(app_test::showAndWaitExposed(form_));
  form_.Timer1.stop();
  form_.Button_OKClick();
  // The server stalls after 1000 of 3011 bytes, so the gauge stays at this value while the
  // questions are answered.
  ASSERT_TRUE(app_test::waitFor([&] { return form_.Gauge1->Value() == 1000; }));
  EXPECT_EQ(form_.Gauge1->ProgressText(), update::GaugeText(1000, kProgram.size()));

  // One answer is queued, for the first click only. Cancel here refuses the question, not the
  // download, which goes on with the dialog still open.
  boxes_.Answers = {os::MessageAnswer::Cancel};
  form_.CANCEL_BUTTONClick();
  ASSERT_EQ(boxes_.Shown.size(), 1u);
  EXPECT_EQ(boxes_.Shown[0].text, QString::fromLatin1(update::kCancelQuestionText));
  EXPECT_EQ(boxes_.Shown[0].buttons, os::MessageButtons::OkCancel);
  EXPECT_TRUE(form_.Downloading());
  EXPECT_TRUE(form_.isVisible());

  form_.CANCEL_BUTTONClick();  // answered OK
  EXPECT_TRUE(form_.DownloadCancelled);
  EXPECT_FALSE(form_.isVisible());
  ExpectNothingWritten();
}

TEST_F(UpdateFormTest, ShowingStartsTheDownloadAfterHalfASecond) {
  ASSERT_TRUE(app_test::showAndWaitExposed(form_));
  EXPECT_EQ(form_.Label1->text(), QStringLiteral("[1/2]"));
  EXPECT_EQ(form_.Gauge1->ProgressText(), QStringLiteral("0 %"));
  EXPECT_TRUE(form_.Timer1.isActive());
  EXPECT_EQ(form_.Timer1.interval(), 500);
  // Nothing is clicked in this test, so the timer alone has to lead through the whole download to
  // Terminate.
  ASSERT_TRUE(app_test::waitFor([&] { return terminated_; }));
  EXPECT_FALSE(form_.isVisible());
  // The button is usable again after the dialog has closed, so a later showing does not find it
  // disabled.
  EXPECT_TRUE(form_.Button_OK->isEnabled());
}

}  // namespace
