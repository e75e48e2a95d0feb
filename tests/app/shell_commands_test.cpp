// The main window's commands, the Window menu and the timers, through the real program.
#include <unistd.h>

#include <cstdio>

#include "app/main_window.h"
#include "app/message_dialog.h"
#include "shell_test_support.h"

namespace {

using shelltest::ShellTest;

// Drives the running program from inside the test process: start() brings it up, commands, keys,
// clicks and window messages act on it, and the checks read menu texts, window state and the live
// record behind rec(). A step queued with whenIdle() answers a menu or dialog, so it has to be
// queued before the action that opens it, and runSteps() or the action's own message loop then
// gives it its turn. Tests end through finish(), except the one that quits by command and calls
// shutDown() itself.
TEST_F(ShellTest, MenuBarAsTheUserSeesIt) {
  ASSERT_EQ(start(), 0);
  // With no picture open the Window items still exist and show "---". The samples cover the three
  // label forms: item 1 has a mnemonic and Alt+1, item 10 takes Alt+0, and item 20 has no
  // shortcut.
  struct Case {
    USHORT id;
    const char* want;
  } cases[] = {
      {IDM_DATEI, "~File"},
      {IDM_OPEN, "~Load Picture...\tCtrl+L"},
      {IDM_EMPTYWINDOW, "~New Picture...\tCtrl+N"},
      {IDM_QUIT, "~Quit\tCtrl+Q"},
      {IDM_EDIT1, "~Edit"},
      {IDM_EDIT1_SWAPCOLORS, "Swap foreground/background ~color"},
      {IDM_TOOLS, "~Tools"},
      {IDM_WINDOW, "~Window"},
      {IDM_WINDOW_FIRST, " ~1: ---\tAlt+1"},
      {IDM_WINDOW_FIRST + 9, "10: ---\tAlt+0"},
      {IDM_WINDOW_FIRST + 19, "20: ---"},
      {IDM_SETTINGS, "~Settings"},
      {IDM_ACCEL, "Short~cuts..."},
      {IDM_HELP, "~Help"},
  };
  for (const Case& c : cases) EXPECT_EQ(itemText(c.id), c.want) << c.id;
  // The File menu open, as a person sees it.
  HWND bar = menuBar();
  RECTL r{};
  // The rectangle is in the menu bar's own coordinates, as the click below needs; its centre hits
  // the item whatever the font or text width.
  WinSendMsg(bar, MM_QUERYITEMRECT, MPFROM2SHORT(IDM_DATEI, FALSE), MPFROMP(&r));
  bool shown = false;
  // Queued before the click because the step must find the menu open. It captures locals by
  // reference, so it has to run before this test returns, which runSteps() below sees to.
  drv.whenIdle([&] {
    MENUITEM mi{};
    WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(IDM_DATEI, TRUE), MPFROMP(&mi));
    // A submenu handle alone proves nothing, as the submenu exists while closed; only its
    // visibility shows that the click opened it.
    shown = mi.hwndSubMenu && WinIsWindowVisible(mi.hwndSubMenu);
    drv.saveScreenshot("shell_menu_file.png");
    drv.key(VK_ESC);
    drv.key(VK_ESC);
  });
  drv.click(bar, (r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
  drv.runSteps();
  EXPECT_TRUE(shown);
  EXPECT_EQ(finish(), 0);
}

TEST_F(ShellTest, EveryMainMenuCommandReachesItsHandler) {
  ASSERT_EQ(start(), 0);
  // A reference into the live record, not a copy: what is set here is what the handlers read, and
  // their changes show up in s.
  SettingsBlock& s = rec().settings;
  s.foreColor = makeColor(1, 2, 3);
  s.backColor = makeColor(4, 5, 6);
  // Commands with an effect of the shell itself.
  command(IDM_EDIT1_SWAPCOLORS);
  EXPECT_EQ(s.foreColor, makeColor(4, 5, 6));
  EXPECT_EQ(s.backColor, makeColor(1, 2, 3));
  // The three channels are never all kept: the third bit is cleared again at once.
  struct Keep {
    USHORT id;
    int32_t after;
  } keeps[] = {
      {IDM_EDIT1_H, 1}, {IDM_EDIT1_S, 3}, {IDM_EDIT1_V, 3}, {IDM_EDIT1_S, 1}, {IDM_EDIT1_H, 0}};
  // The handlers toggle bits, and each step builds on the one before: H gives 1, S adds 2 for 3, V
  // would make 7 but falls back to 3, the second S leaves 1 and the second H leaves 0. Reordering
  // the table changes the expected values.
  for (const Keep& k : keeps) {
    command(k.id);
    EXPECT_EQ(s.keepHsv, k.after) << k.id;
  }
  // The commands whose dialogs, panels and tools come from other parts of the program: with
  // their objects not there, each does nothing and the program goes on.
  const USHORT others[] = {
                           IDM_TOOL_COLORBRUSH,
                           IDM_TOOL_BRUSH,
                           IDM_TOOL_STAMPLINE,
                           IDM_TOOL_COLORLINE,
                           IDM_TOOL_COLORTEXT,
                           IDM_TOOL_TEXT,
                           IDM_TOOL_LASSO,
                           IDM_TOOL_LASSOMOVE,
                           IDM_TOOL_LASSORECT,
                           IDM_TOOL_LASSOCIRCLE,
                           IDM_TOOL_STAMP,
                           IDM_TOOL_FREESTAMPLINE,
                           IDM_TOOL_FLOODFILL,
                           IDM_TOOL_ROTATE,
                           IDM_TOOL_MAP,
                           IDM_WINDOW_CASCADE,
                           IDM_WINDOW_ALLSAMEPOS,
                           IDM_WINDOW_ARRANGE,
                           IDM_WINDOW_MINIMIZEALL,
                           IDM_WINDOW_CLOSEALL,
                           IDM_WINDOW_FIRST,
                           IDM_RECENTUSED_FIRST,
                           4711};
  for (USHORT id : others) {
    // Sent rather than posted, so the handler has returned before the checks; the pump() after it
    // deals with messages the handler may have left in the queue.
    EXPECT_EQ(WinSendMsg(rec().mainClient, WM_COMMAND, MPFROMSHORT(id), 0), nullptr) << id;
    drv.pump();
    EXPECT_TRUE(drv.visible(rec().mainFrame)) << id;
    EXPECT_EQ(drv.findByText("Program failed"), 0u);
  }
  // The commands whose dialogs exist open them; Esc closes each again.
  struct Opens {
    USHORT id;
    const char* title;
  } opens[] = {{IDM_OPEN, "Load Picture"},
               {IDM_RECENTUSED_DIALOG, "Recent files"},
               {IDM_CONFIGFILE, "Fileoptions"},
               {IDM_PAGEPRINT, "Page Print"},
               {IDM_OPENOVERVIEW, "File Overview"},
               {IDM_MULTIPICTURE, "Tiled Picture"},
               {IDM_SCAN, "Scanning"},
               {IDM_INFO, "About Virelmanta"},
               {IDM_ACCEL, "Shortcuts"},
               {IDM_CONFIGNEWWIN, "Settings: Create new windows."},
               {IDM_CONFIG, "Settings"},
               {IDM_EMPTYWINDOW, "New Picture"},
               {IDM_EDIT1_FORECOLOR, "Colors"},
               {IDM_EDIT1_BACKCOLOR, "Colors"}};
  for (const Opens& o : opens) {
    // Fresh and empty for every command, so a step that never ran cannot pass on the title of the
    // dialog before.
    std::string title;
    // Reads the title of whatever window is active, so a command that opens nothing yields another
    // window's title and fails the comparison below.
    drv.whenIdle([&] {
      char text[128] = "";
      WinQueryWindowText(WinQueryActiveWindow(HWND_DESKTOP), sizeof text, text);
      title = text;
      drv.key(VK_ESC);
    });
    // Posted, because a send would not return until a modal dialog was closed. The post returns at
    // once and the dialog opens while runSteps() handles messages.
    WinPostMsg(rec().mainClient, WM_COMMAND, MPFROMSHORT(o.id), 0);
    drv.runSteps();
    EXPECT_EQ(title, o.title) << o.id;
    EXPECT_TRUE(drv.visible(rec().mainFrame)) << o.id;
  }
  // The colour chooser left with Esc: the colours stay.
  EXPECT_EQ(s.foreColor, makeColor(4, 5, 6));
  EXPECT_EQ(s.backColor, makeColor(1, 2, 3));
  // Guards the check after the quit command: none of the Esc presses may already have ended the
  // program.
  EXPECT_FALSE(drv.quitSeen());
  // Quit closes the main window, whose close ends the loop.
  command(IDM_QUIT);
  EXPECT_TRUE(drv.quitSeen());
  // The main window has already been closed by the command, so shutDown() is called directly
  // instead of finish(), and the running flag is cleared by hand to match.
  EXPECT_EQ(shutDown(), 0);
  running = false;
  EXPECT_NE(stored("MAIN_WINDOW"), "<missing>");
}

TEST_F(ShellTest, TheWindowMenuListsTheOpenPicturesMostRecentFirst) {
  ASSERT_EQ(start(), 0);
  std::vector<PictureWindow*> windows;
  // One picture more than the 20 menu items, so the last round pushes picture01 off the end of the
  // list.
  for (int i = 1; i <= 21; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/p/picture%02d.jpg", i);
    windows.push_back(addPicture(name));
    // Rewritten on every change: the newest is always item 1.
    ASSERT_EQ(itemText(IDM_WINDOW_FIRST), std::string(" ~1: ") + name + "\tAlt+1");
  }
  // 21 open: the 20 most recent are listed, the oldest is not.
  EXPECT_EQ(itemText(IDM_WINDOW_FIRST + 19), "20: /p/picture02.jpg");
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(itemEnabled(IDM_WINDOW_FIRST + i));
  // Closing removes an entry and moves the others up.
  EXPECT_EQ(closePictureWindow(windows[20]), 1);
  EXPECT_EQ(itemText(IDM_WINDOW_FIRST), " ~1: /p/picture20.jpg\tAlt+1");
  EXPECT_EQ(itemText(IDM_WINDOW_FIRST + 19), "20: /p/picture01.jpg");
  // Position 0 is the most recent picture. Closing 17 of the 20 from that end leaves picture03,
  // picture02 and picture01, which is why item 3 below is picture01.
  for (int i = 0; i < 17; ++i) closePictureWindowAt(0);
  // Three left: items 4 to 20 show "---" and are disabled.
  EXPECT_EQ(rec().pictureWindows.count(), 3);
  EXPECT_EQ(itemText(IDM_WINDOW_FIRST + 2), " ~3: /p/picture01.jpg\tAlt+3");
  EXPECT_EQ(itemText(IDM_WINDOW_FIRST + 3), " ~4: ---\tAlt+4");
  EXPECT_TRUE(itemEnabled(IDM_WINDOW_FIRST + 2));
  EXPECT_FALSE(itemEnabled(IDM_WINDOW_FIRST + 3));
  EXPECT_FALSE(itemEnabled(IDM_WINDOW_FIRST + 19));
  // A "~" in a file name is a character, not a mnemonic.
  addPicture("/p/a~b.png");
  EXPECT_EQ(itemText(IDM_WINDOW_FIRST), " ~1: /p/a~~b.png\tAlt+1");
  EXPECT_EQ(finish(), 0);
  // Four pictures were still open before finish(); closing the program must also empty the list.
  EXPECT_EQ(rec().pictureWindows.count(), 0);
}

TEST_F(ShellTest, WindowItemsBringTheirPictureForwardAndPastTheEndTheLast) {
  ASSERT_EQ(start(), 0);
  PictureWindow* older = addPicture("/p/older.png", true);
  PictureWindow* newer = addPicture("/p/newer.png", true);
  // Puts the newer picture on top and active first, so that raising the older one is a real
  // change. Without SWP_MOVE and SWP_SIZE the zero coordinates are ignored.
  WinSetWindowPos(newer->frameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
  drv.pump();
  // Item 1015 with two windows: the last one of the list.
  command(IDM_WINDOW_FIRST + 4);
  // Offset 4 is past the end of a two-entry list and falls back to its last entry, the older
  // picture.
  EXPECT_TRUE(drv.active(older->frameWindow));
  // Activation and stacking order are separate, so the top child of the client is checked too.
  EXPECT_EQ(WinQueryWindow(rec().mainClient, QW_TOP), older->frameWindow);
  // The older picture was activated just now, yet item 1 is still the newer one: the list follows
  // the order of opening, not of use.
  command(IDM_WINDOW_FIRST);
  EXPECT_TRUE(drv.active(newer->frameWindow));
  // A minimised window is restored as well.
  WinSetWindowPos(older->frameWindow, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  drv.pump();
  command(IDM_WINDOW_FIRST + 1);
  SWP swp{};
  WinQueryWindowPos(older->frameWindow, &swp);
  EXPECT_FALSE(swp.fl & SWP_MINIMIZE);
  EXPECT_TRUE(drv.active(older->frameWindow));

  // Alt+1 through the shortcut table; Alt+3 names a disabled item and does nothing.
  WinSetActiveWindow(HWND_DESKTOP, rec().mainFrame);
  // Keys go to the focus window. Starting from the main window, with no picture active, makes it
  // visible whether a shortcut activated one.
  WinSetFocus(HWND_DESKTOP, rec().mainClient);
  drv.pump();
  // Two pictures are open, so item 3 must be disabled, or the Alt+3 check would test something
  // else.
  ASSERT_FALSE(itemEnabled(IDM_WINDOW_FIRST + 2));
  drv.key(0, '3', KC_ALT);
  EXPECT_TRUE(drv.active(rec().mainFrame));
  drv.key(0, '2', KC_ALT);
  EXPECT_TRUE(drv.active(older->frameWindow));
  EXPECT_EQ(finish(), 0);
}

TEST_F(ShellTest, AClosedPictureIsNeverRaisedNorOutlinedLater) {
  ASSERT_EQ(start(), 0);
  PictureWindow* w = addPicture("/p/link.jpg", true);
  // Three places in the record keep a plain pointer to the picture. Closing must clear them all,
  // or a later timer or command would use a deleted window.
  rec().settings.windowToRaise = w;
  rec().outlineWindow = w;
  rec().settings.currentPicture = w;
  // Started before the close so that the timer is still pending when the picture goes; pumping for
  // 300 ms below outlasts its 250 ms.
  WinStartTimer(rec().anchorBlock, rec().mainClient, TIMER_RAISE_PICTURE, 250);
  EXPECT_EQ(closePictureWindow(w), 1);
  EXPECT_EQ(rec().settings.windowToRaise, nullptr);
  EXPECT_EQ(rec().outlineWindow, nullptr);
  EXPECT_EQ(rec().settings.currentPicture, nullptr);
  drv.pumpFor(300);  // timer 14 finds nothing to raise
  EXPECT_TRUE(drv.visible(rec().mainFrame));
  EXPECT_EQ(finish(), 0);
}

TEST_F(ShellTest, TheWhatsNewNoticeComesUntilTheUserSaysSo) {
  writeConfig({{"CONFIG_WHATSNEW251", "1"}});
  // The configuration is written once, before the loop. The first round leaves the box unticked
  // and stores 1 again, so the second start shows the notice once more; ticking it then stores 0.
  for (const bool tick : {false, true}) {
    std::string text;
    drv.whenIdle([&] {
      HWND b = box(MessageDialog::kButton1);
      // A failed ASSERT leaves only this lambda, not the test; text then stays empty and the
      // checks after runSteps() fail as well.
      ASSERT_TRUE(b);
      text = boxText(b);
      if (tick) clickButton(b, MessageDialog::kCheck1);
      clickButton(b, MessageDialog::kButton1);
    });
    ASSERT_EQ(start(), 0);
    drv.runSteps();
    EXPECT_NE(text.find("Welcome to Virelmanta"), std::string::npos) << text;
    EXPECT_NE(text.find("Do not show this notice again"), std::string::npos) << text;
    // The default of 1 would hide a missing key in the unticked round; the stored() check after
    // finish() looks at the file itself.
    EXPECT_EQ(rec().config->getLong("CONFIG_WHATSNEW251", 1), tick ? 0 : 1);
    EXPECT_EQ(finish(), 0);
    EXPECT_EQ(stored("CONFIG_WHATSNEW251"), tick ? "0" : "1");
  }
}

TEST_F(ShellTest, AStartedProgramReportsItsEndToTheNotifyWindow) {
  ASSERT_EQ(start(), 0);
  // Static because a lambda used as a window procedure must convert to a plain function pointer
  // and so cannot capture.
  static LONG code = -1;
  static bool ended = false;
  PFNWP old =
      WinSubclassWindow(rec().mainClient, [](HWND h, ULONG m, MPARAM a, MPARAM b) -> MRESULT {
        // The exit code arrives in the second parameter. Returning here keeps the message from the
        // program's own handler, which would treat it as the end of a scan.
        if (m == WM_APPTERMINATENOTIFY) {
          ended = true;
          code = static_cast<LONG>(LONGFROMMP(b));
          return 0;
        }
        return mainWindowProc(h, m, a, b);
      });
  ASSERT_NE(startExternalProgram("/bin/sh", "-c \"exit 3\"", "/", "unused", 0, 1, rec().mainClient),
            0u);
  // The child ends in its own time, so messages are pumped until the notification has come.
  EXPECT_TRUE(drv.pumpUntil([] { return ended; }));
  EXPECT_EQ(code, 3);
  // A missing program: a box with the reason, and 0.
  std::string shown;
  // Queued first because the call below shows its box and waits for the answer before it returns
  // 0.
  drv.whenIdle([&] {
    HWND b = box(MBID_ENTER);
    ASSERT_TRUE(b);
    shown = boxText(b);
    drv.saveScreenshot("shell_program_failed.png");
    clickButton(b, MBID_ENTER);
  });
  EXPECT_EQ(startExternalProgram("/no/such/scanner", "", "/", "", 0, 1, rec().mainClient), 0u);
  EXPECT_NE(shown.find("No such file or directory"), std::string::npos) << shown;
  // The program gets its own window procedure back before it is closed.
  WinSubclassWindow(rec().mainClient, old);
  EXPECT_EQ(finish(), 0);
}

TEST_F(ShellTest, TheEndOfAScannerProgramEndsTheScanPhase) {
  ASSERT_EQ(start(), 0);
  struct Case {
    int32_t phase;
    LONG code;
  } cases[] = {{0, 0}, {0, 1}, {1, 0}, {1, 0x100 | 9}, {-1, 0}};
  for (const Case& c : cases) {
    // Set anew for each case, since the case before left it at -1. The last case starts from -1
    // and must stay there.
    rec().settings.scanPhase = c.phase;
    // Sent directly, with no real child process, so the handler has finished when the next line
    // checks the phase.
    WinSendMsg(rec().mainClient, WM_APPTERMINATENOTIFY, MPFROMLONG(1234), MPFROMLONG(c.code));
    EXPECT_EQ(rec().settings.scanPhase, -1) << c.phase << " " << c.code;
    EXPECT_EQ(rec().pictureWindows.count(), 0);  // no picture file where the scanner writes
  }
  EXPECT_EQ(finish(), 0);
}

}  // namespace
