// The colour replace dialog: the search and the replacing colour in two colour fields (a click
// opens the colour chooser; Ctrl over the preview picks the search colour from the picture),
// the tolerance, keep intensity, the plane, whether the mask is respected and whether the
// result goes into a new window, with the result shown live in a preview.
#pragma once

#include <cstdint>

#include "app/dialog.h"
#include "app/view.h"

struct PictureWindow;
class PreviewView;
class ColorField;

class ColorReplaceDialog : public ModalDialog, public ControlListener {
 public:
  ColorReplaceDialog();
  ~ColorReplaceDialog() override;
  ColorReplaceDialog(const ColorReplaceDialog&) = delete;
  ColorReplaceDialog& operator=(const ColorReplaceDialog&) = delete;

  // Runs the dialog for the current grey or true-colour picture window; 0 without one (nothing
  // shown). The dialog's result (0).
  int32_t openFor();

  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void init() override;
  void afterRun() override;

  // Button 1 in the preview or a colour field; pointer moves in and out of the preview.
  virtual void onViewClick(HWND view, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void onPreviewMouseMove(HWND view, ULONG msg, MPARAM mp1, MPARAM mp2);
  virtual void onPreviewMouseLeave(HWND view, ULONG msg, MPARAM mp1, MPARAM mp2);
  // A fresh working bitmap of the preview with the current values; not presented.
  virtual void updatePreview();

  void onButton1(HWND view, ULONG msg, MPARAM mp1, MPARAM mp2) override { onViewClick(view, msg, mp1, mp2); }
  void onMouseMove(HWND view, ULONG msg, MPARAM mp1, MPARAM mp2) override { onPreviewMouseMove(view, msg, mp1, mp2); }
  void onMouseLeave(HWND view, ULONG msg, MPARAM mp1, MPARAM mp2) override {
    onPreviewMouseLeave(view, msg, mp1, mp2);
  }
  void contentChanged() override { updatePreview(); }

  // The colour value texts (both, or the search colour's only) and the enabled states.
  void updateControls(int searchOnly);
  // The kernel on the working raster without weighting.
  void computePreview(const Raster& working, ColorValue search, ColorValue replacing, int32_t tolerance,
                      int32_t keepIntensity, int32_t greyFlag);

  ColorValue searchColor() const { return search_; }
  ColorValue replacingColor() const { return replacing_; }
  PreviewView* preview() const { return preview_; }
  ColorField* searchField() const { return searchField_; }
  ColorField* replacingField() const { return replacingField_; }

 private:
  ColorField* makeField(ULONG placeholder, ULONG id, ColorValue* colour);
  void endPickPreview();
  int pick(HWND view, MPARAM mp1, ColorValue* colour);
  void refresh();
  const Raster& sourcePlane() const;
  void showColorText(ULONG id, ColorValue colour);

  PictureWindow* picture_ = nullptr;
  ColorValue search_ = 0;
  ColorValue replacing_ = 0;
  ColorValue savedSearch_ = 0;
  int32_t pickPreview_ = 0;
  ColorField* searchField_ = nullptr;
  ColorField* replacingField_ = nullptr;
  PreviewView* preview_ = nullptr;
  int32_t useMask_ = 0;
  int32_t editMask_ = 0;
};
