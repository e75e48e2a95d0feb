// The template registry and the creation of dialogs from templates: WinLoadDlg, WinDlgBox.
#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/win/ctl_common.h"
#include "platform/win/dlg_state.h"

namespace {

std::map<ULONG, const DlgTemplate*>& registry() {
  static std::map<ULONG, const DlgTemplate*> r;
  return r;
}

std::map<HWND, dlg::DialogState>& states() {
  static std::map<HWND, dlg::DialogState> s;
  return s;
}

const char kDefaultFont[] = "9.WarpSans";

bool isBackdrop(const DlgItemTemplate& it) {
  // Group boxes and frames lie under the items they surround, whatever their template order.
  if (wm::className(it.cls) != wm::className(WC_STATIC)) return false;
  ULONG kind = it.style & 0x7F & ~SS_AUTOSIZE;
  return kind == SS_GROUPBOX || kind == SS_FGNDFRAME || kind == SS_BKGNDFRAME ||
         kind == SS_HALFTONEFRAME;
}

}  // namespace

namespace dlg {

DialogState* find(HWND hwnd) {
  auto it = states().find(hwnd);
  if (it == states().end()) return nullptr;
  if (!wm::find(hwnd)) {
    states().erase(it);
    return nullptr;
  }
  return &it->second;
}

DialogState* create(HWND hwnd) {
  // Records of windows that died without passing WM_DESTROY on are dropped here.
  for (auto it = states().begin(); it != states().end();)
    it = wm::find(it->first) ? std::next(it) : states().erase(it);
  states()[hwnd] = DialogState();
  return &states()[hwnd];
}

void forget(HWND hwnd) {
  auto it = states().find(hwnd);
  if (it != states().end() && !it->second.inLoop) states().erase(it);
}

std::vector<HWND> items(HWND hwndDlg) {
  std::vector<HWND> out;
  if (DialogState* s = find(hwndDlg)) {
    for (HWND h : s->items)
      if (wm::find(h) && WinQueryWindow(h, QW_PARENT) == hwndDlg) out.push_back(h);
  }
  // Children made after loading follow, in creation order (the back of the z-order first).
  if (wm::Window* w = wm::find(hwndDlg)) {
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
      wm::Window* k = wm::find(*it);
      if (!k || (k->id >= FID_SYSMENU && k->id <= FID_CLIENT)) continue;
      if (std::find(out.begin(), out.end(), *it) == out.end()) out.push_back(*it);
    }
  }
  return out;
}

bool canFocus(HWND hwnd) {
  wm::Window* w = wm::find(hwnd);
  // The item's own state: the dialog itself may still be hidden.
  if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED)) return false;
  ULONG code = LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, 0, 0));
  return !(code & DLGC_STATIC);
}

}  // namespace dlg

BOOL dlgRegisterTemplate(const DlgTemplate* t) {
  if (!t) return FALSE;
  registry()[t->id] = t;
  return TRUE;
}

void dlgRegisterTemplates(const DlgTemplate* const* table, size_t count) {
  for (size_t i = 0; table && i < count; ++i) dlgRegisterTemplate(table[i]);
}

const DlgTemplate* dlgFindTemplate(ULONG id) {
  auto it = registry().find(id);
  return it == registry().end() ? nullptr : it->second;
}

HWND dlgCreate(HWND hwndParent, HWND hwndOwner, const DlgTemplate& t, PFNWP proc, PVOID params) {
  WinInitialize(0);
  if (!hwndParent) hwndParent = HWND_DESKTOP;
  if (hwndOwner && (!wm::find(hwndOwner) || wm::isDesktop(hwndOwner))) hwndOwner = 0;
  FRAMECDATA fcd{sizeof(FRAMECDATA), t.frameFlags, 0, t.id};
  HWND hwnd = WinCreateWindow(hwndParent, WC_FRAME, t.title ? t.title : "", t.style & ~WS_VISIBLE,
                              t.x, t.y, t.cx, t.cy, hwndOwner, HWND_TOP, t.id, &fcd, nullptr);
  if (!hwnd) return 0;
  // The frame lays out its title bar and border parts for the size it was made with.
  WinSendMsg(hwnd, WM_UPDATEFRAME, 0, 0);
  // Dialog procedures keep their record in the dialog's QWL_USER word.
  if (wm::Window* w = wm::find(hwnd))
    if (w->words.size() < sizeof(PVOID)) w->words.resize(sizeof(PVOID), 0);
  const char* font = t.font ? t.font : kDefaultFont;
  WinSetPresParam(hwnd, PP_FONTNAMESIZE, static_cast<ULONG>(std::strlen(font)) + 1,
                  const_cast<char*>(font));
  dlg::DialogState* s = dlg::create(hwnd);
  WinSubclassWindow(hwnd, proc ? proc : WinDefDlgProc);
  std::vector<HWND> made;
  std::vector<std::pair<LONG, HWND>> backdrops;
  for (size_t i = 0; t.items && i < t.itemCount; ++i) {
    const DlgItemTemplate& it = t.items[i];
    if (!it.cls) continue;
    ULONG style = it.style;
    if (!(it.marks & DLGI_HIDDEN)) style |= WS_VISIBLE;
    if (it.marks & DLGI_GROUP) style |= WS_GROUP;
    if (it.marks & DLGI_TABSTOP) style |= WS_TABSTOP;
    if (it.marks & DLGI_DEFAULT) style |= BS_DEFAULT;
    HWND c =
        WinCreateWindow(hwnd, it.cls, it.text ? it.text : "", style, it.x, it.y, it.cx, it.cy, hwnd,
                        isBackdrop(it) ? HWND_BOTTOM : HWND_TOP, it.id, it.ctlData, nullptr);
    if (!c) continue;
    made.push_back(c);
    if (isBackdrop(it)) backdrops.emplace_back(static_cast<LONG>(it.cx) * it.cy, c);
    if ((it.marks & DLGI_CANCEL) && (s = dlg::find(hwnd))) s->cancelId = it.id;
  }
  // A group box inside another one lies above it, whatever their template order: each paints
  // its whole rectangle, so the larger one on top would hide the smaller one and its caption.
  std::stable_sort(backdrops.begin(), backdrops.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& b : backdrops) WinSetWindowPos(b.second, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
  if (!(s = dlg::find(hwnd))) return 0;
  s->items = made;
  HWND first = WinEnumDlgItem(hwnd, 0, EDI_FIRSTTABITEM);
  BOOL focusSet = LONGFROMMR(WinSendMsg(hwnd, WM_INITDLG, MPFROMHWND(first), params)) != 0;
  if (!wm::find(hwnd)) return 0;
  if (t.style & WS_VISIBLE) {
    bool top = hwndParent == HWND_DESKTOP;
    WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | (top ? SWP_ACTIVATE | SWP_ZORDER : 0));
    if (!focusSet && top && first) {
      HWND f = WinQueryFocus(HWND_DESKTOP);
      if (!f || f == hwnd || !WinIsChild(f, hwnd)) WinSetFocus(HWND_DESKTOP, first);
    }
  }
  return hwnd;
}

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE, ULONG idDlg,
                PVOID pCreateParams) {
  const DlgTemplate* t = dlgFindTemplate(idDlg);
  if (!t) {
    wm::setError(PMERR_RESOURCE_NOT_FOUND);
    return 0;
  }
  return dlgCreate(hwndParent, hwndOwner, *t, pfnDlgProc, pCreateParams);
}

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams) {
  HWND hwnd = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
  if (!hwnd) return DID_ERROR;
  ULONG r = WinProcessDlg(hwnd);
  WinDestroyWindow(hwnd);
  return r;
}
