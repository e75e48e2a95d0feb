// The real program with a picture window, and the gradation dialog opened from its menu as a
// person opens it; helpers to press the dialog's buttons and read what it shows.
#pragma once

#include <functional>
#include <string>

#include "ops/clut_curve_view.h"
#include "ops/clut_dialog.h"
#include "ops/preview_view.h"
#include "window/picture_window_program.h"

namespace opstest {

enum : USHORT {
  kClutOk = 2301, kClutCancel = 2302, kCurveFrame = 2303, kUp = 2304, kDown = 2306, kLeft = 2307,
  kRight = 2308, kMove = 2309, kThreshold = 2310, kSetThreshold = 2311, kSteps = 2312, kSetSteps = 2313,
  kInvert = 2314, kReverse = 2315, kIdentity = 2316, kZoomIn = 2322, kZoomReset = 2323, kZoomOut = 2325,
  kCurveView = 2327, kPreview = 2328, kInput = 2330, kOutput = 2331, kRespectMask = 2336,
  kNewWindow = 2337, kList = 2353, kValue = 2360, kPreviewSrc = 2362, kPreviewDst = 2363, kSave = 2358,
  kLoad = 2359,
};

struct OpsProgram : picwintest::ProgramTest {
  // The topmost visible dialog window holding the item.
  HWND dialogWith(USHORT id) const {
    for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
      if (WinIsWindowVisible(h) && WinWindowFromID(h, id)) return h;
    return 0;
  }
  HWND item(USHORT dialogItem, USHORT id) const { return WinWindowFromID(dialogWith(dialogItem), id); }
  void clickItem(HWND dialog, USHORT id) {
    HWND h = WinWindowFromID(dialog, id);
    SWP swp;
    WinQueryWindowPos(h, &swp);
    drv.click(h, swp.cx / 2, swp.cy / 2);
  }
  std::string itemText(HWND dialog, USHORT id) const { return drv.text(WinWindowFromID(dialog, id)); }
  // Replaces an entry field's text by typing.
  void typeInto(HWND dialog, USHORT id, const std::string& text) {
    clickItem(dialog, id);
    drv.key(VK_END);
    for (int i = 0; i < 8; ++i) drv.key(VK_BACKSPACE);
    drv.typeText(text);
  }

  ClutDialog* clut() const { return rec().clutDialog; }

  // Opens the gradation dialog from the picture window's menu, runs `steps` while it is open
  // (in the dialog's own loop) and returns when it has closed.
  void withClutDialog(PictureWindow* w, const std::function<void(HWND)>& steps, USHORT command = IDM_CLUTDIALOG) {
    drv.whenIdle([this, steps] {
      HWND d = dialogWith(kCurveFrame);
      ASSERT_NE(d, 0u) << "the gradation dialog did not open";
      steps(d);
    });
    PictureWindow::activate(w);
    this->command(w, command);
  }
};

// 0x00RRGGBB of a stored 24-bit pixel.
inline ULONG rgbAt(const Raster& r, int32_t x, int32_t y) {
  const BYTE* p = rowAt(r, y) + 3 * x;
  return static_cast<ULONG>(p[2]) << 16 | static_cast<ULONG>(p[1]) << 8 | p[0];
}

}  // namespace opstest
