/*
 * Runs the update check from its start to its outcome against a local HTTP server. The fixture
 * writes a Setup.ini naming that server, and StartCheck fetches the update text from it; depending
 * on the text, the check ends there, opens a link or hands a file list to the update form, which
 * downloads and verifies. The outcome arrives through a callback from the event loop, so routes
 * and settings must be in place before a check starts and tests wait for the callback. Recorders
 * stand in for message boxes and the desktop, which makes the order of boxes and requests
 * testable.
 */
#include "app/UpdateCheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <optional>

#include "app/UpdateForm.h"
#include "app/UpdateMessages.h"
#include "platform/os/DesktopActions.h"
#include "platform/os/MessageBox.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/support/LocalHttpServer.h"
#include "tests/app/support/UpdateSigning.h"

using app_test::HttpRoute;
using update::CheckOutcome;

namespace {

// The check appends this path to the configured server address, so each update text has to be
// served here.
const QString kTextPath = QStringLiteral("/update/vestrel/up.txt");

class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trailing slash matters: file names are appended to folder_ directly throughout the
    // tests.
    folder_ = dir_.path() + QLatin1Char('/');
    WriteSetup(server_.BaseUrl());
    // Replaces ending the program with a flag, so the test process survives a successful
    // hand-over.
    form_.Terminate = [this] { terminated_ = true; };
    // The first number limits the size in bytes, here 1 MiB for a file and 64 for a signature; the
    // others are time-outs, kept short so that stuck transfers end quickly.
    form_.FileLimits = {1 << 20, 2000, 300};
    form_.SignatureLimits = {64, 2000, 300};
  }

  // Opening with WriteOnly truncates, so a second call replaces the server address. The file is
  // closed on return and therefore complete before a check reads it. The key file it names is
  // written only by the tests that reach a download.
  void WriteSetup(const QString& serverAddress) {
    QFile file(folder_ + QStringLiteral("Setup.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Setup]\r\nUpdateKey=release.pem\r\nUpdateServer=" + serverAddress.toUtf8() + "\r\n");
  }

  update::CheckOptions Options(bool loud) {
    update::CheckOptions options;
    options.programFolder = folder_;
    // With 3.0 installed, a text starting with 3.1 offers an update and one starting with 3.0 does
    // not.
    options.installedVersion = QStringLiteral("3.0");
    options.loud = loud;
    options.button = &button_;
    options.limits = {update::kMaxUpdateTextBytes, 2000, 300, 5000};
    return options;
  }

  // Starts a check and runs the event loop until it has ended.
  std::optional<CheckOutcome> Check(bool loud) {
    // The callback writes into this local, so the function has to stay in the event loop until the
    // outcome is there. The wait of 20000 is longer than the 5000 allowed for the text, so a
    // silent server ends the check through its own limits first.
    std::optional<CheckOutcome> outcome;
    EXPECT_TRUE(update::StartCheck(Options(loud), &form_, [&](CheckOutcome o) { outcome = o; }));
    EXPECT_TRUE(app_test::waitFor([&] { return outcome.has_value(); }, 20000)) << "the check did not end";
    return outcome;
  }

  // Lists the boxes in the order they were shown, from the start of the test unless Shown was
  // cleared in between.
  QStringList Texts() const {
    QStringList texts;
    for (const os::MessageRequest& r : boxes_.Shown) texts << r.text;
    return texts;
  }

  QTemporaryDir dir_;
  QString folder_;
  app_test::LocalHttpServer server_;
  os::MessageBoxRecorder boxes_;
  os::DesktopRecorder desktop_;
  TUpdata_form form_;
  QPushButton button_;
  bool terminated_ = false;
};

// Builds a reply with the given body. `announced` matters with Length::Announced, where the stated
// length may differ from the real one.
HttpRoute text(const QByteArray& body, HttpRoute::Length length = HttpRoute::Length::Exact, qint64 announced = 0) {
  HttpRoute r;
  r.body = body;
  r.length = length;
  r.announced = announced;
  return r;
}

TEST_F(UpdateCheckTest, LoudChecksReportWhatQuietOnesKeepToThemselves) {
  const QString noConnection = QString::fromLatin1(update::kNoConnectionText);
  const QString noUpdate = QString::fromLatin1(update::kNoUpdateText);
  const QString unavailable = QString::fromLatin1(update::kServerUnavailableText);
  HttpRoute notFound;
  notFound.status = 404;
  notFound.body = "<html>Not Found</html>";
  HttpRoute stalled = text("3.1\nNews\n<download>\n<end>\n");
  stalled.stall = true;
  // Five bytes are "3.1\nN": the version line is complete and newer, yet a text that breaks off
  // must count as no text at all.
  stalled.stallAfter = 5;
  // The part after PREFIX__ names a folder below the program folder. This one climbs out with
  // "..\..\home" and the next is an absolute path; both make the whole text invalid.
  const QByteArray escaping = "3.1\nNews\n<download>\n" + server_.Url(QStringLiteral("/Vestrel_")).toLatin1() +
                              "\nPREFIX__..\\..\\home\n<end>\n";
  const QByteArray absolute = "3.1\nNews\n<download>\n" + server_.Url(QStringLiteral("/Vestrel_")).toLatin1() +
                              "\nPREFIX__/usr/bin\n<end>\n";

  // `loud` and `quiet` hold the box texts expected in each mode. Failures to get a text are
  // reported only when loud, but an invalid text is reported in both. The body "3.1\nNews\n" has 9
  // bytes, so announcing 4 or 40 is wrong in either direction. A 3.1 text with carriage returns
  // counts as not newer, and a newer one without a download section shows nothing even when loud.
  const struct Case {
    const char* name;
    HttpRoute route;
    CheckOutcome outcome;
    QStringList loud;
    QStringList quiet;
  } cases[] = {
      {"404 with a body", notFound, CheckOutcome::NoText, {noConnection}, {}},
      {"no Content-Length", text("3.1\nNews\n", HttpRoute::Length::Missing), CheckOutcome::NoText, {noConnection}, {}},
      {"longer than announced", text("3.1\nNews\n", HttpRoute::Length::Announced, 4), CheckOutcome::NoText,
       {noConnection}, {}},
      {"shorter than announced", text("3.1\nNews\n", HttpRoute::Length::Announced, 40), CheckOutcome::NoText,
       {noConnection}, {}},
      {"stalled", stalled, CheckOutcome::NoText, {noConnection}, {}},
      {"not newer", text("3.0\nSame\n<download>\n<end>\n"), CheckOutcome::NotNewer, {noUpdate}, {}},
      {"carriage-return line ends", text("3.1\r\nNews\r\n<download>\r\n<end>\r\n"), CheckOutcome::NotNewer,
       {noUpdate}, {}},
      {"newer without download", text("3.1\nNews\n"), CheckOutcome::NoDownload, {}, {}},
      {"folder stepping out", text(escaping), CheckOutcome::Invalid, {unavailable}, {unavailable}},
      {"absolute folder", text(absolute), CheckOutcome::Invalid, {unavailable}, {unavailable}},
  };
  for (const Case& c : cases) {
    for (const bool loud : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (loud ? " (loud)" : " (quiet)"));
      // The recorder and the server live through all cases, so the boxes are cleared here and the
      // request list is checked only by its last entry.
      boxes_.Shown.clear();
      server_.Serve(kTextPath, c.route);
      EXPECT_EQ(Check(loud), c.outcome);
      EXPECT_EQ(Texts(), loud ? c.loud : c.quiet);
      // However a check ends, it must give back the button and the wait cursor it took at its
      // start.
      EXPECT_TRUE(button_.isEnabled());
      EXPECT_EQ(QApplication::overrideCursor(), nullptr);
      EXPECT_TRUE(desktop_.Requests.empty());
      // The text being the last thing requested proves that no download was begun, not even for
      // the two texts with forbidden folders.
      EXPECT_EQ(server_.Requested.last(), kTextPath);
    }
  }
  EXPECT_EQ(QDir(folder_).entryList(QDir::Files), QStringList({QStringLiteral("Setup.ini")}));
}

TEST_F(UpdateCheckTest, ALinkOpensOnlyTheWebPage) {
  server_.Serve(kTextPath, QByteArray("3.1\nA new version is out.\n<link>https://www.example.org/new\n<download>\n" +
                                      server_.Url(QStringLiteral("/Vestrel_")).toLatin1() + "\nPREFIX__\n<end>\n"));
  // Only the first check gets this answer. The second falls back to the recorder's own, which
  // accepts, as LinkOpened shows.
  boxes_.Answers = {os::MessageAnswer::Cancel};
  EXPECT_EQ(Check(false), CheckOutcome::Declined);
  EXPECT_TRUE(desktop_.Requests.empty());

  EXPECT_EQ(Check(false), CheckOutcome::LinkOpened);
  ASSERT_EQ(boxes_.Shown.size(), 2u);
  EXPECT_EQ(boxes_.Shown[1].caption, QStringLiteral("Tips"));
  EXPECT_EQ(boxes_.Shown[1].text, QStringLiteral("A new version is out.\n\n"));
  EXPECT_EQ(boxes_.Shown[1].buttons, os::MessageButtons::OkCancel);
  ASSERT_EQ(desktop_.Requests.size(), 1u);
  EXPECT_EQ(desktop_.Requests[0].kind, os::DesktopRequestKind::OpenUrl);
  EXPECT_EQ(desktop_.Requests[0].target, QStringLiteral("https://www.example.org/new"));
  // The text also offers a download, but the link takes precedence: two checks make two requests
  // for the text and none for /Vestrel_.
  EXPECT_EQ(server_.Requested, QStringList({kTextPath, kTextPath}));
}

TEST_F(UpdateCheckTest, AServerThatIsNeitherHttpsNorLoopbackIsNotAsked) {
  // Overwrites the address from SetUp. Plain http is accepted for the loopback server of the other
  // tests, but not for another host.
  WriteSetup(QStringLiteral("http://update.example"));
  EXPECT_EQ(Check(true), CheckOutcome::NoText);
  EXPECT_EQ(Texts(), QStringList({QString::fromLatin1(update::kNoConnectionText)}));
  // The slash that ends the configured address is not doubled when the path is joined to it.
  EXPECT_EQ(update::UpdateTextAddress(QStringLiteral("https://up.example/")),
            QUrl(QStringLiteral("https://up.example/update/vestrel/up.txt")));
}

// A newer version on the local server is found, downloaded, verified and
// handed to the updater, which is started; the program then ends.
TEST_F(UpdateCheckTest, FindsDownloadsVerifiesAndHandsOver) {
  app_test::SigningKey key;
  // The name must match UpdateKey in Setup.ini, which is where the check learns which key to
  // verify with.
  ASSERT_TRUE(key.WritePublicPem(folder_ + QStringLiteral("release.pem")));
  ASSERT_TRUE(QDir(folder_).mkdir(QStringLiteral("Data")));
  const QByteArray program = QByteArray(5000, 'p');
  const QByteArray library = QByteArray(700, 'l');
  server_.Serve(QStringLiteral("/files/Vestrel_"), program);
  // A signature is looked for at the file's own address with ".sig" added, and it covers the exact
  // bytes of the body.
  server_.Serve(QStringLiteral("/files/Vestrel_.sig"), key.Sign(program));
  server_.Serve(QStringLiteral("/files/libSDL2-2.0.so.0_"), library);
  server_.Serve(QStringLiteral("/files/libSDL2-2.0.so.0_.sig"), key.Sign(library));
  // The download section pairs lines: an address, then its target folder. A bare PREFIX__ is the
  // program folder, and "PREFIX__\Data" becomes Data/ below it, with the backslash turned into a
  // slash.
  server_.Serve(kTextPath, "3.1\nFaster conversions.\n<download>\n" +
                               server_.Url(QStringLiteral("/files/Vestrel_")).toLatin1() + "\nPREFIX__\n" +
                               server_.Url(QStringLiteral("/files/libSDL2-2.0.so.0_")).toLatin1() +
                               "\nPREFIX__\\Data\n<end>\n");
  // This name becomes the first line of Update.dat.
  form_.ProgramFileName = QStringLiteral("Vestrel");

  // DownloadShown says only that the update form took over. The cancelled and the refused download
  // end with the same outcome, so success has to be read from the boxes, the files and the desktop
  // requests.
  EXPECT_EQ(Check(false), CheckOutcome::DownloadShown);
  EXPECT_EQ(Texts(), QStringList({QStringLiteral("Faster conversions.\n"),
                                  QString::fromLatin1(update::kDownloadFinishedText)}));
  QFile list(folder_ + QStringLiteral("Update.dat"));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  // The list holds the program's name and then the full path of each download, one per line with
  // CRLF. The trailing underscore keeps a new file from overwriting the installed one of the same
  // name.
  EXPECT_EQ(list.readAll(), "Vestrel\r\n" + QFile::encodeName(folder_) + "Vestrel_\r\n" +
                                QFile::encodeName(folder_) + "Data/libSDL2-2.0.so.0_\r\n");
  ASSERT_EQ(desktop_.Requests.size(), 1u);
  EXPECT_EQ(desktop_.Requests[0].kind, os::DesktopRequestKind::StartProgram);
  EXPECT_EQ(desktop_.Requests[0].target, folder_ + QStringLiteral("Upgrade"));
  EXPECT_EQ(desktop_.Requests[0].workingFolder, folder_);
  EXPECT_TRUE(terminated_);
  EXPECT_FALSE(form_.isVisible());
}

// The check hands the event loop back at once and the windows go on; the
// server's answer, however late, ends it, and another request meanwhile
// starts nothing.
TEST_F(UpdateCheckTest, TheWindowsGoOnWhileTheServerIsSilent) {
  HttpRoute silent = text("3.0\nSame\n<download>\n<end>\n");
  silent.stall = true;
  silent.stallAfter = 0;
  server_.Serve(kTextPath, silent);
  update::CheckOptions options = Options(false);
  // With limits this long, only ReleaseStalled() below can end the check within the test.
  options.limits = {update::kMaxUpdateTextBytes, 60000, 60000, 60000};  // no time-out ends this one
  std::optional<CheckOutcome> outcome;
  ASSERT_TRUE(update::StartCheck(options, &form_, [&](CheckOutcome o) { outcome = o; }));
  // StartCheck has returned without an outcome, and the disabled button and wait cursor show the
  // check in progress.
  EXPECT_FALSE(outcome.has_value());
  EXPECT_FALSE(button_.isEnabled());
  EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
            Qt::WaitCursor);

  // The request must have reached the server first, so that there is a stalled reply to release.
  ASSERT_TRUE(app_test::waitFor([&] { return !server_.Requested.isEmpty(); }));
  // The user asks again, loudly, from the menu: the running check answers.
  EXPECT_FALSE(update::StartCheck(Options(true), &form_, [](CheckOutcome) { ADD_FAILURE() << "a second check"; }));
  EXPECT_FALSE(outcome.has_value());
  EXPECT_TRUE(boxes_.Shown.empty());

  server_.ReleaseStalled();
  ASSERT_TRUE(app_test::waitFor([&] { return outcome.has_value(); }));
  EXPECT_EQ(*outcome, CheckOutcome::NotNewer);
  // The check began quietly, and a quiet one says nothing about a version that is not newer. The
  // box appears because the refused second request was loud and made the running check loud too.
  EXPECT_EQ(Texts(), QStringList({QString::fromLatin1(update::kNoUpdateText)}));
  EXPECT_TRUE(button_.isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The second call was answered by the running check, so the server saw a single request.
  EXPECT_EQ(server_.Requested.size(), 1);
}

// A Cancel in the update dialog while a file trickles in ends the check at
// once, without waiting for any time-out, and leaves no file behind.
TEST_F(UpdateCheckTest, ACancelDuringASlowDownloadEndsTheCheckAndLeavesNoFile) {
  app_test::SigningKey key;
  ASSERT_TRUE(key.WritePublicPem(folder_ + QStringLiteral("release.pem")));
  HttpRoute slow;
  slow.body = QByteArray(5000, 'p');
  // The body trickles out slowly enough for the test to act in the middle of the transfer.
  slow.dripMs = 20;
  server_.Serve(QStringLiteral("/files/Vestrel_"), slow);
  server_.Serve(kTextPath, "3.1\nNews\n<download>\n" + server_.Url(QStringLiteral("/files/Vestrel_")).toLatin1() +
                               "\nPREFIX__\n<end>\n");
  form_.FileLimits = {1 << 20, 60000, 60000, 600000};
  std::optional<CheckOutcome> outcome;
  ASSERT_TRUE(update::StartCheck(Options(false), &form_, [&](CheckOutcome o) { outcome = o; }));
  // A gauge above zero means part of the file has arrived, so the cancel below has partial data to
  // clean up.
  ASSERT_TRUE(app_test::waitFor([&] { return form_.isVisible() && form_.Gauge1->Value() > 0; }));
  EXPECT_TRUE(form_.isModal());
  EXPECT_FALSE(outcome.has_value());

  form_.CANCEL_BUTTONClick();  // the question is answered OK
  // There is no wait between the click and this line: the outcome has to be delivered inside the
  // click itself.
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(*outcome, CheckOutcome::DownloadShown);
  EXPECT_EQ(Texts(), QStringList({QStringLiteral("News\n"), QString::fromLatin1(update::kCancelQuestionText)}));
  EXPECT_FALSE(form_.isVisible());
  // Hidden files are included so that a partial download kept under a dot name would be noticed as
  // well.
  EXPECT_EQ(QDir(folder_).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            QStringList({QStringLiteral("Setup.ini"), QStringLiteral("release.pem")}));
  EXPECT_TRUE(desktop_.Requests.empty());
}

// Starts programs through the real desktop and refuses every other request,
// so the test never opens a page or powers anything off.
class StartOnlyDesktop : public os::DesktopHandler {
 public:
  // Takes the place of the fixture's recorder and puts it back on destruction. As a local of the
  // test it is gone before the fixture's members are.
  StartOnlyDesktop() : previous_(os::SetDesktopHandler(this)) {}
  ~StartOnlyDesktop() override { os::SetDesktopHandler(previous_); }
  bool Perform(const os::DesktopRequest& request) override {
    if (request.kind != os::DesktopRequestKind::StartProgram) return false;
    // os::StartProgram goes through the installed handler. With this object still installed, the
    // call would come straight back to Perform and never end, so it steps aside for the one call
    // and returns afterwards.
    os::SetDesktopHandler(nullptr);
    const bool started = os::StartProgram(request.target, request.arguments, request.workingFolder);
    os::SetDesktopHandler(this);
    return started;
  }

 private:
  os::DesktopHandler* previous_;
};

TEST_F(UpdateCheckTest, TheUpdaterStartsInTheProgramFolderAndFindsTheList) {
  app_test::SigningKey key;
  ASSERT_TRUE(key.WritePublicPem(folder_ + QStringLiteral("release.pem")));
  const QByteArray program = QByteArray(2000, 'p');
  server_.Serve(QStringLiteral("/files/Vestrel_"), program);
  server_.Serve(QStringLiteral("/files/Vestrel_.sig"), key.Sign(program));
  server_.Serve(kTextPath, "3.1\nNews\n<download>\n" + server_.Url(QStringLiteral("/files/Vestrel_")).toLatin1() +
                               "\nPREFIX__\n<end>\n");
  // The updater stand-in notes where it runs and what it was handed.
  QFile upgrade(folder_ + QStringLiteral("Upgrade"));
  ASSERT_TRUE(upgrade.open(QIODevice::WriteOnly));
  // Update.dat is opened by its bare name, so the script succeeds only when started in the program
  // folder. It writes to a temporary name and renames at the end; the test polls for started.txt
  // and must not find it half written.
  upgrade.write("#!/bin/sh\ncat Update.dat > started.tmp && pwd >> started.tmp && mv started.tmp started.txt\n");
  upgrade.close();
  // Without the execute permission the script could not be started as a program.
  upgrade.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  form_.ProgramFileName = QStringLiteral("Vestrel");

  StartOnlyDesktop desktop;
  EXPECT_EQ(Check(false), CheckOutcome::DownloadShown);
  EXPECT_TRUE(terminated_);
  QFile started(folder_ + QStringLiteral("started.txt"));
  // The updater is a separate process that may finish after the check has ended, hence the wait
  // for its file.
  ASSERT_TRUE(app_test::waitFor([&] { return started.exists(); }, 10000));
  ASSERT_TRUE(started.open(QIODevice::ReadOnly));
  // pwd prints no trailing slash and may give the resolved path when the temporary folder lies
  // behind a symbolic link, so the last line is compared with canonicalPath() and not with
  // folder_.
  EXPECT_EQ(started.readAll(), "Vestrel\r\n" + QFile::encodeName(folder_) + "Vestrel_\r\n" +
                                   QFile::encodeName(QDir(folder_).canonicalPath()) + "\n");
}

TEST_F(UpdateCheckTest, ATamperedFileIsRefusedWithNothingWritten) {
  app_test::SigningKey key;
  ASSERT_TRUE(key.WritePublicPem(folder_ + QStringLiteral("release.pem")));
  const QByteArray program = QByteArray(5000, 'p');
  // The served body is 5001 bytes long while the signature covers the first 5000, so verification
  // must fail although the download itself succeeds.
  server_.Serve(QStringLiteral("/files/Vestrel_"), program + "x");
  server_.Serve(QStringLiteral("/files/Vestrel_.sig"), key.Sign(program));
  server_.Serve(kTextPath, "3.1\nNews\n<download>\n" + server_.Url(QStringLiteral("/files/Vestrel_")).toLatin1() +
                               "\nPREFIX__\n<end>\n");
  EXPECT_EQ(Check(true), CheckOutcome::DownloadShown);
  EXPECT_EQ(Texts(), QStringList({QStringLiteral("News\n"), QString::fromLatin1(update::kDownloadErrorText)}));
  // Neither Vestrel_ nor Update.dat may exist: a file that fails verification leaves nothing for
  // an updater to pick up.
  EXPECT_EQ(QDir(folder_).entryList(QDir::Files, QDir::Name), QStringList({QStringLiteral("Setup.ini"), QStringLiteral("release.pem")}));
  EXPECT_TRUE(desktop_.Requests.empty());
  // The program keeps running, since it ends only after a hand-over to the updater.
  EXPECT_FALSE(terminated_);
}

}  // namespace

namespace {

// Either condition is enough alone: the sender carries the loud tag, or the options dialog is
// showing. A different tag such as 98 counts like none, and a null sender is allowed and quiet.
TEST(UpdateCheckLoudness, TheLoudTagOrTheShowingOptionsDialogMakeACheckLoud) {
  QObject tagged;
  tagged.setProperty("Tag", update::kLoudCheckTag);
  QObject plain;
  QObject otherTag;
  otherTag.setProperty("Tag", 98);
  EXPECT_TRUE(update::IsLoudCheck(&tagged, false));
  EXPECT_TRUE(update::IsLoudCheck(&plain, true));
  EXPECT_FALSE(update::IsLoudCheck(&plain, false));
  EXPECT_FALSE(update::IsLoudCheck(&otherTag, false));
  EXPECT_FALSE(update::IsLoudCheck(nullptr, false));
}

}  // namespace
