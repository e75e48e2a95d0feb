// A user's session with the real program: `main`'s whole start-up on the headless host, a
// configuration directory and a folder of pictures of its own, driven by the mouse and the keys
// only; what the user would see is read back from windows, pixels and the files written.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell_test_support.h"
#include "files/codecs/codec_picture.h"
#include "files/codecs/png_codec.h"
#include "picture/raster.h"
#include "app/tool_dialog.h"
#include "window/mouse_tools.h"
#include "window/picture_window_program.h"

namespace programtest {

// A pixel of the scenario pictures: smooth enough for JPEG, different in every channel.
inline BYTE sceneByte(int32_t x, int32_t y, int channel) {
  // Triangle waves of a period of a few hundred pixels: no edges for JPEG to blur.
  const int32_t t = (x / (2 + channel) + y / (4 - channel) + 90 * channel) & 511;
  return static_cast<BYTE>(t < 256 ? t : 511 - t);
}

struct ProgramScenario : shelltest::ShellTest {
  std::string pictures;  // the user's folder of pictures

  void SetUp() override {
    ShellTest::SetUp();
    pictures = dir + "/pictures";
    ASSERT_EQ(mkdir(pictures.c_str(), 0755), 0);
  }

  // A camera-sized photo written by cjpeg from a PPM, as a camera's file would be.
  std::string makeJpeg(const std::string& name, int32_t width, int32_t height, int quality = 90) {
    const std::string ppm = pictures + "/" + name + ".ppm";
    const std::string jpg = pictures + "/" + name;
    FILE* f = std::fopen(ppm.c_str(), "wb");
    if (!f) return "";
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    std::string row(static_cast<size_t>(width) * 3, '\0');
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) row[3 * x + c] = static_cast<char>(sceneByte(x, y, c));
      std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
    const std::string cmd = "cjpeg -quality " + std::to_string(quality) + " -outfile '" + jpg +
                            "' '" + ppm + "'";
    const int r = std::system(cmd.c_str());
    std::remove(ppm.c_str());
    return r == 0 ? jpg : "";
  }

  // A true-colour PNG written by the project's writer (blue-green-red in memory).
  std::string makePng(const std::string& name, int32_t width, int32_t height) {
    CodecPicture p;
    p.kind = PIC_KIND_COLOR24;
    if (!allocRaster(p.picture, width, height, 24, true)) return "";
    for (int32_t y = 0; y < height; ++y) {
      BYTE* row = rowAt(p.picture, height - 1 - y);  // the rows are kept from the bottom up
      for (int32_t x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) row[3 * x + c] = sceneByte(x, y, 2 - c);
    }
    const std::string path = pictures + "/" + name;
    const int ok = writePng(p, path.c_str(), false, PngWriteOptions{});
    releaseRaster(p.picture);
    return ok ? path : "";
  }

  // ---- Scripts: input given while the program waits in one of its loops ----
  using Step = std::function<void()>;
  // Runs the steps one after the other, each when the program waits for input (in its message
  // loop, a menu, a modal dialog or a drag loop); input a step gives is handled before the next
  // step runs, also when it starts a loop of its own (the next step runs inside it). Steps give
  // input only and queue no steps themselves (no drv.drag in a step). Returns when all have run.
  void run(std::vector<Step> steps) {
    auto list = std::make_shared<std::vector<Step>>(std::move(steps));
    queueFrom(list, 0);
    drv.runSteps();
  }
  void queueFrom(std::shared_ptr<std::vector<Step>> list, size_t i) {
    if (i >= list->size()) return;
    drv.whenIdle([this, list, i] {
      // The next step waits first: this one may start a loop that it is to run in.
      queueFrom(list, i + 1);
      (*list)[i]();
    });
  }

  // ---- Menus, by the texts a user reads ----
  // A menu text as read: without the mnemonic mark and the shortcut after the tab.
  static std::string plainText(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, text.find('\t')))
      if (c != '~') out += c;
    return out;
  }
  // The id of the item of `menu` itself (not of its submenus) that reads `label`, or 0.
  static USHORT menuItemId(HWND menu, const std::string& label) {
    const SHORT count = SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, 0, 0));
    for (SHORT i = 0; i < count; ++i) {
      const USHORT id = SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), 0));
      char buf[300] = {};
      WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof buf), MPFROMP(buf));
      if (id && plainText(buf) == plainText(label)) return id;
    }
    return 0;
  }
  // The menu window and item at the end of a path of texts from a frame's menu bar, or false.
  static bool findMenuItem(HWND frame, const std::vector<std::string>& path, HWND* menu, USHORT* id) {
    HWND m = WinWindowFromID(frame, FID_MENU);
    for (size_t k = 0; m && k < path.size(); ++k) {
      const USHORT i = menuItemId(m, path[k]);
      if (!i) return false;
      if (k + 1 == path.size()) {
        *menu = m;
        *id = i;
        return true;
      }
      MENUITEM mi{};
      WinSendMsg(m, MM_QUERYITEM, MPFROM2SHORT(i, FALSE), MPFROMP(&mi));
      m = mi.hwndSubMenu;
    }
    return false;
  }
  // Whether the item at the path is there and enabled, as the open menu would show it.
  static bool menuItemEnabled(HWND frame, const std::vector<std::string>& path) {
    HWND m = 0;
    USHORT id = 0;
    if (!findMenuItem(frame, path, &m, &id)) return false;
    return !(SHORT1FROMMR(WinSendMsg(m, MM_QUERYITEMATTR, MPFROM2SHORT(id, FALSE), MPFROMSHORT(MIA_DISABLED))) &
             MIA_DISABLED);
  }
  // The steps that choose a command with the mouse: a press on the title in the frame's menu bar
  // opens its pull-down, the pointer moves down the path (opening each submenu) and the last item
  // is clicked. A missing or disabled item fails the test and leaves the menu by Esc.
  std::vector<Step> menuSteps(HWND frame, std::vector<std::string> path) {
    struct Walk {
      HWND menu = 0;
      USHORT id = 0;
      POINTL at{0, 0};
      bool failed = false;
    };
    auto walk = std::make_shared<Walk>();
    auto centre = [](HWND menu, USHORT id) {
      RECTL r{};
      WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&r));
      return POINTL{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
    };
    auto fail = [this, walk](const std::string& what) {
      ADD_FAILURE() << what;
      walk->failed = true;
      for (int i = 0; i < 3; ++i) drv.key(VK_ESC);
    };
    std::vector<Step> steps;
    steps.push_back([=] {
      walk->menu = WinWindowFromID(frame, FID_MENU);
      walk->id = walk->menu ? menuItemId(walk->menu, path[0]) : 0;
      if (!walk->id) {
        walk->failed = true;
        ADD_FAILURE() << "no \"" << path[0] << "\" in the menu bar of \"" << drv.text(frame) << "\"";
        return;
      }
      walk->at = centre(walk->menu, walk->id);
      drv.press(walk->menu, walk->at.x, walk->at.y);  // menu mode: the pull-down opens
    });
    steps.push_back([=] {
      if (!walk->failed) drv.release(walk->menu, walk->at.x, walk->at.y);
    });
    for (size_t k = 1; k < path.size(); ++k)
      steps.push_back([=] {
        if (walk->failed) return;
        MENUITEM mi{};
        WinSendMsg(walk->menu, MM_QUERYITEM, MPFROM2SHORT(walk->id, FALSE), MPFROMP(&mi));
        if (!mi.hwndSubMenu || !WinIsWindowVisible(mi.hwndSubMenu))
          return fail("the pull-down of \"" + path[k - 1] + "\" did not open");
        walk->menu = mi.hwndSubMenu;
        walk->id = menuItemId(walk->menu, path[k]);
        if (!walk->id) return fail("no \"" + path[k] + "\" under \"" + path[k - 1] + "\"");
        if (SHORT1FROMMR(WinSendMsg(walk->menu, MM_QUERYITEMATTR, MPFROM2SHORT(walk->id, FALSE),
                                    MPFROMSHORT(MIA_DISABLED))) & MIA_DISABLED)
          return fail("\"" + path[k] + "\" is disabled");
        const POINTL p = centre(walk->menu, walk->id);
        drv.moveTo(walk->menu, p.x, p.y);  // a submenu opens under the pointer
        if (k + 1 == path.size()) drv.click(walk->menu, p.x, p.y);
      });
    return steps;
  }
  // Chooses the command at the path with the mouse, then runs `then` while it works (the
  // steps of a dialog it opens; the last of them closes it). Returns when all have run.
  void chooseMenu(HWND frame, std::vector<std::string> path, std::vector<Step> then = {}) {
    std::vector<Step> steps = menuSteps(frame, std::move(path));
    steps.insert(steps.end(), then.begin(), then.end());
    run(std::move(steps));
  }
  // The same from the main window's menu bar.
  void chooseMain(std::vector<std::string> path, std::vector<Step> then = {}) {
    chooseMenu(rec().mainFrame, std::move(path), std::move(then));
  }

  // ---- Windows and dialogs ----
  // The topmost visible window of the desktop whose title is `title` (plainly), or 0.
  HWND windowTitled(const std::string& title) const {
    for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
      if (WinIsWindowVisible(h) && plainText(drv.text(h)) == title) return h;
    return 0;
  }
  // Pumps until a window with the title shows; it or 0.
  HWND waitForWindow(const std::string& title, ULONG virtualMs = 5000) {
    drv.pumpUntil([&] { return windowTitled(title) != 0; }, virtualMs);
    return windowTitled(title);
  }
  // The control below `root` that reads `label` (mnemonic marks ignored), or 0.
  HWND control(HWND root, const std::string& label) const {
    for (HWND c = WinQueryWindow(root, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT)) {
      if (WinIsWindowVisible(c) && plainText(drv.text(c)) == plainText(label)) return c;
      if (HWND inner = control(c, label)) return inner;
    }
    return 0;
  }
  // A point of a frame's title bar that no other window covers, in the bar's coordinates; false
  // when it is covered whole.
  static bool visibleTitlePoint(HWND frame, HWND* bar, POINTL* at) {
    *bar = WinWindowFromID(frame, FID_TITLEBAR);
    SWP swp{};
    WinQueryWindowPos(*bar, &swp);
    for (LONG x = 6; x < swp.cx; x += 8) {
      POINTL p{x, swp.cy / 2};
      WinMapWindowPoints(*bar, HWND_DESKTOP, &p, 1);
      if (WinWindowFromPoint(HWND_DESKTOP, &p, TRUE) != *bar) continue;
      *at = POINTL{x, swp.cy / 2};
      return true;
    }
    return false;
  }
  // Drags a frame by its title bar by dx, dy, as a user moves a window out of the way; without a
  // move, a click on the title that brings the window to the front. The press starts the frame's
  // move loop, which the release ends.
  void dragTitleBar(HWND frame, LONG dx, LONG dy) {
    HWND bar = 0;
    POINTL a{0, 0};
    if (!visibleTitlePoint(frame, &bar, &a)) {
      ADD_FAILURE() << "the title bar of \"" << drv.text(frame) << "\" is covered";
      return;
    }
    POINTL d = a;
    WinMapWindowPoints(bar, HWND_DESKTOP, &d, 1);
    std::vector<Step> steps{[=] { drv.press(bar, a.x, a.y); }};
    if (dx || dy) {
      steps.push_back([=] { drv.moveToDesktop(d.x + dx / 2, d.y + dy / 2); });
      steps.push_back([=] { drv.moveToDesktop(d.x + dx, d.y + dy); });
    }
    steps.push_back([=] { drv.releaseAtDesktop(d.x + dx, d.y + dy); });
    run(std::move(steps));
  }
  void clickTitleBar(HWND frame) { dragTitleBar(frame, 0, 0); }
  // The tool panel of the current tool when it shows, or 0.
  HWND toolPanel() const {
    HWND h = rec().settings.toolDialogHost ? rec().settings.toolDialogHost->window() : 0;
    return h && WinIsWindowVisible(h) ? h : 0;
  }
  // Brings a picture window to the front through the main window's Window menu, whose items
  // read " n: <file name>".
  void bringToFront(const PictureWindow* w) {
    const std::string name = w && w->fileName ? w->fileName : "";
    for (USHORT id = IDM_WINDOW_FIRST; id < IDM_WINDOW_FIRST + 20; ++id) {
      const std::string label = plainText(itemText(id));
      if (!name.empty() && label.size() > name.size() &&
          label.compare(label.size() - name.size() - 2, std::string::npos, ": " + name) == 0) {
        chooseMain({"Window", label});
        return;
      }
    }
    ADD_FAILURE() << "no item for \"" << name << "\" in the Window menu";
  }
  // Whether a check box or radio button of a dialog is checked.
  static bool isChecked(HWND dialog, USHORT id) {
    return SHORT1FROMMR(WinSendMsg(WinWindowFromID(dialog, id), BM_QUERYCHECK, 0, 0)) != 0;
  }
  // A click in the middle of a window.
  void clickOn(HWND h) {
    SWP swp{};
    WinQueryWindowPos(h, &swp);
    drv.click(h, swp.cx / 2, swp.cy / 2);
  }
  // A click on the control that reads `label`; false when there is none.
  bool clickLabel(HWND root, const std::string& label) {
    HWND c = root ? control(root, label) : 0;
    EXPECT_NE(c, 0u) << "no \"" << label << "\" in \"" << drv.text(root) << "\"";
    if (c) clickOn(c);
    return c != 0;
  }
  // Replaces the text of an entry field by clicking into it, deleting what it holds and typing.
  void typeInto(HWND field, const std::string& text) {
    EXPECT_NE(field, 0u) << "no field for \"" << text << "\"";
    if (!field) return;
    const size_t old = drv.text(field).size();
    clickOn(field);
    drv.key(VK_END);
    for (size_t i = 0; i < old + 1; ++i) drv.key(VK_BACKSPACE);
    drv.typeText(text);
  }
  void typeInto(HWND dialog, USHORT id, const std::string& text) { typeInto(WinWindowFromID(dialog, id), text); }

  // The drop-down list of a combo box (a window of the desktop that the combo owns), or 0.
  static HWND comboList(HWND combo) {
    for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
      if (WinQueryWindow(h, QW_OWNER) == combo && WinQueryWindowUShort(h, QWS_ID) == CBID_LIST) return h;
    return WinWindowFromID(combo, CBID_LIST);
  }
  // The steps that choose the entry of a drop-down combo box as a user does: a click opens its
  // list and the arrow keys walk to the entry; a second click on the field closes the list.
  std::vector<Step> comboSteps(std::function<HWND()> combo, const std::string& entry) {
    auto field = [combo] { return WinWindowFromID(combo(), CBID_EDIT); };
    return {[this, combo, field, entry] {
              const HWND list = comboList(combo());
              const SHORT count = SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
              SHORT want = -1;
              for (SHORT i = 0; i < count && want < 0; ++i) {
                char buf[256] = {};
                WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buf), MPFROMP(buf));
                if (entry == buf) want = i;
              }
              ASSERT_GE(want, 0) << "no \"" << entry << "\" in the list";
              const SHORT sel = SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
              clickOn(field());
              for (SHORT i = sel < 0 ? -1 : sel; i < want; ++i) drv.key(VK_DOWN);
              for (SHORT i = sel; i > want; --i) drv.key(VK_UP);
            },
            [this, combo, field, entry] {
              if (drv.visible(comboList(combo()))) clickOn(field());
              EXPECT_EQ(drv.text(field()), entry);
            }};
  }
  // The steps that answer an open file dialog: the type chosen in its list (unless empty), the
  // full name typed into its name field, then OK.
  std::vector<Step> fileDialogSteps(const std::string& fullName, const std::string& type = "") {
    std::vector<Step> steps;
    if (!type.empty())
      steps = comboSteps([this] { return WinWindowFromID(box(DID_FILENAME_ED), DID_FILTER_CB); }, type);
    steps.push_back([this, fullName] {
      const HWND d = box(DID_FILENAME_ED);
      ASSERT_NE(d, 0u) << "no file dialog";
      typeInto(d, DID_FILENAME_ED, fullName);
    });
    steps.push_back([this] { clickButton(box(DID_FILENAME_ED), DID_OK); });
    return steps;
  }

  // ---- The mouse in a picture window, at picture points ----
  // The client point in the middle of a picture pixel.
  static POINTL clientPoint(const PictureWindow* w, POINTL p) {
    const POINTL q = windowAt(w, p);
    const LONG half = w->zoom > 1 ? static_cast<LONG>(w->zoom / 2) : 0;
    return POINTL{q.x + half, q.y + half};
  }
  // Presses at the first picture point, moves through the others and releases at the last, each
  // move given to the drag loop the press starts inside the program. The pointer comes to the
  // first point as a step of its own: over an open lasso it starts the rubber line's loop,
  // which takes the press.
  void dragIn(const PictureWindow* w, const std::vector<POINTL>& points, int button = 1) {
    drv.pumpFor(1000);  // never a double click
    const HWND c = w->clientWindow;
    const POINTL a = clientPoint(w, points.front()), e = clientPoint(w, points.back());
    std::vector<Step> steps{[this, c, a] { drv.moveTo(c, a.x, a.y); },
                            [this, c, a, button] { drv.press(c, a.x, a.y, button); }};
    for (size_t i = 1; i < points.size(); ++i) {
      const POINTL b = clientPoint(w, points[i]);
      steps.push_back([this, c, b] { drv.moveTo(c, b.x, b.y); });
    }
    steps.push_back([this, c, e, button] { drv.release(c, e.x, e.y, button); });
    run(std::move(steps));
  }
  void clickIn(const PictureWindow* w, POINTL p, int button = 1) {
    drv.pumpFor(1000);  // never a double click
    const HWND c = w->clientWindow;
    const POINTL a = clientPoint(w, p);
    run({[this, c, a] { drv.moveTo(c, a.x, a.y); }, [this, c, a, button] { drv.click(c, a.x, a.y, button); }});
  }

  // Client pixels (every step-th row and column) that differ from what the window should show of
  // its picture and mask; the first few are reported.
  int screenMismatches(const PictureWindow* w, LONG step = 5) const {
    int bad = 0;
    for (LONG y = 0; y < w->clientHeight; y += step)
      for (LONG x = 0; x < w->clientWidth; x += step) {
        const ULONG want = picwintest::ProgramTest::expectedAt(w, x, y);
        const ULONG got = drv.pixelIn(w->clientWindow, x, y) & 0xFFFFFF;
        // The outline of a lasso is drawn inverted over the picture.
        if (want != got && !(w->lasso && got == (want ^ 0xFFFFFF)) && ++bad <= 3)
          ADD_FAILURE() << "client pixel (" << x << ", " << y << ") shows " << std::hex << got << " instead of "
                        << want << std::dec;
      }
    return bad;
  }

  // The open picture window whose file is `path`, or null.
  PictureWindow* windowOf(const std::string& path) const {
    for (PictureWindow* w : rec().pictureWindows)
      if (w && w->fileName && path == w->fileName) return w;
    return nullptr;
  }

  // A screenshot into the build tree's test output, named after the test and the step.
  void shot(const std::string& step) const {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    drv.saveScreenshot(std::string("program-") + info->name() + "-" + step + ".png");
  }
};

}  // namespace programtest
