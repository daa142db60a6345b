// Vestrun's window: the question, the log check, the paced removal and its
// report.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <gtest/gtest.h>

#include "platform/os/MessageBox.h"
#include "platform/os/RegistryKey.h"
#include "platform/ui/Theme.h"
#include "platform/ui/WindowPlacement.h"
#include "setup/InstallFolders.h"
#include "setup/ProductNames.h"
#include "tests/app/AppTestSupport.h"
#include "tests/setup/support/Screens.h"
#include "tests/setup/support/TempHome.h"
#include "uninstall/UninstallForm.h"

namespace {

// Written out again here instead of shared with UninstallForm.cpp, so a change of wording there
// fails the No test until both texts agree.
const QString kQuestion = QStringLiteral(
    "Are you sure you want to completely remove Quindle Watermark Velmor and all of it's components?");

class UninstallFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication::setPalette(ui::theme::Palette());
    folder = setup::InstallFolderFor(setup::UserDestination(home.env));
    ASSERT_TRUE(setup_test::WriteAll(folder + "Vestrun", "uninstaller"));
    ASSERT_TRUE(entry().WriteString(QStringLiteral("DisplayName"), QStringLiteral("Quindle Watermark Velmor")));
  }
  os::RegistryKey entry() const { return os::RegistryKey(home.env.configHome, QLatin1String(setup::kUninstallKey)); }
  std::unique_ptr<uninstall::UninstallForm> form(uninstall::RemovalPacing pacing = {0, 0, 0, 0}) const {
    return std::make_unique<uninstall::UninstallForm>(folder + "Vestrun", home.env, pacing);
  }

  setup_test::TempHome home;
  QString folder;
  os::MessageBoxRecorder boxes;
};

TEST_F(UninstallFormTest, NoEndsBeforeAnythingIsRead) {
  // A log that would be accepted, so that only the answer No can be what stops Prepare.
  ASSERT_TRUE(setup_test::WriteAll(folder + "Uninstall.txt", "Quindle Watermark Velmor Uninstall\r\n"));
  boxes.Answers = {os::MessageAnswer::No};
  EXPECT_FALSE(form()->Prepare());
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].caption, QStringLiteral("Tip"));
  EXPECT_EQ(boxes.Shown[0].text, kQuestion);
  EXPECT_EQ(boxes.Shown[0].buttons, os::MessageButtons::YesNo);
  EXPECT_EQ(boxes.Shown[0].icon, os::MessageIcon::Question);
  EXPECT_TRUE(entry().Exists());
}

TEST_F(UninstallFormTest, ForeignLogShowsTheErrorAndRemovesNothing) {
  // The header differs from the right one only in case, which is enough to reject the log: the
  // comparison is exact.
  ASSERT_TRUE(setup_test::WriteAll(folder + "Uninstall.txt", "QUINDLE WATERMARK VELMOR UNINSTALL\r\n" +
                                                                 (folder + "Vestrun").toUtf8() + "\r\n"));
  EXPECT_FALSE(form()->Prepare());
  // The first box is the question, the second the error.
  ASSERT_EQ(boxes.Shown.size(), 2u);
  EXPECT_EQ(boxes.Shown[1].caption, QStringLiteral("Quindle Watermark Velmor Uninstall"));
  EXPECT_EQ(boxes.Shown[1].text, QStringLiteral("Uninstall error!"));
  EXPECT_TRUE(entry().Exists());
}

TEST_F(UninstallFormTest, HeaderOnlyLogRemovesTheEntryAndReportsSuccess) {
  ASSERT_TRUE(setup_test::WriteAll(folder + "Uninstall.txt", "Quindle Watermark Velmor Uninstall\r\n"));
  auto f = form();
  bool finished = false;
  f->OnFinished = [&] { finished = true; };
  ASSERT_TRUE(f->Prepare());
  f->show();
  ASSERT_TRUE(app_test::waitFor([&] { return finished; }));
  EXPECT_FALSE(entry().Exists());
  EXPECT_FALSE(QFileInfo::exists(home.env.configHome + "/registry")) << "the entry's empty folders stay behind";
  EXPECT_TRUE(QFileInfo(home.env.configHome).isDir());
  ASSERT_EQ(boxes.Shown.size(), 2u);
  EXPECT_EQ(boxes.Shown[1].caption, QStringLiteral("Tip"));
  EXPECT_EQ(boxes.Shown[1].text,
            QStringLiteral("Quindle Watermark Velmor was successfully removed from your computer."));
  EXPECT_EQ(boxes.Shown[1].buttons, os::MessageButtons::Ok);
  EXPECT_FALSE(f->isVisible());
  EXPECT_TRUE(QFileInfo::exists(folder + "Vestrun"));
}

TEST_F(UninstallFormTest, RemovalShowsEachFileAndCountsTheLines) {
  QByteArray log = "Quindle Watermark Velmor Uninstall\r\n";
  for (const char* f : {"a.txt", "Data/b.txt"}) {
    ASSERT_TRUE(setup_test::WriteAll(folder + f, "x"));
    log += (folder + f).toUtf8() + "\r\n";
  }
  log += (folder + "Uninstall.txt").toUtf8() + "\r\n";
  log += "<DIR>" + (folder + "Data").toUtf8() + "\r\n";
  ASSERT_TRUE(setup_test::WriteAll(folder + "Uninstall.txt", log));
  // Pauses long enough to see the window at work.
  auto f = form({0, 0, 200, 0});
  bool finished = false;
  f->OnFinished = [&] { finished = true; };
  ASSERT_TRUE(f->Prepare());
  ASSERT_TRUE(app_test::showAndWaitExposed(*f));
  const QRect screen = f->screen()->geometry();
  EXPECT_EQ(f->frameGeometry().topLeft(), screen.topLeft() + ui::CentredTopLeft(screen.size(), f->frameGeometry().size()))
      << "opens centred";
  ASSERT_TRUE(app_test::waitFor([&] { return !f->Label30->text().isEmpty(); }));
  setup_test::SaveScreen(*f, "uninstall-removing");
  // A white panel, as the program's dark palette would not give it.
  EXPECT_EQ(f->grab().toImage().pixelColor(f->width() - 4, f->height() / 2), QColor(Qt::white));
  EXPECT_EQ(f->ProgressBar1->minimum(), 1);
  EXPECT_EQ(f->ProgressBar1->maximum(), 4);
  ASSERT_TRUE(app_test::waitFor([&] { return finished; }));
  EXPECT_EQ(f->ProgressBar1->value(), 4);
  EXPECT_EQ(f->Label30->text(), folder + "Uninstall.txt");
  EXPECT_EQ(setup_test::Tree(folder), QStringList{"Vestrun"});
}

}  // namespace
