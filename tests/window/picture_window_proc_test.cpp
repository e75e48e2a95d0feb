// The picture window procedure as a user meets it: minimising and restoring, activation by a
// click, closing, the Window menu's cascade and arrange, the mouse over pictures that cannot be
// painted, keys, dropped files, the picture menu's commands and its enabled items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "app/menu.h"
#include "app/message_box.h"
#include "base/nothrow_failure.h"
#include "picture_window_program.h"
#include "window/lasso.h"
#include "window/picture_window_proc.h"
#include "window/undo_history.h"

using namespace picwintest;

namespace {

struct PictureWindowProc : ProgramTest {
  // The minimise button: the first of the frame's buttons at the right of its title bar.
  void clickMinimize(PictureWindow* w) {
    HWND buttons = WinWindowFromID(w->frameWindow, FID_MINMAX);
    const SWP b = pos(buttons);
    const LONG t = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    const LONG count = b.cx / t;
    drv.click(buttons, b.cx - (count - 0) * t + t / 2, b.cy / 2);
  }
  bool menuItemEnabled(const PictureWindow* w, USHORT id) const {
    HWND bar = WinWindowFromID(w->frameWindow, FID_MENU);
    return !(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE),
                                     MPFROMSHORT(MIA_DISABLED))) &
             MIA_DISABLED);
  }
};

TEST_F(PictureWindowProc, MinimisedWindowsShowAThumbnailOfThePictureAndTheirName) {
  const struct {
    int32_t width, height;
    LONG cx, cy;
  } cases[] = {{400, 100, 60, 15}, {100, 400, 15, 60}, {1000, 10, 60, 3}};
  for (const auto& c : cases) {
    PictureWindow* w = open(PIC_KIND_COLOR24, c.width, c.height, "/pictures/holiday/beach.jpg");
    ASSERT_NE(w, nullptr);
    WinSetWindowPos(w->frameWindow, 0, 20, 20, 0, 0, SWP_MOVE);
    const std::string before = title(w);
    const SWP restored = pos(w->frameWindow);
    clickMinimize(w);
    EXPECT_EQ(w->minimized, 1);
    const SWP f = pos(w->frameWindow);
    const SWP thumbnail = pos(w->clientWindow);
    if (c.width == 400) drv.saveScreenshot("picture_window_minimised.png");
    EXPECT_EQ(thumbnail.cx, c.cx);
    EXPECT_EQ(thumbnail.cy, c.cy);
    // The frame adds the caption with the name below the thumbnail.
    EXPECT_EQ(f.cx, c.cx);
    EXPECT_GT(f.cy, c.cy);
    EXPECT_EQ(thumbnail.y, f.cy - c.cy);
    EXPECT_EQ(title(w), "beach.jpg");
    // A one-pixel black frame round the thumbnail.
    EXPECT_EQ(drv.pixelIn(w->clientWindow, 0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(drv.pixelIn(w->clientWindow, c.cx - 1, c.cy - 1) & 0xFFFFFF, 0u);
    // Commands are ignored while minimised.
    command(w, IDM_ZOOM_PLUS);
    EXPECT_EQ(title(w), "beach.jpg");
    drv.doubleClick(w->frameWindow, f.cx / 2, f.cy / 2);
    EXPECT_EQ(w->minimized, 0);
    EXPECT_EQ(title(w), before);
    EXPECT_EQ(pos(w->frameWindow).cx, restored.cx);
    EXPECT_EQ(mismatches(w), 0);
    EXPECT_EQ(closePictureWindow(w), 1);
  }
  drv.saveScreenshot("picture_window_restored.png");
}

TEST_F(PictureWindowProc, AMinimisedWindowWhosePictureWentEmptyStaysASquare) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 100);
  ASSERT_NE(w, nullptr);
  PictureWindow::setPicture(w, Raster());
  clickMinimize(w);
  // The thumbnail's square; the frame adds the caption below it.
  EXPECT_EQ(pos(w->clientWindow).cx, 60);
  EXPECT_EQ(pos(w->clientWindow).cy, 60);
  EXPECT_EQ(pos(w->frameWindow).cx, 60);
  EXPECT_EQ(PictureWindow::zoomToFit(w, 1), 0);  // nothing to fit
}

HWND gReleaseTaker = 0;

// The click on a picture that cannot be painted: its press only asks (answered No here), so
// the moves of the click are the activation's to drop, and a loop elsewhere takes the release.
TEST_F(PictureWindowProc, AClickActivatesTheWindowAndEndsWithTheButtonWhoeverTookTheRelease) {
  PictureWindow* a = open(PIC_KIND_COLOR8, 150, 100, "/p/a.bmp");
  PictureWindow* b = open(PIC_KIND_COLOR24, 150, 100, "/p/b.bmp");
  ASSERT_TRUE(a && b);
  WinSetWindowPos(a->frameWindow, 0, 300, 20, 220, 200, SWP_MOVE | SWP_SIZE);
  drv.pump();
  ASSERT_TRUE(drv.active(b->frameWindow));
  ASSERT_EQ(rec().pictureWindows.at(0), b);
  auto saved = messageBoxHooks().messageBox;
  messageBoxHooks().messageBox = [](HWND, HWND, PCSZ, PCSZ, ULONG, ULONG) -> ULONG { return MBID_NO; };
  WinRegisterClass(drv.hab(), "ReleaseTaker", releaseTakerProc, 0, 0);
  gReleaseTaker = WinCreateWindow(HWND_OBJECT, "ReleaseTaker", nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 1,
                                  nullptr, nullptr);
  gReleaseTaken = false;
  const HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  const HPOINTER illegal = WinQuerySysPointer(HWND_DESKTOP, SPTR_ILLEGAL, FALSE);
  HPOINTER duringClick = 0;
  drv.whenIdle([&] {
    WinSetPointer(HWND_DESKTOP, arrow);
    drv.moveTo(a->clientWindow, 60, 50);
  });
  drv.whenIdle([&] {
    duringClick = WinQueryPointer(HWND_DESKTOP);
    WinPostMsg(gReleaseTaker, WM_USER, 0, 0);
  });
  drv.whenIdle([&] { drv.release(a->clientWindow, 60, 50); });
  drv.press(a->clientWindow, 50, 40);
  drv.runSteps();
  messageBoxHooks().messageBox = saved;
  EXPECT_TRUE(gReleaseTaken);
  // A loop still waiting for a release would have been ended by the host with a quit.
  EXPECT_FALSE(drv.quitSeen());
  // The move during the click was dropped: it did not set the no-entry pointer.
  EXPECT_EQ(duringClick, arrow);
  EXPECT_TRUE(drv.active(a->frameWindow));
  EXPECT_EQ(a->active, 1);
  EXPECT_EQ(b->active, 0);
  EXPECT_EQ(rec().settings.currentPicture, a);
  EXPECT_EQ(rec().pictureWindows.at(0), a);
  // The click is over: the next move reaches the window again.
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
  drv.moveTo(a->clientWindow, 70, 50);
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), illegal);
  WinDestroyWindow(gReleaseTaker);
}

// A paintable picture keeps the mouse capture while the pointer is over it.
TEST_F(PictureWindowProc, APaintablePictureHoldsTheCaptureWhileThePointerIsOverIt) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 150, 100);
  ASSERT_NE(w, nullptr);
  drv.moveTo(w->clientWindow, 70, 50);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), w->clientWindow);
  drv.moveToDesktop(5, 5);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
}

TEST_F(PictureWindowProc, TheCloseCommandClosesTheWindow) {
  PictureWindow* w = open(PIC_KIND_GRAY8, 100, 100);
  ASSERT_NE(w, nullptr);
  const HWND frame = w->frameWindow;
  command(w, IDM_CLOSE);
  EXPECT_EQ(rec().pictureWindows.count(), 0);
  EXPECT_FALSE(WinIsWindow(drv.hab(), frame));
  EXPECT_EQ(rec().settings.currentPicture, nullptr);
}

TEST_F(PictureWindowProc, TheWindowMenuCascadesAndArrangesThePictureWindows) {
  PictureWindow* w[3];
  for (int i = 0; i < 3; ++i) {
    w[i] = open(PIC_KIND_COLOR24, 200, 150, "/p/cascade.bmp");
    ASSERT_NE(w[i], nullptr);
  }
  WinSendMsg(rec().mainClient, WM_COMMAND, MPFROMSHORT(IDM_WINDOW_CASCADE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  drv.pump();
  // From the oldest to the newest, each one step right of and below the one before.
  const SWP m = pos(rec().mainClient);
  const LONG t = titleBarHeight(w[0]->frameWindow);
  for (int i = 0; i < 3; ++i) {
    const SWP f = pos(w[i]->frameWindow);
    EXPECT_EQ(f.x, 16 * i) << i;
    EXPECT_EQ(m.cy - (f.y + f.cy), t * i) << i;
  }
  EXPECT_TRUE(drv.active(w[2]->frameWindow));
  EXPECT_EQ(rec().pictureWindows.at(0), w[2]);
  WinSendMsg(rec().mainClient, WM_COMMAND, MPFROMSHORT(IDM_WINDOW_MINIMIZEALL), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  drv.pump();
  // Lined up at the lower left in list order, 80 pixels apart, above the text line.
  for (int i = 0; i < 3; ++i) {
    PictureWindow* listed = rec().pictureWindows.at(i);
    EXPECT_EQ(listed->minimized, 1);
    const SWP f = pos(listed->frameWindow);
    EXPECT_EQ(f.x, 15 + 80 * i) << i;
    EXPECT_EQ(f.y, 45) << i;
  }
  drv.saveScreenshot("picture_window_arranged.png");
}

TEST_F(PictureWindowProc, PicturesThatCannotBePaintedRefuseTheMouseAndOfferAConversion) {
  PictureWindow* w = open(PIC_KIND_COLOR8, 120, 100);
  ASSERT_NE(w, nullptr);
  drv.moveTo(w->clientWindow, 30, 30);
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), WinQuerySysPointer(HWND_DESKTOP, SPTR_ILLEGAL, FALSE));
  static std::vector<std::string> shown;
  shown.clear();
  auto saved = messageBoxHooks().messageBox;
  messageBoxHooks().messageBox = [](HWND, HWND, PCSZ text, PCSZ title, ULONG, ULONG style) -> ULONG {
    shown.push_back(std::string(title) + "|" + text + "|" + std::to_string(style));
    return MBID_NO;
  };
  drv.click(w->clientWindow, 30, 30);
  drv.click(w->clientWindow, 30, 30, 2);
  messageBoxHooks().messageBox = saved;
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0],
            "Wrong Picture Type|1 bit and 8 bit color pictures can not be modified. Do you want to convert the "
            "picture?|68");
  // Each press began an undo step; the picture is what it was.
  EXPECT_EQ(mismatches(w), 0);
}

TEST_F(PictureWindowProc, KeysScrollAndBackspaceIsSwallowedOutsideTheFreeLasso) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 2000, 2000);
  ASSERT_NE(w, nullptr);
  PictureWindow::setZoom(w, 1.0, nullptr);
  drv.pump();
  w->lasso = new Lasso(w);
  const int32_t points = w->lasso->points()->count;
  const MRESULT r = WinSendMsg(w->clientWindow, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1),
                               MPFROM2SHORT(0, VK_BACKSPACE));
  EXPECT_EQ(LONGFROMMR(r), 1u);
  EXPECT_EQ(w->lasso->points()->count, points);
  // Key releases and other keys do nothing.
  const LONG x = w->originX;
  EXPECT_EQ(LONGFROMMR(WinSendMsg(w->clientWindow, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY | KC_KEYUP, 1),
                                  MPFROM2SHORT(0, VK_RIGHT))),
            0u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(w->clientWindow, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1),
                                  MPFROM2SHORT(0, VK_F5))),
            0u);
  EXPECT_EQ(w->originX, x);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(w->clientWindow, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1),
                                  MPFROM2SHORT(0, VK_RIGHT))),
            1u);
  drv.pump();
  EXPECT_EQ(w->originX, x + 10);
}

// A BMP file of a 120 x 80 true-colour picture, written field by field.
std::string writeBmp(const std::string& dir) {
  const std::string path = dir + "/dropped.bmp";
  const uint32_t width = 120, height = 80, row = (width * 3 + 3) / 4 * 4, size = 54 + row * height;
  std::vector<BYTE> file(size, 0);
  auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<BYTE>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put(2, size, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, width, 4);
  put(22, height, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, row * height, 4);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) file[54 + y * row + 3 * x + c] = patternByte(x, y, c);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
  return path;
}

TEST_F(PictureWindowProc, AFileDroppedOnAPictureWindowOpensInAWindowOfItsOwn) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 200, 150);
  ASSERT_NE(w, nullptr);
  const std::string path = writeBmp(dir);
  drv.dropFiles({path}, w->clientWindow, 40, 40);
  drv.pump();
  ASSERT_EQ(rec().pictureWindows.count(), 2);
  PictureWindow* dropped = rec().pictureWindows.at(0);
  EXPECT_STREQ(dropped->fileName, path.c_str());
  EXPECT_EQ(dropped->picture.width, 120);
  EXPECT_EQ(mismatches(dropped, 1), 0);
}

// The ids of the picture menu's commands: every item but the separators and submenus.
void collectCommands(const MenuItem* item, std::vector<USHORT>& ids) {
  for (const MenuItem* c = item->firstItem(); c; c = c->nextItem()) {
    if (c->firstItem())
      collectCommands(c, ids);
    else if (!(c->item.afStyle & MIS_SEPARATOR) && c->item.id)
      ids.push_back(c->item.id);
  }
}

TEST_F(PictureWindowProc, EveryPictureMenuCommandReachesItsHandler) {
  std::vector<USHORT> ids;
  collectCommands(rec().pictureMenu->root(), ids);
  ASSERT_GT(ids.size(), 80u);
  // What the commands carried out here do to a grey picture with an undo history.
  using Check = std::function<void(PictureWindow*)>;
  const std::map<USHORT, Check> effects = {
      {IDM_ZOOM_PLUS, [](PictureWindow* w) { EXPECT_EQ(w->zoom, 2.0); }},
      {IDM_ZOOM_MINUS, [](PictureWindow* w) { EXPECT_EQ(w->zoom, 0.5); }},
      {IDM_ZOOM_100, [](PictureWindow* w) { EXPECT_EQ(w->zoom, 1.0); }},
      {IDM_EDIT_MASK, [](PictureWindow* w) { EXPECT_EQ(w->editMask, 1); }},
      {IDM_EDIT_PIC, [](PictureWindow* w) { EXPECT_EQ(w->editMask, 0); }},
      {IDM_USEMASK, [](PictureWindow* w) { EXPECT_EQ(w->useMask, 0); }},
      {IDM_MASKUSEMASK, [](PictureWindow* w) { EXPECT_EQ(w->useMask, 0); }},
      {IDM_USETMPMASK, [](PictureWindow* w) { EXPECT_NE(w->useTempMask, rec().settings.useTempMask); }},
      {IDM_SHOWPIC, [](PictureWindow* w) { EXPECT_EQ(w->showFlags, 1); }},
      {IDM_SHOWMASK, [](PictureWindow* w) { EXPECT_EQ(w->showFlags, 2); }},
      {IDM_SHOW_PICANDMASK, [](PictureWindow* w) { EXPECT_EQ(w->showFlags, 3); }},
      {IDM_DELETEMASK,
       [](PictureWindow* w) {
         ASSERT_NE(w->mask.data, nullptr);
         EXPECT_EQ(w->mask.data[0], 255);
         EXPECT_EQ(w->maskChanged, 1);
         EXPECT_TRUE(w->undo->canUndo());
       }},
      {IDM_INVERTMASK,
       [](PictureWindow* w) {
         ASSERT_NE(w->mask.data, nullptr);
         EXPECT_EQ(w->mask.data[5], 0);
         EXPECT_EQ(w->maskChanged, 1);
       }},
      {IDM_PIC2MASK,
       [](PictureWindow* w) {
         ASSERT_NE(w->mask.data, nullptr);
         for (int32_t y = 0; y < w->picture.height; ++y)
           EXPECT_EQ(0, std::memcmp(rowAt(w->mask, y), rowAt(w->picture, y), w->picture.width)) << y;
       }},
      {IDM_LASSO_SELECTALL, [](PictureWindow* w) { EXPECT_NE(w->lasso, nullptr); }},
      {IDM_LASSO_LOAD, [](PictureWindow* w) { EXPECT_NE(w->lasso, nullptr); }},
      {IDM_LASSO_SAVE, [](PictureWindow* w) { EXPECT_EQ(w->lasso, nullptr); }},
      {IDM_ZOOM_SIZEPIC, [](PictureWindow* w) { EXPECT_GE(w->zoom, 1.0); }},
  };
  for (USHORT id : ids) {
    SCOPED_TRACE(id);
    PictureWindow* w = open(PIC_KIND_GRAY8, 90, 60, "/p/commands.bmp");
    ASSERT_NE(w, nullptr);
    // Whatever dialog a command opens, Esc closes it again.
    drv.whenIdle([&] { drv.key(VK_ESC); });
    WinPostMsg(w->clientWindow, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    drv.runSteps();
    if (id == IDM_CLOSE) {
      EXPECT_EQ(rec().pictureWindows.indexOf(w), -1);
      continue;
    }
    ASSERT_GE(rec().pictureWindows.indexOf(w), 0);
    auto e = effects.find(id);
    if (e != effects.end()) e->second(w);
    w->pictureChanged = w->maskChanged = w->lassoChanged = 0;
    closePictureWindow(w);
  }
  EXPECT_FALSE(drv.quitSeen());
  // An id that is none of the menu's does nothing.
  PictureWindow* w = open(PIC_KIND_GRAY8, 90, 60);
  command(w, 10999);
  EXPECT_EQ(w->zoom, 1.0);
  EXPECT_EQ(w->mask.data, nullptr);
}

TEST_F(PictureWindowProc, MenuItemsFollowTheKindAndTheState) {
  const struct {
    PictureKind kind;
    std::vector<USHORT> on, off;
  } cases[] = {
      {PIC_KIND_BW,
       {IDM_KONVERT2BIT8G, IDM_KONVERT2BIT24, IDM_ZOOM_PLUS, IDM_SAVE, IDM_CLOSE},
       {IDM_KONVERT2BIT1, IDM_EDIT_MASK, IDM_ROTATE90, IDM_FILTER_SHARP1, IDM_DELETEMASK, IDM_UNDO}},
      {PIC_KIND_COLOR8,
       {IDM_KONVERT2BIT1, IDM_ROTATE90, IDM_CLUTDIALOG, IDM_MIRRORHORIZ},
       {IDM_KONVERT2BIT8C, IDM_FILTER_SHARP1, IDM_KONTRAST, IDM_ANIMATE}},
      {PIC_KIND_COLOR24,
       {IDM_FILTER_SHARP1, IDM_KONTRAST, IDM_DELETEMASK, IDM_LASSO_SELECTALL, IDM_ANIMATE},
       {IDM_KONVERT2BIT24, IDM_LASSO_FILLPIC, IDM_CREATE_FILEICON, IDM_UNDO, IDM_REDO}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    PictureWindow* w = open(c.kind, 80, 60);
    ASSERT_NE(w, nullptr);
    for (USHORT id : c.on) EXPECT_TRUE(menuItemEnabled(w, id)) << id;
    for (USHORT id : c.off) EXPECT_FALSE(menuItemEnabled(w, id)) << id;
    EXPECT_EQ(closePictureWindow(w), 1);
  }
  // A mask command leaves a step to undo; undoing it leaves one to redo, and the window that had
  // no mask has none again.
  PictureWindow* w = open(PIC_KIND_COLOR24, 80, 60);
  command(w, IDM_INVERTMASK);
  EXPECT_TRUE(menuItemEnabled(w, IDM_UNDO));
  command(w, IDM_UNDO);
  EXPECT_TRUE(menuItemEnabled(w, IDM_REDO));
  EXPECT_EQ(w->mask.data, nullptr);
}

// Deleting the mask makes a white one; undo gives back what was there before (no mask at all, or
// the old mask), and redo the white one again.
TEST_F(PictureWindowProc, UndoingTheDeletedMaskGivesBackWhatWasThere) {
  for (const bool hadMask : {false, true}) {
    SCOPED_TRACE(hadMask);
    PictureWindow* w = open(PIC_KIND_COLOR24, 80, 60);
    ASSERT_NE(w, nullptr);
    if (hadMask) {
      command(w, IDM_INVERTMASK);  // all black
      ASSERT_NE(w->mask.data, nullptr);
    }
    ASSERT_EQ(w->mask.data != nullptr, hadMask);
    command(w, IDM_DELETEMASK);
    ASSERT_NE(w->mask.data, nullptr);
    const size_t bytes = rasterByteSize(w->mask);
    EXPECT_EQ(std::count(w->mask.data, w->mask.data + bytes, 255), static_cast<long>(bytes));
    command(w, IDM_UNDO);
    if (hadMask) {
      ASSERT_NE(w->mask.data, nullptr);
      EXPECT_EQ(std::count(w->mask.data, w->mask.data + bytes, 0), static_cast<long>(bytes));
    } else {
      EXPECT_EQ(w->mask.data, nullptr);
    }
    command(w, IDM_REDO);
    ASSERT_NE(w->mask.data, nullptr);
    EXPECT_EQ(std::count(w->mask.data, w->mask.data + rasterByteSize(w->mask), 255),
              static_cast<long>(bytes));
    w->pictureChanged = w->maskChanged = w->lassoChanged = 0;
    EXPECT_EQ(closePictureWindow(w), 1);
  }
}

TEST_F(PictureWindowProc, TheMenuShowsBubbleHelpForItsItems) {
  char key[300];
  EXPECT_STREQ(pictureMenuHelpKey(IDM_SAVE, key, sizeof key), "HLP_IDM_SAVE");
  EXPECT_STREQ(pictureMenuHelpKey(IDM_KONTRAST_SUBMENU, key, sizeof key), "HLP_IDM_KONTRAST_SUBMENU");
  EXPECT_STREQ(pictureMenuHelpKey(IDM_MASKUSEMASK, key, sizeof key), "HLP_IDM_USEMASK");
  EXPECT_STREQ(pictureMenuHelpKey(IDM_BILD, key, sizeof key), "");
  EXPECT_STREQ(pictureMenuHelpKey(IDM_EDIT_SEPARATOR1, key, sizeof key), "");
  EXPECT_STREQ(pictureMenuHelpKey(9999, key, sizeof key), "");
}

}  // namespace

// A command whose undo step cannot be recorded stops as its message says: the mask commands,
// the mask fill that deletes the mask first and the crop in the window change nothing.
TEST_F(PictureWindowProc, ACommandWhoseUndoStepCannotBeRecordedChangesNothing) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 60, 40);
  ASSERT_NE(w, nullptr);
  rec().settings.deleteMask = 1;
  PictureWindow::allocMasks(w, ALLOC_MASK);
  for (int32_t y = 0; y < w->mask.height; ++y)
    for (int32_t x = 0; x < w->mask.width; ++x) rowAt(w->mask, y)[x] = static_cast<BYTE>(x * 4 + y);
  w->lasso = new Lasso(w);
  w->lasso->setRectangle(RECTL{10, 8, 40, 30});
  if (!w->undo) w->undo = new UndoHistory();
  static std::vector<std::string> titles;
  auto saved = messageBoxHooks().messageBox;
  messageBoxHooks().messageBox = [](HWND, HWND, PCSZ, PCSZ title, ULONG, ULONG) -> ULONG {
    titles.push_back(title ? title : "");
    return MBID_OK;
  };
  auto bytes = [](const Raster& r) {
    return r.data ? std::vector<BYTE>(r.data, r.data + rasterByteSize(r)) : std::vector<BYTE>();
  };
  const std::vector<BYTE> picture = bytes(w->picture), mask = bytes(w->mask);
  const int32_t records = w->undo->count();
  for (const USHORT id : {IDM_DELETEMASK, IDM_INVERTMASK, IDM_PIC2MASK, IDM_LASSO_FILLMASK,
                          IDM_LASSO_CROP_OLDWIN}) {
    SCOPED_TRACE(id);
    titles.clear();
    failNothrowNew = 1;  // the undo record
    command(w, id);
    failNothrowNew = 0;
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], "Creating Undo failed");
    EXPECT_EQ(bytes(w->picture), picture);
    EXPECT_EQ(bytes(w->mask), mask);
    EXPECT_EQ(w->picture.width, 60);
    EXPECT_EQ(w->undo->count(), records);
    EXPECT_EQ(w->maskChanged, 0);
    EXPECT_EQ(w->pictureChanged, 0);
    RECTL box{};
    ASSERT_TRUE(w->lasso->boundingBox(&box));
    EXPECT_EQ(box.xLeft, 10);
  }
  messageBoxHooks().messageBox = saved;
}

// Mask > Load whose undo step cannot be recorded stops as its message says: the file chosen,
// the mask stays as it was and nothing more is told.
TEST_F(PictureWindowProc, AMaskLoadWhoseUndoStepCannotBeRecordedChangesNothing) {
  PictureWindow* w = open(PIC_KIND_COLOR24, 120, 80);
  ASSERT_NE(w, nullptr);
  PictureWindow::allocMasks(w, ALLOC_MASK);
  for (int32_t y = 0; y < w->mask.height; ++y)
    for (int32_t x = 0; x < w->mask.width; ++x) rowAt(w->mask, y)[x] = static_cast<BYTE>(x + y);
  if (!w->undo) w->undo = new UndoHistory();
  const std::string file = writeBmp(dir);
  static std::vector<std::string> titles;
  titles.clear();
  auto saved = messageBoxHooks().messageBox;
  messageBoxHooks().messageBox = [](HWND, HWND, PCSZ, PCSZ title, ULONG, ULONG) -> ULONG {
    titles.push_back(title ? title : "");
    return MBID_OK;
  };
  const std::vector<BYTE> mask(w->mask.data, w->mask.data + rasterByteSize(w->mask));
  const int32_t records = w->undo->count();
  drv.whenIdle([&] {
    WinSetDlgItemText(drv.findById(DID_FILE_DIALOG), DID_FILENAME_ED, file.c_str());
    failNothrowNew = 1;  // the undo record, the first such allocation after the file is read
    drv.key(VK_NEWLINE);
  });
  command(w, IDM_LOADMASK);
  drv.runSteps();
  failNothrowNew = 0;
  messageBoxHooks().messageBox = saved;
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0], "Creating Undo failed");
  EXPECT_EQ(std::vector<BYTE>(w->mask.data, w->mask.data + rasterByteSize(w->mask)), mask);
  EXPECT_EQ(w->undo->count(), records);
  EXPECT_EQ(w->maskChanged, 0);
}
