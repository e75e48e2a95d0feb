// Helpers shared by the controls, and the registration of the control classes.
#include "platform/win/ctl_common.h"

#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <map>

#include "platform/win/surface.h"

namespace ctl {

// A missing window yields 0, so style tests on it fail without a separate check.
ULONG styleOf(HWND hwnd) {
  Window* w = wm::find(hwnd);
  return w ? w->style : 0;
}

USHORT idOf(HWND hwnd) {
  Window* w = wm::find(hwnd);
  return w ? w->id : 0;
}

// An owner handle that no longer names a window is passed over in favour of the parent.
HWND ownerOf(HWND hwnd) {
  Window* w = wm::find(hwnd);
  if (!w) return 0;
  if (w->owner && wm::find(w->owner)) return w->owner;
  return w->parent;
}

// Sends synchronously, so the owner's handler has run before this returns. Nothing is sent when
// the owner is the desktop.
MRESULT notify(HWND hwnd, USHORT code, MPARAM mp2) {
  HWND o = ownerOf(hwnd);
  if (!o || wm::isDesktop(o)) return 0;
  return WinSendMsg(o, WM_CONTROL, MPFROM2SHORT(idOf(hwnd), code), mp2);
}

bool keyDown(MPARAM mp1) { return !(SHORT1FROMMP(mp1) & KC_KEYUP); }
USHORT keyFlags(MPARAM mp1) { return SHORT1FROMMP(mp1); }
// WM_CHAR packs two values into mp2: the character in the low word and the virtual key in the high
// word.
USHORT keyVk(MPARAM mp2) { return SHORT2FROMMP(mp2); }
ULONG keyChar(MPARAM mp2) { return SHORT1FROMMP(mp2); }

ULONG typedChar(MPARAM mp1, MPARAM mp2) {
  USHORT fl = keyFlags(mp1);
  if ((fl & KC_KEYUP) || !(fl & KC_CHAR) || (fl & (KC_CTRL | KC_ALT))) return 0;
  ULONG ch = keyChar(mp2);
  return ch < 0x20 || ch == 0x7F ? 0 : ch;
}

void fill(HWND hwnd, const RECTL& rc, ULONG rgb) {
  if (Window* w = wm::find(hwnd)) wm::fillDesktop(w, rc, rgb);
}

ULONG sys(LONG sysclr) {
  return static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, sysclr, 0)) & 0xFFFFFF;
}

void text(HWND hwnd, const RECTL& rc, const std::string& s, ULONG rgb, ULONG flags) {
  if (s.empty()) return;
  HPS hps = gpiWindowPSCreate(hwnd, FALSE);
  if (!hps) return;
  // Switches the presentation space to RGB colours; without it the value given to the drawing call
  // would be taken as a colour index.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL r = rc;
  // DT_ERASERECT is masked out so that the text leaves the background already painted by the
  // control.
  gpiDrawText(hps, static_cast<LONG>(s.size()), s.c_str(), &r, static_cast<LONG>(rgb), 0,
              flags & ~DT_ERASERECT);
  gpiWindowPSDestroy(hps);
}

namespace {

// Measures without drawing: DT_QUERYEXTENT writes the bounding box back into r, which starts large
// enough not to limit an ordinary line.
RECTL extent(HWND hwnd, const std::string& s, bool mnemonic) {
  RECTL r{0, 0, 10000, 1000};
  HPS hps = gpiWindowPSCreate(hwnd, FALSE);
  // With no presentation space, a rough guess of 7 per byte and 14 high is used: "abc" gives 21 by
  // 14.
  if (!hps) return RECTL{0, 0, static_cast<LONG>(s.size()) * 7, 14};
  gpiDrawText(hps, static_cast<LONG>(s.size()), s.c_str(), &r, 0, 0,
              DT_QUERYEXTENT | (mnemonic ? DT_MNEMONIC : 0));
  gpiWindowPSDestroy(hps);
  return r;
}

}  // namespace

LONG textWidth(HWND hwnd, const std::string& s, bool mnemonic) {
  if (s.empty()) return 0;
  RECTL r = extent(hwnd, s, mnemonic);
  return r.xRight - r.xLeft;
}

// The loop ends one byte early, so a lone "~" at the end counts for nothing. In "A~~B~C" the pair
// is skipped and the result is "c".
ULONG mnemonicOf(const std::string& t) {
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i] != '~') continue;
    if (t[i + 1] == '~') {
      ++i;
      continue;
    }
    const ULONG c = utf8Decode(std::string_view(t).substr(i + 1), nullptr);
    return static_cast<ULONG>(std::towlower(static_cast<wint_t>(c)));
  }
  return 0;
}

LONG lineHeight(HWND hwnd) {
  RECTL r = extent(hwnd, "Xg", false);
  LONG h = r.yTop - r.yBottom;
  return h > 0 ? h : 14;
}

// Each paragraph gives at least one line, so an empty string returns one empty line and a final
// "\n" adds another. Within a paragraph, words are added to the line until the next one would not
// fit.
std::vector<std::string> wrapText(HWND hwnd, const std::string& s, LONG width) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t nl = s.find('\n', start);
    std::string para = s.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (width <= 0 || textWidth(hwnd, para) <= width) {
      out.push_back(para);
    } else {
      std::string line;
      size_t i = 0;
      while (i < para.size()) {
        size_t sp = para.find(' ', i);
        std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
        std::string cand = line.empty() ? word : line + " " + word;
        if (!line.empty() && textWidth(hwnd, cand) > width) {
          out.push_back(line);
          line = word;
        } else {
          line = cand;
        }
        // A word wider than the line is cut where it no longer fits.
        while (textWidth(hwnd, line) > width && line.size() > 1) {
          size_t cut = line.size();
          while (cut > 1 && textWidth(hwnd, line.substr(0, cut)) > width) cut = utf8Prev(line, cut);
          // Stepping back over a wide multi-byte first character can bring cut to 0. Leaving the
          // loop keeps that text whole and too wide; going on would add empty lines forever.
          if (cut == 0) break;
          out.push_back(line.substr(0, cut));
          line = line.substr(cut);
        }
        if (sp == std::string::npos) break;
        i = sp + 1;
      }
      out.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

bool EditCursor::erase(std::string& t, bool backwards) {
  // Without a selection, the range is widened by one whole character on the side asked for; at the
  // end of the text in that direction it stays empty and nothing is erased.
  size_t a = selMin(), b = selMax();
  if (a == b) {
    if (backwards)
      a = utf8Prev(t, a);
    else
      b = utf8Next(t, b);
  }
  if (a >= b) return false;
  t.erase(a, b - a);
  cursor = anchor = a;
  return true;
}

size_t EditCursor::replace(std::string& t, std::string add, size_t limit) {
  size_t a = selMin(), b = selMax();
  // The selection goes first so that its bytes count as room: with a limit of 10, a full text and
  // 4 bytes selected, 4 bytes may be inserted. It is gone even if `add` is empty.
  t.erase(a, b - a);
  // The comparison avoids unsigned wraparound when the text is already longer than the limit.
  size_t room = limit > t.size() ? limit - t.size() : 0;
  utf8Truncate(add, room);
  t.insert(a, add);
  cursor = anchor = a + add.size();
  return add.size();
}

LONG CharWidths::of(HWND hwnd, const std::string& t, size_t i) {
  size_t n = utf8Next(t, i);
  ULONG key = 0;
  // The key is the character's UTF-8 bytes packed together, at most four: C3 A9 becomes 0xC3A9. It
  // holds neither window nor font, so one cache serves one font at a time.
  for (size_t k = i; k < n; ++k) key = (key << 8) | static_cast<unsigned char>(t[k]);
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  // A tab is measured as a single space.
  LONG w = t[i] == '\t' ? textWidth(hwnd, " ") : textWidth(hwnd, t.substr(i, n - i));
  cache_[key] = w;
  return w;
}

ULONG background(HWND hwnd, LONG sysclr) {
  ULONG rgb = 0;
  // QPF_NOINHERIT keeps a parent's colour from being used, and a result of any other size counts
  // as not set.
  if (WinQueryPresParam(hwnd, PP_BACKGROUNDCOLOR, 0, nullptr, sizeof rgb, &rgb, QPF_NOINHERIT) ==
      sizeof rgb)
    return rgb & 0xFFFFFF;
  return sys(sysclr);
}

namespace {

// Pixels run row by row from the top, cx to a row, with alpha in the high byte and colours not
// multiplied by it.
struct Icon {
  std::vector<uint32_t> px;
  LONG cx = 0, cy = 0;
};

std::map<ULONG, Icon>& icons() {
  static std::map<ULONG, Icon> m;
  return m;
}

}  // namespace

// The whole rest must be a number: "#12" gives 12, "#12a" gives 0.
ULONG iconIdOf(const std::string& t) {
  if (t.size() < 2 || t[0] != '#') return 0;
  char* end = nullptr;
  unsigned long v = std::strtoul(t.c_str() + 1, &end, 10);
  return end && !*end ? static_cast<ULONG>(v) : 0;
}

// False means that the icon is not registered. When it exists but cannot be seen, the answer is
// still true.
bool drawIcon(HWND hwnd, ULONG id, const RECTL& rc, bool dimmed) {
  auto it = icons().find(id);
  if (it == icons().end()) return false;
  const Icon& ic = it->second;
  const DesktopSurface& surf = winDesktopSurface();
  POINTL o;
  std::vector<RECTL> vis;
  if (!surf.pixels || !winQueryDesktopOrigin(hwnd, &o, nullptr) || !winQueryVisibleRects(hwnd, vis))
    return true;
  // Desktop position of the icon's top-left pixel.
  LONG left = o.x + rc.xLeft + (rc.xRight - rc.xLeft - ic.cx) / 2;
  // Centres upwards from the bottom: a 32 high icon in a 40 high rectangle at 0 gets top 36 and
  // covers rows 4 to 35.
  LONG top = o.y + rc.yBottom + (rc.yTop - rc.yBottom + ic.cy) / 2;  // exclusive
  RECTL box{left, top - ic.cy, left + ic.cx, top};
  RECTL dirty{0, 0, 0, 0};
  for (const RECTL& v : vis) {
    RECTL r = wm::rectIntersect(wm::rectIntersect(v, box), RECTL{0, 0, surf.width, surf.height});
    if (wm::rectEmpty(r)) continue;
    for (LONG y = r.yBottom; y < r.yTop; ++y) {
      // Window rows count from the bottom while both pixel arrays start at the top, so y is
      // flipped for each: y = top - 1 reads the icon's row 0.
      const uint32_t* src =
          ic.px.data() + static_cast<size_t>(top - 1 - y) * static_cast<size_t>(ic.cx);
      uint32_t* dst = surf.pixels + static_cast<ptrdiff_t>(surf.height - 1 - y) * surf.stride;
      for (LONG x = r.xLeft; x < r.xRight; ++x) {
        uint32_t s = src[x - left], a = s >> 24;
        if (!a) continue;
        // A dimmed icon keeps a third of its opacity, so 255 becomes 85.
        if (dimmed) a /= 3;
        uint32_t d = dst[x], out = 0;
        for (int sh = 0; sh < 24; sh += 8) {
          uint32_t cs = (s >> sh) & 0xFF, cd = (d >> sh) & 0xFF;
          // Blends each channel by alpha, with 127 added for rounding: 255 over 0 at alpha 85
          // gives 85.
          out |= ((cs * a + cd * (255 - a) + 127) / 255) << sh;
        }
        dst[x] = out;
      }
    }
    // Collects the drawn pieces into one enclosing rectangle, so the surface is marked once after
    // the loop.
    dirty = wm::rectEmpty(dirty)
                ? r
                : RECTL{std::min(dirty.xLeft, r.xLeft), std::min(dirty.yBottom, r.yBottom),
                        std::max(dirty.xRight, r.xRight), std::max(dirty.yTop, r.yTop)};
  }
  if (!wm::rectEmpty(dirty)) winSurfaceDirty(dirty);
  return true;
}

void invalidate(HWND hwnd) {
  if (WinIsWindowShowing(hwnd)) WinInvalidateRect(hwnd, nullptr, FALSE);
}

void beginPaint(HWND hwnd) {
  if (Window* w = wm::find(hwnd)) w->invalid.clear();
}

}  // namespace ctl

// Copies the pixels, so the caller keeps its array; registering the same number again replaces the
// picture.
BOOL WinRegisterIconImage(ULONG idIcon, const uint32_t* argb, LONG cx, LONG cy) {
  if (!argb || cx <= 0 || cy <= 0 || cx > 1024 || cy > 1024) return FALSE;
  ctl::Icon& ic = ctl::icons()[idIcon];
  ic.px.assign(argb, argb + static_cast<size_t>(cx) * static_cast<size_t>(cy));
  ic.cx = cx;
  ic.cy = cy;
  return TRUE;
}

// CS_CLIPCHILDREN keeps a control's own painting off its child windows, such as the combo's entry
// field.
void ctlRegisterClasses() {
  const ULONG cs = CS_CLIPSIBLINGS;
  WinRegisterClass(0, WC_BUTTON, ctlButtonProc, cs, 0);
  WinRegisterClass(0, WC_STATIC, ctlStaticProc, cs, 0);
  WinRegisterClass(0, WC_ENTRYFIELD, ctlEntryProc, cs, 0);
  WinRegisterClass(0, WC_MLE, ctlMleProc, cs | CS_CLIPCHILDREN, 0);
  WinRegisterClass(0, WC_LISTBOX, ctlListProc, cs | CS_CLIPCHILDREN, 0);
  WinRegisterClass(0, WC_COMBOBOX, ctlComboProc, cs | CS_CLIPCHILDREN, 0);
  WinRegisterClass(0, WC_SPINBUTTON, ctlSpinProc, cs | CS_CLIPCHILDREN, 0);
  WinRegisterClass(0, WC_MENU, ctlMenuProc, CS_SAVEBITS | cs, 0);
}
