// The main program and the updater judge an update's file names by one
// rule: every name the update text may give is either downloaded and then
// placed by the updater, or refused before anything is fetched.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/UpdateText.h"
#include "upgrade/UpdateList.h"

namespace {

// Whether the updater takes a list naming a download `name` in the program folder.
bool updaterTakes(const QString& folder, const QString& name) {
  QFile download(folder + name);
  if (!download.open(QIODevice::WriteOnly) || download.write("new") != 3) return false;
  download.close();
  QFile list(folder + QStringLiteral("Update.dat"));
  if (!list.open(QIODevice::WriteOnly)) return false;
  list.write("Vestrel\r\n" + QFile::encodeName(folder + name) + "\r\n");
  list.close();
  const bool ready = upgrade::ReadUpdateList(folder).status == upgrade::UpdateList::Status::Ready;
  QFile::remove(folder + name);
  return ready;
}

TEST(UpdateNameRule, TheMainProgramAcceptsExactlyTheNamesTheUpdaterPlaces) {
  const struct {
    QString name;
    bool accepted;
  } cases[] = {
      {QStringLiteral("Vestrel_"), true},
      {QStringLiteral("SDL.dll~"), true},
      {QStringLiteral(".hidden_"), true},
      {QStringLiteral("Update.da_"), true},
      {QStringLiteral("x"), false},            // nothing left once the last character goes
      {QStringLiteral(".x"), false},           // the folder itself
      {QStringLiteral("..x"), false},          // its parent
      {QStringLiteral("Update.datx"), false},  // the hand-off list
      {QStringLiteral("a:b_"), false},
      {QStringLiteral(":x_"), false},
      {QStringLiteral("a\\b_"), false},
      {QStringLiteral("a") + QChar(0x01) + QStringLiteral("_"), false},
      {QStringLiteral("a_") + QChar(0x7f), false},
      {QStringLiteral("a") + QChar(0x85) + QStringLiteral("_"), false},
  };
  QTemporaryDir dir;
  const QString folder = QFileInfo(dir.path()).canonicalFilePath() + QLatin1Char('/');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const bool mainProgram = update::FileNameOfUrl(QStringLiteral("https://up.example/files/") + c.name).has_value();
    EXPECT_EQ(mainProgram, c.accepted);
    EXPECT_EQ(updaterTakes(folder, c.name), mainProgram);
  }
}

}  // namespace
