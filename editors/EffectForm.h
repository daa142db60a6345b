#pragma once
// The effects dialog: edits the eleven whole-frame effect values over a live
// preview of the selected file (before and after the effects, with its own
// little player). The values and the engine that applies them are the
// program's; the dialog is given them.

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

#include "platform/ui/SecondaryWindows.h"
#include "layers/EffectEngine.h"
#include "layers/EffectValues.h"
#include "layers/Layers.h"
#include "platform/media/FFDecoder.h"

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
  // Edits `values`, previewed through `engine`, whose old-film clip it opens
  // from `programFolder` (ending with '/'; empty: the program's own folder)
  // "Data/OldFilm.Dat" and closes when it goes. Its preview reads the
  // selected clip through `decoder` (null: none), after `stopPreviewPlayer`
  // stops the main window's player, which would draw the effects too.
  Teffect_form(TEffectEngine& engine, TEffectParams& values, media::TFFDecoder* decoder,
               std::function<void()> stopPreviewPlayer, const QString& programFolder = QString());
  ~Teffect_form() override;
  static const WindowLook kLook;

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

  TEffectEngine& Effects;
  QImage EffectPreviewFrame;  // the frame the dialog previews, without effects
  QImage EffectPreview;       // the same with the effects
  TEffectValues EffectParamsSnapshot;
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
  // The chosen effect's value.
  std::atomic<int32_t>& Chosen();
  // A knob drag stops the playback, which the knob's release resumes.
  void PauseForDrag();
  // A switch's click: the value, the two buttons that show it, the preview.
  void SetSwitch(std::atomic<int32_t>& value, int32_t on);
  // The preview with the effects; with `tryOnly` none while a pass runs.
  void PreviewEffects(bool tryOnly);

  TEffectParams& values_;
  media::TFFDecoder* decoder_;
  std::function<void()> stopPreviewPlayer_;
  bool refreshTry_ = false;  // the playback tick's refresh gives way to a running pass
};
