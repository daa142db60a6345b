// The payload archive and how the build's files are collected into it.

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>

#include "setup/PayloadArchive.h"
#include "setup/PayloadManifest.h"
#include "tests/setup/support/TempHome.h"
#include "tests/support/TestPaths.h"

namespace {

using setup::PayloadArchive;
using setup::PayloadSource;

// The loop compares by index, so the archive must keep the order of its sources as well as their
// path, mode and bytes.
TEST(PayloadArchiveTest, ItemsComeBackWithPathModeAndBytes) {
  // The first content has a zero byte inside, so its length of 6 is given outright. Its literal is
  // split after \x7f because the E that follows is a hex digit and would be read as part of the
  // escape. The other two cover an empty file and one larger than 64 KiB.
  const std::vector<PayloadSource> sources = {
      {QStringLiteral("Vestrel"), 0755, QByteArray("\x7f" "ELF\0\x01", 6)},
      {QStringLiteral("Data/empty"), 0600, QByteArray()},
      {QStringLiteral("Example/Love/01.png"), 0644, QByteArray(70000, 'p')},
  };
  const QByteArray bytes = setup::WritePayloadArchive(sources);
  const auto archive = PayloadArchive::Read(bytes.constData(), bytes.size());
  ASSERT_TRUE(archive);
  ASSERT_EQ(archive->Items().size(), sources.size());
  for (size_t i = 0; i < sources.size(); ++i) {
    const auto& item = archive->Items()[i];
    EXPECT_EQ(item.path, sources[i].path);
    EXPECT_EQ(item.mode, sources[i].mode);
    EXPECT_EQ(QByteArray(item.data, item.size), sources[i].content);
  }
  // Find gives a pointer into Items() itself, so an item with no bytes still differs from a
  // missing path, which gives null.
  EXPECT_EQ(archive->Find(QStringLiteral("Data/empty")), &archive->Items()[1]);
  EXPECT_EQ(archive->Find(QStringLiteral("missing")), nullptr);
}

TEST(PayloadArchiveTest, DamagedOrForeignBlocksAreRefused) {
  const QByteArray good = setup::WritePayloadArchive({{QStringLiteral("Help.txt"), 0644, "text"}});
  // Every cut of a good archive is refused, and so are trailing bytes.
  for (qsizetype cut = 0; cut < good.size(); ++cut)
    EXPECT_FALSE(PayloadArchive::Read(good.constData(), cut)) << "cut at " << cut;
  const QByteArray longer = good + "x";
  EXPECT_FALSE(PayloadArchive::Read(longer.constData(), longer.size()));
  QByteArray foreign = good;
  // Writing through the index detaches this copy, so good keeps its own first byte.
  foreign[0] = 'X';
  EXPECT_FALSE(PayloadArchive::Read(foreign.constData(), foreign.size()));

  // These names are absolute, climb out of the folder at the start or in the middle, or have an
  // empty or "." part, no text at all, or a control character. The zero character matters because
  // a C file call would stop there and see only "Vestrun". The writer packs such names, so the
  // refusal has to come from Read.
  for (const QString& path : {QStringLiteral("/etc/passwd"), QStringLiteral("../outside"),
                              QStringLiteral("Data/../../outside"), QStringLiteral("Data//x"), QString(),
                              QStringLiteral("./Help.txt"), QStringLiteral("Vestrun") + QChar(0) + "x",
                              QStringLiteral("Data/a") + QChar(0x1b), QStringLiteral("Data\n/x")}) {
    const QByteArray bad = setup::WritePayloadArchive({{path, 0644, "x"}});
    // Declared inside the loop so that a message left by one path can't satisfy the check for the
    // next.
    QString error;
    EXPECT_FALSE(PayloadArchive::Read(bad.constData(), bad.size(), &error)) << path.toStdString();
    EXPECT_FALSE(error.isEmpty());
  }
}

TEST(PayloadManifestTest, NaturalOrderSortsNumbersByValueAndIgnoresCase) {
  // Compared character by character, "010.gif" would come before "09.gif", since 1 is less than 9.
  // By value 10 follows 9.
  QStringList names = {"010.gif", "09.gif", "073.gif", "01.gif", "011.gif", "02.gif"};
  std::sort(names.begin(), names.end(), setup::NaturalLess);
  EXPECT_EQ(names, (QStringList{"01.gif", "02.gif", "09.gif", "010.gif", "011.gif", "073.gif"}));
  // With case counted, the capital S would put libSDL2 ahead of libavcodec and OldFilm.Dat ahead
  // of both. Ignoring it, "libsd" falls between "libav" and "libsw".
  QStringList data = {"libswscale.so.6", "OldFilm.Dat", "libavcodec.so.59", "libSDL2-2.0.so.0", "libavutil.so.57"};
  std::sort(data.begin(), data.end(), setup::NaturalLess);
  EXPECT_EQ(data, (QStringList{"libavcodec.so.59", "libavutil.so.57", "libSDL2-2.0.so.0", "libswscale.so.6",
                               "OldFilm.Dat"}));
}

TEST(PayloadManifestTest, BuildFilesAreCollectedInPayloadOrderWithLinksFollowed) {
  QTemporaryDir build;
  const QString b = build.path() + '/';
  for (const char* f : {"Help.txt", "Vestrel", "Upgrade", "Vestrun", "Updata.dat", "Example/Love/02.png",
                        "Example/Love/01.png", "Example/Animated/010.gif", "Example/Animated/09.gif",
                        "Example/User/mine.png", "Example/Other/x.png", "not-payload.txt"})
    ASSERT_TRUE(setup_test::WriteAll(b + f, QByteArray(f)));
  ASSERT_TRUE(setup_test::WriteAll(build.path() + "/../real-library-" + QFileInfo(b).fileName(), "library bytes"));
  const QString real = QFileInfo(build.path() + "/../real-library-" + QFileInfo(b).fileName()).absoluteFilePath();
  ASSERT_TRUE(QDir().mkpath(b + "Data"));
  // The first argument is the target and the second the new link. The folder is made beforehand
  // because linking doesn't create it.
  ASSERT_TRUE(QFile::link(real, b + "Data/libavcodec.so.59"));
  ASSERT_TRUE(setup_test::WriteAll(b + "Data/OldFilm.Dat", "clip"));
  QFile::setPermissions(b + "Vestrel", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);

  QStringList missing;
  const std::vector<PayloadSource> sources = setup::CollectPayload(build.path(), &missing);
  // The library lies beside the build folder, so the temporary folder's own cleanup wouldn't
  // remove it. The collected sources must already hold its bytes by now.
  QFile::remove(real);
  EXPECT_TRUE(missing.isEmpty());
  QStringList paths;
  for (const auto& s : sources) paths.push_back(s.path);
  // The fixed files come in payload order, not sorted, then Data and the Example folders in
  // natural order. Example/User, Example/Other and not-payload.txt are left out.
  EXPECT_EQ(paths, (QStringList{"Help.txt", "Vestrel", "Upgrade", "Vestrun", "Updata.dat", "Data/libavcodec.so.59",
                                "Data/OldFilm.Dat", "Example/Animated/09.gif", "Example/Animated/010.gif",
                                "Example/Love/01.png", "Example/Love/02.png"}));
  // Index 5 is the linked library and index 1 is Vestrel in the list above. The link must yield
  // its target's bytes.
  EXPECT_EQ(sources[5].content, "library bytes");
  EXPECT_EQ(sources[1].mode, 0755u);
}

TEST(PayloadManifestTest, MissingRequiredFilesAreNamed) {
  QTemporaryDir build;
  ASSERT_TRUE(setup_test::WriteAll(build.path() + "/Vestrel", "x"));
  QStringList missing;
  setup::CollectPayload(build.path(), &missing);
  // Data is reported once as a folder, while the absent Example pictures aren't reported at all.
  EXPECT_EQ(missing, (QStringList{"Help.txt", "Upgrade", "Vestrun", "Updata.dat", "Data"}));
}

}  // namespace

namespace {

TEST(EmbeddedPayloadTest, TheBuiltInstallerCarriesTheBuildsPayload) {
  QFile archive(QStringLiteral(VESTREL_PAYLOAD_ARCHIVE));
  QFile installer(testing_paths::BuildDir() + QStringLiteral("/VestrelSetup"));
  ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
  ASSERT_TRUE(installer.open(QIODevice::ReadOnly));
  const QByteArray payload = archive.readAll();
  const QByteArray program = installer.readAll();
  const auto items = setup::PayloadArchive::Read(payload.constData(), payload.size());
  ASSERT_TRUE(items);
  for (const char* path : {"Help.txt", "Vestrel", "Upgrade", "Vestrun", "Updata.dat", "Data/libavcodec.so.59"})
    EXPECT_NE(items->Find(QString::fromLatin1(path)), nullptr) << path;
  // The archive must appear in the program as one unbroken run of bytes, so an installer built
  // with a different payload fails here.
  EXPECT_NE(program.indexOf(payload), -1);
}

}  // namespace
