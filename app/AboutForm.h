#pragma once
// The About box: the product's name, the support address and the home page,
// both opened through the desktop when clicked. The hidden label `ver` holds
// the installed version the online update compares.

#include <QLabel>

#include "platform/ui/SecondaryWindows.h"

class TZarvButton;

// The product's addresses shown in the About box.
inline constexpr const char* kSupportAddress = "support@vestrel.example.com";
inline constexpr const char* kHomePageAddress = "https://www.vestrel.example.com/";
inline constexpr const char* kInstalledVersion = "3.0";

class TABOUT_Form : public TSecondaryWindow {
 public:
  TABOUT_Form();
  static const WindowLook kLook;

  void Label4Click();  // the home page
  void Label5Click();  // mail to support

  QLabel* Background;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* ver;
  TZarvButton* ok_BUTTON;
  TZarvButton* sys_max;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
