/*
 * Creates the program's windows and checks the state they are in before any is shown.
 * ProgramWindows::Create fills the global form pointers, which the first test reads directly, and
 * the end of the ProgramWindows object sets them back to null. Create also tidies the program
 * folder, which the second test checks. Both tests declare the folder before the windows, so it
 * outlives them.
 */
#include "app/Windows.h"

#include <QFile>
#include <gtest/gtest.h>

#include "app/AboutForm.h"
#include "app/InfoForm.h"
#include "app/LogWindow.h"
#include "app/MainForm.h"
#include "app/OptionForm.h"
#include "app/OutputForm.h"
#include "platform/ui/SecondaryWindows.h"
#include "app/SplashForm.h"
#include "editors/AddImageForm.h"
#include "app/UpdateForm.h"
#include "editors/AddSignForm.h"
#include "editors/AddTextForm.h"
#include "editors/ClipArtBrowser.h"
#include "editors/EffectForm.h"
#include "editors/FontDialog.h"
#include "tests/app/AppTestSupport.h"

namespace {

TEST(ProgramWindowsTest, EveryWindowExistsWithItsCaptionAndClientSize) {
  app_test::ProgramFolder folder;
  {
    // The inner block ends the windows' life early, so that the pointers can be checked after it.
    ProgramWindows windows;
    ASSERT_TRUE(windows.Create(folder.path()));
    const QWidget* all[] = {Form1, ADD_TEXT_Form, TEXT_setup_Form, ADD_IMAGE_FORM, watermark_browse,
                            ADD_SIGN_FORM, OutPut_form, INFO_form, effect_form, option_form, ABOUT_Form,
                            LOGO_FLASH, Updata_form, Form_log};
    // Must be ASSERT: the cases below dereference these pointers, so a missing window has to end
    // the test here.
    for (const QWidget* w : all) ASSERT_NE(w, nullptr);
    const struct {
      const QWidget* window;
      const char* caption;
      QSize size;
    } cases[] = {
        {Form1, "Quindle Watermark Velmor", {837, 520}}, {ADD_TEXT_Form, "Text Watermark", {896, 585}},
        {TEXT_setup_Form, "Font", {338, 407}},           {ADD_IMAGE_FORM, "Image Watermark", {896, 585}},
        {watermark_browse, "Browse", {656, 188}},        {ADD_SIGN_FORM, "Shape", {896, 585}},
        {OutPut_form, "Output Process", {720, 480}},     {INFO_form, "Video Info", {444, 510}},
        {effect_form, "Effect", {644, 443}},             {option_form, "Option", {480, 332}},
        {ABOUT_Form, "About", {408, 233}},               {LOGO_FLASH, "", {420, 160}},
        {Updata_form, "Update", {380, 150}},             {Form_log, "Log window", {577, 391}},
    };
    for (const auto& c : cases) {
      // As a std::string, the title is compared with the caption by text, not by address.
      EXPECT_EQ(c.window->windowTitle().toStdString(), c.caption);
      EXPECT_EQ(c.window->size(), c.size) << c.caption;
      EXPECT_TRUE(c.window->isWindow()) << c.caption;
      EXPECT_FALSE(c.window->isVisible()) << c.caption;
      // Only the main window's closing ends the program.
      EXPECT_EQ(c.window->testAttribute(Qt::WA_QuitOnClose), c.window == Form1) << c.caption;
    }
    EXPECT_TRUE(Form_log->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(Form_log->Memo1->isReadOnly());
  }
  EXPECT_EQ(Form1, nullptr);
  EXPECT_EQ(Form_log, nullptr);
  EXPECT_EQ(LOGO_FLASH, nullptr);
}

TEST(ProgramWindowsTest, StartingRemovesWhatAnInterruptedSettingsWriteLeft) {
  app_test::ProgramFolder folder;
  folder.writeSetup("[Setup]\nSnap=JPEG\n");
  // The settings file's name plus a random suffix is the kind of name QSaveFile gives its
  // temporary file until the write is committed.
  const QString leftover = folder.path() + QStringLiteral("Setup.ini.xYz123");
  {
    // Opening for writing creates the file, and the end of the block closes it, so it exists
    // before Create runs.
    QFile f(leftover);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  ProgramWindows windows;
  ASSERT_TRUE(windows.Create(folder.path()));
  EXPECT_FALSE(QFile::exists(leftover));
  // The clean-up must match the suffixed name only; the real settings file stays.
  EXPECT_TRUE(QFile::exists(folder.path() + QStringLiteral("Setup.ini")));
}

}  // namespace
