// The scenarios' own steps beside those of program_test.h: a menu item chosen by its id with a click
// on the bar and one on the item, controls clicked by id, the shortcut editor worked by the mouse,
// and pictures of plain colours to recognise on screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/acc_dialog.h"
#include "program_test.h"
#include "window/mouse_tools.h"

namespace programtest {

struct Session : ProgramScenario {
  using Step = std::function<void()>;

  // Opens the menu `top` of the frame's bar with a click and clicks its item `id`; the steps
  // then run one after the other in the loops the command opens (a dialog, a message box).
  void chooseFromMenu(HWND frame, USHORT top, USHORT id, const std::vector<Step>& then = {}) {
    const HWND bar = WinWindowFromID(frame, FID_MENU);
    ASSERT_TRUE(bar);
    RECTL r{};
    WinSendMsg(bar, MM_QUERYITEMRECT, MPFROM2SHORT(top, FALSE), MPFROMP(&r));
    drv.whenIdle([this, bar, top, id] {
      MENUITEM mi{};
      WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(top, TRUE), MPFROMP(&mi));
      ASSERT_TRUE(mi.hwndSubMenu && WinIsWindowVisible(mi.hwndSubMenu)) << "menu " << top << " did not open";
      RECTL ir{};
      WinSendMsg(mi.hwndSubMenu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&ir));
      drv.click(mi.hwndSubMenu, (ir.xLeft + ir.xRight) / 2, (ir.yBottom + ir.yTop) / 2);
    });
    for (const Step& s : then) drv.whenIdle(s);
    drv.click(bar, (r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
    drv.runSteps();
  }
  // The texts of a menu's items as the open menu shows them (read while it is open).
  std::vector<std::string> openMenuTexts(HWND frame, USHORT top) {
    const HWND bar = WinWindowFromID(frame, FID_MENU);
    RECTL r{};
    WinSendMsg(bar, MM_QUERYITEMRECT, MPFROM2SHORT(top, FALSE), MPFROMP(&r));
    std::vector<std::string> texts;
    drv.whenIdle([&] {
      MENUITEM mi{};
      WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(top, TRUE), MPFROMP(&mi));
      if (mi.hwndSubMenu && WinIsWindowVisible(mi.hwndSubMenu)) {
        const SHORT n = SHORT1FROMMR(WinSendMsg(mi.hwndSubMenu, MM_QUERYITEMCOUNT, 0, 0));
        for (SHORT i = 0; i < n; ++i) {
          const USHORT item = SHORT1FROMMR(WinSendMsg(mi.hwndSubMenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), 0));
          char buf[300] = "";
          WinSendMsg(mi.hwndSubMenu, MM_QUERYITEMTEXT, MPFROM2SHORT(item, sizeof buf), MPFROMP(buf));
          if (buf[0]) texts.push_back(buf);
        }
      }
      shot("menu-" + std::to_string(top));
      drv.key(VK_ESC);
      drv.key(VK_ESC);
    });
    drv.click(bar, (r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
    drv.runSteps();
    return texts;
  }

  // A click on the middle of the control `id` of the topmost dialog that has it.
  void clickControl(USHORT id) {
    const HWND d = box(id);
    ASSERT_TRUE(d) << "no dialog with " << id;
    clickButton(d, id);
  }
  std::string textOf(USHORT id) const { return drv.text(WinWindowFromID(box(id), id)); }
  // A control of the modal dialog that is open, and the lines of its list.
  HWND dialogItem(ULONG id) const { return WinWindowFromID(rec().modalDialogWindow, id); }
  std::vector<std::string> lines(ULONG id) const { return drv.listItems(dialogItem(id)); }
  // Scrolls the list of the modal dialog so that the line is its first and clicks on it (the
  // shortcut editor takes every key for a combination, so its lists are worked with the mouse).
  void clickLine(ULONG id, const std::string& wanted) {
    const std::vector<std::string> all = lines(id);
    LONG index = -1;
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] == wanted) index = static_cast<LONG>(i);
    ASSERT_GE(index, 0) << wanted;
    const HWND list = dialogItem(id);
    // A fixed line height, so that the click can aim.
    const LONG height = 20;
    WinSendMsg(list, LM_SETITEMHEIGHT, MPFROMLONG(height), 0);
    WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(index), 0);
    const LONG top = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, 0, 0)));
    SWP swp{};
    WinQueryWindowPos(list, &swp);
    drv.click(list, 20, swp.cy - 2 - (index - top) * height - height / 2);
  }
  // Gives the item of the main window's menu the shortcut Ctrl+key in the shortcut editor from
  // the Settings menu; the item's shortcuts as the editor showed them before OK.
  std::vector<std::string> addControlShortcut(const std::string& menu, const std::string& item, char key) {
    std::vector<std::string> shortcuts;
    chooseFromMenu(rec().mainFrame, IDM_SETTINGS, IDM_ACCEL,
                   {[this, menu] { clickLine(AccDialog::kMenuList, menu); },
                    [this, item] { clickLine(AccDialog::kItemList, item); },
                    [this, key] { drv.key(0, static_cast<ULONG>(key), KC_CTRL); },
                    [this] { clickControl(AccDialog::kAssign); },
                    [this, &shortcuts] {
                      shortcuts = lines(AccDialog::kShortcutList);
                      shot("shortcut-editor");
                      clickControl(AccDialog::kOk);
                    }});
    EXPECT_EQ(rec().modalDialogWindow, 0u) << "the shortcut editor is still open";
    return shortcuts;
  }

  // The title of the active window.
  std::string activeTitle() const {
    char t[128] = "";
    WinQueryWindowText(WinQueryActiveWindow(HWND_DESKTOP), sizeof t, t);
    return t;
  }

  // A true-colour PNG whose left half is `left` and right half `right` (0x00RRGGBB).
  std::string makePlainPng(const std::string& name, int32_t width, int32_t height, ULONG left, ULONG right) {
    CodecPicture p;
    p.kind = PIC_KIND_COLOR24;
    if (!allocRaster(p.picture, width, height, 24, true)) return "";
    for (int32_t y = 0; y < height; ++y) {
      BYTE* row = rowAt(p.picture, y);
      for (int32_t x = 0; x < width; ++x) {
        const ULONG c = x < width / 2 ? left : right;
        row[3 * x] = static_cast<BYTE>(c);
        row[3 * x + 1] = static_cast<BYTE>(c >> 8);
        row[3 * x + 2] = static_cast<BYTE>(c >> 16);
      }
    }
    const std::string path = pictures + "/" + name;
    const int ok = writePng(p, path.c_str(), false, PngWriteOptions{});
    releaseRaster(p.picture);
    return ok ? path : "";
  }

  // What the window shows at the picture's pixel (x, y) counted from the top left.
  ULONG shownAt(const PictureWindow* w, LONG x, LONG y) const {
    const POINTL p = windowAt(w, POINTL{x, w->picture.height - 1 - y});
    return drv.pixelIn(w->clientWindow, p.x, p.y) & 0xFFFFFF;
  }
  static bool near(ULONG a, ULONG b, int tolerance = 24) {
    for (int s = 0; s < 24; s += 8) {
      const int d = static_cast<int>((a >> s) & 255) - static_cast<int>((b >> s) & 255);
      if (d < -tolerance || d > tolerance) return false;
    }
    return true;
  }
  static int brightness(ULONG c) { return static_cast<int>(((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255)) / 3; }
};

}  // namespace programtest
