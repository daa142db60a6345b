/*
 * Passes each message request to one current handler and gives back that handler's answer.
 * ShowMessage looks in the slot that installed() holds and falls back to the Qt boxes when it is
 * null; the file log and the recorder answer at once without opening a window.
 * SetMessageBoxHandler swaps that one slot and hands back the old pointer, so a caller can put it
 * back later. The slot does not own the handler it points to.
 */
#include "platform/os/MessageBox.h"

#include <QFile>
#include <QMessageBox>

#include <utility>

namespace os {
namespace {

QMessageBox::Icon qtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::None:
      return QMessageBox::NoIcon;
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Question:
      return QMessageBox::Question;
  }
  // Reached only by a value outside the enumeration, since each enumerator returns above.
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons qtButtons(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      return QMessageBox::Ok;
    case MessageButtons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
  }
  return QMessageBox::Ok;
}

// What closing a box with its frame's close button means.
MessageAnswer LastButton(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      return MessageAnswer::Ok;
    case MessageButtons::OkCancel:
      return MessageAnswer::Cancel;
    case MessageButtons::YesNo:
      return MessageAnswer::No;
  }
  return MessageAnswer::Ok;
}

class QtMessageBoxes : public MessageBoxHandler {
 public:
  MessageAnswer Show(QWidget* parent, const MessageRequest& request) override {
    QMessageBox box(qtIcon(request.icon), request.caption, MessageLines(request.text), qtButtons(request.buttons),
                    parent);
    // Qt's default AutoText guesses the format from the content, so a text such as "<b>a</b>"
    // would lose its tags.
    box.setTextFormat(Qt::PlainText);
    // exec() blocks in a nested event loop until the box closes and returns the standard button
    // chosen, which is mapped back here.
    switch (box.exec()) {
      case QMessageBox::Ok:
        return MessageAnswer::Ok;
      case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
      case QMessageBox::Yes:
        return MessageAnswer::Yes;
      case QMessageBox::No:
        return MessageAnswer::No;
      default:
        return LastButton(request.buttons);
    }
  }
};

QString buttonsText(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      return QStringLiteral("OK");
    case MessageButtons::OkCancel:
      return QStringLiteral("OK|Cancel");
    case MessageButtons::YesNo:
      return QStringLiteral("Yes|No");
  }
  return {};
}

class FileMessageLog : public MessageBoxHandler {
 public:
  explicit FileMessageLog(QString path) : path_(std::move(path)) {}
  MessageAnswer Show(QWidget*, const MessageRequest& request) override {
    QString text = request.text;
    // Escaping keeps one box on one line of the log: a, CR, LF, b is written as the six characters
    // a\r\nb.
    text.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    QFile file(path_);
    // Append creates the file when it is missing and keeps earlier lines. When the open fails the
    // record is dropped, but the caller still gets its answer.
    if (file.open(QIODevice::Append | QIODevice::Text))
      file.write((request.caption + QLatin1Char('\t') + text + QLatin1Char('\t') + buttonsText(request.buttons) +
                  QLatin1Char('\n'))
                     .toUtf8());
    return FirstButton(request.buttons);
  }

 private:
  QString path_;
};

QtMessageBoxes& realBoxes() {
  static QtMessageBoxes boxes;
  return boxes;
}

// Returns a reference so that SetMessageBoxHandler can replace the pointer as well as read it.
// Null stands for the Qt boxes.
MessageBoxHandler*& installed() {
  static MessageBoxHandler* handler = nullptr;
  return handler;
}

}  // namespace

QString MessageLines(const QString& text) {
  QString lines = text;
  // Pairs must go first: "a\r\nb" becomes "a\nb" here, while replacing lone carriage returns first
  // would turn it into "a\n\nb".
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return lines;
}

MessageAnswer FirstButton(MessageButtons buttons) {
  return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

MessageAnswer ShowMessage(QWidget* parent, const QString& caption, const QString& text, MessageButtons buttons,
                          MessageIcon icon) {
  MessageBoxHandler* handler = installed() ? installed() : &realBoxes();
  return handler->Show(parent, MessageRequest{caption, text, buttons, icon});
}

// Only the address is kept, so `handler` must stay alive until another one replaces it.
MessageBoxHandler* SetMessageBoxHandler(MessageBoxHandler* handler) { return std::exchange(installed(), handler); }

void UseMessageLogFromEnvironment() {
  const QString path = qEnvironmentVariable("VESTREL_MESSAGE_LOG");
  if (path.isEmpty()) return;
  // Static because the slot keeps only its address after this function returns. The path is fixed
  // by the first call that gets this far.
  static FileMessageLog log(path);
  SetMessageBoxHandler(&log);
}

MessageAnswer MessageBoxRecorder::Show(QWidget*, const MessageRequest& request) {
  Shown.push_back(request);
  // With Answers holding just No, a first Yes/No box gets No and a second one gets Yes.
  if (Answers.empty()) return FirstButton(request.buttons);
  const MessageAnswer answer = Answers.front();
  Answers.pop_front();
  return answer;
}

}  // namespace os
