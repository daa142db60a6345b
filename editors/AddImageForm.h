#pragma once
// The picture watermark editor: the editor design for picture layers, with
// the picture box and the clip-art browser, the built-in default picture,
// blend mode, the two size knobs and their lock, automatic size, looping
// and the nine position presets.

#include <QCheckBox>
#include <QComboBox>

#include <functional>

#include "editors/EditorForm.h"
#include "platform/gfx/FastBMP.h"

class TImageLayer;

class TADD_IMAGE_FORM : public TEditorForm {
  Q_OBJECT

 public:
  // `settingsFolder` holds "Setup.ini" (the program's folder by default).
  explicit TADD_IMAGE_FORM(media::TFFDecoder* decoder, QString settingsFolder = {});
  static const WindowLook kLook;

  // Loads the first frame of a picture file into the picture box and
  // remembers it as `logo`. False, with nothing changed, when it fails.
  bool LoadPicture(const QString& FileName);
  void ADD_TEXT_BUTTONClick();  // a new picture layer
  void ChoosePicture();         // ZarvButton10 and a double click on the box
  void PresetButtonClick(int number) { PresetClick(number); }
  void Effect_boxChange();
  void TITLE_boxChange();
  void KEEPLOOPClick();
  void AutoSizeCheckClick();
  // Size knobs; positions are screen coordinates.
  void SizeKnobMouseMove(TZarvButton* knob, QPoint screen);

  // Shows the clip-art browser modally; true when a picture was confirmed.
  // Tests replace it.
  std::function<bool()> ShowBrowser;

  gfx::TFastBMP EditorPicture;
  bool EditorAnimated = false;
  gfx::TFastBMP DefaultPicture;  // Image1
  gfx::TFastBMP DefaultMask;     // Image2

  TPreviewView* IMAGE_DISPLAY;
  QDoubleSpinBox* IMAGE_x;
  QDoubleSpinBox* IMAGE_y;
  TZarvButton* WIDTH_JD;
  TZarvButton* HEIGHT_JD;
  QLabel* Label15;
  QLabel* Label18;
  TZarvButton* SIZE_LOCK;
  bool SizeLockDown = true;
  QCheckBox* AutoSizeCheck;
  QComboBox* Effect_box;
  QCheckBox* KEEPLOOP;
  QComboBox* TITLE_box;
  TZarvButton* ZarvButton10;  // the clip-art browser
  QWidget* PaintBox1;
  TZarvButton* ADD_TEXT_BUTTON;
  TZarvButton* ZarvButton11;  // close

 protected:
  void LoadLayerControls(TLayer* layer) override;
  void LoadKeyframeControls(TLayer* layer, int key) override;
  QPointF PresetPosition(TLayer* layer, int column, int row) override;
  void WriteTileGap(TLayer* layer, int32_t gap) override;
  void ResetKnobsOnActivate() override;

 private:
  void CreatePictureControls();
  void PlaceFrameworkControls();
  void ConnectSizeKnob(TZarvButton* knob);
  void ShowSizes(int32_t width, int32_t height);
  void TakeRatios(TImageLayer* layer);
  TImageLayer* SelectedPicture() const;
  void SetSizeLock(bool down);

  QString settingsFolder_;
};

// The built-in picture of new layers when no picture file is named.
void DrawDefaultPicture(gfx::TFastBMP& picture, gfx::TFastBMP& mask);
