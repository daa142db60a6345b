// The main window's first show runs the update schedule, once.

#include <gtest/gtest.h>

#include <QApplication>

#include <QDate>

#include "compose/Session.h"
#include "app/MainForm.h"
#include "app/UpdateForm.h"
#include "app/Windows.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Settings.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/support/LocalHttpServer.h"

namespace {

class UpdateScheduleWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { Updata_form = &form_; }
  void TearDown() override { Updata_form = nullptr; }

  // Shows a new main window and waits until its schedule has counted today.
  void ShowMainWindow(const QByteArray& setup) {
    folder_.writeSetup("[Setup]\r\nUpdateServer=" + server_.BaseUrl().toUtf8() + "\r\n" + setup);
    TForm1 window(folder_.path());
    ASSERT_TRUE(window.FormCreate());
    ASSERT_TRUE(app_test::showAndWaitExposed(window));
    const os::SettingsFile settings(folder_.path());
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    ASSERT_TRUE(app_test::waitFor([&] { return settings.ReadText(os::SettingKey::Date) == today; }));
    EXPECT_FALSE(Session().FirstShow);
    window.hide();
    window.show();  // a later show runs nothing
  }

  app_test::ProgramFolder folder_;
  app_test::LocalHttpServer server_;
  os::MessageBoxRecorder boxes_;
  TUpdata_form form_;
};

TEST_F(UpdateScheduleWindowTest, TheDueDayChecksQuietly) {
  server_.Serve(QStringLiteral("/update/vestrel/up.txt"), QByteArray("0.5\nOld\n"));
  ShowMainWindow("Autoupdata=0\r\nDate=2020-01-01\r\n");
  // The check goes on after the window: it ends with the server's answer.
  ASSERT_TRUE(app_test::waitFor([&] { return !server_.Requested.isEmpty() && !QApplication::overrideCursor(); }));
  EXPECT_EQ(server_.Requested, QStringList({QStringLiteral("/update/vestrel/up.txt")}));
  EXPECT_TRUE(boxes_.Shown.empty());
  EXPECT_EQ(os::SettingsFile(folder_.path()).ReadNumber(os::SettingKey::Date_count), 0);
}

TEST_F(UpdateScheduleWindowTest, NoCheckBeforeThePeriodOrWhenSwitchedOff) {
  const struct {
    const char* name;
    QByteArray setup;
    int count;
  } cases[] = {
      {"week not over", "Autoupdata=1\r\nDate_count=5\r\n", 6},
      {"switched off", "Autoupdata=0\r\nUpdata=0\r\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShowMainWindow(c.setup);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // a check would be running from the start
    EXPECT_TRUE(server_.Requested.isEmpty());
    EXPECT_EQ(os::SettingsFile(folder_.path()).ReadNumber(os::SettingKey::Date_count), c.count);
  }
}

}  // namespace
