// The gradation dialog: the user shapes colour lookup curves in the curve editor (one curve for
// a grey picture or the mask, a master curve and one per channel for palette and true-colour
// pictures), watches them in a preview, keeps single curves in curve files and applies them to
// the current picture window, in place or into a new window.
#pragma once

#include <cstdint>
#include <string>

#include "app/dialog.h"
#include "app/view.h"

struct PictureWindow;
class PreviewView;
class ClutCurveView;

class ClutDialog : public ModalDialog, public ControlListener {
 public:
  ClutDialog();
  ~ClutDialog() override;
  ClutDialog(const ClutDialog&) = delete;
  ClutDialog& operator=(const ClutDialog&) = delete;

  // Runs the dialog for the current picture window (grey, palette or true colour; else 0 and
  // nothing shown). With editMask the curves work on the mask, which is made (filled with 255)
  // first when the window has none and stays also after Cancel. The dialog's result (0).
  int32_t openFor(int32_t editMask);

  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void init() override;
  void afterRun() override;

  // A fresh working bitmap of the preview with every curve applied; not presented.
  virtual void renderPreview();

  // The listener part; each handler looks first at which view sent the call.
  void onMouseMove(HWND view, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void onMouseLeave(HWND view, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void onButton1(HWND view, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void onCtrlButton1(HWND view, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void contentChanged() override;  // renderPreview

  // Saves the current curve (load 0) or loads a curve file into it (load 1). 1 when done.
  int32_t loadSaveCurve(int32_t load);
  void setControls();

  // While the dialog runs (null otherwise).
  PreviewView* preview() const { return preview_; }
  ClutCurveView* curveView() const { return curveView_; }

 private:
  void fitCurveFrame();
  void createCurveView();
  void createPreview();
  void fillCurveList();
  void refresh();
  void onMoveButton(int32_t operation);
  void onOk();
  int pickLevels(HWND view, MPARAM mp1, ColorValue* colour);
  void showPreviewReadouts(LONG x, LONG y);

  int32_t curveCount_ = 1;
  PictureWindow* picture_ = nullptr;
  PreviewView* preview_ = nullptr;
  ClutCurveView* curveView_ = nullptr;
  int32_t editMask_ = 0;
  int32_t newWindow_ = 0;
  int32_t moveRange_ = 5;
  int32_t threshold_ = 128;
  int32_t steps_ = 8;
  int32_t respectMask_ = 0;
  ColorValue palette_[256] = {};
  int32_t paletteCopied_ = 0;
  std::string rgbFormat_;  // three decimal conversions, checked when read
};
