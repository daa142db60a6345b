#pragma once
// The effects dialog: the eleven whole-frame effect values over a live
// preview of the selected file (before and after the effects, with its own
// little player), and ApplyEffects, which the frame hooks call for every frame.

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>

#include "app/SecondaryWindows.h"
#include "editors/EffectEngine.h"
#include "layers/Layers.h"

class QLabel;
class TZarvButton;

// A picture scaled to fit, centred on black.
class TFitImage : public QWidget {
 public:
  using QWidget::QWidget;
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

class Teffect_form : public TSecondaryWindow {
 public:
  // `programFolder` (ending with '/') holds "Data/OldFilm.Dat"; empty: the
  // program's own folder.
  explicit Teffect_form(const QString& programFolder = QString());
  ~Teffect_form() override;
  static const WindowLook kLook;

  // Applies EffectParams to `Bitmap`; with `ToFrame` set the result goes back
  // into `Bitmap`, otherwise into the dialog's right-hand preview. Waits for
  // a pass already running (the encoder's hook).
  void ApplyEffects(TFrameBitmap& Bitmap, bool ToFrame);
  // As ApplyEffects, but skips the pass and returns false while another one
  // runs (the player's hook and the dialog's own playback).
  bool TryApplyEffects(TFrameBitmap& Bitmap, bool ToFrame);

  void FormActivate();
  void ChooseEffect(int effect);  // a choice button
  void Image_sp1Click();           // mirror on
  void Image_sp2Click();           // mirror off
  void Image_cz1Click();           // flip on
  void Image_cz2Click();           // flip off
  void RESET_BUTTONClick();
  void RESETALL_BUTTONClick();
  void OK_BUTTONClick();
  void CANCEL_BUTTONClick();
  void Play_ButtonClick();
  void Pause_ButtonClick();
  void Stop_ButtonClick();
  void PLAY_TimerTimer();
  void Timer2Timer();
  void KnobMouseDown(QPoint screenPos);
  void JD_ButtonMouseMove(QPoint screenPos);
  void EJD_BUTTONMouseMove(QPoint screenPos);
  void KnobMouseUp();
  // Puts the value knob at `left` and takes the chosen effect's value from it.
  void MoveValueKnob(int left);
  // Puts the seek knob at `left` and shows the picture there.
  void MoveSeekKnob(int left);
  void RefreshPreview();

  TEffectEngine Effects;
  QImage EffectPreviewFrame;  // the frame the dialog previews, without effects
  QImage EffectPreview;       // the same with the effects
  std::array<int32_t, 11> EffectParamsSnapshot{};
  int SelectedEffect = 0;

  TFitImage* Image32;
  TFitImage* Image;
  TZarvButton *JD_Button, *Play_Button, *Pause_Button, *Stop_Button, *Image_cz1, *Image_cz2, *Image_sp1, *Image_sp2;
  std::array<TZarvButton*, 9> ZarvButton{};
  TZarvButton *EJD_BUTTON, *RESET_BUTTON, *RESETALL_BUTTON, *OK_BUTTON, *CANCEL_BUTTON;
  QWidget* JD_WIDTH;
  QLabel* Label1;
  QTimer PLAY_Timer;
  QTimer Timer2;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void done(int result) override;

 private:
  void BuildControls();
  void ShowSwitches();
  void ShowValue();
  void SetSeekKnob(int left);
  bool PreviewTick();
  std::array<int32_t, 11> CurrentValues() const;
  void RestoreValues(const std::array<int32_t, 11>& values);
  bool refreshTry_ = false;  // the playback tick's refresh gives way to a running pass
};
