#pragma once
// The file-information window: twelve read-only facts of the selected file,
// read with the main window's decoder when the window is shown. The decoder
// keeps the file open until the window closes.

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QString>

#include <array>

#include "platform/ui/SecondaryWindows.h"

class TZarvButton;
namespace media {
class TFFDecoder;
}

// The twelve texts, top to bottom.
struct TFileFacts {
  QString Edit1, Edit2, Edit3, edit5, edit6, edit7, edit8, edit9, edit10, edit11, edit12, edit13;
};

// The facts of the file `fullPath` open in `decoder`; `created` is the file's
// creation time (local).
TFileFacts ReadFileFacts(const media::TFFDecoder& decoder, const QString& fullPath, const QDateTime& created);

class TINFO_form : public TSecondaryWindow {
 public:
  TINFO_form();
  static const WindowLook kLook;

  // Opens the selected entry with the main window's decoder and fills the
  // boxes; closes the window when the file cannot be opened.
  void FormActivate();
  void ShowFacts(const TFileFacts& facts);

  QLabel* Background;
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QLineEdit* Edit3;
  QLineEdit* edit5;
  QLineEdit* edit6;
  QLineEdit* edit7;
  QLineEdit* edit8;
  QLineEdit* edit9;
  QLineEdit* edit10;
  QLineEdit* edit11;
  QLineEdit* edit12;
  QLineEdit* edit13;
  TZarvButton* ok_BUTTON;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  std::array<QLineEdit*, 12> boxes() const;
  bool activating_ = false;
};
