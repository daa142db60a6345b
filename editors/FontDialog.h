#pragma once
// The text editor's font dialog: face, size, colour, bold, italic,
// alignment, spacing, scale, shadow, outline and fill, text along an arc,
// and three symbol buttons. Every change goes straight into the text layer
// selected in the text editor; Cancel puts back what the dialog showed when
// it opened, the watermark text included.

#include <QComboBox>
#include <QStringList>
#include <QCheckBox>
#include <QSpinBox>
#include <QToolButton>

#include <functional>
#include <optional>

#include "platform/ui/SecondaryWindows.h"
#include "platform/ui/ZarvButton.h"
#include "editors/ColorSwatch.h"
#include "editors/TextStyle.h"

class TTEXT_setup_Form : public TSecondaryWindow {
  Q_OBJECT

 public:
  TTEXT_setup_Form();
  static const WindowLook kLook;

  // The controls' values as one style, and the reverse (raising the change
  // handlers, which return while LoadingControls is set).
  editors::TTextStyle ControlsStyle() const;
  void SetControls(const editors::TTextStyle& style);

  // Saves the memo's lines and every control (the dialog became active).
  void TakeSnapshot();
  void CancelClick();  // ZarvButton1
  void OkClick();      // ADD_TEXT_BUTTON
  void AddSymbol(QChar symbol);
  void SwatchReleased(TColorSwatch* swatch, Qt::MouseButton button);

  // The system colour dialog; tests replace it. Gets the colour to start
  // from, gives the confirmed colour or nothing when cancelled.
  std::function<std::optional<QColor>(QColor start)> ChooseColour;

  QComboBox* font_list1;
  QComboBox* fontsizeBox;
  TColorSwatch* Shape12;
  QToolButton* checkbox16;  // bold
  QToolButton* CheckBox9;   // italic
  QToolButton* SpeedButton5;
  QToolButton* SpeedButton6;
  QToolButton* SpeedButton7;
  QSpinBox* LabeledEdit1;     // line spacing
  QSpinBox* bsSkinSpinEdit1;  // character spacing
  QSpinBox* Scale_w;
  QSpinBox* Scale_h;
  QCheckBox* CheckBox14;  // shadow
  QSpinBox* edit2;
  TColorSwatch* Shape43;
  QCheckBox* TEXTStroke;
  QSpinBox* bsSkinSpinEdit2;
  QCheckBox* CheckBox2;  // fill
  TColorSwatch* Shape1;
  QCheckBox* TEXT3D;
  QSpinBox* circle_box1;
  QSpinBox* circle_box2;
  QSpinBox* circle_box3;
  QSpinBox* circle_box4;
  QToolButton* SpeedButton8;
  QToolButton* SpeedButton1;
  QToolButton* SpeedButton2;
  TZarvButton* ADD_TEXT_BUTTON;
  TZarvButton* ZarvButton1;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Escape keeps the changes, as OK does.
  void reject() override;

 private:
  void CreateControls();
  void CreateFontControls();
  void CreateStyleToggles();
  void CreateSpacingControls();
  void CreateShadowAndOutline();
  void CreateArcControls();
  void CreateSymbolButtons();
  void ConnectChanges();
  TTextLayer* ConcernedLayer() const;
  // The common change step; `resizes` marks the values the auto size
  // depends on.
  void Changed(bool resizes);
  void StrokeClicked();
  void ArcClicked();
  void AlignClicked(int button);

  struct Snapshot {
    QStringList Lines;
    editors::TTextStyle Style;
    bool HaveRatios = false;
    double FontSizeRatio = 0;
    double LineSpacingRatio = 0;
  };
  std::optional<Snapshot> snapshot_;
  QColor lastConfirmed_{Qt::black};
};
