#pragma once
// Message boxes: a caption, a plain text (never rendered as rich text, so
// file names and server text show as they are) and a set of buttons. The
// texts may break their lines with carriage returns, carriage return and
// line feed pairs or line feeds alike; the box shows each as one line break.
//
// Tests replace the real boxes with a MessageBoxRecorder. A separate process
// (the program started by a test) records its boxes when the environment
// variable VESTREL_MESSAGE_LOG names a file: each box appends one line
//   caption <TAB> text <TAB> buttons
// (carriage returns and line feeds in the text written as "\r" and "\n", buttons "OK", "OK|Cancel" or
// "Yes|No") and is answered at once with its first button.

#include <QString>

#include <deque>
#include <vector>

class QWidget;

namespace os {

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageIcon { None, Information, Warning, Question };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageRequest {
  QString caption;
  QString text;
  MessageButtons buttons = MessageButtons::Ok;
  MessageIcon icon = MessageIcon::None;
};

class MessageBoxHandler {
 public:
  virtual ~MessageBoxHandler() = default;
  virtual MessageAnswer Show(QWidget* parent, const MessageRequest& request) = 0;
};

// Shows a box through the installed handler and waits for the answer.
MessageAnswer ShowMessage(QWidget* parent, const QString& caption, const QString& text,
                          MessageButtons buttons = MessageButtons::Ok, MessageIcon icon = MessageIcon::None);

// The text as a box shows it: every line break ("\r\n", a lone "\r" or
// "\n") turned into one line feed.
QString MessageLines(const QString& text);

// Installs `handler` (nullptr: real boxes again); returns the one it replaces.
MessageBoxHandler* SetMessageBoxHandler(MessageBoxHandler* handler);

// Installs the file recorder when VESTREL_MESSAGE_LOG is set.
void UseMessageLogFromEnvironment();

// The first button of a set: the answer a recorder gives when told nothing.
MessageAnswer FirstButton(MessageButtons buttons);

// Keeps every box shown while it is installed and answers from `Answers`
// (front first), else with the box's first button.
class MessageBoxRecorder : public MessageBoxHandler {
 public:
  MessageBoxRecorder() : previous_(SetMessageBoxHandler(this)) {}
  ~MessageBoxRecorder() override { SetMessageBoxHandler(previous_); }
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  MessageAnswer Show(QWidget* parent, const MessageRequest& request) override;

  std::vector<MessageRequest> Shown;
  std::deque<MessageAnswer> Answers;

 private:
  MessageBoxHandler* previous_;
};

}  // namespace os
