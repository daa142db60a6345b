/*
 * Checks how the options dialog reads, shows, saves and undoes its settings, and how the
 * after-done choice stays the same in dialog, menu and session. The first tests build a form of
 * their own over a folder whose setup file is missing or written beforehand. The fixture tests use
 * the program's option_form, because mirroring to the menu needs the main window too. Changes are
 * checked twice, in the controls and in the setup file, since the dialog saves them at once.
 */
#include "app/OptionForm.h"

#include <QAbstractButton>
#include <QFile>
#include <gtest/gtest.h>

#include "app/AfterDone.h"
#include "compose/Session.h"
#include "app/MainForm.h"
#include "app/Windows.h"
#include "platform/os/Settings.h"
#include "platform/ui/ZarvButton.h"
#include "tests/app/AppTestSupport.h"

namespace {

using os::SettingKey;

// The member defaults are the dialog's own defaults, so a case written as {} says that each bad
// value was replaced.
struct Expected {
  int priority = 3;
  int period = 1;
  bool sound = true;
  bool update = true;
};

void ExpectShown(const Toption_form& f, const Expected& e, const char* what) {
  EXPECT_EQ(f.PriorityIndex(), e.priority) << what;
  EXPECT_EQ(f.ComboBox3->currentIndex(), e.period) << what;
  EXPECT_EQ(f.Sound_complete->isChecked(), e.sound) << what;
  EXPECT_EQ(f.update_check->isChecked(), e.update) << what;
  // The dependent controls follow their check box: the sound path and its browse button need the
  // sound option, and the period needs the update option.
  EXPECT_EQ(f.Edit3->isEnabled(), e.sound) << what;
  EXPECT_EQ(f.openfolderbutton->isEnabled(), e.sound) << what;
  EXPECT_EQ(f.ComboBox3->isEnabled(), e.update) << what;
}

TEST(OptionFormTest, WithoutSetupIniTheDialogShowsTheDefaultsAndWritesNothing) {
  app_test::ProgramFolder folder;
  Toption_form form(folder.path());
  ExpectShown(form, {}, "no file");
  EXPECT_EQ(form.Edit3->text(), folder.path() + "Complete.wav");
  EXPECT_EQ(form.ComboBox1->currentIndex(), 2);
  EXPECT_EQ(form.ComboBox1->currentText(), "Open Destination Folder");
  EXPECT_EQ(Session().AfterDoneAction.Index(), 2);
  // Showing defaults must not save them: the file may appear only after a change.
  EXPECT_FALSE(QFile::exists(folder.path() + "Setup.ini"));
  EXPECT_EQ(form.windowTitle(), "Option");
}

TEST(OptionFormTest, ValuesOutOfTheirRangesFallBackToTheDefaults) {
  // The cases mark the borders: ThreadMode keeps 0 and 5 but not -1 or 9, and Autoupdata keeps 0
  // and 2 but not -1 or 3. A value outside gives the default and not the nearest border, so
  // ThreadMode=9 shows 3 and not 5.
  const struct {
    const char* ini;
    Expected shown;
  } cases[] = {
      {"ThreadMode=9\nAutoupdata=3\n", {}},
      {"ThreadMode=-1\nAutoupdata=-1\n", {}},
      {"ThreadMode=abc\nAutoupdata=1x\nSound=yes\nUpdata=\n", {}},
      {"ThreadMode=0\nAutoupdata=2\n", {0, 2, true, true}},
      {"ThreadMode=5\nAutoupdata=0\nSound=0\nUpdata=0\n", {5, 0, false, false}},
      {"Sound=7\nUpdata=-3\n", {}},
  };
  for (const auto& c : cases) {
    // A folder and form for each case, so that nothing saved or shown by one case can carry over.
    app_test::ProgramFolder folder;
    folder.writeSetup(QByteArray("[Setup]\n") + c.ini);
    Toption_form form(folder.path());
    ExpectShown(form, c.shown, c.ini);
  }
}

class OptionDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(windows.Create(folder.path()));
    // Puts the test's own checkable actions into the menu's array. Form1 is their parent and
    // deletes them.
    for (int i = 0; i < kAfterDoneCount; ++i) {
      auto* item = new QAction(QString::fromLatin1(kAfterDoneTexts[size_t(i)]), Form1);
      item->setCheckable(true);
      Form1->AfterDoneItems[size_t(i)] = item;
    }
    // New actions start unchecked, so the current choice has to be mirrored once before the tests
    // compare anything.
    MirrorAfterDoneToMenu(Form1->AfterDoneItems, Session().AfterDoneAction.Index());
  }
  // Gives the first checked item, or -1 for none. It does not notice a second checked item.
  int CheckedItem() const {
    for (int i = 0; i < kAfterDoneCount; ++i)
      if (Form1->AfterDoneItems[size_t(i)]->isChecked()) return i;
    return -1;
  }
  // Builds a new reader on each call, so the checks do not lean on an object made before the
  // change.
  os::SettingsFile Settings() const { return os::SettingsFile(folder.path()); }

  app_test::ProgramFolder folder;
  ProgramWindows windows;
};

TEST_F(OptionDialogTest, TheAfterDoneChoiceIsMirroredToTheMenu) {
  EXPECT_EQ(CheckedItem(), 2);
  ChooseAfterDone(5);  // the menu's item
  EXPECT_EQ(option_form->ComboBox1->currentIndex(), 5);
  EXPECT_EQ(Session().AfterDoneAction.Index(), 5);
  EXPECT_EQ(CheckedItem(), 5);
  option_form->SetAfterDone(1);
  EXPECT_EQ(CheckedItem(), 1);
  EXPECT_EQ(Session().AfterDoneAction.Index(), 1);
  // The menu's own handlers go through the dialog too.
  Form1->RestartComputer1Click();
  EXPECT_EQ(option_form->ComboBox1->currentIndex(), 4);
  EXPECT_EQ(CheckedItem(), 4);
  Form1->NoActions1Click();
  EXPECT_EQ(option_form->ComboBox1->currentIndex(), 0);
  EXPECT_EQ(Session().AfterDoneAction.Index(), 0);
}

TEST_F(OptionDialogTest, ChangesAreWrittenAtOnceAndCancelPutsTheActivationValuesBack) {
  folder.writeSetup("[Setup]\nThreadMode=2\nAutoupdata=0\n");
  Toption_form& f = *option_form;
  // The dialog was created before this setup file was written, so its start-up code has to run
  // again to pick up the values.
  f.FormCreate();
  f.show();
  const TOptionSnapshot before = f.Current();
  // After show() the remembered snapshot must equal the current values, as it is what Cancel goes
  // back to.
  EXPECT_EQ(f.Remembered(), before);

  // click() is used where setChecked() would only set the state, because the clicked handlers do
  // the saving.
  f.grpPriorityButtons->button(5)->click();
  f.SetPeriod(2);
  f.SetAfterDone(4);
  f.Sound_complete->click();
  f.update_check->click();
  // Replaces the file chooser, which would otherwise wait for a user.
  f.ChooseSoundFile = [] { return QStringLiteral("/sounds/ding.wav"); };
  f.openfolderbuttonClick();
  EXPECT_EQ(Settings().ReadNumber(SettingKey::ThreadMode), 5);
  EXPECT_EQ(Settings().ReadNumber(SettingKey::Autoupdata), 2);
  EXPECT_FALSE(Settings().ReadBoolean(SettingKey::Sound));
  EXPECT_FALSE(Settings().ReadBoolean(SettingKey::Updata));
  EXPECT_EQ(Settings().ReadText(SettingKey::SoundFile), "/sounds/ding.wav");
  // The click above switched the sound off, which locks the path field, yet the chosen file was
  // still saved.
  EXPECT_FALSE(f.Edit3->isEnabled());
  EXPECT_EQ(CheckedItem(), 4);

  // The changes are already in the file, so Cancel has to write the old values back as well as
  // show them. ThreadMode, for example, goes 2, 5, 2. The sound path is saved as the full default
  // path although the setup file never named one.
  f.CANCEL_BUTTONClick();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.Current(), before);
  EXPECT_EQ(Settings().ReadNumber(SettingKey::ThreadMode), 2);
  EXPECT_EQ(Settings().ReadNumber(SettingKey::Autoupdata), 0);
  EXPECT_TRUE(Settings().ReadBoolean(SettingKey::Sound));
  EXPECT_TRUE(Settings().ReadBoolean(SettingKey::Updata));
  EXPECT_EQ(Settings().ReadText(SettingKey::SoundFile), folder.path() + "Complete.wav");
  EXPECT_EQ(CheckedItem(), 2);
  EXPECT_EQ(Session().AfterDoneAction.Index(), 2);
  EXPECT_TRUE(f.Edit3->isEnabled());
}

TEST_F(OptionDialogTest, OkKeepsTheChanges) {
  Toption_form& f = *option_form;
  f.show();
  f.grpPriorityButtons->button(0)->click();
  f.OK_BUTTONClick();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(Settings().ReadNumber(SettingKey::ThreadMode), 0);
  EXPECT_EQ(f.PriorityIndex(), 0);
}

TEST_F(OptionDialogTest, ResetLeavesTheUpdateSettingsAlone) {
  Toption_form& f = *option_form;
  f.show();
  // Each value is moved off its default first, so a reset that skipped one would be noticed.
  f.SetPriority(1);
  f.SetSound(false);
  f.SetSoundFile("/elsewhere/x.wav");
  f.SetUpdate(false);
  f.SetPeriod(2);
  f.RESETALL_BUTTONClick();
  // Reset chooses index 0, "No Actions", and not the index 2 that a new dialog starts with.
  EXPECT_EQ(f.ComboBox1->currentIndex(), 0);
  EXPECT_EQ(CheckedItem(), 0);
  EXPECT_EQ(f.PriorityIndex(), 3);
  EXPECT_TRUE(f.Sound_complete->isChecked());
  EXPECT_TRUE(f.Edit3->isEnabled());
  EXPECT_EQ(f.Edit3->text(), folder.path() + "Complete.wav");
  EXPECT_FALSE(f.update_check->isChecked());
  EXPECT_EQ(f.ComboBox3->currentIndex(), 2);
  EXPECT_EQ(Settings().ReadNumber(SettingKey::ThreadMode), 3);
  EXPECT_TRUE(Settings().ReadBoolean(SettingKey::Sound));
  EXPECT_EQ(Settings().ReadText(SettingKey::SoundFile), folder.path() + "Complete.wav");
  // The update choices set above must survive in the file too, not just in the controls.
  EXPECT_FALSE(Settings().ReadBoolean(SettingKey::Updata));
  EXPECT_EQ(Settings().ReadNumber(SettingKey::Autoupdata), 2);
}

}  // namespace
