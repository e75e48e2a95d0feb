#include "window/info_bar.h"

#include "app/application_record.h"
#include "platform/pm.h"

namespace {

// The line's size sets the main frame's minimum; the right field follows the line's width.
MRESULT onInitDialog(HWND hwnd) {
  ApplicationRecord& rec = applicationRecord();
  SWP line{}, info{};
  WinQueryWindowPos(hwnd, &line);
  WinQueryWindowPos(WinWindowFromID(hwnd, STATUS_INFO_TEXT), &info);
  rec.minClientWidth = line.cx;
  rec.statusLineHeight = line.cy;
  rec.statusTextHeight = info.cy;
  rec.statusTextMargin = line.cx - info.cx;
  WinSetDlgItemText(hwnd, STATUS_INFO_TEXT, "");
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
    if (width < 0) width = 0;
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
