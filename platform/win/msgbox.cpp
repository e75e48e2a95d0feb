// The message box: a modal dialog with an icon, the wrapped text and the buttons its style
// names. Before the window system is up, and after it is gone, the text goes to stderr.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "platform/dialog_template.h"
#include "platform/host/host.h"
#include "platform/pm_texts.h"
#include "platform/win/ctl_common.h"
#include "platform/win/dlg_state.h"

using namespace ctl;

namespace {

// Builds a dialog at run time, sizes it from its text and runs it until it is answered.
// WinMessageBox() creates a bare frame with boxProc() as its procedure, files a BoxInfo under its
// handle, measures, adds label and buttons, centres the box and blocks in WinProcessDlg().
// Meanwhile boxProc() uses the same record to paint the icon, turn commands into answers and hold
// the box in place, and erases it on WM_DESTROY.
struct BoxInfo {
  ULONG style = 0;
  // The ids of the buttons added so far; boxProc() accepts no other answer.
  std::vector<USHORT> buttons;
  // Set once the box has its final position; from then on a box without MB_MOVEABLE refuses moves.
  bool placed = false;
  // In the box's own coordinates; empty when the style names no icon.
  RECTL icon{0, 0, 0, 0};
};

// Keyed by handle, so nested boxes keep apart. References into a std::map stay valid while other
// boxes are added.
std::map<HWND, BoxInfo>& boxes() {
  static std::map<HWND, BoxInfo> b;
  return b;
}

struct ButtonText {
  USHORT id;
  std::string text;
};

// The buttons of the style, in the language the program gave the window system.
std::vector<ButtonText> buttonsOf(ULONG style) {
  auto b = [](USHORT id, ULONG text) { return ButtonText{id, WinQueryStandardText(text)}; };
  // The low four bits hold one value, not separate flags; a value not listed gets a lone OK
  // button.
  switch (style & 0x000F) {
    case MB_OKCANCEL: return {b(MBID_OK, STX_OK), b(MBID_CANCEL, STX_CANCEL)};
    case MB_RETRYCANCEL: return {b(MBID_RETRY, STX_RETRY), b(MBID_CANCEL, STX_CANCEL)};
    case MB_ABORTRETRYIGNORE:
      return {b(MBID_ABORT, STX_ABORT), b(MBID_RETRY, STX_RETRY), b(MBID_IGNORE, STX_IGNORE)};
    case MB_YESNO: return {b(MBID_YES, STX_YES), b(MBID_NO, STX_NO)};
    case MB_YESNOCANCEL: return {b(MBID_YES, STX_YES), b(MBID_NO, STX_NO), b(MBID_CANCEL, STX_CANCEL)};
    case MB_CANCEL: return {b(MBID_CANCEL, STX_CANCEL)};
    case MB_ENTER: return {b(MBID_ENTER, STX_ENTER)};
    case MB_ENTERCANCEL: return {b(MBID_ENTER, STX_ENTER), b(MBID_CANCEL, STX_CANCEL)};
    default: return {b(MBID_OK, STX_OK)};
  }
}

bool systemUp() { return wm::queueInitialised() && hostExists(); }

// The icon: a disc in the colour of its kind with its sign.
void paintIcon(HWND hwnd, const BoxInfo& b) {
  ULONG kind = b.style & 0x00F0;
  if (!kind || b.icon.xRight <= b.icon.xLeft) return;
  // A kind other than the three tested here gets the blue disc with "i".
  ULONG colour = kind == MB_ICONHAND ? 0xC83232 : kind == MB_ICONEXCLAMATION ? 0xE0A800 : kind == MB_ICONQUESTION ? 0x2E8B57 : 0x2F6FB7;
  const char* sign = kind == MB_ICONHAND ? "X" : kind == MB_ICONEXCLAMATION ? "!" : kind == MB_ICONQUESTION ? "?" : "i";
  const RECTL& r = b.icon;
  // The centre is kept doubled, so that half pixels stay whole numbers.
  LONG cx2 = r.xLeft + r.xRight, cy2 = r.yBottom + r.yTop, rad = (r.xRight - r.xLeft) / 2;
  for (LONG y = r.yBottom; y < r.yTop; ++y) {
    LONG dy = 2 * y + 1 - cy2;
    // Half the width of the disc in this row. With a 32-pixel icon (rad 16) the bottom row has dy
    // = -31, leaving 1024 - 961 = 63, so span stops at 4 and the row is 8 pixels wide; next to the
    // middle it reaches 16.
    LONG span = 0;
    while ((2 * span) * (2 * span) + dy * dy <= 4 * rad * rad) ++span;
    if (span > 0) fill(hwnd, RECTL{(cx2 + 1) / 2 - span, y, (cx2 + 1) / 2 + span, y + 1}, colour);
  }
  text(hwnd, r, sign, 0xFFFFFF, DT_CENTER | DT_VCENTER);
}

MRESULT boxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto it = boxes().find(hwnd);
  // Messages sent during creation arrive before the record is filed and get the default handling.
  if (it == boxes().end()) return WinDefDlgProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT: {
      // A copy, so that the icon doesn't depend on the record still being there after the default
      // painting.
      BoxInfo info = it->second;
      MRESULT r = WinDefDlgProc(hwnd, msg, mp1, mp2);
      paintIcon(hwnd, info);
      return r;
    }
    case WM_COMMAND:
    case WM_CLOSE: {
      const BoxInfo& b = it->second;
      USHORT id = msg == WM_CLOSE ? (USHORT)MBID_CANCEL : SHORT1FROMMP(mp1);
      // An id without a button is dropped: closing a Yes/No box does nothing and the question
      // stays up.
      if (std::find(b.buttons.begin(), b.buttons.end(), id) != b.buttons.end()) {
        WinDismissDlg(hwnd, id);
      } else if (id == MBID_CANCEL && b.buttons.size() == 1) {
        // Esc on a box with one button answers with that button.
        WinDismissDlg(hwnd, b.buttons[0]);
      }
      return 0;
    }
    case WM_ADJUSTWINDOWPOS: {
      PSWP swp = static_cast<PSWP>(PVOIDFROMMP(mp1));
      // Takes only the move out of the request; a change of size or order still goes through. The
      // first placement passes because `placed` is not yet set.
      if (swp && it->second.placed && !(it->second.style & MB_MOVEABLE)) swp->fl &= ~SWP_MOVE;
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
    case WM_DESTROY:
      // `it` is invalid from here on.
      boxes().erase(it);
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

ULONG WinMessageBox(HWND, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG, ULONG flStyle) {
  const char* text = pszText ? pszText : "";
  // A null caption gets the standard error title, while an empty one stays empty.
  const std::string titleText = pszCaption ? pszCaption : WinQueryStandardText(STX_ERROR_TITLE);
  const char* title = titleText.c_str();
  if (!systemUp()) {
    std::fprintf(stderr, "virelmanta: %s%s%s\n", title, title[0] ? ": " : "", text);
    return MBID_ERROR;
  }
  // An owner that is unknown, is the desktop or is being destroyed counts as none, so the message
  // is still shown.
  if (hwndOwner && (!wm::find(hwndOwner) || wm::isDesktop(hwndOwner) || wm::find(hwndOwner)->destroying)) hwndOwner = 0;
  // The 100 by 100 size is provisional; the real one is set after measuring.
  static const DlgTemplate frame = {0, "", 0, 0, 100, 100, FCF_TITLEBAR | FCF_DLGBORDER, FS_DLGBORDER, nullptr, 0,
                                    nullptr};
  HWND box = dlgCreate(HWND_DESKTOP, hwndOwner, frame, boxProc, nullptr);
  if (!box) {
    std::fprintf(stderr, "virelmanta: %s%s%s\n", title, title[0] ? ": " : "", text);
    return MBID_ERROR;
  }
  BoxInfo& info = boxes()[box];
  info.style = flStyle;
  WinSetWindowText(box, title);

  // Measure: the text wraps at a comfortable width, the buttons sit in one centred row.
  const LONG margin = 12, iconSize = (flStyle & 0x00F0) ? 32 : 0, gap = iconSize ? 12 : 0;
  std::vector<std::string> lines = wrapText(box, text, 380);
  LONG lh = lineHeight(box), textW = 0;
  for (const std::string& l : lines) textW = std::max(textW, textWidth(box, l));
  std::vector<ButtonText> buttons = buttonsOf(flStyle);
  // Help comes last, so it doesn't shift the places that the MB_DEFBUTTON flags count.
  if (flStyle & MB_HELP) buttons.push_back({MBID_HELP, WinQueryStandardText(STX_HELP)});
  std::vector<LONG> widths;
  LONG rowW = 0;
  for (const ButtonText& b : buttons) {
    widths.push_back(std::max<LONG>(72, textWidth(box, b.text, true) + 24));
    rowW += widths.back();
  }
  // One gap of 8 fewer than there are buttons: three of 72 make 216 + 16 = 232. buttonsOf()
  // returns at least one, so the subtraction can't wrap.
  rowW += 8 * (LONG)(buttons.size() - 1);
  LONG border0 = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME), title0 = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  // A text taller than the screen is cut, so the title and the buttons stay on it.
  LONG room = wm::desktop()->cy - (2 * border0 + title0 + 3 * margin + 26);
  // At least as high as the icon: with lines of 16 pixels, one line beside an icon still takes 32,
  // three lines take 48.
  LONG textH = std::max<LONG>(iconSize, std::min<LONG>(lh * (LONG)lines.size(), std::max<LONG>(lh, room)));
  LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME), titleH = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  LONG cx = std::max(iconSize + gap + textW, rowW) + 2 * margin + 2 * border;
  cx = std::max<LONG>(cx, 200);
  // The same 26 is part of `room` above; the two must change together.
  LONG buttonH = 26;
  LONG cy = 2 * border + titleH + margin + textH + margin + buttonH + margin;

  // The upper edge of the text area, from which the icon and the label both hang down.
  LONG top = cy - border - titleH - margin;
  info.icon = RECTL{border + margin, top - iconSize, border + margin + iconSize, top};
  HWND label = WinCreateWindow(box, WC_STATIC, text, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_WORDBREAK,
                               border + margin + iconSize + gap, top - textH, textW + 4, textH, box, HWND_TOP, 1000,
                               nullptr, nullptr);
  dlg::DialogState* st = dlg::find(box);
  // Controls made outside the template have to be entered in the dialog's state by hand.
  if (st && label) st->items.push_back(label);
  size_t def = (flStyle & MB_DEFBUTTON3) ? 2 : (flStyle & MB_DEFBUTTON2) ? 1 : 0;
  // MB_DEFBUTTON3 on a box with two buttons falls back to the first.
  if (def >= buttons.size()) def = 0;
  LONG x = (cx - rowW) / 2;
  for (size_t i = 0; i < buttons.size(); ++i) {
    ULONG style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == def ? BS_DEFAULT : 0) | (i == 0 ? WS_GROUP : 0);
    if (buttons[i].id == MBID_HELP) style |= BS_HELP;
    HWND b = WinCreateWindow(box, WC_BUTTON, buttons[i].text.c_str(), style, x, border + margin, widths[i],
                             buttonH, box, HWND_TOP, buttons[i].id, nullptr, nullptr);
    x += widths[i] + 8;
    // Creating a control sends messages that may end the box, so its state is looked up again for
    // each button.
    if (!(st = dlg::find(box))) break;
    st->items.push_back(b);
    if (buttons[i].id == MBID_CANCEL) st->cancelId = MBID_CANCEL;
    if (i == def) st->initialFocus = b;
    boxes()[box].buttons.push_back(buttons[i].id);
  }
  Window* d = wm::desktop();
  // Must come before `placed` is set, or boxProc() would strip the move and the box would not be
  // centred.
  WinSetWindowPos(box, HWND_TOP, (d->cx - cx) / 2, (d->cy - cy) / 2, cx, cy, SWP_MOVE | SWP_SIZE);
  boxes()[box].placed = true;

  // A system-modal box holds every other top-level window of the program while it is up.
  std::vector<HWND> held;
  if (flStyle & MB_SYSTEMMODAL) {
    // Walks a copy, since the list of children may change while windows are disabled.
    for (HWND c : std::vector<HWND>(d->children)) {
      // Skips windows already disabled, so that they are not enabled by mistake afterwards.
      if (c == box || !WinIsWindowVisible(c) || !WinIsWindowEnabled(c)) continue;
      WinEnableWindow(c, FALSE);
      held.push_back(c);
    }
  }
  ULONG r = WinProcessDlg(box);
  // The others are enabled before the box goes, so that one of them can become active. Windows
  // destroyed meanwhile are skipped.
  for (HWND h : held)
    if (wm::find(h)) WinEnableWindow(h, TRUE);
  // Dismissing only ends the dialog loop; this destroys the window and, through WM_DESTROY, its
  // record.
  WinDestroyWindow(box);
  return r == DID_ERROR ? MBID_ERROR : r;
}
