// The real program with a picture window, and the gradation dialog opened from its menu as a
// person opens it; helpers to press the dialog's buttons and read what it shows.
#pragma once

#include <functional>
#include <string>
#include <vector>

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
  // Changed pictures would ask before closing; the tests keep nothing.
  void TearDown() override {
    if (running)
      for (PictureWindow* w : rec().pictureWindows) PictureWindow::setChangeFlags(w, 0, 7);
    picwintest::ProgramTest::TearDown();
  }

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

  // Runs the steps one after the other while the program waits in its loops: input that a step
  // gives is handled before the next step runs (a step that opens a modal dialog or starts a
  // drag leaves the next step to run inside it).
  using Step = std::function<void()>;
  void script(std::vector<Step> steps) {
    steps_ = std::move(steps);
    queueStep(0);
  }
  void queueStep(size_t i) {
    if (i >= steps_.size()) return;
    drv.whenIdle([this, i] {
      Step step = steps_[i];
      step();
      queueStep(i + 1);
    });
  }
  std::vector<Step> steps_;

  // The gradation dialog while it runs.
  HWND clutWindow() const { return dialogWith(kCurveFrame); }

  // Opens the gradation dialog from the picture window's menu, runs the steps while it is open
  // and returns when it has closed (the last step closes it).
  void withClutDialog(PictureWindow* w, std::vector<Step> steps, USHORT command = IDM_CLUTDIALOG) {
    steps.insert(steps.begin(), [this] { ASSERT_NE(clutWindow(), 0u) << "the gradation dialog did not open"; });
    script(std::move(steps));
    PictureWindow::activate(w);
    this->command(w, command);
    drv.runSteps();
  }
};

// The picture's bytes as stored.
inline std::vector<BYTE> bytesOfPicture(const PictureWindow* w) {
  return w->picture.data ? std::vector<BYTE>(w->picture.data, w->picture.data + rasterByteSize(w->picture))
                         : std::vector<BYTE>();
}

// 0x00RRGGBB of a stored 24-bit pixel.
inline ULONG rgbAt(const Raster& r, int32_t x, int32_t y) {
  const BYTE* p = rowAt(r, y) + 3 * x;
  return static_cast<ULONG>(p[2]) << 16 | static_cast<ULONG>(p[1]) << 8 | p[0];
}

}  // namespace opstest
