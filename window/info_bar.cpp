/*
 * Runs the status line dialog and writes its position field. The dialog procedure measures the
 * layout once at creation and stores it in the application record, from which later size changes
 * compute the width of the info field. The show methods each format one kind of position or
 * measure and pass it to setStatusText, which does nothing while no status line exists. Those for
 * pixels and lines also read colour and mask through pixelAt and clear the field when it fails.
 */
#include "window/info_bar.h"

#include <cstdio>

#include "app/application_record.h"
#include "base/key_value_store.h"
#include "platform/pm.h"
#include "window/picture_window.h"

namespace {

void setStatusText(const char* text) {
  if (const HWND line = applicationRecord().statusLine) WinSetDlgItemText(line, STATUS_POSITION_TEXT, text);
}

// The colour and mask value at a picture point; false outside the picture or before start-up
// is complete (the texts stay empty then).
bool pixelAt(PictureWindow* w, int32_t x, int32_t y, ColorValue* color, int* maskValue) {
  if (!w || !applicationRecord().startupComplete) return false;
  Raster picture;
  PictureWindow::pictureDescriptor(&picture, w);
  if (!readPixel(color, POINTL{x, y}, &picture)) return false;
  // -1 stands for no mask value, which keeps it apart from a real 0; the callers show it as 255.
  ColorValue m = 0;
  *maskValue = (w->mask.data && readPixel(&m, POINTL{x, y}, &w->mask)) ? colorBlue(m) : -1;
  return true;
}

// The line's size sets the main frame's minimum; the right field follows the line's width.
MRESULT onInitDialog(HWND hwnd) {
  ApplicationRecord& rec = applicationRecord();
  SWP line{}, info{};
  WinQueryWindowPos(hwnd, &line);
  WinQueryWindowPos(WinWindowFromID(hwnd, STATUS_INFO_TEXT), &info);
  rec.minClientWidth = line.cx;
  rec.statusLineHeight = line.cy;
  rec.statusTextHeight = info.cy;
  // The part of the line not taken by the info field, which stays constant on resizing. A line of
  // 800 with a field of 600 gives 200, so at 1000 the field becomes 800 wide.
  rec.statusTextMargin = line.cx - info.cx;
  WinSetDlgItemText(hwnd, STATUS_INFO_TEXT, "");
  // Adds to the present value, so this must run just once for each status line that is added to
  // the frame.
  rec.minFrameHeight += rec.statusLineHeight;
  return 0;
}

MRESULT onAdjustWindowPos(HWND hwnd, MPARAM mp1) {
  const SWP* swp = static_cast<const SWP*>(PVOIDFROMMP(mp1));
  if (swp && (swp->fl & SWP_SIZE)) {
    const ApplicationRecord& rec = applicationRecord();
    const HWND info = WinWindowFromID(hwnd, STATUS_INFO_TEXT);
    SWP pos{};
    WinQueryWindowPos(info, &pos);
    LONG width = swp->cx - rec.statusTextMargin;
    // A line narrower than the margin would give a negative width.
    if (width < 0) width = 0;
    // With SWP_SIZE alone the position and HWND_TOP are ignored; only the width changes.
    WinSetWindowPos(info, HWND_TOP, 0, 0, width, pos.cy, SWP_SIZE);
  }
  return 0;
}

}  // namespace

MRESULT InfoBar::dialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: return onInitDialog(hwnd);
    case WM_ADJUSTWINDOWPOS: return onAdjustWindowPos(hwnd, mp1);
    case WM_CLOSE: return 0;  // the status line cannot be closed
    default: return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

void InfoBar::showPixel(int32_t x, int32_t y, PictureWindow* w) {
  ColorValue c;
  int m;
  if (!pixelAt(w, x, y, &c, &m)) {
    setStatusText("");
    return;
  }
  char text[160];
  std::snprintf(text, sizeof text, "X:%04d Y:%04d R:%03d G:%03d B:%03d   M:%03d", static_cast<int>(x),
                static_cast<int>(y), colorRed(c), colorGreen(c), colorBlue(c), m < 0 ? 255 : m);
  setStatusText(text);
}

void InfoBar::showLine(int32_t x2, int32_t y2, int32_t x1, int32_t y1, PictureWindow* w) {
  ColorValue c;
  int m;
  // Colour and mask are read at the second point; the first is only printed.
  if (!pixelAt(w, x2, y2, &c, &m)) {
    setStatusText("");
    return;
  }
  char text[200];
  std::snprintf(text, sizeof text, "X1:%04d Y1:%04d X2:%04d Y2:%04d R:%03d G:%03d B:%03d   M:%03d",
                static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2),
                colorRed(c), colorGreen(c), colorBlue(c), m < 0 ? 255 : m);
  setStatusText(text);
}

void InfoBar::showRect(const RECTL& r) {
  char text[120];
  // Both edges belong to the rectangle, so 10 to 19 shows a width of 10; the sum is done in 64
  // bits to avoid overflow.
  std::snprintf(text, sizeof text, "X:%04ld Y:%04ld W:%04lld H:%04lld", static_cast<long>(r.xLeft),
                static_cast<long>(r.yBottom), static_cast<long long>(r.xRight) - r.xLeft + 1,
                static_cast<long long>(r.yTop) - r.yBottom + 1);
  setStatusText(text);
}

void InfoBar::showCircle(int32_t x, int32_t y, int32_t radius) {
  char text[120];
  std::snprintf(text, sizeof text, "X:%04d Y:%04d R:%04d", static_cast<int>(x), static_cast<int>(y),
                static_cast<int>(radius));
  setStatusText(text);
}

void InfoBar::showAngle(double degrees) {
  // Written as a negated range test so that NaN fails it too and becomes 0. The bound also keeps
  // the loop below finite, since adding 360 to a huge negative double would not change it. An
  // angle of -90 is shown as 270.0, while values of 360 or more are not reduced.
  if (!(degrees >= -1e9 && degrees <= 1e9)) degrees = 0;
  while (degrees < 0) degrees += 360;
  const KeyValueStore* dictionary = applicationRecord().dictionary;
  const char* label = dictionary ? dictionary->get("INFOLEISTE_DREHWINKEL") : nullptr;
  char text[160];
  std::snprintf(text, sizeof text, "%s: %0.1f", label ? label : "<", degrees);
  setStatusText(text);
}
