// The brightness and contrast dialog: two spin buttons, the plane (picture or mask), whether
// the mask is respected and whether the result goes into a new window, with the result shown
// live in a preview. OK stores the values (the menu's repeat command uses them) and applies them.
#pragma once

#include <cstdint>

#include "app/dialog.h"
#include "app/view.h"

struct PictureWindow;
class PreviewView;

class KontrastDialog : public ModalDialog, public ControlListener {
 public:
  KontrastDialog();
  ~KontrastDialog() override;
  KontrastDialog(const KontrastDialog&) = delete;
  KontrastDialog& operator=(const KontrastDialog&) = delete;

  // Runs the dialog for the current grey or true-colour picture window; 0 without one (nothing
  // shown). The dialog's result (0).
  int32_t openFor();

  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void init() override;
  void afterRun() override;
  // A fresh working bitmap of the preview with the values of the controls; not presented.
  virtual void updatePreview();
  // The view changed its visible part: updatePreview.
  void contentChanged() override;

  // The controls into the fields (the spin values clamped to -100..100 and written back); with
  // save also the three configuration keys.
  void readControls(int save);
  // The kernel with the dialog's values and no weighting.
  void computePreview(const Raster& working);

  PreviewView* preview() const { return preview_; }

 private:
  void refresh();
  void setSourcePlane(int32_t maskPlane);

  PictureWindow* picture_ = nullptr;
  PreviewView* preview_ = nullptr;
  int32_t brightness_ = 0;
  int32_t contrast_ = 0;
  int32_t useMask_ = 0;
  int32_t editMask_ = 0;
  int32_t newWindow_ = 0;
};
