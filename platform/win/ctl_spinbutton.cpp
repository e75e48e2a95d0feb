// The spin button: an entry field with up and down arrows, numeric (limits, wrapping at the
// ends) or over an array of texts. Values typed outside the limits stay in the field until
// the program sets another; SPBM_QUERYVALUE reports whether the field holds a valid value.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win/ctl_common.h"
#include "platform/win/look.h"

using namespace ctl;

namespace {

// Width in window units of the arrow column at the right edge. Layout, painting and the mouse hit
// test all subtract it from the window width, so they must keep using the same value.
const LONG kArrows = 16;
const USHORT kEditId = 0x0E10;
const ULONG kRepeatTimer = 0x7E01;

// Per-window state. Writing the field, moving the focus or notifying can run program code that
// destroys the window, so code that still needs this record afterwards fetches it again through
// state<SpinState>() and checks for null.
struct SpinState : wm::ControlData {
  HWND edit = 0;
  bool numeric = true;
  // In text mode value is an index into array, and min and max play no part.
  LONG min = 0, max = 0, value = 0;
  std::vector<std::string> array;
  int held = 0;  // +1 up arrow, -1 down arrow, 0 none
  int repeats = 0;
  // True while showValue() writes the field; WM_SETWINDOWPARAMS arriving meanwhile must not write
  // the window text back over it.
  bool setting = false;
};

std::string valueText(SpinState* s) {
  // Only the lower bound is clamped here, so whoever sets value in text mode must keep it below
  // array.size().
  if (!s->numeric) return s->array.empty() ? std::string() : s->array[(size_t)std::max<LONG>(0, s->value)];
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", (int)s->value);
  return buf;
}

void showValue(HWND hwnd, SpinState* s) {
  s->setting = true;
  WinSetWindowText(s->edit, valueText(s).c_str());
  // The write can end in the window's destruction, which is why the state is looked up again. A
  // caller's own pointer may be stale after this call too.
  if ((s = state<SpinState>(hwnd))) s->setting = false;
}

// The field's text as a value: a number within the limits, or an entry of the array.
bool parse(SpinState* s, LONG* out) {
  Window* e = wm::find(s->edit);
  if (!e) return false;
  const std::string& t = e->text;
  if (s->numeric) {
    const char* p = t.c_str();
    while (*p == ' ') ++p;
    if (!*p) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would reject a good
    // number.
    errno = 0;
    long v = std::strtol(p, &end, 10);
    while (end && *end == ' ') ++end;
    // The whole field must be a number: " 42 " gives 42, "12x" stops at the x and fails. Limits
    // are compared as long, before the value is narrowed to LONG.
    if (errno || !end || *end || v < s->min || v > s->max) return false;
    *out = (LONG)v;
    return true;
  }
  // The match is exact, and with duplicate texts the lowest index wins.
  for (size_t i = 0; i < s->array.size(); ++i)
    if (s->array[i] == t) {
      *out = (LONG)i;
      return true;
    }
  return false;
}

void spin(HWND hwnd, SpinState* s, int dir, LONG count) {
  LONG cur = s->value;
  // Stepping starts from what the user typed if that is valid. Otherwise parse() leaves cur alone
  // and the last stored value counts.
  parse(s, &cur);
  if (s->numeric) {
    LONG range = s->max - s->min + 1;
    // With limits 1 to 10, three steps up from 9 give 12, which becomes 1 + (12 - 10 - 1) % 10 =
    // 2, the same as walking 10, 1, 2.
    LONG v = cur + dir * count;
    // Past an end the value comes round to the other.
    if (v > s->max) v = s->min + (range > 0 ? (v - s->max - 1) % range : 0);
    // Downwards likewise: three steps from 2 give -1, which becomes 10 - (1 + 1 - 1) % 10 = 9.
    if (v < s->min) v = s->max - (range > 0 ? (s->min - v - 1) % range : 0);
    s->value = v;
  } else if (!s->array.empty()) {
    LONG n = (LONG)s->array.size();
    // The remainder of a negative number is negative in C++, hence the added n: one step down from
    // index 0 of 3 gives -1, then 2, the last entry.
    s->value = (((cur + dir * count) % n) + n) % n;
  }
  showValue(hwnd, s);
  // Sent after the field is written, so a handler that queries the value gets the new one.
  if ((s = state<SpinState>(hwnd))) notify(hwnd, dir > 0 ? SPBN_UPARROW : SPBN_DOWNARROW);
}

void paint(HWND hwnd) {
  beginPaint(hwnd);
  Window* w = wm::find(hwnd);
  SpinState* s = state<SpinState>(hwnd);
  if (!w || !s) return;
  // The origin is at the bottom left, so the up arrow has the half with the larger y values.
  RECTL up{w->cx - kArrows, w->cy / 2, w->cx, w->cy}, down{w->cx - kArrows, 0, w->cx, w->cy / 2};
  ULONG c = WinIsWindowEnabled(hwnd) ? sys(SYSCLR_WINDOWTEXT) : sys(SYSCLR_MENUDISABLEDTEXT);
  for (int k = 0; k < 2; ++k) {
    RECTL b = k == 0 ? up : down;
    bool pressed = s->held == (k == 0 ? 1 : -1);
    look::glyph(hwnd, look::buttonFace(hwnd, b, pressed), k == 0 ? look::Glyph::Up : look::Glyph::Down,
                c);
  }
}

void endSpin(HWND hwnd, SpinState* s) {
  // Both the button release and the timer can end a spin; this test lets a press send SPBN_ENDSPIN
  // only once.
  if (!s->held) return;
  s->held = 0;
  WinStopTimer(0, hwnd, kRepeatTimer);
  // Capture is released only if this window still holds it, so another window's capture is left
  // alone.
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
  invalidate(hwnd);
  notify(hwnd, SPBN_ENDSPIN);
}

}  // namespace

MRESULT ctlSpinProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  SpinState* s = state<SpinState>(hwnd);
  switch (msg) {
    case WM_CREATE: {
      s = makeState<SpinState>(hwnd);
      Window* w = wm::find(hwnd);
      ULONG st = w->style;
      ULONG es = WS_VISIBLE | ES_MARGIN | ((st & SPBS_READONLY) ? ES_READONLY : 0);
      // SPBS_JUSTCENTER serves as the mask here because it contains the SPBS_JUSTRIGHT bit, so the
      // two must be told apart by comparing, not by testing single bits.
      ULONG just = st & SPBS_JUSTCENTER;
      if (just == SPBS_JUSTRIGHT) es |= ES_RIGHT;
      else if (just == SPBS_JUSTCENTER) es |= ES_CENTER;
      // The spin button owns the field, so the field's notifications come to WM_CONTROL below. The
      // text "0" matches the initial value.
      HWND edit = WinCreateWindow(hwnd, WC_ENTRYFIELD, "0", es, 0, 0, std::max<LONG>(0, w->cx - kArrows), w->cy, hwnd,
                                  HWND_TOP, kEditId, nullptr, nullptr);
      if (st & SPBS_NUMERICONLY) WinSendMsg(edit, WMP_NUMERIC, MPFROMSHORT(TRUE), 0);
      if ((s = state<SpinState>(hwnd))) s->edit = edit;
      return 0;
    }
    case WM_SIZE:
      // A size message may come before the field has been created.
      if (s && s->edit) {
        Window* w = wm::find(hwnd);
        WinSetWindowPos(s->edit, 0, 0, 0, std::max<LONG>(0, w->cx - kArrows), w->cy, SWP_MOVE | SWP_SIZE);
      }
      return 0;
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_SETFOCUS:
      if (s && SHORT1FROMMP(mp2) && s->edit) WinSetFocus(HWND_DESKTOP, s->edit);
      return 0;
    case WM_ENABLE:
      if (s && s->edit) WinEnableWindow(s->edit, SHORT1FROMMP(mp1));
      invalidate(hwnd);
      return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
      if (!s) return MRFROMLONG(TRUE);
      Window* w = wm::find(hwnd);
      // The casts keep coordinates signed, so a point left of or below the window stays negative.
      SHORT x = (SHORT)SHORT1FROMMP(mp1), y = (SHORT)SHORT2FROMMP(mp1);
      if (x < w->cx - kArrows) return MRFROMLONG(TRUE);
      if (s->edit) WinSetFocus(HWND_DESKTOP, s->edit);
      if (!(s = state<SpinState>(hwnd))) return MRFROMLONG(TRUE);
      s->held = y >= w->cy / 2 ? 1 : -1;
      s->repeats = 0;
      WinSetCapture(HWND_DESKTOP, hwnd);
      invalidate(hwnd);
      spin(hwnd, s, s->held, 1);
      // The first repeat waits 300 ms; WM_TIMER then starts the same timer again with 60 ms.
      WinStartTimer(0, hwnd, kRepeatTimer, 300);
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1UP:
      if (s) endSpin(hwnd, s);
      return MRFROMLONG(TRUE);
    case WM_TIMER:
      if (LONGFROMMP(mp1) == kRepeatTimer && s) {
        // The button is also polled, so the spin stops even if WM_BUTTON1UP never reaches this
        // window.
        if (!s->held || !(WinGetKeyState(HWND_DESKTOP, VK_BUTTON1) & 0x8000)) {
          endSpin(hwnd, s);
          return 0;
        }
        ++s->repeats;
        // With SPBS_FASTSPIN, repeats 1 to 10 move by 1, 11 to 30 by 2 and later ones by 10. After
        // 30 repeats that makes 10 + 40 = 50 steps, plus the one from the press.
        LONG step = ((styleOf(hwnd) & SPBS_FASTSPIN) && s->repeats > 10) ? (s->repeats > 30 ? 10 : 2) : 1;
        WinStartTimer(0, hwnd, kRepeatTimer, 60);
        spin(hwnd, s, s->held, step);
        return 0;
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CHAR: {
      USHORT fl = keyFlags(mp1), vk = keyVk(mp2);
      if (s && (fl & KC_VIRTUALKEY) && (vk == VK_UP || vk == VK_DOWN) && !(fl & (KC_CTRL | KC_ALT))) {
        if (fl & KC_KEYUP) {
          // Keys never set held, so endSpin() would return without notifying; the message is sent
          // directly.
          notify(hwnd, SPBN_ENDSPIN);
        } else {
          spin(hwnd, s, vk == VK_UP ? 1 : -1, 1);
        }
        return MRFROMLONG(TRUE);
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_CONTROL:
      if (s && SHORT1FROMMP(mp1) == kEditId) {
        USHORT code = SHORT2FROMMP(mp1);
        if (code == EN_CHANGE) {
          Window* w = wm::find(hwnd);
          Window* e = wm::find(s->edit);
          // The window's own text mirrors the field. Assigning it directly avoids a
          // WM_SETWINDOWPARAMS that would write the field again.
          if (w && e) w->text = e->text;
          notify(hwnd, SPBN_CHANGE);
        } else if (code == EN_SETFOCUS) {
          notify(hwnd, SPBN_SETFOCUS);
        } else if (code == EN_KILLFOCUS) {
          notify(hwnd, SPBN_KILLFOCUS);
        }
      }
      return 0;
    case WM_SETWINDOWPARAMS:
      if (s && s->edit && !s->setting) {
        Window* w = wm::find(hwnd);
        WinSetWindowText(s->edit, w->text.c_str());
      }
      return MRFROMLONG(TRUE);
    case SPBM_SETLIMITS:
    case SPBM_OVERRIDESETLIMITS:
      if (!s) return 0;
      s->numeric = true;
      s->array.clear();
      // mp1 carries the upper limit and mp2 the lower; a reversed pair is swapped.
      s->max = (LONG)LONGFROMMP(mp1);
      s->min = (LONG)LONGFROMMP(mp2);
      if (s->min > s->max) std::swap(s->min, s->max);
      // SPBM_SETLIMITS pulls the value inside, so 50 under limits 1 to 10 becomes 10.
      // SPBM_OVERRIDESETLIMITS leaves value and field as they are, even outside the new limits.
      if (msg == SPBM_SETLIMITS) {
        s->value = std::max(s->min, std::min(s->max, s->value));
        showValue(hwnd, s);
      }
      return MRFROMLONG(TRUE);
    case SPBM_QUERYLIMITS:
      if (!s) return 0;
      if (PLONG p = static_cast<PLONG>(PVOIDFROMMP(mp1))) *p = s->max;
      if (PLONG p = static_cast<PLONG>(PVOIDFROMMP(mp2))) *p = s->min;
      return MRFROMLONG(TRUE);
    case SPBM_SETCURRENTVALUE: {
      if (!s) return 0;
      LONG v = (LONG)LONGFROMMP(mp1);
      BOOL ok = TRUE;
      if (s->numeric) {
        // An outside value is clamped and shown, yet reported as FALSE: 15 under limits 1 to 10
        // stores 10.
        if (v < s->min || v > s->max) ok = FALSE;
        v = std::max(s->min, std::min(s->max, v));
      } else {
        if (v < 0 || v >= (LONG)s->array.size()) ok = FALSE;
        // For an empty array the upper bound is -1, and the outer max brings the index back to 0.
        v = std::max<LONG>(0, std::min<LONG>((LONG)s->array.size() - 1, v));
      }
      s->value = v;
      showValue(hwnd, s);
      return MRFROMLONG(ok);
    }
    case SPBM_QUERYVALUE: {
      if (!s) return 0;
      USHORT cb = SHORT1FROMMP(mp2), how = SHORT2FROMMP(mp2);
      LONG v = s->value;
      bool valid = parse(s, &v);
      if (valid && how != SPBQ_DONOTUPDATE) s->value = v;
      // SPBQ_ALWAYSUPDATE replaces invalid text with the stored value, but the result is still
      // FALSE because valid was determined before.
      if (!valid && how == SPBQ_ALWAYSUPDATE) showValue(hwnd, s);
      if ((s = state<SpinState>(hwnd)) && mp1) {
        // A zero length means mp1 points to a LONG; otherwise it is a text buffer of cb bytes.
        if (cb == 0) {
          *static_cast<PLONG>(PVOIDFROMMP(mp1)) = valid ? v : s->value;
        } else {
          Window* e = wm::find(s->edit);
          std::string t = e ? e->text : std::string();
          utf8CopyTruncated(static_cast<char*>(PVOIDFROMMP(mp1)), cb, t);
        }
      }
      return MRFROMLONG(valid);
    }
    case SPBM_SETARRAY: {
      if (!s) return 0;
      PSZ* arr = static_cast<PSZ*>(PVOIDFROMMP(mp1));
      ULONG n = LONGFROMMP(mp2);
      s->numeric = false;
      s->array.clear();
      // The texts are copied, so the caller's array need not outlive the call. A null entry
      // becomes an empty text.
      for (ULONG i = 0; arr && i < n; ++i) s->array.push_back(arr[i] ? arr[i] : "");
      s->value = 0;
      showValue(hwnd, s);
      return MRFROMLONG(TRUE);
    }
    case SPBM_SETTEXTLIMIT:
      return s ? WinSendMsg(s->edit, EM_SETTEXTLIMIT, mp1, 0) : 0;
    case SPBM_SPINUP:
    case SPBM_SPINDOWN:
      // A count below 1 still moves one step.
      if (s) spin(hwnd, s, msg == SPBM_SPINUP ? 1 : -1, std::max<LONG>(1, (LONG)LONGFROMMP(mp1)));
      return MRFROMLONG(TRUE);
    case SPBM_SETMASTER:
      return MRFROMLONG(TRUE);
    case WM_QUERYDLGCODE:
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
