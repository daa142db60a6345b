#pragma once
// Clips written once per test program for the file-list tests, and a main
// window whose adding dialogs are answered by the test.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "app/FileListView.h"
#include "compose/Session.h"
#include "app/MainForm.h"
#include "platform/os/MessageBox.h"
#include "tests/app/AppTestSupport.h"
#include "tests/platform/media/support/ClipGenerator.h"

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace app_test {

// A folder of generated clips that lives for the whole test program.
class ClipFolder {
 public:
  static ClipFolder& Get() {
    static ClipFolder folder;
    return folder;
  }
  // Writes `name` once with `recipe`; returns its path.
  QString Clip(const QString& name, const clips::ClipRecipe& recipe) {
    const QString path = dir_.filePath(name);
    if (!QFile::exists(path)) {
      const std::string error = clips::WriteClip(path.toStdString(), recipe);
      EXPECT_EQ(error, "") << name.toStdString();
    }
    return path;
  }
  QString Clip(const QString& name) { return Clip(name, ShortClip()); }
  static clips::ClipRecipe ShortClip() {
    clips::ClipRecipe r;
    r.Width = 160;
    r.Height = 120;
    r.FrameCount = 50;  // two seconds
    return r;
  }

 private:
  QTemporaryDir dir_;
};

// Copies `source` to `folder`/`name` and returns the copy's path.
inline QString CopyAs(const QString& source, const QString& folder, const QString& name) {
  const QString path = QDir(folder).filePath(name);
  QFile::remove(path);
  EXPECT_TRUE(QFile::copy(source, path)) << path.toStdString();
  return path;
}

inline QString WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

class FileListFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(form.FormCreate()); }

  // Adds through the file dialog's path and waits for the batch to end.
  void AddFiles(const QStringList& names) {
    form.FileListView->ChooseFiles = [names] { return names; };
    form.ADD_ButtonClick();
    ASSERT_TRUE(waitFor([&] { return !form.FileListView->Adding(); }, 60000));
  }
  void AddFolder(const QString& folder) {
    form.FileListView->ChooseFolder = [folder] { return folder; };
    form.AddFolder1Click();
    ASSERT_TRUE(waitFor([&] { return !form.FileListView->Adding(); }, 60000));
  }
  QStringList ListedPaths() const {
    QStringList paths;
    for (const TList_item& item : Session().FileList) paths << item.FullPath;
    return paths;
  }

  ProgramFolder folder;
  QTemporaryDir scratch;
  os::MessageBoxRecorder boxes;
  TForm1 form{folder.path()};
};

}  // namespace app_test
