// The standard font dialog: the installed families, a style (regular, bold, italic, bold
// italic), any size for the scalable faces, a preview, OK and Cancel. The caller's procedure
// sees every message first and passes the rest to WinDefFontDlgProc.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "platform/dialog_template.h"
#include "platform/pm_texts.h"
#include "platform/win/ctl_common.h"
#include "platform/win/look.h"
#include "platform/win/dlg_state.h"
#include "platform/win/surface.h"

using namespace ctl;

namespace {

// The four styles by index (bit 1 bold, bit 2 italic), named in the program's language.
const char* styleName(int style) { return WinQueryStandardText(STX_FONT_REGULAR + (ULONG)style); }
// These are only the sizes offered in the list. The size field is an editable combo box, and its
// handler accepts whole numbers from 1 to 1000.
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72};
// WinFontDlg registers this name and the sample item of its template asks for it, so both must go
// on using the same constant.
const char kPreviewClass[] = "#fontpreview";

// The choice made so far in one running dialog. It lives on the stack of WinFontDlg and is reached
// through the list in running(), so it must be taken off that list before WinFontDlg returns. The
// caller's structure behind fd receives the choice only on OK.
struct FontDialogState {
  HWND hwnd = 0;
  PFONTDLG fd = nullptr;
  std::vector<std::string> families;
  std::string family;
  int style = 0;  // 0 regular, 1 bold, 2 italic, 3 bold italic
  // Whole points; 10 stays when the caller gives no size of at least one point.
  LONG size = 10;
};

dlg::RunningDialogs<FontDialogState>& running() {
  static dlg::RunningDialogs<FontDialogState> r;
  return r;
}

FontDialogState* stateOf(HWND hwnd) { return running().find(hwnd); }

// Points are 72 to the inch and pixels are taken as 96 to the inch. Adding 36, half the divisor,
// rounds to the nearest pixel: 8 points give 804 / 72 = 11, 10 points give 996 / 72 = 13.
LONG pixelsOf(LONG points) { return (points * 96 + 36) / 72; }

// A family usually has several fonts, one per style or size. The set drops the repeated names and
// leaves the result sorted, which becomes the order of the list.
std::vector<std::string> queryFamilies(HPS hps) {
  bool own = false;
  // Without a presentation space from the caller the screen's is borrowed. `own` remembers this,
  // so that only the borrowed one is released below.
  if (!hps) {
    hps = WinGetScreenPS(HWND_DESKTOP);
    own = true;
  }
  std::set<std::string> names;
  LONG count = 0;
  // The first call passes a count of zero just to learn how many fonts there are; the second fills
  // a buffer of that size. The loop then runs to the count the second call leaves.
  LONG total = GpiQueryFonts(hps, QF_PUBLIC, nullptr, &count, sizeof(FONTMETRICS), nullptr);
  if (total > 0) {
    std::vector<FONTMETRICS> fm((size_t)total);
    count = total;
    GpiQueryFonts(hps, QF_PUBLIC, nullptr, &count, sizeof(FONTMETRICS), fm.data());
    for (LONG i = 0; i < count; ++i) {
      // A name may fill its array without a closing zero, so its length is bounded by FACESIZE.
      std::string n(fm[(size_t)i].szFamilyname, strnlen(fm[(size_t)i].szFamilyname, FACESIZE));
      if (!n.empty()) names.insert(n);
    }
  }
  if (own) WinReleasePS(hps);
  return std::vector<std::string>(names.begin(), names.end());
}

// Both the preview and OK build their attributes here, so the caller receives the same face and
// style that the sample showed.
void fillAttrs(const FontDialogState& s, FATTRS& fa) {
  std::memset(&fa, 0, sizeof fa);
  fa.usRecordLength = sizeof(FATTRS);
  utf8CopyTruncated(fa.szFacename, FACESIZE, s.family);
  if (s.style & 1) fa.fsSelection |= FATTR_SEL_BOLD;
  if (s.style & 2) fa.fsSelection |= FATTR_SEL_ITALIC;
  fa.usCodePage = 850;
  fa.lMaxBaselineExt = pixelsOf(s.size);
  // Asking for an outline font is what lets the size be free; the preview then scales it with the
  // character box.
  fa.fsFontUse = FATTR_FONTUSE_OUTLINE;
}

// The preview: a sample text in the chosen family, style and size.
MRESULT previewProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  beginPaint(hwnd);
  Window* w = wm::find(hwnd);
  // The sample is a child of the dialog, so the state is looked up under the parent's handle.
  FontDialogState* s = stateOf(WinQueryWindow(hwnd, QW_PARENT));
  if (!w) return 0;
  RECTL r{0, 0, w->cx, w->cy};
  ULONG back = s && s->fd && s->fd->clrBack == CLR_WHITE ? 0xFFFFFF : sys(SYSCLR_WINDOW);
  fill(hwnd, r, back);
  look::sunkenEdge(hwnd, r);
  if (!s) return 0;
  HPS hps = WinGetPS(hwnd);
  if (!hps) return 0;
  FATTRS fa;
  fillAttrs(*s, fa);
  // The font gets the local id 1 in this presentation space. It has to be deselected again, by
  // choosing set 0, before the id can be deleted.
  GpiCreateLogFont(hps, nullptr, 1, &fa);
  GpiSetCharSet(hps, 1);
  LONG px = pixelsOf(s->size);
  // An outline font takes its drawn size from the character box, which is in fixed-point units;
  // equal sides keep the letters' normal proportions.
  SIZEF box{MAKEFIXED(px, 0), MAKEFIXED(px, 0)};
  GpiSetCharBox(hps, &box);
  GpiSetColor(hps, s->fd && s->fd->clrFore ? s->fd->clrFore : CLR_BLACK);
  const char* sample = s->fd && s->fd->pszPreview && *s->fd->pszPreview ? s->fd->pszPreview : "abcdABCD";
  // The y is the baseline, counted from the bottom. At 10 points (13 pixels) in a height of 114 it
  // is 50 + 2 = 52. At 1000 points the sum is negative, and the minimum of 4 keeps the baseline
  // inside the window.
  POINTL at{8, std::max<LONG>(4, (w->cy - px) / 2 + px / 5)};
  GpiCharStringAt(hps, &at, (LONG)std::strlen(sample), sample);
  GpiSetCharSet(hps, 0);
  GpiDeleteSetId(hps, 1);
  WinReleasePS(hps);
  return 0;
}

// Only marks the sample for repainting; previewProc reads the new choice from the state when it
// paints.
void showChoice(FontDialogState* s) {
  if (HWND p = WinWindowFromID(s->hwnd, DID_SAMPLE)) {
    WinInvalidateRect(p, nullptr, FALSE);
  }
}

std::string comboText(HWND dlg, USHORT id) {
  char buf[64];
  WinQueryDlgItemText(dlg, id, sizeof buf, buf);
  return buf;
}

}  // namespace

MRESULT WinDefFontDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  FontDialogState* s = stateOf(hwnd);
  if (!s) return WinDefDlgProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_INITDLG:
      return MRFROMLONG(FALSE);
    case WM_CONTROL: {
      USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
      // A choice can arrive as a change of the entry text or as a list selection. Either way the
      // text is read back and compared with the state, so the same choice is not announced twice.
      if (code != CBN_EFCHANGE && code != CBN_LBSELECT) return 0;
      if (id == DID_NAME) {
        std::string f = comboText(hwnd, DID_NAME);
        if (!f.empty() && f != s->family) {
          s->family = f;
          // The state is updated before the message is sent. It goes to the dialog window itself,
          // so a caller's own procedure sees it first.
          WinSendMsg(hwnd, FNTM_FACENAMECHANGED, MPFROMP(const_cast<char*>(s->family.c_str())), 0);
        }
      } else if (id == DID_STYLE) {
        std::string t = comboText(hwnd, DID_STYLE);
        for (int i = 0; i < 4; ++i)
          if (t == styleName(i) && i != s->style) {
            s->style = i;
            WinSendMsg(hwnd, FNTM_STYLECHANGED, MPFROMLONG(i), 0);
          }
      } else if (id == DID_SIZE) {
        // Any size a scalable face can take; what is not a size leaves the last one.
        std::string t = comboText(hwnd, DID_SIZE);
        char* end = nullptr;
        long v = std::strtol(t.c_str(), &end, 10);
        // `end` still at the start means no digits were read. "abc" is therefore ignored, while
        // "12pt" counts as 12.
        if (end != t.c_str() && v >= 1 && v <= 1000 && v != s->size) {
          s->size = (LONG)v;
          WinSendMsg(hwnd, FNTM_POINTSIZECHANGED, MPFROMP(const_cast<char*>(t.c_str())), MPFROMLONG(MAKEFIXED(v, 0)));
        }
      }
      // The messages above may run the caller's code, so the state is looked up again instead of
      // using the old pointer.
      if ((s = stateOf(hwnd))) showChoice(s);
      return 0;
    }
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK: {
          PFONTDLG fd = s->fd;
          fillAttrs(*s, fd->fAttrs);
          // A buffer length of zero is taken to mean FACESIZE bytes.
          USHORT cb = fd->usFamilyBufLen ? fd->usFamilyBufLen : FACESIZE;
          if (fd->pszFamilyname && cb) {
            utf8CopyTruncated(fd->pszFamilyname, cb, s->family);
          }
          fd->fxPointSize = MAKEFIXED(s->size, 0);
          fd->lEmHeight = pixelsOf(s->size);
          // Tenths of a point: size 10 is returned as 100.
          fd->sNominalPointSize = (SHORT)(s->size * 10);
          fd->usWeight = (s->style & 1) ? 7 : 5;
          fd->flStyle = ((s->style & 1) ? FATTR_SEL_BOLD : 0) | ((s->style & 2) ? FATTR_SEL_ITALIC : 0);
          fd->lReturn = DID_OK;
          WinDismissDlg(hwnd, DID_OK);
          return 0;
        }
        case DID_CANCEL:
          s->fd->lReturn = DID_CANCEL;
          WinDismissDlg(hwnd, DID_CANCEL);
          return 0;
        default:
          return 0;
      }
    case WM_CLOSE:
      s->fd->lReturn = DID_CANCEL;
      WinDismissDlg(hwnd, DID_CANCEL);
      return 0;
    // These are the dialog's own announcements. The state already holds the new value, so the
    // default has nothing left to do.
    case FNTM_FACENAMECHANGED:
    case FNTM_POINTSIZECHANGED:
    case FNTM_STYLECHANGED:
    case FNTM_UPDATEPREVIEW:
      return 0;
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

// Runs the dialog to its end and returns its handle, by then destroyed: nonzero only says that the
// dialog ran. The outcome is in lReturn. Zero means no structure was given or the window could not
// be created.
HWND WinFontDlg(HWND, HWND hwndOwner, PFONTDLG pfntd) {
  if (!pfntd) return 0;
  // Zero marks "not answered yet"; if it is still there after the message loop, the result becomes
  // Cancel.
  pfntd->lReturn = 0;
  pfntd->lSRC = FNTS_SUCCESSFUL;
  WinInitialize(0);
  static bool registered = false;
  if (!registered) registered = WinRegisterClass(0, kPreviewClass, previewProc, CS_CLIPSIBLINGS, 0) != 0;

  FontDialogState st;
  st.fd = pfntd;
  st.families = queryFamilies(pfntd->hpsScreen);
  // The initial choice: the attributes' face when asked to, else the family name.
  std::string want;
  if ((pfntd->fl & FNTS_INITFROMFATTRS) && pfntd->fAttrs.szFacename[0])
    want.assign(pfntd->fAttrs.szFacename, strnlen(pfntd->fAttrs.szFacename, FACESIZE));
  else if (pfntd->pszFamilyname)
    want = pfntd->pszFamilyname;
  // The family itself, else the longest family the face name starts with ("X Bold" is of "X").
  st.family = st.families.empty() ? want : st.families.front();
  // For "Helvetica Bold" with both "Helv" and "Helvetica" installed, the match of 9 characters
  // replaces that of 4. An exact match ends the search, and with no match the first family stays.
  size_t best = 0;
  for (const std::string& f : st.families) {
    if (f == want) {
      st.family = f;
      break;
    }
    if (!want.empty() && want.compare(0, f.size(), f) == 0 && f.size() > best) {
      best = f.size();
      st.family = f;
    }
  }
  if (pfntd->fl & FNTS_INITFROMFATTRS) {
    if (pfntd->fAttrs.fsSelection & FATTR_SEL_BOLD) st.style |= 1;
    if (pfntd->fAttrs.fsSelection & FATTR_SEL_ITALIC) st.style |= 2;
  }
  // Any fraction is dropped, so 10.5 points start as 10.
  if (FIXEDINT(pfntd->fxPointSize) > 0) st.size = FIXEDINT(pfntd->fxPointSize);

  const LONG b = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME), t = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  const LONG cx = 420 + 2 * b, cy = 300 + 2 * b + t;
  const ULONG label = SS_TEXT | DT_LEFT | DT_VCENTER | DT_MNEMONIC;
  // Positions count from the lower left corner of the frame, hence the `b` in each. A combo box's
  // height includes its dropped list: the name box spans 120 to 270, just under its label at 272,
  // and its list opens over the rows below.
  std::vector<DlgItemTemplate> items = {
      {WC_STATIC, DID_NAME_PREFIX, label, WinQueryStandardText(STX_FONT_NAME), b + 10, b + 272, 200, 18, 0, nullptr},
      {WC_COMBOBOX, DID_NAME, CBS_DROPDOWNLIST, "", b + 10, b + 120, 250, 150, DLGI_GROUP | DLGI_TABSTOP, nullptr},
      {WC_STATIC, DID_STYLE_PREFIX, label, WinQueryStandardText(STX_FONT_STYLE), b + 10, b + 222, 200, 18, 0, nullptr},
      {WC_COMBOBOX, DID_STYLE, CBS_DROPDOWNLIST, "", b + 10, b + 70, 170, 150, DLGI_GROUP | DLGI_TABSTOP, nullptr},
      {WC_STATIC, DID_SIZE_PREFIX, label, WinQueryStandardText(STX_FONT_SIZE), b + 200, b + 222, 100, 18, 0, nullptr},
      {WC_COMBOBOX, DID_SIZE, CBS_DROPDOWN, "", b + 200, b + 60, 90, 160, DLGI_GROUP | DLGI_TABSTOP, nullptr},
      {WC_STATIC, DID_SAMPLE_GROUPBOX, SS_GROUPBOX, WinQueryStandardText(STX_FONT_SAMPLE), b + 10, b + 50, 400,
       142, 0, nullptr},
      {kPreviewClass, DID_SAMPLE, 0, "", b + 18, b + 58, 384, 114, 0, nullptr},
      {WC_BUTTON, DID_OK, BS_PUSHBUTTON, WinQueryStandardText(STX_OK), b + 10, b + 10, 90, 28,
       DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
      {WC_BUTTON, DID_CANCEL, BS_PUSHBUTTON, WinQueryStandardText(STX_CANCEL), b + 110, b + 10, 90, 28,
       DLGI_TABSTOP | DLGI_CANCEL, nullptr},
      // The help button has nothing to show: it stays hidden.
      {WC_BUTTON, DID_HELP_BUTTON, BS_PUSHBUTTON | BS_HELP, WinQueryStandardText(STX_HELP), b + 210, b + 10, 90,
       28, DLGI_HIDDEN, nullptr},
  };
  Window* d = wm::desktop();
  LONG x = pfntd->x, y = pfntd->y;
  // A position of 0, 0 counts as none given and also centres the dialog.
  if ((pfntd->fl & FNTS_CENTER) || (!x && !y)) {
    x = (d->cx - cx) / 2;
    y = (d->cy - cy) / 2;
  }
  const char* title = pfntd->pszTitle ? pfntd->pszTitle : WinQueryStandardText(STX_FONT_TITLE);
  DlgTemplate tpl = {DID_FONT_DIALOG, title, std::max<LONG>(0, x),
                     std::max<LONG>(0, y), cx, cy, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, FS_DLGBORDER,
                     items.data(), items.size(), nullptr};
  // Pushed before creation so that messages sent while the window is being built can find the
  // state. If creation fails it must come off again, since it points into this stack frame.
  running().push(&st);
  HWND hwnd = dlgCreate(HWND_DESKTOP, hwndOwner, tpl, WinDefFontDlgProc, nullptr);
  if (!hwnd) {
    running().pop(&st);
    return 0;
  }
  st.hwnd = hwnd;
  WinSetWindowPtr(hwnd, QWL_USER, pfntd);
  for (const std::string& f : st.families)
    WinSendDlgItemMsg(hwnd, DID_NAME, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(f.c_str()));
  for (int i = 0; i < 4; ++i)
    WinSendDlgItemMsg(hwnd, DID_STYLE, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(styleName(i)));
  for (int v : kSizes) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%d", v);
    WinSendDlgItemMsg(hwnd, DID_SIZE, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(buf));
  }
  auto selectText = [&](USHORT id, const std::string& text) {
    // The cast to SHORT keeps the sign of a "not found" answer, which would otherwise look like a
    // large index. A text missing from the list, such as size 13, is then put in the field
    // directly.
    LONG i = (SHORT)SHORT1FROMMR(WinSendDlgItemMsg(hwnd, id, LM_SEARCHSTRING, MPFROM2SHORT(0, LIT_FIRST), MPFROMP(text.c_str())));
    if (i >= 0) WinSendDlgItemMsg(hwnd, id, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(TRUE));
    else WinSetDlgItemText(hwnd, id, text.c_str());
  };
  // Selecting an entry can send WM_CONTROL to the dialog procedure, which writes to `st`. The copy
  // supplies the initial choice meanwhile and is put back afterwards.
  FontDialogState keep = st;
  selectText(DID_NAME, keep.family);
  selectText(DID_STYLE, styleName(keep.style));
  selectText(DID_SIZE, std::to_string(keep.size));
  st.family = keep.family;
  st.style = keep.style;
  st.size = keep.size;
  // Installed only now, so that the caller's procedure is not told of the initial selections as if
  // the user had made them. WM_INITDLG follows, when the controls are already filled.
  WinSetWindowPtr(hwnd, QWP_PFNWP, (PVOID)(pfntd->pfnDlgProc ? pfntd->pfnDlgProc : WinDefFontDlgProc));
  WinSendMsg(hwnd, WM_INITDLG, MPFROMHWND(WinWindowFromID(hwnd, DID_NAME)), MPFROMP(pfntd));
  WinProcessDlg(hwnd);
  if (pfntd->lReturn == 0) pfntd->lReturn = DID_CANCEL;
  running().pop(&st);
  WinDestroyWindow(hwnd);
  return hwnd;
}
