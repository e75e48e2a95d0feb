// A test dialog template and a dialog procedure that records what it receives.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/host/host.h"
#include "platform/pm_ctl.h"
#include "win_test_support.h"

namespace dlgtest {

enum : USHORT {
  kName = 10, kCheck = 11, kRadioA = 12, kRadioB = 13, kRadioC = 14, kLabel = 15, kCancel = 20, kGroup = 16,
};

inline const DlgItemTemplate kItems[] = {
    {WC_STATIC, kLabel, SS_TEXT | DT_LEFT | DT_MNEMONIC, "~Name:", 10, 150, 60, 18, 0, nullptr},
    {WC_ENTRYFIELD, kName, ES_MARGIN, "", 75, 150, 150, 20, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, kCheck, BS_AUTOCHECKBOX, "~Keep", 10, 120, 120, 20, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, kGroup, SS_GROUPBOX, "Size", 5, 40, 230, 75, 0, nullptr},
    {WC_BUTTON, kRadioA, BS_AUTORADIOBUTTON, "Small", 15, 80, 100, 18, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, kRadioB, BS_AUTORADIOBUTTON, "Medium", 15, 62, 100, 18, 0, nullptr},
    {WC_BUTTON, kRadioC, BS_AUTORADIOBUTTON, "Large", 15, 44, 100, 18, 0, nullptr},
    {WC_BUTTON, DID_OK, BS_PUSHBUTTON, "OK", 10, 8, 70, 26, DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, kCancel, BS_PUSHBUTTON, "Cancel", 90, 8, 70, 26, DLGI_TABSTOP | DLGI_CANCEL, nullptr},
};

inline const DlgTemplate kDialog = {4711, "Test dialog", 100, 100, 260, 210,
                                    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, FS_DLGBORDER,
                                    kItems, sizeof kItems / sizeof kItems[0], nullptr};

// Input for the inside of a modal loop: queued on the host only, so that the loop that waits
// takes it (the driver's own calls pump it themselves).
inline void inputKey(USHORT vk, ULONG ch = 0, ULONG hostMods = 0) {
  HostEvent ev;
  ev.type = HostEventType::KeyDown;
  ev.vkey = vk;
  ev.ch = ch;
  ev.mods = hostMods;
  hostInjectEvent(ev);
  ev.type = HostEventType::KeyUp;
  hostInjectEvent(ev);
}

inline void inputText(const char* s) {
  for (; *s; ++s) inputKey(*s == ' ' ? VK_SPACE : 0, (unsigned char)*s);
}

inline void inputMouse(HostEventType type, HWND hwnd, LONG x, LONG y) {
  POINTL p{x, y};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
  HostEvent ev;
  ev.type = HostEventType::MouseMove;
  ev.x = p.x;
  ev.y = p.y;
  hostInjectEvent(ev);
  if (type == HostEventType::MouseMove) return;
  ev.type = type;
  ev.button = 1;
  hostInjectEvent(ev);
}

inline void inputClick(HWND hwnd, LONG x, LONG y) {
  inputMouse(HostEventType::ButtonDown, hwnd, x, y);
  inputMouse(HostEventType::ButtonUp, hwnd, x, y);
}

// The texts of a list box's items, in order.
inline std::vector<std::string> listTexts(HWND lb) { return pmtest::Driver::listItems(lb); }

// The centre of a dialog item.
inline void inputClickItem(HWND dlg, USHORT id) {
  HWND h = WinWindowFromID(dlg, id);
  SWP swp;
  WinQueryWindowPos(h, &swp);
  inputClick(h, swp.cx / 2, swp.cy / 2);
}

struct Seen {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1, mp2;
};

inline std::vector<Seen>& log() {
  static std::vector<Seen> l;
  return l;
}
using Hook = std::function<bool(HWND, ULONG, MPARAM, MPARAM, MRESULT*)>;
inline Hook& hook() {
  static Hook h;
  return h;
}

// Records the messages the dialog procedure is given, except painting and mouse moves.
inline MRESULT recordingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT && msg != WM_MOUSEMOVE && msg != WM_CONTROLPOINTER) log().push_back(Seen{hwnd, msg, mp1, mp2});
  MRESULT r = 0;
  if (hook() && hook()(hwnd, msg, mp1, mp2, &r)) return r;
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

inline std::vector<Seen> seen(ULONG msg) {
  std::vector<Seen> out;
  for (const Seen& s : log())
    if (s.msg == msg) out.push_back(s);
  return out;
}

struct DlgFixture : wintest::Fixture {
  DlgFixture() {
    log().clear();
    hook() = nullptr;
    dlgRegisterTemplate(&kDialog);
  }
  ~DlgFixture() { hook() = nullptr; }
};

}  // namespace dlgtest
