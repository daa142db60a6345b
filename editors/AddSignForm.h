#pragma once
// The shape watermark editor: the editor design for shape layers, with the
// kind radios, the options of each kind, the colour swatches and the
// preview on which shapes are drawn, selected, moved and reshaped.

#include <QCheckBox>
#include <QRadioButton>

#include <functional>
#include <optional>

#include "editors/ColorSwatch.h"
#include "editors/EditorForm.h"
#include "editors/ShapeEditModel.h"

class TADD_SIGN_FORM : public TEditorForm {
  Q_OBJECT

 public:
  explicit TADD_SIGN_FORM(media::TFFDecoder* decoder);
  static const WindowLook kLook;

  void ADD_Sign_BUTTONClick();
  void FormKeyPress(QChar key);
  void KindRadioClick();
  void line_arrowClick();
  void line_closeClick();
  void line_fillClick();
  void curve_arrowClick();
  void R_FILLClick();
  void CIR_FILLClick();
  void LINE_WIDTHChange();
  void ArrowSizeChange(QSpinBox* edit);
  void SwatchMouseUp(TColorSwatch* swatch, Qt::MouseButton button);
  void sign_xChange();

  // Preview mouse; positions are preview-control coordinates.
  void PreviewMouseDown(Qt::MouseButton button, QPoint pos) override;
  void PreviewMouseMove(bool shift, QPoint pos) override;
  void PreviewMouseUp() override;

  const shape_edit::PreviewModel& Model() const { return model_; }
  // The options the controls give the next shape.
  shape_edit::ShapeOptions ControlOptions() const;

  // The colour dialog, replaceable in tests; nullopt on Cancel.
  std::function<std::optional<TColor>(TColor start)> ChooseColour;

  TPreviewView* SIGN_DISPLAY;
  TZarvButton* ADD_Sign_BUTTON;
  QRadioButton* line_radio;
  QRadioButton* BZ_RADIO;
  QRadioButton* R_RADIO;
  QRadioButton* CIR_RADIO;
  TColorSwatch* DRAW_COLOR;
  QSpinBox* LINE_WIDTH;
  QCheckBox* line_arrow;
  QSpinBox* line_arrow_size;
  QCheckBox* line_close;
  QCheckBox* line_fill;
  TColorSwatch* line_color;
  QCheckBox* curve_arrow;
  QSpinBox* curve_arrow_size;
  QCheckBox* R_FILL;
  TColorSwatch* R_FILLCOLOR;
  QCheckBox* CIR_FILL;
  TColorSwatch* CIR_FILLCOLOR;
  QDoubleSpinBox* sign_x;
  QDoubleSpinBox* sign_y;
  TZarvButton* ZarvButton11;  // close

 protected:
  void LoadLayerControls(TLayer* layer) override;
  void LoadKeyframeControls(TLayer* layer, int key) override;
  // A timeline press away from a keyframe leaves the list as it is.
  void TimelinePressedOffKeyframe() override {}
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void CreateShapeControls();
  void CreateKindControls();
  void CreateOptionControls();
  void CreateValuePanel();
  void LoadShapeOptions(TShapeKind kind, const TMySign_LAYER& s);
  void SetOptionsFor(TShapeKind kind);
  TSignLayer* ItemShape() const;
  template <typename Write>
  void WriteShape(Write&& write);
  QPointF FramePoint(QPoint pos) const;
  // Carries out what the machine asks after an event.
  void Apply(const shape_edit::Outcome& out);
  void ShowCursor();
  void SetDrawingLock(bool drawing);
  void PaintHint();
  void EndDrawingOnLeave();

  shape_edit::PreviewModel model_;
  TColor lastChosen_ = 0xFFFFFF;
};
