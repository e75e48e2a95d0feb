// The tool window beside the main window's client: the sixteen tool buttons that choose the
// mouse tool of all picture windows, the foreground and background colour swatch, and the
// controls of the current picture window (shown layers, zoom, picture or mask, the channels the
// tools may change, display gamma, the mask's protection and colour).
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/dialog.h"
#include "app/view.h"
#include "platform/pm.h"

class ColorField;
class ColorSwatch;
class SliderView;
struct PictureWindow;

class ToolWindow : public Dialog, public ControlListener, public ValueFormatter {
 public:
  static constexpr ULONG kTemplateId = 1000;
  static constexpr int32_t kToolCount = 16;
  static constexpr LONG kButtonWidth = 47;
  static constexpr LONG kButtonHeight = 40;

  struct ToolButton {
    uint8_t order;         // place in the three-column layout
    const char* iconName;  // the button text, "#" and the icon resource
    const char* helpKey;   // "HLP_" and the button text
    int32_t toolId;
    HWND window;
    PFNWP oldProc;
  };

  // Loads the window into the main frame and builds its controls; the current tool becomes the
  // colour brush. The main frame's minimum height grows by the window's height.
  ToolWindow();
  ~ToolWindow() override;

  // The width of the tool window in pels: columns x 47 + 2.
  int32_t width() const { return width_; }
  int32_t columns() const { return columns_; }
  // Makes the tool (9101 to 9116) the current one and highlights its button; leaving the
  // free-form lasso closes the current picture window's open lasso.
  void selectTool(int32_t toolId);
  // The selected tool (9101 to 9116).
  int32_t currentTool() const { return currentTool_; }
  // Enforces the keep-channel rule after the bit changed and shows the bits on the H, S and B
  // buttons and the Edit menu.
  void setKeepHsv(int32_t bit);
  // Enables and shows the controls for the current picture window.
  void enableControls();
  // Shows the current picture window's zoom and gamma.
  void updateZoomDisplay();
  // Moves the gamma slider to the gamma (not while it is dragged).
  void setGamma(double gamma);

  HWND buttonWindow(int32_t toolId) const;
  ColorSwatch* swatch() const { return swatch_; }
  ColorField* maskColorField() const { return maskColorField_; }
  SliderView* gammaSlider() const { return gammaSlider_; }
  // The text the zoom field shows.
  const char* zoomText() const { return zoomText_; }

  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void onTimer(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void onButton1(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void formatValue(LONG value, char* buffer, size_t size, SliderView* slider) override;
  void valueChanged(SliderView* slider) override;

  // The window procedure of the tool window, and the procedure that subclasses its buttons.
  static MRESULT windowProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  static MRESULT buttonProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);

  // Gamma and the gamma slider's position (3 .. 119) map both ways.
  static double gammaOfPosition(LONG position);
  static LONG positionOfGamma(double gamma);
  // The zoom field's text for a zoom factor, at most size - 1 characters.
  static void formatZoom(double zoom, char* buffer, size_t size);

 private:
  void createButtons();
  void createSwatch();
  void stackGroups();
  void placeButtons(LONG height);
  MRESULT onAdjustWindowPos(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  MRESULT onActivate(HWND window, MPARAM mp1);
  MRESULT onButtonMessage(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2);
  MRESULT onButtonDrag(const ToolButton& b, ULONG msg, MPARAM mp1, MPARAM mp2);
  ToolButton* buttonOf(HWND window);
  void showPanelOf(int32_t toolId, int doubleClick);
  void showZoomText();
  void zoomSpin(USHORT code);
  void applyGamma();
  void disableForNoPicture(PictureWindow* w);
  void enableForPicture(PictureWindow* w);
  void hideGammaSlider();
  void showGammaSlider();

  int32_t width_ = 0;
  ColorField* maskColorField_ = nullptr;
  ColorSwatch* swatch_ = nullptr;
  SliderView* gammaSlider_ = nullptr;
  ToolButton buttons_[kToolCount] = {};
  int32_t currentTool_ = 0;
  double shownZoom_ = 1.0;
  char zoomText_[16] = "     ";
  char* zoomTextArray_[1] = {zoomText_};
  int32_t initialised_ = 0;
  int32_t columns_ = 2;
};
