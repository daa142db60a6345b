#pragma once
// The log window: the failures of a conversion run and the library's error
// messages, written by the main window. It keeps its text until cleared.

#include <QPlainTextEdit>
#include <QWidget>

class TForm_log : public QWidget {
 public:
  TForm_log();

  QPlainTextEdit* Memo1;
};
