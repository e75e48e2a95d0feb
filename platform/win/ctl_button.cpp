// Buttons: push buttons (default, no-pointer-focus, icon), check boxes and radio buttons,
// automatic and manual.
#include <cmath>
#include <algorithm>
#include <vector>

#include "platform/win/ctl_common.h"
#include "platform/win/dlg_state.h"
#include "platform/win/look.h"

using namespace ctl;

namespace {

// A button looks pushed while hilite is set, or while tracking and pressed are both set.
struct ButtonState : wm::ControlData {
  // 0 is unchecked, 1 checked, 2 the third state. BM_SETCHECK stores any 16-bit value unchanged.
  USHORT check = 0;
  bool hilite = false;  // BM_SETHILITE: a lasting pushed look
  // Set from the press to the release, wherever the pointer goes in between.
  bool tracking = false;
  bool pressed = false;  // the pointer is down over the button
};

// The primary style is a number under a mask, not a set of flags, so kinds are compared with ==.
ULONG kindOf(HWND h) { return styleOf(h) & BS_PRIMARYSTYLES; }
bool isRadio(ULONG k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }

// A filled disc inside the square `box`, shrunk by `inset` pixels, one row at a time.
void disc(HWND hwnd, const RECTL& box, LONG inset, ULONG colour) {
  const LONG size = box.xRight - box.xLeft - 2 * inset;
  const double r = size / 2.0;
  for (LONG row = 0; row < size; ++row) {
    // The half pixel measures from the middle of the row. For a size of 5 the first row lies 2
    // from the centre: sqrt(6.25 - 4) = 1.5 rounds to 2, a run of 4 pixels.
    const double dy = row + 0.5 - r;
    const LONG half = (LONG)std::lround(std::sqrt(std::max(0.0, r * r - dy * dy)));
    const LONG y = box.yBottom + inset + row, cx = box.xLeft + inset + (LONG)r;
    if (half > 0) fill(hwnd, RECTL{cx - half, y, cx + half, y + 1}, colour);
  }
}
bool isCheck(ULONG k) { return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE; }

// The radio buttons of the group that holds `h`, in dialog order.
std::vector<HWND> radioGroup(HWND h) {
  std::vector<HWND> items = dlg::items(WinQueryWindow(h, QW_PARENT)), out;
  auto it = std::find(items.begin(), items.end(), h);
  // A button that is not among its parent's dialog items forms a group of its own.
  if (it == items.end()) return {h};
  // The group runs back to the nearest item with WS_GROUP, or the first item, and forward to just
  // before the next one. With WS_GROUP on items 0 and 3, the button at 2 gets items 0 to 2.
  size_t i = (size_t)(it - items.begin()), f = i, l = i;
  while (f > 0 && !(styleOf(items[f]) & WS_GROUP)) --f;
  while (l + 1 < items.size() && !(styleOf(items[l + 1]) & WS_GROUP)) ++l;
  // Other controls may stand inside the group; they are passed over but do not end it.
  for (size_t k = f; k <= l; ++k)
    if (wm::find(items[k]) && wm::find(items[k])->className == wm::className(WC_BUTTON) && isRadio(kindOf(items[k])))
      out.push_back(items[k]);
  return out;
}

// Changes the mark of the automatic kinds, then tells the owner. Manual check boxes and radio
// buttons keep their mark here, and whoever handles BN_CLICKED has to set it.
void click(HWND hwnd) {
  ULONG k = kindOf(hwnd), style = styleOf(hwnd);
  ButtonState* s = state<ButtonState>(hwnd);
  if (!s) return;
  if (k == BS_AUTOCHECKBOX) {
    s->check = s->check ? 0 : 1;
    invalidate(hwnd);
  } else if (k == BS_AUTO3STATE) {
    // Goes round 0, 1, 2 and back to 0.
    s->check = (USHORT)((s->check + 1) % 3);
    invalidate(hwnd);
  } else if (k == BS_AUTORADIOBUTTON) {
    for (HWND r : radioGroup(hwnd))
      if (r != hwnd && kindOf(r) == BS_AUTORADIOBUTTON) WinSendMsg(r, BM_SETCHECK, MPFROMSHORT(0), 0);
    // The messages to the other buttons run window procedures, so the state is looked up again in
    // case this button has gone.
    if ((s = state<ButtonState>(hwnd))) s->check = 1;
    invalidate(hwnd);
  }
  HWND owner = ownerOf(hwnd);
  USHORT id = idOf(hwnd);
  // Push buttons post their command, so it is handled after this call has returned. BS_SYSCOMMAND
  // takes precedence over BS_HELP when both are set.
  if (k == BS_PUSHBUTTON || k == BS_USERBUTTON) {
    if (!owner || wm::isDesktop(owner)) return;
    if (style & BS_SYSCOMMAND)
      WinPostMsg(owner, WM_SYSCOMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
    else if (style & BS_HELP)
      WinPostMsg(owner, WM_HELP, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
    else
      WinPostMsg(owner, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
  } else {
    notify(hwnd, BN_CLICKED);
  }
}

bool inside(HWND hwnd, MPARAM mp1) {
  Window* w = wm::find(hwnd);
  // With the mouse captured, points left of or below the button arrive as negative 16-bit values:
  // 0xFFFF must read as -1, not 65535.
  SHORT x = (SHORT)SHORT1FROMMP(mp1), y = (SHORT)SHORT2FROMMP(mp1);
  return w && x >= 0 && y >= 0 && x < w->cx && y < w->cy;
}

bool isPush(HWND h) {
  Window* w = wm::find(h);
  ULONG k = kindOf(h);
  // The class is checked too, because callers pass the focus window and siblings of any class,
  // whose style bits mean something else.
  return w && w->className == wm::className(WC_BUTTON) && (k == BS_PUSHBUTTON || k == BS_USERBUTTON);
}

// The push button that shows the default emphasis among its siblings: the focused one while
// the focus is on a push button there, else the one marked as default.
bool showsDefault(HWND h) {
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  // Focus on another kind of control, or under another parent, leaves the emphasis with the marked
  // default.
  if (focus && isPush(focus) && WinQueryWindow(focus, QW_PARENT) == WinQueryWindow(h, QW_PARENT))
    return focus == h;
  return (styleOf(h) & BS_DEFAULT) != 0;
}

void paintPush(HWND hwnd, Window* w, ButtonState* s) {
  RECTL r{0, 0, w->cx, w->cy};
  bool enabled = WinIsWindowEnabled(hwnd) != 0;
  bool down = (s->tracking && s->pressed) || s->hilite;
  if (showsDefault(hwnd)) {
    look::frameRect(hwnd, r, sys(SYSCLR_BUTTONDEFAULT));
    // The default frame takes one pixel on each side, so the face is drawn that much smaller and
    // the button keeps its size.
    r = RECTL{r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1};
  }
  RECTL t = r;
  if (w->style & BS_NOBORDER)
    fill(hwnd, r, sys(SYSCLR_BUTTONMIDDLE));
  else
    t = look::buttonFace(hwnd, r, down);
  // For icon styles the window text names the icon; when that yields 0, the text itself is drawn.
  ULONG icon = (w->style & (BS_ICON | BS_MINIICON)) ? iconIdOf(w->text) : 0;
  ULONG fore = enabled ? sys(SYSCLR_WINDOWTEXT) : sys(SYSCLR_MENUDISABLEDTEXT);
  if (icon)
    drawIcon(hwnd, icon, t, !enabled);
  else
    look::fittedText(hwnd, t, w->text, fore, DT_CENTER | DT_VCENTER | DT_MNEMONIC);
  if (WinQueryFocus(HWND_DESKTOP) == hwnd)
    look::focusRect(hwnd, RECTL{t.xLeft + 2, t.yBottom + 2, t.xRight - 2, t.yTop - 2});
}

// Check boxes and radio buttons: a sunken box or a round mark before the text; pressed, its
// inside takes the face colour.
void paintCheck(HWND hwnd, Window* w, ButtonState* s) {
  RECTL r{0, 0, w->cx, w->cy};
  bool enabled = WinIsWindowEnabled(hwnd) != 0;
  ULONG fore = enabled ? sys(SYSCLR_WINDOWTEXT) : sys(SYSCLR_MENUDISABLEDTEXT);
  ULONG k = kindOf(hwnd);
  ULONG bg = background(hwnd, SYSCLR_DIALOGBACKGROUND);
  // The same rule as for push buttons, so a press dragged off the mark shows as released.
  bool pushed = s->hilite || (s->tracking && s->pressed);
  ULONG inside = enabled && !pushed ? sys(SYSCLR_ENTRYFIELD) : sys(SYSCLR_BUTTONMIDDLE);
  fill(hwnd, r, bg);
  // The mark is centred in the height: in a window 20 high it runs from 3 to 16.
  const LONG box = 13, by = (w->cy - box) / 2;
  RECTL b{1, by, 1 + box, by + box};
  if (isRadio(k)) {
    // Round, so that a choice among several never looks like a check box.
    disc(hwnd, b, 0, sys(SYSCLR_BUTTONDARK));
    disc(hwnd, b, 1, sys(SYSCLR_SHADOW));
    // Each disc is one pixel smaller all round than the last, which leaves two rings as the edge.
    disc(hwnd, b, 2, inside);
    if (s->check) disc(hwnd, b, 4, fore);
  } else {
    fill(hwnd, b, inside);
    look::sunkenEdge(hwnd, b);
    RECTL in{b.xLeft + 2, b.yBottom + 2, b.xRight - 2, b.yTop - 2};
    // A check mark shows for 1 and a filled square for 2; with any other value the box stays
    // empty.
    if (isCheck(k) && s->check == 1) look::glyph(hwnd, in, look::Glyph::Check, fore);
    if (isCheck(k) && s->check == 2)
      fill(hwnd, RECTL{in.xLeft + 1, in.yBottom + 1, in.xRight - 1, in.yTop - 1},
           sys(SYSCLR_BUTTONDARK));
  }
  // The text starts at 19: 1 for the margin, 13 for the box and 5 for the gap.
  RECTL t{b.xRight + 5, 0, w->cx, w->cy};
  text(hwnd, t, w->text, fore, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
  if (WinQueryFocus(HWND_DESKTOP) == hwnd) {
    LONG tw = textWidth(hwnd, w->text, true), th = lineHeight(hwnd), ty = (w->cy - th) / 2;
    // The focus rectangle hugs the text and is cut to the window when the text is wider or taller.
    look::focusRect(hwnd, RECTL{t.xLeft - 2, std::max<LONG>(0, ty - 1),
                                std::min(w->cx, t.xLeft + tw + 2), std::min(w->cy, ty + th + 1)});
  }
}

void paint(HWND hwnd) {
  beginPaint(hwnd);
  Window* w = wm::find(hwnd);
  ButtonState* s = state<ButtonState>(hwnd);
  if (!w || !s) return;
  ULONG k = kindOf(hwnd);
  if (k == BS_PUSHBUTTON || k == BS_USERBUTTON)
    paintPush(hwnd, w, s);
  else
    paintCheck(hwnd, w, s);
}

MRESULT onCreate(HWND hwnd) {
  makeState<ButtonState>(hwnd);
  return 0;
}

MRESULT onPaint(HWND hwnd) {
  paint(hwnd);
  return 0;
}

// The press: the button takes the focus and the mouse and looks pushed while the pointer is on it.
MRESULT onButtonDown(HWND hwnd) {
  if (!state<ButtonState>(hwnd)) return 0;
  // Focus goes first because the change sends messages, and their handlers may destroy the button;
  // the state is looked up afresh before it is written.
  if (!(styleOf(hwnd) & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, hwnd);
  if (ButtonState* s = state<ButtonState>(hwnd)) {
    WinSetCapture(HWND_DESKTOP, hwnd);
    s->tracking = true;
    s->pressed = true;
    invalidate(hwnd);
  }
  return MRFROMLONG(TRUE);
}

MRESULT onMouseMove(HWND hwnd, ButtonState* s, MPARAM mp1, MPARAM mp2) {
  if (s && s->tracking) {
    bool in = inside(hwnd, mp1);
    // Repaints just when the pointer crosses the button's edge, not on each move.
    if (in != s->pressed) {
      s->pressed = in;
      invalidate(hwnd);
    }
  }
  return WinDefWindowProc(hwnd, WM_MOUSEMOVE, mp1, mp2);
}

// The release clicks the button when it is over it.
MRESULT onButtonUp(HWND hwnd, ButtonState* s, MPARAM mp1) {
  if (s && s->tracking) {
    bool in = inside(hwnd, mp1);
    // Tracking and capture end before the click, because the click can run the owner's code, which
    // may open a dialog or destroy this button. Nothing touches the state after it.
    s->tracking = false;
    s->pressed = false;
    // Another window may have taken the capture meanwhile, and it keeps it.
    if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
    invalidate(hwnd);
    if (in) click(hwnd);
  }
  return MRFROMLONG(TRUE);
}

// The space bar clicks; other keys go to the owner.
MRESULT onChar(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  USHORT fl = keyFlags(mp1);
  if ((fl & KC_VIRTUALKEY) && keyVk(mp2) == VK_SPACE && !(fl & (KC_CTRL | KC_ALT)) &&
      !(styleOf(hwnd) & BS_NOCURSORSELECT)) {
    // The first press clicks. Repeats and the release are taken without effect, so holding the key
    // gives one click and the owner does not see them.
    if (!(fl & KC_KEYUP) && !(fl & KC_PREVDOWN)) click(hwnd);
    return MRFROMLONG(TRUE);
  }
  return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

MRESULT onClick(HWND hwnd) {
  click(hwnd);
  return 0;
}

// Returns the previous value and tells nobody. Other radio buttons of the group keep their marks;
// clearing them is the work of click.
MRESULT onSetCheck(HWND hwnd, ButtonState* s, MPARAM mp1) {
  if (!s) return 0;
  USHORT old = s->check;
  s->check = static_cast<USHORT>(LONGFROMMP(mp1) & 0xFFFF);
  if (old != s->check) invalidate(hwnd);
  return MRFROMSHORT(old);
}

// The index of the checked button in the radio group, or -1.
MRESULT onQueryCheckIndex(HWND hwnd) {
  std::vector<HWND> g = radioGroup(hwnd);
  // The index counts radio buttons of the group alone: with a text between the first and the
  // second, the second still has index 1.
  for (size_t i = 0; i < g.size(); ++i)
    if (SHORT1FROMMR(WinSendMsg(g[i], BM_QUERYCHECK, 0, 0)))
      return MRFROMSHORT(static_cast<SHORT>(i));
  return MRFROMSHORT(static_cast<SHORT>(-1));
}

MRESULT onSetHilite(HWND hwnd, ButtonState* s, MPARAM mp1) {
  if (!s) return 0;
  bool old = s->hilite;
  s->hilite = SHORT1FROMMP(mp1) != 0;
  // Unlike a press, this look stays until another BM_SETHILITE clears it.
  if (old != s->hilite) invalidate(hwnd);
  return MRFROMLONG(old);
}

MRESULT onSetDefault(HWND hwnd, MPARAM mp1) {
  // The mask limits the change to the BS_DEFAULT bit. Marks on sibling buttons are left alone, so
  // moving the default takes a message to each.
  WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? BS_DEFAULT : 0, BS_DEFAULT);
  invalidate(hwnd);
  return MRFROMLONG(TRUE);
}

// A push button gaining or losing the focus moves the default emphasis: it and the marked
// default buttons beside it are drawn again.
MRESULT onSetFocus(HWND hwnd) {
  // Any kind of button redraws itself, since its focus rectangle appears or goes.
  invalidate(hwnd);
  if (!isPush(hwnd)) return 0;
  for (HWND h = WinQueryWindow(WinQueryWindow(hwnd, QW_PARENT), QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
    if (h != hwnd && isPush(h) && (styleOf(h) & BS_DEFAULT)) invalidate(h);
  return 0;
}

MRESULT onEnable(HWND hwnd) {
  invalidate(hwnd);
  return 0;
}

// Tells the dialog code what kind of button this is. Kinds that are neither radio nor check report
// as push buttons, with DLGC_DEFAULT while they carry the mark.
MRESULT onQueryDlgCode(HWND hwnd) {
  ULONG k = kindOf(hwnd);
  if (isRadio(k)) return MRFROMLONG(DLGC_BUTTON | DLGC_RADIOBUTTON);
  if (isCheck(k)) return MRFROMLONG(DLGC_BUTTON | DLGC_CHECKBOX);
  return MRFROMLONG(DLGC_BUTTON | DLGC_PUSHBUTTON |
                    ((styleOf(hwnd) & BS_DEFAULT) ? DLGC_DEFAULT : 0));
}

}  // namespace

MRESULT ctlButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Null until WM_CREATE has made the state, so the handlers that receive it test it first.
  ButtonState* s = state<ButtonState>(hwnd);
  switch (msg) {
    case WM_CREATE: return onCreate(hwnd);
    case WM_PAINT: return onPaint(hwnd);
    case WM_BUTTON1DOWN: return onButtonDown(hwnd);
    // The second press of a quick pair arrives as a double click. Treated as a plain press, it
    // lets two fast clicks count as two.
    case WM_BUTTON1DBLCLK: return onButtonDown(hwnd);
    case WM_MOUSEMOVE: return onMouseMove(hwnd, s, mp1, mp2);
    case WM_BUTTON1UP: return onButtonUp(hwnd, s, mp1);
    case WM_CHAR: return onChar(hwnd, mp1, mp2);
    case BM_CLICK: return onClick(hwnd);
    case BM_SETCHECK: return onSetCheck(hwnd, s, mp1);
    case BM_QUERYCHECK: return MRFROMSHORT(s ? s->check : 0);
    case BM_QUERYCHECKINDEX: return onQueryCheckIndex(hwnd);
    case BM_SETHILITE: return onSetHilite(hwnd, s, mp1);
    // Reports the passing look of a press as well as the lasting one.
    case BM_QUERYHILITE: return MRFROMLONG(s && (s->hilite || (s->tracking && s->pressed)));
    case BM_SETDEFAULT: return onSetDefault(hwnd, mp1);
    case WM_SETFOCUS: return onSetFocus(hwnd);
    case WM_ENABLE: return onEnable(hwnd);
    case WM_QUERYDLGCODE: return onQueryDlgCode(hwnd);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
