// The setup programs find the user's folders from HOME and the XDG variables.

#include <QDir>
#include <gtest/gtest.h>

#include "setup/InstallFolders.h"
#include "setup/MenuFiles.h"
#include "setup/SetupEnvironment.h"
#include "tests/setup/support/TempHome.h"

namespace {

// Sets variables for one test and puts the old values back.
class ScopedVariables {
 public:
  explicit ScopedVariables(std::initializer_list<std::pair<const char*, QString>> values) {
    for (const auto& [name, value] : values) {
      saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
      qputenv(name, value.toLocal8Bit());
    }
  }
  ~ScopedVariables() {
    for (const Saved& s : saved_) s.wasSet ? qputenv(s.name, s.value) : qunsetenv(s.name);
  }

 private:
  struct Saved {
    const char* name;
    QByteArray value;
    bool wasSet;
  };
  std::vector<Saved> saved_;
};

TEST(SetupEnvironmentTest, UserFoldersFollowHomeAndTheXdgVariables) {
  setup_test::TempHome home;
  const QString data = home.path("data");
  const QString config = home.path("config");
  ASSERT_TRUE(QDir().mkpath(data) && QDir().mkpath(config) && QDir().mkpath(home.env.home));
  const ScopedVariables vars{{"HOME", home.env.home}, {"XDG_DATA_HOME", data}, {"XDG_CONFIG_HOME", config}};
  const setup::SetupEnvironment env = setup::SetupEnvironmentFromSystem();
  EXPECT_EQ(env.home, home.env.home);
  EXPECT_EQ(env.dataHome, data);
  EXPECT_EQ(env.applications, data + "/applications");
  EXPECT_EQ(env.configHome, config);
  // Where a per-user install, its icon and its menu file go.
  EXPECT_EQ(setup::InstallFolderFor(setup::UserDestination(env)), data + "/Quindle Watermark Velmor/");
  EXPECT_EQ(setup::IconFile(env.dataHome, 48), data + "/icons/hicolor/48x48/apps/vestrel.png");
  EXPECT_EQ(setup::MergedMenuFile(env.configHome), config + "/menus/applications-merged/vestrel.menu");
  EXPECT_EQ(setup::MenuDirectoryFile(env.dataHome), data + "/desktop-directories/vestrel.directory");
}

}  // namespace
