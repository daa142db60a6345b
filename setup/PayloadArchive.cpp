/*
 * Reads and writes a byte format that packs files one after another behind a magic and an item
 * count. Read walks the bytes through a Cursor and gives up on the whole archive at the first item
 * that does not fit or whose path is not confined. Items point into the caller's buffer instead of
 * holding copies, so that buffer must outlive the archive.
 */
#include "setup/PayloadArchive.h"

#include <QStringList>

#include <cstring>

#include "platform/os/FileNameRules.h"

namespace setup {
namespace {

constexpr char kMagic[8] = {'V', 'S', 'T', 'P', 'A', 'Y', 'L', '1'};

class Cursor {
 public:
  Cursor(const char* data, qint64 size) : data_(data), size_(size) {}
  bool take(qint64 n, const char** out) {
    // Comparing with the bytes left, not adding n to the position, cannot overflow. A refused take
    // leaves the position unchanged.
    if (n < 0 || n > size_ - pos_) return false;
    *out = data_ + pos_;
    pos_ += n;
    return true;
  }
  template <typename T>
  bool number(T* out) {
    const char* p = nullptr;
    if (!take(sizeof(T), &p)) return false;
    T value = 0;
    // Lowest byte first, whatever the machine's own order: 2C 01 00 00 gives 44 + 256 = 300.
    for (size_t i = 0; i < sizeof(T); ++i) value |= T(uint8_t(p[i])) << (8 * i);
    *out = value;
    return true;
  }
  bool atEnd() const { return pos_ == size_; }

 private:
  const char* data_;
  qint64 size_;
  qint64 pos_ = 0;
};

template <typename T>
void append(QByteArray& out, T value) {
  for (size_t i = 0; i < sizeof(T); ++i) out.append(char((value >> (8 * i)) & 0xff));
}

bool fail(QString* error, const char* why) {
  if (error) *error = QString::fromLatin1(why);
  return false;
}

}  // namespace

bool IsConfinedRelativePath(const QString& path) {
  // Checked first: the system would read a NUL as the end of the path.
  if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || os::HasControlCharacter(path)) return false;
  // Split keeps empty parts, so "a//b" and "a/" are both refused.
  for (const QString& part : path.split(QLatin1Char('/'))) {
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
  }
  return true;
}

std::optional<PayloadArchive> PayloadArchive::Read(const char* bytes, qint64 size, QString* error) {
  Cursor in(bytes, size);
  const char* magic = nullptr;
  if (!in.take(sizeof kMagic, &magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) {
    fail(error, "not a payload archive");
    return std::nullopt;
  }
  uint32_t count = 0;
  if (!in.number(&count)) {
    fail(error, "payload archive cut short");
    return std::nullopt;
  }
  PayloadArchive archive;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t pathBytes = 0;
    const char* path = nullptr;
    PayloadItem item;
    uint64_t itemSize = 0;
    // Fields are read in the order WritePayloadArchive appends them. The size is compared unsigned
    // before the cast, because a huge value would turn negative as qint64.
    if (!in.number(&pathBytes) || !in.take(pathBytes, &path) || !in.number(&item.mode) || !in.number(&itemSize) ||
        itemSize > uint64_t(size) || !in.take(qint64(itemSize), &item.data)) {
      fail(error, "payload archive cut short");
      return std::nullopt;
    }
    item.path = QString::fromUtf8(path, pathBytes);
    item.size = qint64(itemSize);
    if (!IsConfinedRelativePath(item.path)) {
      fail(error, "payload path leaves the install folder");
      return std::nullopt;
    }
    archive.items_.push_back(item);
  }
  // Bytes left over mean the count and the content disagree.
  if (!in.atEnd()) {
    fail(error, "payload archive has trailing bytes");
    return std::nullopt;
  }
  return archive;
}

// Matches the exact path text; the pointer belongs to the archive, and null means no such item.
const PayloadItem* PayloadArchive::Find(const QString& path) const {
  for (const PayloadItem& item : items_)
    if (item.path == path) return &item;
  return nullptr;
}

QByteArray WritePayloadArchive(const std::vector<PayloadSource>& sources) {
  // One item with path "a" and three content bytes takes 8 + 4 + 4 + 1 + 4 + 8 + 3 = 32 bytes.
  QByteArray out(kMagic, sizeof kMagic);
  append<uint32_t>(out, uint32_t(sources.size()));
  for (const PayloadSource& s : sources) {
    const QByteArray path = s.path.toUtf8();
    append<uint32_t>(out, uint32_t(path.size()));
    out.append(path);
    append<uint32_t>(out, s.mode);
    append<uint64_t>(out, uint64_t(s.content.size()));
    out.append(s.content);
  }
  return out;
}

}  // namespace setup
