// The frame window: its parts, formatting, forwarding to the client, minimise/maximise/restore,
// sizing from the border and WinCreateStdWindow.
#include <algorithm>
#include <functional>

#include "platform/host/host.h"
#include "platform/win/ctl_common.h"
#include "platform/win/look.h"
#include "platform/win/surface.h"
#include "platform/win/wm.h"

namespace wm {

// Layout, painting, hit testing and WinCalcFrameRect take the width from here, so they agree. With
// several border flags set the first test wins: sizing border, then dialog border, then the
// one-pixel line.
LONG frameBorderWidth(const Window* f) {
  if (f->frameFlags & FCF_SIZEBORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  if (f->frameFlags & FCF_DLGBORDER) return WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
  if (f->frameFlags & FCF_BORDER) return 1;
  return 0;
}

namespace {

bool frameActive(Window* f) {
  HWND a = WinQueryActiveWindow(HWND_DESKTOP);
  return a && isAncestor(f->hwnd, a);
}

}  // namespace

// The height of the caption a minimised frame shows below its client, or 0.
static LONG minimisedCaption(Window* f) {
  HWND title = WinWindowFromID(f->hwnd, FID_TITLEBAR);
  // The conditions match formatFrame: a caption is needed only where a client, and not an icon,
  // fills the minimised frame. A result of 0 also tells formatFrame to hide the title bar.
  if (!title || (f->frameFlags & FCF_ICON) || !WinWindowFromID(f->hwnd, FID_CLIENT)) return 0;
  return ctl::lineHeight(title) + 2;
}

// Cuts the parts off an inner rectangle one after another: the title row and then the menu from
// the top, the horizontal scroll bar from the bottom, the vertical one from the right. The client
// gets what is left, so the order of the steps matters. WinCalcFrameRect does its own sums for the
// same layout, and a change here usually needs one there.
void formatFrame(Window* f) {
  HWND hf = f->hwnd;
  HWND title = WinWindowFromID(hf, FID_TITLEBAR), sys = WinWindowFromID(hf, FID_SYSMENU),
       minmax = WinWindowFromID(hf, FID_MINMAX), menu = WinWindowFromID(hf, FID_MENU),
       vs = WinWindowFromID(hf, FID_VERTSCROLL), hs = WinWindowFromID(hf, FID_HORZSCROLL),
       client = WinWindowFromID(hf, FID_CLIENT);
  const ULONG place = SWP_SIZE | SWP_MOVE | SWP_SHOW;
  if (f->style & WS_MINIMIZED) {
    // A minimised frame shows its icon, or else its client draws the rest of it above its title,
    // which stays as a caption along the bottom edge so that minimised windows can be told
    // apart: no border, no menu.
    for (HWND h : {sys, minmax, menu, vs, hs})
      if (h) WinSetWindowPos(h, 0, 0, 0, 0, 0, SWP_HIDE);
    const LONG band = minimisedCaption(f);
    // Moving a window sends messages, and their handlers may destroy the frame. It is looked up
    // again before its fields are read.
    if (client && (f = find(hf))) {
      if (f->frameFlags & FCF_ICON)
        WinSetWindowPos(client, 0, 0, 0, 0, 0, SWP_HIDE);
      else
        WinSetWindowPos(client, 0, 0, band, f->cx, std::max<LONG>(0, f->cy - band), place);
    }
    if (title && (f = find(hf)))
      WinSetWindowPos(title, 0, 0, 0, band ? f->cx : 0, band, band ? place : SWP_HIDE);
    return;
  }
  LONG b = frameBorderWidth(f);
  // The maximum stops the rectangle from turning inside out in a tiny frame: with a border of 4
  // and a width of 6 both sides land on 4 and the width is 0.
  RECTL in{b, b, std::max(b, f->cx - b), std::max(b, f->cy - b)};
  LONG width = in.xRight - in.xLeft;
  if (title || sys || minmax) {
    LONG t = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    LONG y = in.yTop - t;
    LONG left = in.xLeft, right = in.xRight;
    if (sys) {
      WinSetWindowPos(sys, 0, left, y, t, t, place);
      left += t;
    }
    if (minmax) {
      Window* mm = find(minmax);
      LONG n = 0;
      // This count must agree with minMaxButtons, which paints and hit-tests the same buttons. The
      // system menu and close flags together add just one button, so minimise plus system menu
      // makes two cells of width `t`.
      if (mm)
        n = static_cast<LONG>((f->frameFlags & FCF_MINBUTTON) != 0) +
            static_cast<LONG>((f->frameFlags & FCF_MAXBUTTON) != 0) +
            static_cast<LONG>((f->frameFlags & (FCF_SYSMENU | FCF_CLOSEBUTTON)) != 0);
      // In a narrow frame the buttons get no more than the system-menu box leaves; the title then
      // shrinks to nothing.
      LONG w = std::min(n * t, std::max<LONG>(0, right - left));
      WinSetWindowPos(minmax, 0, right - w, y, w, t, place);
      right -= w;
    }
    if (title) WinSetWindowPos(title, 0, left, y, std::max<LONG>(0, right - left), t, place);
    in.yTop = y;
  }
  if (menu) {
    // The menu is asked with the width it will get, so its height may depend on it. An answer of
    // zero or less falls back to the system's menu height.
    LONG h = LONGFROMMR(WinSendMsg(menu, WMP_MENUHEIGHT, MPFROMLONG(width), 0));
    if (h <= 0) h = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
    WinSetWindowPos(menu, 0, in.xLeft, in.yTop - h, width, h, place);
    in.yTop -= h;
  }
  LONG sw = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL),
       sh = WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
  if (hs) {
    // When both scroll bars exist the horizontal one stops short of the vertical one, and the
    // vertical one starts above it. The corner between them is left to the frame's background.
    WinSetWindowPos(hs, 0, in.xLeft, in.yBottom, std::max<LONG>(0, width - (vs ? sw : 0)), sh,
                    place);
    in.yBottom += sh;
  }
  if (vs) {
    WinSetWindowPos(vs, 0, in.xRight - sw, in.yBottom, sw, std::max<LONG>(0, in.yTop - in.yBottom),
                    place);
    in.xRight -= sw;
  }
  if (client)
    WinSetWindowPos(client, 0, in.xLeft, in.yBottom, std::max<LONG>(0, in.xRight - in.xLeft),
                    std::max<LONG>(0, in.yTop - in.yBottom), place);
}

// The title bar is told even while the frame is hidden, since it keeps the state for its next
// painting. The repainting after that is needed only on a visible frame.
void frameSetHilite(Window* f, bool on) {
  if (!f || !f->isFrame) return;
  HWND t = WinWindowFromID(f->hwnd, FID_TITLEBAR);
  if (t) WinSendMsg(t, TBM_SETHILITE, MPFROMSHORT(on), 0);
  if (!isShowing(f)) return;
  // The border and the parts drawn in the activation colours; the client keeps its pixels.
  WinInvalidateRect(f->hwnd, nullptr, FALSE);
  for (USHORT id : {FID_SYSMENU, FID_MINMAX})
    if (HWND part = WinWindowFromID(f->hwnd, id)) WinInvalidateRect(part, nullptr, FALSE);
}

// The parts are created with no size and placed later by formatFrame. Each is found again by its
// FID_ id, and the layout goes by which of these children exist, so the ids must stay unique
// within a frame.
void createFrameControls(Window* f, ULONG flags, PCSZ title) {
  HWND hf = f->hwnd;
  if (flags & FCF_SYSMENU)
    WinCreateWindow(hf, "#sysmenu", nullptr, 0, 0, 0, 0, 0, hf, HWND_TOP, FID_SYSMENU, nullptr,
                    nullptr);
  if (flags & FCF_TITLEBAR)
    WinCreateWindow(hf, WC_TITLEBAR, title, 0, 0, 0, 0, 0, hf, HWND_TOP, FID_TITLEBAR, nullptr,
                    nullptr);
  // A system menu together with a title bar also gets this part, because it brings a close button
  // even when no button flag is set.
  if (flags & (FCF_MINBUTTON | FCF_MAXBUTTON | FCF_CLOSEBUTTON) ||
      ((flags & FCF_SYSMENU) && (flags & FCF_TITLEBAR)))
    WinCreateWindow(hf, "#minmax", nullptr, 0, 0, 0, 0, 0, hf, HWND_TOP, FID_MINMAX, nullptr,
                    nullptr);
  if (flags & FCF_MENU)
    WinCreateWindow(hf, WC_MENU, nullptr, MS_ACTIONBAR, 0, 0, 0, 0, hf, HWND_TOP, FID_MENU, nullptr,
                    nullptr);
  if (flags & FCF_VERTSCROLL)
    WinCreateWindow(hf, WC_SCROLLBAR, nullptr, SBS_VERT, 0, 0, 0, 0, hf, HWND_TOP, FID_VERTSCROLL,
                    nullptr, nullptr);
  if (flags & FCF_HORZSCROLL)
    WinCreateWindow(hf, WC_SCROLLBAR, nullptr, SBS_HORZ, 0, 0, 0, 0, hf, HWND_TOP, FID_HORZSCROLL,
                    nullptr, nullptr);
}

namespace {

// The edges a point in the sizing border grabs: bit 1 left, 2 right, 4 bottom, 8 top.
int borderEdges(Window* f, LONG x, LONG y) {
  if (!(f->frameFlags & FCF_SIZEBORDER) || (f->style & (WS_MINIMIZED | WS_MAXIMIZED))) return 0;
  // Near a corner a point in the border grabs two edges, up to 16 pixels along each side. In a 200
  // by 100 frame with a border of 4, the point (2, 10) gives 1 + 4 = 5, the lower left corner,
  // while (50, 2) gives 4, the bottom alone.
  LONG b = frameBorderWidth(f), corner = 16;
  bool inBorder = x < b || y < b || x >= f->cx - b || y >= f->cy - b;
  if (!inBorder) return 0;
  int e = 0;
  if (x < corner) e |= 1;
  if (x >= f->cx - corner) e |= 2;
  if (y < corner) e |= 4;
  if (y >= f->cy - corner) e |= 8;
  return e;
}

// 5 is left and bottom, 10 right and top, both on one diagonal; 6 and 9 are the corners of the
// other. Whatever remains is a horizontal or a vertical edge. The caller must not pass 0, which
// would come out as vertical.
LONG edgePointer(int e) {
  if (e == 5 || e == 10) return SPTR_SIZENESW;
  if (e == 6 || e == 9) return SPTR_SIZENWSE;
  if (e & 3) return SPTR_SIZEWE;
  return SPTR_SIZENS;
}

}  // namespace

// Runs `onMove` for every pointer move until button 1 is released; other messages are dispatched.
void trackPointer(HWND hwnd, const std::function<void(POINTL)>& onMove) {
  // With the capture set, moves and the release reach this window even when the pointer is outside
  // it. The loop below is modal: the caller goes on only when tracking has ended.
  WinSetCapture(HWND_DESKTOP, hwnd);
  QMSG q;
  for (;;) {
    // The quit message has been taken by this inner loop, so it is posted again for the outer loop
    // to end as well.
    if (!WinGetMsg(0, &q, 0, 0, 0)) {
      WinPostMsg(0, WM_QUIT, 0, 0);
      break;
    }
    if (q.msg == WM_MOUSEMOVE) {
      POINTL p;
      // The position is read in desktop coordinates, not taken from the message, whose coordinates
      // are relative to a window that may itself be moving.
      WinQueryPointerPos(HWND_DESKTOP, &p);
      onMove(p);
      continue;
    }
    if (q.msg == WM_BUTTON1UP) break;
    WinDispatchMsg(0, &q);
    // A dispatched message may have destroyed the window, or the release may have been handled
    // elsewhere. Either would leave the loop waiting for a button-up that does not come.
    if (!find(hwnd) || !(WinGetKeyState(HWND_DESKTOP, VK_BUTTON1) & 0x8000)) break;
  }
  // Given up only if still held here, since another window may have taken the capture in the
  // meantime.
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
}

// Used by the title bar and for minimised frames. Each position is worked out from where the frame
// and the pointer started, not from the last step, so errors do not add up. A maximised frame
// stays where it is.
void trackMove(HWND frame) {
  Window* f = find(frame);
  if (!f || (f->style & WS_MAXIMIZED)) return;
  POINTL start;
  WinQueryPointerPos(HWND_DESKTOP, &start);
  LONG fx = f->x, fy = f->y;
  trackPointer(frame, [&](POINTL p) {
    if (find(frame))
      WinSetWindowPos(frame, 0, fx + p.x - start.x, fy + p.y - start.y, 0, 0, SWP_MOVE);
  });
}

namespace {

void trackSize(HWND frame, int edges) {
  Window* f = find(frame);
  if (!f) return;
  POINTL start;
  WinQueryPointerPos(HWND_DESKTOP, &start);
  // The rectangle at the start of the drag. Each move is applied to this one, so dragging past the
  // minimum and back again brings the edge under the pointer once more.
  RECTL r0{f->x, f->y, f->x + f->cx, f->y + f->cy};
  const LONG minSize = 2 * WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  trackPointer(frame, [&](POINTL p) {
    LONG dx = p.x - start.x, dy = p.y - start.y;
    RECTL r = r0;
    // Only the grabbed edge moves, and it stops `minSize` short of the opposite one. With sides at
    // 100 and 300 and a minimum of 40, dragging the left edge by 190 stops it at 260, not 290.
    if (edges & 1) r.xLeft = std::min(r0.xLeft + dx, r0.xRight - minSize);
    if (edges & 2) r.xRight = std::max(r0.xRight + dx, r0.xLeft + minSize);
    if (edges & 4) r.yBottom = std::min(r0.yBottom + dy, r0.yTop - minSize);
    if (edges & 8) r.yTop = std::max(r0.yTop + dy, r0.yBottom + minSize);
    if (find(frame))
      WinSetWindowPos(frame, 0, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom,
                      SWP_MOVE | SWP_SIZE);
  });
}

// The frame flags come from the creation data and the FS_ border styles.
MRESULT onCreate(Window* f, MPARAM mp1, MPARAM mp2) {
  PCREATESTRUCT cs = static_cast<PCREATESTRUCT>(PVOIDFROMMP(mp2));
  PFRAMECDATA fcd = static_cast<PFRAMECDATA>(PVOIDFROMMP(mp1));
  // The creation data is used only when its size field matches the structure; otherwise the flags
  // come from the style bits alone.
  ULONG fl = fcd && fcd->cb == sizeof(FRAMECDATA) ? fcd->flCreateFlags : 0;
  if (f->style & FS_SIZEBORDER) fl |= FCF_SIZEBORDER;
  if (f->style & FS_DLGBORDER) fl |= FCF_DLGBORDER;
  if (f->style & FS_BORDER) fl |= FCF_BORDER;
  // Stored for later use: layout, border width, hit testing and painting read the flags from the
  // window, not from the creation data.
  f->frameFlags = fl;
  // Clipping the children keeps the frame's background from painting over its parts and its
  // client.
  f->style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  createFrameControls(f, fl, cs ? cs->pszText : nullptr);
  return 0;
}

// A minimised frame with an icon, or without a client to show: the icon of its resource id, or
// a small window when it has none registered.
void paintFrameIcon(Window* f) {
  // Here the client fills the minimised frame, as arranged in formatFrame, and an icon would be
  // drawn for nothing.
  if (!(f->frameFlags & FCF_ICON) && WinWindowFromID(f->hwnd, FID_CLIENT)) return;
  RECTL all = windowRect(f);
  look::raisedEdge(f->hwnd, all);
  if (ctl::drawIcon(f->hwnd, f->id, all, false)) return;
  LONG w = std::min<LONG>(40, f->cx - 8), h = std::min<LONG>(32, f->cy - 8);
  // Centred in the frame: at 100 by 80 the little window is 40 by 32 and spans 30 to 70 across and
  // 24 to 56 up. Its title strip lies just below the top edge, from 48 to 55.
  RECTL win{(f->cx - w) / 2, (f->cy - h) / 2, (f->cx + w) / 2, (f->cy + h) / 2};
  fillDesktop(f, win, sysColour(SYSCLR_WINDOW));
  look::frameRect(f->hwnd, win, sysColour(SYSCLR_WINDOWFRAME));
  fillDesktop(f, RECTL{win.xLeft + 1, win.yTop - 8, win.xRight - 1, win.yTop - 1},
              sysColour(SYSCLR_ACTIVETITLE));
}

// The background where the parts leave it showing, and the border in the activation colour.
MRESULT onPaint(Window* f) {
  // Copied and cleared before drawing, so that an area invalidated during the painting is kept for
  // the next one.
  RectSet update = f->invalid;
  f->invalid.clear();
  bool act = frameActive(f);
  LONG b = frameBorderWidth(f);
  ULONG bg = sysColour(SYSCLR_DIALOGBACKGROUND);
  for (const RECTL& r : update.rects()) fillDesktop(f, r, bg);
  if (f->style & WS_MINIMIZED) {
    paintFrameIcon(f);
    return 0;
  }
  // A one-pixel border looks the same whether the frame is active or not; only wider ones change
  // colour with activation.
  if (b == 1)
    look::frameRect(f->hwnd, windowRect(f), sysColour(SYSCLR_WINDOWFRAME));
  else if (b > 1)
    look::frameBorder(f->hwnd, windowRect(f), b,
                      sysColour(act ? SYSCLR_ACTIVEBORDER : SYSCLR_INACTIVEBORDER));
  return 0;
}

// Messages the client answers; `alone` is the answer of a frame without one.
MRESULT toClient(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT alone) {
  return client ? WinSendMsg(client, msg, mp1, mp2) : alone;
}

MRESULT onClose(HWND hwnd, HWND client, MPARAM mp1, MPARAM mp2) {
  // The client decides whether the window really closes. Only a frame without one falls through to
  // the default handling.
  if (client) return WinSendMsg(client, WM_CLOSE, mp1, mp2);
  return WinDefWindowProc(hwnd, WM_CLOSE, mp1, mp2);
}

MRESULT onSysCommand(HWND hwnd, HWND client, MPARAM mp1, MPARAM mp2) {
  switch (SHORT1FROMMP(mp1)) {
    // The system-menu box sends CMDSRC_MENU with its press, so the second argument is false for
    // that press and true for other sources.
    case SC_SYSMENU: openSystemMenu(hwnd, SHORT1FROMMP(mp2) != CMDSRC_MENU); break;
    case SC_MOVE: trackKeyboard(hwnd, false); break;
    case SC_SIZE: trackKeyboard(hwnd, true); break;
    // Posted, not sent, so that this command is finished before the closing begins. The client
    // gets it directly if there is one.
    case SC_CLOSE: WinPostMsg(client ? client : hwnd, WM_CLOSE, 0, 0); break;
    // Minimising does not activate the frame, while maximising and restoring do.
    case SC_MINIMIZE: WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MINIMIZE); break;
    case SC_MAXIMIZE: WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MAXIMIZE | SWP_ACTIVATE); break;
    case SC_RESTORE: WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_RESTORE | SWP_ACTIVATE); break;
    default: break;
  }
  return 0;
}

MRESULT onAdjustWindowPos(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  // Passed on as a message to the frame itself, so that a procedure placed in front of this one
  // can adjust the position. The default answer to it is 0 and changes nothing.
  WinSendMsg(hwnd, WM_ADJUSTFRAMEPOS, mp1, mp2);
  return 0;
}

MRESULT onUpdateFrame(HWND hwnd) {
  if (Window* f = find(hwnd)) formatFrame(f);
  return 0;
}

// A new text goes to the title bar, and for a top-level frame to the host's window title.
MRESULT onSetWindowParams(HWND hwnd, Window* f, MPARAM mp1) {
  PWNDPARAMS wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
  if (wp && (wp->fsStatus & WPM_TEXT)) {
    if (HWND t = WinWindowFromID(hwnd, FID_TITLEBAR)) WinSetWindowText(t, wp->pszText);
    // Owned frames and child frames leave the host's title alone, and without a host there is no
    // title to set.
    if (f->parent == HWND_DESKTOP && !f->owner && hostExists()) host().setTitle(wp->pszText);
  }
  return MRFROMLONG(TRUE);
}

MRESULT onSetAccelTable(Window* f, MPARAM mp1) {
  f->accel = static_cast<HACCEL>(LONGFROMMP(mp1));
  return MRFROMLONG(TRUE);
}

MRESULT onCalcFrameRect(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  PRECTL r = static_cast<PRECTL>(PVOIDFROMMP(mp1));
  return MRFROMLONG(WinCalcFrameRect(hwnd, r, SHORT1FROMMP(mp2)));
}

// Over the sizing border the pointer shows the direction it sizes in.
MRESULT onMouseMove(Window* f, MPARAM mp1) {
  // The casts to SHORT keep the sign: a coordinate left of or below the frame is negative and
  // would otherwise read as a large positive one.
  int e =
      borderEdges(f, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
  WinSetPointer(HWND_DESKTOP,
                WinQuerySysPointer(HWND_DESKTOP, e ? edgePointer(e) : SPTR_ARROW, FALSE));
  return MRFROMLONG(TRUE);
}

// A minimised frame is dragged about by the mouse; others are sized from their border.
MRESULT onButtonDown(HWND hwnd, Window* f, MPARAM mp1) {
  if (f->style & WS_MINIMIZED) {
    trackMove(hwnd);
    return MRFROMLONG(TRUE);
  }
  int e =
      borderEdges(f, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
  if (e) trackSize(hwnd, e);
  return MRFROMLONG(TRUE);
}

// A minimised frame is restored by a double click on it (the mouse over it comes to the frame,
// whatever its client shows).
MRESULT onButtonDoubleClick(HWND hwnd, Window* f) {
  // Returns 0 for a frame that is not minimised, leaving the double click unanswered.
  if (!(f->style & WS_MINIMIZED)) return 0;
  WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_RESTORE | SWP_ACTIVATE);
  return MRFROMLONG(TRUE);
}

}  // namespace

// The shared default behind frameProc and winFrameProc. Most messages that concern the
// application's content go to the client; those about the frame itself are handled here. A handle
// that no longer names a window gets 0.
MRESULT frameDefault(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* f = find(hwnd);
  if (!f) return 0;
  HWND client = WinWindowFromID(hwnd, FID_CLIENT);
  switch (msg) {
    case WM_CREATE: return onCreate(f, mp1, mp2);
    case WM_PAINT: return onPaint(f);
    case WM_ACTIVATE: return toClient(client, msg, mp1, mp2, 0);
    case WM_COMMAND: return toClient(client, msg, mp1, mp2, 0);
    // Without a client the answer is TRUE here, unlike the 0 of the other forwarded messages.
    case WM_MENUSELECT: return toClient(client, msg, mp1, mp2, MRFROMLONG(TRUE));
    case WM_MENUEND: return toClient(client, msg, mp1, mp2, 0);
    case WM_HSCROLL: return toClient(client, msg, mp1, mp2, 0);
    case WM_VSCROLL: return toClient(client, msg, mp1, mp2, 0);
    case WM_CONTROL: return toClient(client, msg, mp1, mp2, 0);
    case WM_INITMENU: return toClient(client, msg, mp1, mp2, 0);
    case WM_MINMAXFRAME: return toClient(client, msg, mp1, mp2, 0);
    case WM_CLOSE: return onClose(hwnd, client, mp1, mp2);
    case WM_SYSCOMMAND: return onSysCommand(hwnd, client, mp1, mp2);
    case WM_ADJUSTWINDOWPOS: return onAdjustWindowPos(hwnd, mp1, mp2);
    case WM_ADJUSTFRAMEPOS: return 0;
    case WM_UPDATEFRAME: return onUpdateFrame(hwnd);
    case WM_SETWINDOWPARAMS: return onSetWindowParams(hwnd, f, mp1);
    case WM_SETACCELTABLE: return onSetAccelTable(f, mp1);
    case WM_QUERYACCELTABLE: return MRFROMLONG(f->accel);
    case WM_CALCFRAMERECT: return onCalcFrameRect(hwnd, mp1, mp2);
    case WM_MOUSEMOVE: return onMouseMove(f, mp1);
    case WM_BUTTON1DOWN: return onButtonDown(hwnd, f, mp1);
    case WM_BUTTON1DBLCLK: return onButtonDoubleClick(hwnd, f);
    // Keys end here and do not reach WinDefWindowProc.
    case WM_CHAR: return 0;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace wm

using namespace wm;

namespace {

MRESULT frameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return frameDefault(hwnd, msg, mp1, mp2);
}

}  // namespace

void wm::registerFrameClasses() {
  WinRegisterClass(0, WC_FRAME, frameProc,
                   CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_FRAME | CS_SAVEBITS, 0);
}

// The procedure frames run by default; dialog procedures end in it.
MRESULT winFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return frameDefault(hwnd, msg, mp1, mp2);
}

// Builds the frame, then the client, then the position, and shows the result last. The visible
// style is held back from the frame's creation, so that it does not appear before its client
// exists. Zero is returned if either window fails.
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG styleClient, HMODULE, ULONG idResources,
                        PHWND phwndClient) {
  ULONG fl = pflCreateFlags ? *pflCreateFlags : 0;
  // Lives only on this stack frame, which is enough because onCreate reads the flags during the
  // WinCreateWindow call below.
  FRAMECDATA fcd{sizeof(FRAMECDATA), fl, 0, static_cast<USHORT>(idResources)};
  HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle, flStyle & ~WS_VISIBLE, 0, 0, 0, 0, 0,
                               HWND_TOP, idResources, &fcd, nullptr);
  if (!frame) return 0;
  HWND client = 0;
  std::string cls = className(pszClientClass);
  // No client class means a frame without a client, which is not an error; the caller's client
  // handle is then set to 0.
  if (!cls.empty()) {
    client = WinCreateWindow(frame, pszClientClass, nullptr, styleClient, 0, 0, 0, 0, frame,
                             HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
    if (!client) {
      // A frame without the client that was asked for is of no use to the caller, so it is taken
      // down again.
      WinDestroyWindow(frame);
      return 0;
    }
  }
  if (phwndClient) *phwndClient = client;
  // Creating the client runs its own code, which may have destroyed the frame, so the frame is
  // looked up before going on.
  Window* f = find(frame);
  if (!f) return 0;
  if (fl & FCF_SHELLPOSITION) {
    Window* p = find(hwndParent);
    // The default place leaves an eighth of the parent free on each side. In 640 by 480 the frame
    // starts at 80, 60 and measures 480 by 360.
    LONG pcx = p ? p->cx : 640, pcy = p ? p->cy : 480;
    WinSetWindowPos(frame, 0, pcx / 8, pcy / 8, pcx * 3 / 4, pcy * 3 / 4, SWP_SIZE | SWP_MOVE);
  }
  if (flStyle & WS_VISIBLE) WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE);
  return frame;
}

// Converts in both directions: from the frame's rectangle to its client's when fClient is set,
// otherwise from a wanted client to the frame around it. The rectangle is changed in place, and
// FALSE means it was left untouched.
BOOL WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient) {
  Window* f = find(hwndFrame);
  if (!f || !prcl) return FALSE;
  if (f->style & WS_MINIMIZED) {
    // Minimised: only the caption below the client.
    const LONG band = minimisedCaption(f);
    // The caption lies along the bottom and there is no border, so only this edge moves.
    prcl->yBottom += fClient ? band : -band;
    return TRUE;
  }
  LONG b = frameBorderWidth(f);
  LONG top = 0, bottom = 0, right = 0;
  if (WinWindowFromID(hwndFrame, FID_TITLEBAR) || WinWindowFromID(hwndFrame, FID_MINMAX))
    top += WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  if (HWND m = WinWindowFromID(hwndFrame, FID_MENU)) {
    Window* mw = find(m);
    // Uses the height the menu has now. Before the first layout that is 0, and the system's menu
    // height stands in.
    top += mw && mw->cy ? mw->cy : WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  }
  if (WinWindowFromID(hwndFrame, FID_HORZSCROLL))
    bottom += WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
  if (WinWindowFromID(hwndFrame, FID_VERTSCROLL))
    right += WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  // With a border of 4, a title of 20 and no other parts, a frame of 0, 0, 200, 100 has the client
  // 4, 4, 196, 76. The other branch adds the same amounts back, so the two undo each other.
  if (fClient) {  // frame rectangle -> client rectangle
    prcl->xLeft += b;
    prcl->yBottom += b + bottom;
    prcl->xRight -= b + right;
    prcl->yTop -= b + top;
  } else {
    prcl->xLeft -= b;
    prcl->yBottom -= b + bottom;
    prcl->xRight += b + right;
    prcl->yTop += b + top;
  }
  return TRUE;
}

BOOL WinSetAccelTable(HAB, HACCEL haccel, HWND hwndFrame) {
  if (hwndFrame == NULLHANDLE) {  // the queue's own table
    accelSetQueueTable(haccel);
    return TRUE;
  }
  Window* f = find(hwndFrame);
  if (!f) return FALSE;
  // Sets the same field as WM_SETACCELTABLE does, but directly, without sending the frame a
  // message.
  f->accel = haccel;
  return TRUE;
}

// The counterpart of WinSetAccelTable: no handle means the queue's table, and an unknown window
// gives 0, the same as a frame that has none.
HACCEL WinQueryAccelTable(HAB, HWND hwndFrame) {
  if (hwndFrame == NULLHANDLE) return accelQueueTable();
  Window* f = find(hwndFrame);
  return f ? f->accel : 0;
}

BOOL WinFlashWindow(HWND hwndFrame, BOOL) { return find(hwndFrame) ? TRUE : FALSE; }
