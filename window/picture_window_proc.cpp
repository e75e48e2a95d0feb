// The window procedure of the picture windows: creation, sizing, minimising, activation,
// painting, the two frame scroll bars, keys, the mouse (handed to the tools for paintable
// pictures), the picture menu's bubble help, dropped files and the menu's commands.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/application_record.h"
#include "app/bubble_help.h"
#include "app/menu.h"
#include "app/message_box.h"
#include "app/picture_window_list.h"
#include "files/file_driver.h"
#include "ops/convert_dialog.h"
#include "picture/dither.h"
#include "platform/pm.h"
#include "window/info_bar.h"
#include "window/lasso.h"
#include "window/mouse_tools.h"
#include "window/picture_window.h"
#include "window/picture_window_proc.h"
#include "window/tool_window.h"
#include "window/undo_history.h"

namespace {

// Posted by an activation with button 1 down: the drag that follows is taken outside the
// activation message that caused it.
constexpr ULONG WMP_ACTIVATION_CLICK = WM_USER + 0x117;

constexpr int32_t kToolFreeLasso = 9106;

LONG signedLow(MPARAM mp) { return static_cast<SHORT>(SHORT1FROMMP(mp)); }
LONG signedHigh(MPARAM mp) { return static_cast<SHORT>(SHORT2FROMMP(mp)); }

bool buttonOneDown() { return (WinGetKeyState(HWND_DESKTOP, VK_BUTTON1) & 0x8000) != 0; }

HWND windowUnderPointer() {
  POINTL p;
  if (!WinQueryPointerPos(HWND_DESKTOP, &p)) return 0;
  return WinWindowFromPoint(HWND_DESKTOP, &p, TRUE);
}

PictureWindow* recordOf(HWND hwnd) {
  for (PictureWindow* w : applicationRecord().pictureWindows)
    if (w && w->clientWindow == hwnd) return w;
  return nullptr;
}

// ---- Creation and sizing -----------------------------------------------------------------------

MRESULT onCreate(HWND hwnd) {
  ApplicationRecord& app = applicationRecord();
  // The new record is listed first, still without its client: the first such entry is it.
  PictureWindow* w = recordOf(0);
  if (!w) return 0;
  w->clientWindow = hwnd;
  w->zoom = 1.0;
  w->deviceContext = WinOpenWindowDC(hwnd);
  SIZEL size{0, 0};
  w->presSpace = GpiCreatePS(app.anchorBlock, w->deviceContext, &size,
                             PU_PELS | GPIF_LONG | GPIT_NORMAL | GPIA_ASSOC);
  // Grey and true-colour pictures show the shared display palette of a 256-colour screen; the
  // record never takes that handle as its own, so closing never deletes it.
  const HPAL palette = w->paletteHandle ? w->paletteHandle : app.cubePalette;
  if (palette && w->presSpace) {
    GpiSelectPalette(w->presSpace, palette);
    ULONG changed = 0;
    WinRealizePalette(hwnd, w->presSpace, &changed);
  }
  const BITMAPINFO2* h = w->displayHeader;
  w->zoomedWidth = h ? static_cast<LONG>(h->cx * w->zoom) : 0;
  w->zoomedHeight = h ? static_cast<LONG>(h->cy * w->zoom) : 0;
  w->clientWidth = w->clientHeight = 0;
  HWND frame = WinQueryWindow(hwnd, QW_PARENT);
  w->vertScrollBar = WinWindowFromID(frame, FID_VERTSCROLL);
  w->horzScrollBar = WinWindowFromID(frame, FID_HORZSCROLL);
  if (app.pictureMenu) {
    app.pictureMenu->buildPmMenu(hwnd);
    w->accelTable = app.pictureMenu->createHandle();
    if (w->accelTable) WinSetAccelTable(app.anchorBlock, w->accelTable, frame);
    app.pictureMenu->enableForPicture(w);
  }
  return 0;
}

// Thumbnail size of a minimised window: 60 on the longer side, at least 3 on the other.
SIZEL thumbnailSize(const PictureWindow* w) {
  SIZEL s{60, 60};
  const double width = w->picture.width, height = w->picture.height;
  if (width <= 0 || height <= 0) return s;
  if (width > height)
    s.cy = std::max<LONG>(3, static_cast<LONG>(60 / (width / height)));
  else
    s.cx = std::max<LONG>(3, static_cast<LONG>(60 / (height / width)));
  return s;
}

LONG originForSize(LONG origin, LONG zoomed, LONG client) {
  if (client < zoomed) return std::min(std::max<LONG>(0, origin), zoomed - client);
  return (zoomed - client) / 2;
}

MRESULT onSize(PictureWindow* w, MPARAM mp2) {
  if (!w->clientWindow) return 0;
  const LONG cx = signedLow(mp2), cy = signedHigh(mp2);
  w->originX = originForSize(w->originX, w->zoomedWidth, cx);
  w->originY = originForSize(w->originY, w->zoomedHeight, cy);
  w->clientWidth = static_cast<int16_t>(cx);
  w->clientHeight = static_cast<int16_t>(cy);
  PictureWindow::updateScrollBars(w);
  if (cx == 0 && cy == 0) return 0;
  if (w->minimized) {
    // The client shows the thumbnail; the frame adds what it shows around it (its caption).
    const SIZEL t = thumbnailSize(w);
    RECTL frame{0, 0, t.cx, t.cy};
    WinCalcFrameRect(w->frameWindow, &frame, FALSE);
    if (cx != t.cx || cy != t.cy)
      WinSetWindowPos(w->frameWindow, 0, 0, 0, frame.xRight - frame.xLeft, frame.yTop - frame.yBottom,
                      SWP_SIZE | SWP_ACTIVATE);
  }
  return 0;
}

MRESULT onMinMaxFrame(PictureWindow* w, MPARAM mp1) {
  const SWP* swp = static_cast<const SWP*>(PVOIDFROMMP(mp1));
  if (swp && (swp->fl & SWP_MINIMIZE))
    w->minimized = 1;
  else if (swp && (swp->fl & (SWP_SIZE | SWP_MAXIMIZE | SWP_RESTORE)))
    w->minimized = 0;
  PictureWindow::updateTitle(w);
  return 0;
}

// ---- Activation --------------------------------------------------------------------------------

// The window whose activation click is posted, and whether a tool took the press of that click:
// then the tool's drag owns the moves and the release, and the click has nothing left to do.
struct ActivationClick {
  HWND window = 0;
  bool takenByTool = false;
};
ActivationClick gActivationClick;

MRESULT onActivate(PictureWindow* w, HWND hwnd, MPARAM mp1) {
  w->active = SHORT1FROMMP(mp1);
  if (w->active) PictureWindow::activate(w);
  if (w->active && buttonOneDown() && windowUnderPointer() == hwnd) {
    gActivationClick = ActivationClick{hwnd, false};
    WinPostMsg(hwnd, WMP_ACTIVATION_CLICK, 0, 0);
  }
  return 0;
}

// The click that activated the window and reached no tool does not paint: its moves are dropped
// until button 1 is up, whoever took the release.
MRESULT onActivationClick(HWND hwnd) {
  const bool taken = gActivationClick.window == hwnd && gActivationClick.takenByTool;
  if (gActivationClick.window == hwnd) gActivationClick = ActivationClick{};
  if (taken || !buttonOneDown()) return 0;
  HAB hab = applicationRecord().anchorBlock;
  WinSetCapture(HWND_DESKTOP, hwnd);
  QMSG q;
  bool quit = true;
  while (WinGetMsg(hab, &q, 0, 0, 0)) {
    if (q.msg != WM_MOUSEMOVE) WinDispatchMsg(hab, &q);
    if (!buttonOneDown()) {
      quit = false;
      break;
    }
  }
  if (quit) WinPostMsg(0, WM_QUIT, 0, 0);
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
  return 0;
}

// ---- Painting ----------------------------------------------------------------------------------

void paintThumbnail(PictureWindow* w, HWND hwnd) {
  HPS hps = WinBeginPaint(hwnd, w->presSpace, nullptr);
  if (!hps) return;
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  GpiErase(hps);
  const Raster& p = w->picture;
  if (p.width > 0 && p.height > 0 && p.data && w->displayHeader) {
    WinDrawBorder(hps, &r, 1, 1, CLR_BLACK, CLR_BLACK, 0);
    r.xLeft += 1;
    r.yBottom += 1;
    r.xRight -= 1;
    r.yTop -= 1;
    const LONG iw = r.xRight - r.xLeft, ih = r.yTop - r.yBottom;
    const POINTL target[2] = {{r.xLeft, r.yBottom}, {r.xRight - 1, r.yTop - 1}};
    if (iw > 0 && ih > 0) {
      if (applicationRecord().screenColors == 256 && w->kind == PIC_KIND_COLOR24) {
        const double factor = p.width > p.height ? static_cast<double>(iw) / p.width
                                                 : static_cast<double>(ih) / p.height;
        if (ditherRowsZoomed(p.data, 0, 0, p.bytesPerLine, p.width, p.height, factor)) {
          const DisplayDitherBuffer& d = displayDitherBuffer();
          const POINTL points[4] = {target[0], target[1], {0, 0}, {iw, ih}};
          GpiDrawBits(hps, d.pixels, reinterpret_cast<const BITMAPINFO2*>(d.header), 4, points,
                      ROP_SRCCOPY, BBO_IGNORE);
        }
      } else {
        const POINTL points[4] = {target[0], target[1], {0, 0}, {p.width, p.height}};
        GpiDrawBits(hps, p.data, w->displayHeader, 4, points, ROP_SRCCOPY, BBO_IGNORE);
      }
    }
  }
  WinEndPaint(hps);
}

MRESULT onPaint(PictureWindow* w, HWND hwnd) {
  if (w->minimized) {
    paintThumbnail(w, hwnd);
  } else if (w->clientWindow == hwnd && w->clientWidth != 0 && w->presSpace) {
    eraseShapeOutline();
    RECTL update;
    WinBeginPaint(hwnd, w->presSpace, &update);
    PictureWindow::paint(w, update);
    WinEndPaint(w->presSpace);
  } else {
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    GpiErase(hps);
    WinEndPaint(hps);
  }
  return 0;
}

MRESULT onRealizePalette(PictureWindow* w, HWND hwnd) {
  ULONG changed = 0;
  if (w->presSpace && WinRealizePalette(hwnd, w->presSpace, &changed) > 0)
    WinInvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

// ---- Scrolling ---------------------------------------------------------------------------------

// The new origin of a scroll command, or `origin` with moved = false.
LONG scrolled(USHORT cmd, LONG origin, double lineStep, LONG page, LONG slider, bool& moved) {
  moved = cmd >= SB_LINEUP && cmd <= SB_SLIDERPOSITION;
  switch (cmd) {
    case SB_LINEUP: return static_cast<LONG>(origin - lineStep);
    case SB_LINEDOWN: return static_cast<LONG>(origin + lineStep);
    case SB_PAGEUP: return origin - page;
    case SB_PAGEDOWN: return origin + page;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION: return slider;
    default: return origin;
  }
}

MRESULT onVScroll(PictureWindow* w, MPARAM mp2) {
  if (w->originY < 0) return 0;
  const USHORT cmd = SHORT2FROMMP(mp2);
  const LONG limit = w->zoomedHeight - w->clientHeight;
  bool moved = false;
  // Up moves the origin up: the steps count the other way than the horizontal ones.
  const LONG y = scrolled(cmd, w->originY, -std::max(w->zoom, 1.0), -(4 * w->clientHeight / 5),
                          static_cast<LONG>(limit - SHORT1FROMMP(mp2) * w->zoom), moved);
  // A vertical end of scrolling keeps the flag, so the bars are set once more.
  if (cmd != SB_ENDSCROLL) w->scrollMoved = moved ? 1 : 0;
  w->originY = std::max<LONG>(0, std::min(y, limit));
  if (w->scrollMoved == 1) PictureWindow::updateScrollBars(w);
  return 0;
}

MRESULT onHScroll(PictureWindow* w, MPARAM mp2) {
  if (w->originX < 0) return 0;
  const USHORT cmd = SHORT2FROMMP(mp2);
  bool moved = false;
  const LONG x = scrolled(cmd, w->originX, std::max(10 * w->zoom, 1.0), 4 * w->clientWidth / 5,
                          static_cast<LONG>(SHORT1FROMMP(mp2) * w->zoom), moved);
  w->scrollMoved = moved ? 1 : 0;
  w->originX = std::max<LONG>(0, std::min<LONG>(x, w->zoomedWidth - w->clientWidth));
  if (w->scrollMoved == 1) PictureWindow::updateScrollBars(w);
  return 0;
}

// ---- Menu help and keys ------------------------------------------------------------------------

MRESULT onMenuSelect(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  BubbleHelp* bubble = applicationRecord().bubbleHelp;
  if (bubble) {
    char key[300];
    HWND menu = static_cast<HWND>(LONGFROMMP(mp2));
    if (*pictureMenuHelpKey(SHORT1FROMMP(mp1), key, sizeof key))
      bubble->showText(menu, menu, key, 0x104);
    else
      bubble->hide();
  }
  return WinDefWindowProc(hwnd, WM_MENUSELECT, mp1, mp2);
}

MRESULT onMenuEnd() {
  if (BubbleHelp* bubble = applicationRecord().bubbleHelp) bubble->hide();
  return 0;
}

MRESULT onChar(PictureWindow* w, MPARAM mp1, MPARAM mp2) {
  const USHORT flags = SHORT1FROMMP(mp1);
  if (w->minimized || (flags & (KC_KEYUP | KC_INVALIDCHAR)) || !(flags & KC_VIRTUALKEY)) return 0;
  switch (SHORT2FROMMP(mp2)) {
    case VK_LEFT:
    case VK_RIGHT: WinSendMsg(w->horzScrollBar, WM_CHAR, mp1, mp2); return MRFROMLONG(1);
    case VK_UP:
    case VK_DOWN: WinSendMsg(w->vertScrollBar, WM_CHAR, mp1, mp2); return MRFROMLONG(1);
    case VK_BACKSPACE:
    case VK_DELETE: {
      ToolWindow* tools = applicationRecord().toolWindow;
      if (tools && tools->currentTool() == kToolFreeLasso && w->lasso && !w->lasso->isClosed())
        w->lasso->removeLastPoint();
      return MRFROMLONG(1);
    }
    default: return 0;
  }
}

// ---- Mouse -------------------------------------------------------------------------------------

HPOINTER systemPointer(HPOINTER own, LONG id) {
  return own ? own : WinQuerySysPointer(HWND_DESKTOP, id, FALSE);
}

MRESULT onMouseMove(PictureWindow* w, HWND hwnd, MPARAM mp1) {
  if (!w->paintable) {
    WinSetPointer(HWND_DESKTOP, systemPointer(applicationRecord().illegalPointer, SPTR_ILLEGAL));
    return MRFROMLONG(1);
  }
  const LONG x = signedLow(mp1), y = signedHigh(mp1);
  bool outside = false;
  if (!w->dragging) {
    outside = x < 0 || y < 0 || x > w->clientWidth || y > w->clientHeight;
    if (!outside) {
      HWND under = windowUnderPointer();
      outside = under && under != hwnd;
    }
  }
  if (outside) {
    WinSetCapture(HWND_DESKTOP, 0);
    InfoBar::showPixel(0, 0, nullptr);
    eraseShapeOutline();
  } else {
    if (WinQueryCapture(HWND_DESKTOP) != hwnd) WinSetCapture(HWND_DESKTOP, hwnd);
    toolMouseMove(w, x, y);
  }
  return MRFROMLONG(1);
}

MRESULT onButton(PictureWindow* w, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Every press and every release of button 1 begins an undo step of its own.
  if (w->undo) w->undo->beginStep();
  const LONG x = signedLow(mp1), y = signedHigh(mp1);
  if (w->paintable) {
    // The tool's drag loop runs before the activation click is taken from the queue: the press
    // and its release are the tool's.
    if (msg == WM_BUTTON1DOWN && gActivationClick.window == hwnd)
      gActivationClick.takenByTool = true;
    if (msg == WM_BUTTON1DOWN) toolMouseButton1DOWN(w, x, y);
    if (msg == WM_BUTTON1UP) toolMouseButton1UP(w, x, y);
    if (msg == WM_BUTTON2DOWN) toolMouseButton2DOWN(w, x, y);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  if (msg != WM_BUTTON1UP &&
      showMessage("BildartKannNichtBearbeitetWerden", "BildartAendern?", 0x44) == MBID_YES) {
    if (ConvertDialog* dialog = applicationRecord().convertDialog) dialog->openFor(w);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// ---- Commands and dropped files ----------------------------------------------------------------

MRESULT onCommand(PictureWindow* w, HWND hwnd, MPARAM mp1) {
  if (!w->minimized) pictureWindowCommand(w, hwnd, SHORT1FROMMP(mp1));
  return 0;
}

MRESULT onClose(PictureWindow* w) {
  closePictureWindow(w);
  return 0;
}

MRESULT onDragOver(MPARAM mp1) {
  DRAGINFO* info = static_cast<DRAGINFO*>(PVOIDFROMMP(mp1));
  return info && handleDroppedFiles(info, 1) ? MRFROMLONG(DOR_DROP | (DO_COPY << 16)) : 0;
}

MRESULT onDrop(MPARAM mp1) {
  if (DRAGINFO* info = static_cast<DRAGINFO*>(PVOIDFROMMP(mp1))) handleDroppedFiles(info, 2);
  return 0;
}

}  // namespace

const char* pictureMenuHelpKey(USHORT id, char* buffer, size_t size) {
  buffer[0] = '\0';
  Menu* menu = applicationRecord().pictureMenu;
  MenuItem* item = menu ? menu->findItem(id) : nullptr;
  // The top-level submenus and the separators have no bubble text.
  if (!item || (item->item.afStyle & MIS_SEPARATOR) || item->parent() == menu->root() ||
      !item->key() || !*item->key())
    return buffer;
  // The mask menu's use-mask item repeats the edit menu's, with its text.
  const char* key = id == 11260 ? "IDM_USEMASK" : item->key();
  std::snprintf(buffer, size, "HLP_%s", key);
  return buffer;
}

void PictureWindow::updateScrollBars(PictureWindow* w) {
  if (!w) return;
  const double zoom = w->zoom;
  if (zoom > 1) {
    // The origin falls on a whole picture pixel.
    const LONG z = static_cast<LONG>(zoom);
    w->originX -= w->originX % z;
    w->originY -= w->originY % z;
  }
  if (w->lasso) w->lasso->eraseOutline();
  auto set = [zoom](HWND bar, LONG client, LONG zoomed, LONG position) {
    if (!bar) return;
    if (client > zoomed) {
      WinEnableWindow(bar, FALSE);
      return;
    }
    WinEnableWindow(bar, TRUE);
    WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(static_cast<USHORT>(position / zoom)),
               MPFROM2SHORT(0, static_cast<USHORT>((zoomed - client) / zoom)));
    WinSendMsg(bar, SBM_SETTHUMBSIZE,
               MPFROM2SHORT(static_cast<USHORT>(client / zoom), static_cast<USHORT>(zoomed / zoom)), 0);
  };
  set(w->horzScrollBar, w->clientWidth, w->zoomedWidth, w->originX);
  set(w->vertScrollBar, w->clientHeight, w->zoomedHeight,
      w->zoomedHeight - w->clientHeight - w->originY);
  if (w->clientWidth == w->lastClientWidth && w->clientHeight == w->lastClientHeight) {
    // The pixels still valid move with the origin; only what they uncover is painted again.
    const LONG dx = w->lastOriginX - w->originX, dy = w->lastOriginY - w->originY;
    if (w->clientWindow && (dx || dy)) {
      if (applicationRecord().outlineWindow == w) eraseShapeOutline();
      WinScrollWindow(w->clientWindow, dx, dy, nullptr, nullptr, 0, nullptr, SW_INVALIDATERGN);
    }
  } else {
    w->lastClientWidth = w->clientWidth;
    w->lastClientHeight = w->clientHeight;
  }
  w->lastOriginX = w->originX;
  w->lastOriginY = w->originY;
  if (w->lasso) w->lasso->drawOutline();
}

MRESULT pictureWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PictureWindow* w = msg == WM_CREATE ? nullptr : recordOf(hwnd);
  if (!w && msg != WM_CREATE) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_CREATE: return onCreate(hwnd);
    case WM_SIZE: return onSize(w, mp2);
    case WM_ACTIVATE: return onActivate(w, hwnd, mp1);
    case WMP_ACTIVATION_CLICK: return onActivationClick(hwnd);
    case WM_COMMAND: return onCommand(w, hwnd, mp1);
    case WM_PAINT: return onPaint(w, hwnd);
    case WM_CLOSE: return onClose(w);
    case WM_VSCROLL: return onVScroll(w, mp2);
    case WM_HSCROLL: return onHScroll(w, mp2);
    case WM_MENUSELECT: return onMenuSelect(hwnd, mp1, mp2);
    case WM_MENUEND: return onMenuEnd();
    case WM_MINMAXFRAME: return onMinMaxFrame(w, mp1);
    case WM_REALIZEPALETTE: return onRealizePalette(w, hwnd);
    case WM_MOUSEMOVE: return onMouseMove(w, hwnd, mp1);
    case WM_BUTTON1DOWN: return onButton(w, hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP: return onButton(w, hwnd, msg, mp1, mp2);
    case WM_BUTTON2DOWN: return onButton(w, hwnd, msg, mp1, mp2);
    case WM_CHAR: return onChar(w, mp1, mp2);
    case DM_DRAGOVER: return onDragOver(mp1);
    case DM_DROP: return onDrop(mp1);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
