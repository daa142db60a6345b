#pragma once
// What one install attempt wrote, so a failed attempt can take it back:
// folders it made and files it wrote, each replaced file kept aside until
// the attempt is committed.

#include <QByteArray>
#include <QString>

#include <vector>

namespace setup {

class InstallJournal {
 public:
  InstallJournal() = default;
  InstallJournal(const InstallJournal&) = delete;
  InstallJournal& operator=(const InstallJournal&) = delete;

  // Makes `folder` with every missing parent; false (with `error`) on failure.
  bool MakeFolder(const QString& folder, QString* error = nullptr);
  // Writes `content` to `file` through a temporary file in the same folder,
  // with `mode`, replacing a file or link there (never a folder).
  bool WriteFile(const QString& file, const QByteArray& content, uint32_t mode, QString* error = nullptr);
  bool WriteFile(const QString& file, const char* data, qint64 size, uint32_t mode, QString* error = nullptr);

  // Removes what was written and made, newest first, and puts replaced files back.
  void RollBack();
  // Keeps what was written; the replaced files are deleted.
  void Commit();

 private:
  struct Written {
    QString file;
    QString keptAside;  // empty when nothing was replaced
  };
  std::vector<Written> files_;
  std::vector<QString> folders_;
};

}  // namespace setup
