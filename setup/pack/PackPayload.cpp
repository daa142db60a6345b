// Packs the payload files of a build into the installer's archive:
//   vestrel_pack <build folder> <archive>
// The archive is rewritten only when its bytes change, so the installer is
// linked again only when a payload file changed.

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

#include "setup/PayloadManifest.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: vestrel_pack <build folder> <archive>\n");
    return 2;
  }
  QStringList missing;
  const QByteArray archive = setup::WritePayloadArchive(setup::CollectPayload(args[1], &missing));
  if (!missing.isEmpty()) {
    std::fprintf(stderr, "vestrel_pack: missing payload files: %s\n", qPrintable(missing.join(QStringLiteral(", "))));
    return 1;
  }
  QFile old(args[2]);
  if (old.open(QIODevice::ReadOnly) && old.size() == archive.size() && old.readAll() == archive) return 0;
  old.close();
  QSaveFile out(args[2]);
  if (!out.open(QIODevice::WriteOnly) || out.write(archive) != archive.size() || !out.commit()) {
    std::fprintf(stderr, "vestrel_pack: cannot write %s\n", qPrintable(args[2]));
    return 1;
  }
  return 0;
}
