#pragma once
// The installer's payload: every installed file with its relative path and
// Unix mode, packed one after another into one block of bytes that the
// installer carries inside itself.
//
// Layout (integers little-endian):
//   "VSTPAYL1"  u32 count
//   count x { u32 path bytes, path (UTF-8, '/' separated), u32 mode, u64 size, size bytes }

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace setup {

struct PayloadItem {
  QString path;        // relative to the install folder
  uint32_t mode = 0;   // permission bits
  const char* data = nullptr;
  qint64 size = 0;
};

// A relative path that stays inside the folder it is joined to: no leading
// '/', no empty, "." or ".." parts, no control character.
bool IsConfinedRelativePath(const QString& path);

class PayloadArchive {
 public:
  // Reads the items of `bytes` without copying them; `bytes` must outlive
  // the archive. Nothing on a damaged or foreign block (`error` says why).
  static std::optional<PayloadArchive> Read(const char* bytes, qint64 size, QString* error = nullptr);

  const std::vector<PayloadItem>& Items() const { return items_; }
  const PayloadItem* Find(const QString& path) const;

 private:
  std::vector<PayloadItem> items_;
};

// One file for the packer.
struct PayloadSource {
  QString path;  // relative install path
  uint32_t mode = 0;
  QByteArray content;
};

QByteArray WritePayloadArchive(const std::vector<PayloadSource>& sources);

}  // namespace setup
