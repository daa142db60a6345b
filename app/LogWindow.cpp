/*
 * Builds a top-level window that stays above others and is filled by one read-only, unwrapped text
 * box.
 */
#include "app/LogWindow.h"

#include <QVBoxLayout>

TForm_log::TForm_log() : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("Log window"));
  resize(577, 391);
  // Keeps an open log window from holding the program alive after the other windows have closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setAttribute(Qt::WA_InputMethodEnabled, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Memo1);
}
