#pragma once
// The text watermark editor: the editor design for text layers, with the
// memo that makes a new text layer, tile mode, scrolling, automatic size,
// the font dialog and the nine position presets.

#include <QCheckBox>
#include <QPlainTextEdit>

#include "editors/EditorForm.h"
#include "editors/TextStyle.h"

class TADD_TEXT_Form : public TEditorForm {
  Q_OBJECT

 public:
  // `settingsFolder` holds "Setup.ini" (the program's folder by default).
  explicit TADD_TEXT_Form(media::TFFDecoder* decoder, QString settingsFolder = {});
  static const WindowLook kLook;

  void ADD_TEXT_BUTTONClick();
  void Memo1Change();
  void TITLE_boxChange();
  void Font_ButtonClick();
  void CheckBox14Click();
  void bsSkinSpinEdit1Change();
  void SCROLL_HVBoxChange();
  void bsSkinSpinEdit2Change();
  void CheckBox3Click();
  void CheckBox1Click();
  void CheckBox2Click();
  void AutoSizeCheckClick();

  TPreviewView* TEXT_DISPLAY;
  QPlainTextEdit* Memo1;
  TZarvButton* Font_Button;
  QComboBox* TITLE_box;
  QDoubleSpinBox* text_x;
  QDoubleSpinBox* text_y;
  QCheckBox* CheckBox14;      // "Enable Scrolling"
  QSpinBox* bsSkinSpinEdit1;  // scroll window
  QComboBox* SCROLL_HVBox;
  QSpinBox* bsSkinSpinEdit2;  // scroll slowness
  QCheckBox* CheckBox3;       // repeat
  QCheckBox* checkbox1;       // fade where the text enters
  QCheckBox* checkbox2;       // fade where the text leaves
  QCheckBox* AutoSizeCheck;
  TZarvButton* ADD_TEXT_BUTTON;
  TZarvButton* ZarvButton10;  // close

 protected:
  void LoadLayerControls(TLayer* layer) override;
  QPointF PresetPosition(TLayer* layer, int column, int row) override;
  void WriteTileGap(TLayer* layer, int32_t gap) override;

 private:
  void CreateTextControls();
  TTextLayer* SelectedText() const;
  // The text-specific handlers' common step.
  template <typename Write>
  void WriteText(Write&& write);

  QString settingsFolder_;
};

// The position presets' X and Y in percent for column and row 0..2 on a
// W x H frame, from the font size and the block the last drawing left.
QPointF TextPresetPosition(int column, int row, int W, int H, int32_t fontSize, int32_t blockWidth,
                           int32_t blockHeight, int32_t lineHeight);
