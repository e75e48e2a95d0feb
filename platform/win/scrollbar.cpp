// The scroll bar control: range, position and thumb size; arrows, page areas and thumb dragging
// with the SB_* notifications to the owner; arrow keys.
#include <algorithm>

#include "platform/win/look.h"
#include "platform/win/wm.h"

namespace wm {
namespace {

// The first delay and the later repeats share this id, so starting it again replaces the running
// timer.
const ULONG kRepeatTimer = 0x7E01;

// pos changes only through SBM_SETSCROLLBAR and SBM_SETPOS. User input merely notifies the owner,
// which has to send the new position back; a drag is kept apart in trackPos.
struct ScrollData : ControlData {
  SHORT pos = 0, first = 0, last = 0;
  USHORT visible = 0, total = 0;
  int pressed = 0;  // 0 none, 1 line up, 2 line down, 3 page up, 4 page down, 5 thumb
  // Distance from the thumb's start to the point where it was grabbed, so the thumb does not jump
  // to the pointer.
  LONG grabOffset = 0;
  SHORT trackPos = 0;
  bool tracking = false;
};

ScrollData* dataOf(Window* w) {
  if (!w->data) w->data = std::make_unique<ScrollData>();
  return static_cast<ScrollData*>(w->data.get());
}

bool vertical(Window* w) { return w->style & SBS_VERT; }
// An empty range makes the bar inert. It also guards the division by range in geometry.
bool usable(ScrollData* d) { return d->last > d->first; }

// Track geometry along the bar's axis; for vertical bars measured from the top.
struct Geometry {
  LONG arrow, trackStart, trackLen, thumbStart, thumbLen;
};

// Example: a horizontal bar of 200 x 20 with range 0..100, visible 10 of 50 and pos 50 has arrow
// 20, trackLen 160, thumbLen 160 * 10 / 50 = 32, room 128 and thumbStart 20 + 128 * 50 / 100 = 84.
Geometry geometry(Window* w, ScrollData* d, SHORT pos) {
  LONG len = vertical(w) ? w->cy : w->cx, thick = vertical(w) ? w->cx : w->cy;
  Geometry g{};
  // The arrows are square until the bar is too short for two of them; then each takes half the
  // length.
  g.arrow = std::min(thick, len / 2);
  g.trackStart = g.arrow;
  g.trackLen = std::max<LONG>(0, len - 2 * g.arrow);
  LONG range = (LONG)d->last - d->first;
  // The thumb length stays 0 here, and paint draws no thumb.
  if (!usable(d) || g.trackLen <= 0) return g;
  // A quarter of the track serves until a thumb size is set. Either way the thumb is at least 8
  // long, or as long as a shorter track.
  LONG thumb = g.trackLen / 4;
  if (d->total > 0 && d->visible > 0) thumb = (LONG)((int64_t)g.trackLen * d->visible / d->total);
  g.thumbLen = std::max<LONG>(std::min<LONG>(8, g.trackLen), std::min(thumb, g.trackLen));
  LONG room = g.trackLen - g.thumbLen;
  LONG p = std::max<LONG>(d->first, std::min<LONG>(d->last, pos)) - d->first;
  g.thumbStart = g.trackStart + (LONG)((int64_t)room * p / range);
  return g;
}

// Position along the axis from the start end (top for vertical bars).
LONG axisPos(Window* w, LONG x, LONG y) { return vertical(w) ? w->cy - 1 - y : x; }

// Turns an axis span back into window coordinates, whose y grows upwards. In a vertical bar 100
// high, start 10 and length 20 give y from 70 to 90.
RECTL axisRect(Window* w, LONG start, LONG len) {
  if (vertical(w)) return RECTL{0, w->cy - start - len, w->cx, w->cy - start};
  return RECTL{start, 0, start + len, w->cy};
}

// Sent synchronously, so the owner may destroy the bar meanwhile. Callers must look the window up
// again before using w or d afterwards.
void notify(Window* w, USHORT cmd, SHORT pos) {
  HWND owner = w->owner ? w->owner : w->parent;
  WinSendMsg(owner, vertical(w) ? WM_VSCROLL : WM_HSCROLL, MPFROMSHORT(w->id), MPFROM2SHORT(pos, cmd));
}

// The track in the scroll-bar colour, raised arrow buttons that sink while pressed, and a
// raised thumb.
void paint(Window* w, ScrollData* d) {
  w->invalid.clear();
  fillDesktop(w, windowRect(w), sysColour(SYSCLR_SCROLLBAR));
  // During a drag the thumb follows trackPos, even if the owner leaves pos unchanged.
  Geometry g = geometry(w, d, d->tracking ? d->trackPos : d->pos);
  bool on = usable(d) && !(w->style & WS_DISABLED);  // its own state, not its frame's
  ULONG glyph = sysColour(on ? SYSCLR_WINDOWTEXT : SYSCLR_BUTTONDARK);
  for (int end = 0; end < 2; ++end) {
    LONG s = end == 0 ? 0 : (vertical(w) ? w->cy : w->cx) - g.arrow;
    RECTL in = look::buttonFace(w->hwnd, axisRect(w, s, g.arrow), d->pressed == end + 1);
    look::Glyph arrow = vertical(w) ? (end == 0 ? look::Glyph::Up : look::Glyph::Down)
                                    : (end == 0 ? look::Glyph::Left : look::Glyph::Right);
    look::glyph(w->hwnd, in, arrow, glyph);
  }
  if (on && g.thumbLen > 0) look::buttonFace(w->hwnd, axisRect(w, g.thumbStart, g.thumbLen), false);
}

void step(Window* w, ScrollData* d) {
  // Indexed by pressed; a thumb drag (5) has its own notifications.
  static const USHORT cmds[] = {0, SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN};
  if (d->pressed >= 1 && d->pressed <= 4) notify(w, cmds[d->pressed], d->pos);
}

}  // namespace

MRESULT scrollBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = find(hwnd);
  if (!w) return 0;
  ScrollData* d = dataOf(w);
  switch (msg) {
    case SBM_SETSCROLLBAR:
      d->first = (SHORT)SHORT1FROMMP(mp2);
      d->last = (SHORT)SHORT2FROMMP(mp2);
      // A reversed range is swapped, since the clamping of pos needs first <= last.
      if (d->last < d->first) std::swap(d->first, d->last);
      d->pos = std::max(d->first, std::min(d->last, (SHORT)SHORT1FROMMP(mp1)));
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case SBM_SETPOS:
      d->pos = std::max(d->first, std::min(d->last, (SHORT)SHORT1FROMMP(mp1)));
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case SBM_QUERYPOS:
      return MRFROMSHORT(d->pos);
    case SBM_QUERYRANGE:
      return MRFROM2SHORT(d->first, d->last);
    case SBM_SETTHUMBSIZE:
      d->visible = SHORT1FROMMP(mp1);
      d->total = SHORT2FROMMP(mp1);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case WM_PAINT:
      paint(w, d);
      return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
      if (!usable(d)) return MRFROMLONG(TRUE);
      LONG a = axisPos(w, (SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1));
      LONG len = vertical(w) ? w->cy : w->cx;
      Geometry g = geometry(w, d, d->pos);
      // The arrows are tested first, then the track on either side of the thumb. With the bar from
      // the geometry example, 10 gives 1, 190 gives 2, 50 gives 3, 130 gives 4, and 100 hits the
      // thumb with grabOffset 16.
      if (a < g.arrow) d->pressed = 1;
      else if (a >= len - g.arrow) d->pressed = 2;
      else if (a < g.thumbStart) d->pressed = 3;
      else if (a >= g.thumbStart + g.thumbLen) d->pressed = 4;
      else d->pressed = 5;
      WinSetCapture(HWND_DESKTOP, hwnd);
      if (d->pressed == 5) {
        d->grabOffset = a - g.thumbStart;
        d->tracking = true;
        d->trackPos = d->pos;
      } else {
        step(w, d);
        // The first repeat waits for SV_FIRSTSCROLLRATE; the WM_TIMER branch restarts the timer
        // with SV_SCROLLRATE.
        if ((w = find(hwnd))) WinStartTimer(0, hwnd, kRepeatTimer, (ULONG)WinQuerySysValue(HWND_DESKTOP, SV_FIRSTSCROLLRATE));
      }
      if (w) WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    }
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) == kRepeatTimer) {
        if (d->pressed >= 1 && d->pressed <= 4) {
          step(w, d);
          if (find(hwnd)) WinStartTimer(0, hwnd, kRepeatTimer, (ULONG)WinQuerySysValue(HWND_DESKTOP, SV_SCROLLRATE));
        } else {
          WinStopTimer(0, hwnd, kRepeatTimer);
        }
        return 0;
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_MOUSEMOVE:
      if (d->pressed == 5 && d->tracking) {
        // Using pos during a drag does no harm: only the track and thumb lengths are needed, and
        // they do not depend on the position.
        Geometry g = geometry(w, d, d->pos);
        LONG a = axisPos(w, (SHORT)SHORT1FROMMP(mp1), (SHORT)SHORT2FROMMP(mp1));
        LONG room = g.trackLen - g.thumbLen;
        // Limited to 0..room, which keeps the computed position within first..last.
        LONG off = std::max<LONG>(0, std::min(room, a - d->grabOffset - g.trackStart));
        // The inverse of the thumbStart formula. In the same example, dragging to 132 gives off =
        // 132 - 16 - 20 = 96 and position 96 * 100 / 128 = 75.
        SHORT np = room > 0 ? (SHORT)(d->first + (int64_t)off * (d->last - d->first) / room) : d->first;
        // The owner hears only of changed positions, not of each pointer movement.
        if (np != d->trackPos) {
          d->trackPos = np;
          WinInvalidateRect(hwnd, nullptr, FALSE);
          notify(w, SB_SLIDERTRACK, np);
        }
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP: {
      int was = d->pressed;
      if (!was) return MRFROMLONG(TRUE);
      // Cleared before the owner is told, so a handler that runs messages finds no button held.
      d->pressed = 0;
      WinStopTimer(0, hwnd, kRepeatTimer);
      if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      if (was == 5) {
        d->tracking = false;
        SHORT p = d->trackPos;
        notify(w, SB_SLIDERPOSITION, p);
        if (!(w = find(hwnd))) return MRFROMLONG(TRUE);
      }
      // pos is read afresh because the owner may have set it while handling SB_SLIDERPOSITION.
      notify(w, SB_ENDSCROLL, d->pos);
      return MRFROMLONG(TRUE);
    }
    case WM_CHAR: {
      USHORT fl = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
      if (!(fl & KC_VIRTUALKEY)) return 0;
      USHORT cmd = 0;
      bool v = vertical(w);
      switch (vk) {
        case VK_UP: cmd = v ? SB_LINEUP : 0; break;
        case VK_DOWN: cmd = v ? SB_LINEDOWN : 0; break;
        case VK_LEFT: cmd = v ? 0 : SB_LINELEFT; break;
        case VK_RIGHT: cmd = v ? 0 : SB_LINERIGHT; break;
        case VK_PAGEUP: cmd = SB_PAGEUP; break;
        case VK_PAGEDOWN: cmd = SB_PAGEDOWN; break;
        default: break;
      }
      // Arrow keys of the other axis leave cmd at 0 and are reported as not handled.
      if (!cmd || !usable(d)) return 0;
      // Key repeats send the command again, and the release ends the scroll as letting go of the
      // mouse button does.
      notify(w, (fl & KC_KEYUP) ? SB_ENDSCROLL : cmd, d->pos);
      return MRFROMLONG(TRUE);
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace wm
