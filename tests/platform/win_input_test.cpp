// Activation, capture, double clicks, key state and refused input, driven like a user.
#include <gtest/gtest.h>

#include "platform/host/host.h"
#include "win_test_support.h"

using namespace wintest;

namespace {

// Drives simulated mouse and key input through `drv` into a small tree of frame windows and checks
// which messages arrive, in what order, and what activation, focus, capture and pointer state they
// leave. Most tests build `TwoChildren`, act on it, and then read the recorded messages back with
// `seen` and `indexOf`, where window 0 stands for all windows. Because the record keeps growing,
// it is cleared after setup so that counts cover only the step under test. A test that must look
// or act while a message is being handled installs `hook()`, which returns true when it has
// answered the message itself and false to let normal handling go on.
const ULONG kChildFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON;

// A main frame with two overlapping picture-like child frames inside its client.
struct TwoChildren : Fixture {
  HWND mainFrame, mainClient, a, aClient, b, bClient;
  TwoChildren() {
    mainFrame = frame(HWND_DESKTOP, 20, 20, 800, 600, &mainClient);
    // The offsets make the frames overlap: `a` spans x 10 to 310 and y 10 to 260, `b` spans x 200
    // to 500 and y 150 to 400. Tests that click into one of them depend on these numbers.
    a = frame(mainClient, 10, 10, 300, 250, &aClient, kChildFlags);
    b = frame(mainClient, 200, 150, 300, 250, &bClient, kChildFlags);
    // Every test starts with `a` active and therefore on top; pumping then delivers what setup
    // queued before the record is cleared.
    WinSetActiveWindow(HWND_DESKTOP, a);
    drv.pump();
    log().clear();
  }
};

TEST(WinInput, ClickIntoInactiveChildFrameActivatesFirstThenDeliversTheButton) {
  TwoChildren t;
  bool buttonDownDuringActivate = false;
  hook() = [&](HWND h, ULONG m, MPARAM mp1, MPARAM, MRESULT*) {
    // The first short of `mp1` is nonzero when activation is gained and zero when it is lost, so
    // only the gain samples the button.
    if (h == t.bClient && m == WM_ACTIVATE && SHORT1FROMMP(mp1))
      buttonDownDuringActivate = WinGetKeyState(HWND_DESKTOP, VK_BUTTON1) & 0x8000;
    return false;
  };
  // (150, 100) of b's client lies outside a, which is on top since it is active.
  ASSERT_FALSE(t.drv.active(t.b));
  // `b` starts at x 200, so this point is at x 350 or more in the main client, beyond the right
  // edge of `a` at 310.
  t.drv.click(t.bClient, 150, 100);
  int act = indexOf(t.bClient, WM_ACTIVATE), down = indexOf(t.bClient, WM_BUTTON1DOWN);
  // A missing message gives a negative index, which would pass the order check below, so both are
  // first required to be present.
  ASSERT_GE(act, 0);
  ASSERT_GE(down, 0);
  EXPECT_LT(act, down);
  EXPECT_TRUE(buttonDownDuringActivate);
  auto lost = seen(t.aClient, WM_ACTIVATE);
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(SHORT1FROMMP(lost[0].mp1), 0);
  EXPECT_TRUE(seen(t.mainClient, WM_ACTIVATE).empty());  // the main frame stays active
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), t.b);
  EXPECT_EQ(t.drv.focus(), t.bClient);
}

TEST(WinInput, FramesWithoutTitleBarTakeNoPartInActivation) {
  TwoChildren t;
  // A panel inside the main frame, and a custom-drawn view inside a picture client: frames
  // without title bars, as dialogs and views are.
  HWND panel = WinCreateWindow(t.mainFrame, WC_FRAME, "", WS_VISIBLE | FS_BORDER, 600, 400, 100, 80, t.mainFrame,
                               HWND_TOP, 500, nullptr, nullptr);
  HWND view = WinCreateWindow(t.aClient, WC_FRAME, "", WS_VISIBLE | WS_SYNCPAINT, 10, 10, 50, 50, t.aClient,
                              HWND_TOP, 7, nullptr, nullptr);
  t.drv.pump();
  log().clear();
  // The record is not cleared between the two clicks, so the final check for no WM_ACTIVATE covers
  // both.
  t.drv.click(panel, 50, 40);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), t.a);
  t.drv.click(view, 20, 20);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), t.a);
  EXPECT_TRUE(seen(0, WM_ACTIVATE).empty());
  // Activating a picture frame leaves the main frame's own children in their order.
  EXPECT_EQ(WinQueryWindow(t.mainFrame, QW_TOP), panel);
  // This reorders the children of the main client, where `a` and `b` are siblings. The panel is a
  // child of the main frame, one level up, and so stays on top there.
  WinSetActiveWindow(HWND_DESKTOP, t.b);
  EXPECT_EQ(WinQueryWindow(t.mainFrame, QW_TOP), panel);
}

TEST(WinInput, ActivatingTheActiveWindowAgainSendsNothing) {
  TwoChildren t;
  WinSetActiveWindow(HWND_DESKTOP, t.b);
  // The first activation does send messages, since `a` was active; only the three repeats after
  // this point must be silent.
  log().clear();
  WinSetActiveWindow(HWND_DESKTOP, t.b);
  // Without SWP_MOVE or SWP_SIZE the four zeros are ignored, so this asks only for z-order and
  // activation.
  WinSetWindowPos(t.b, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
  t.drv.click(t.bClient, 50, 50);
  EXPECT_TRUE(seen(0, WM_ACTIVATE).empty());
  EXPECT_EQ(seen(t.bClient, WM_BUTTON1DOWN).size(), 1u);
}

TEST(WinInput, ClosingAnOwnedDialogGivesActivationBackToThePictureWindow) {
  TwoChildren t;
  WinSetActiveWindow(HWND_DESKTOP, t.b);
  HWND dlgClient;
  HWND dlg = t.frame(HWND_DESKTOP, 300, 300, 200, 100, &dlgClient);
  // The dialog is a desktop child but is owned by the main client; on its destruction activation
  // must return to `b`, the child frame active before it, and not merely to the main frame.
  WinSetOwner(dlg, t.mainClient);
  WinSetActiveWindow(HWND_DESKTOP, dlg);
  EXPECT_FALSE(t.drv.active(t.b));
  log().clear();
  WinDestroyWindow(dlg);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), t.b);
  EXPECT_EQ(t.drv.focus(), t.bClient);
  auto gained = seen(t.bClient, WM_ACTIVATE);
  ASSERT_EQ(gained.size(), 1u);
  EXPECT_EQ(SHORT1FROMMP(gained[0].mp1), 1);
}

TEST(WinInput, CaptureDeliversReleaseOutsideWithNegativeCoordinates) {
  TwoChildren t;
  t.drv.press(t.aClient, 20, 20);
  WinSetCapture(HWND_DESKTOP, t.aClient);
  RECTL r = t.drv.desktopRect(t.aClient);
  // The lower left corner of the client is its origin, so going 15 left and 7 down from it must
  // arrive as (-15, -7).
  t.drv.releaseAtDesktop(r.xLeft - 15, r.yBottom - 7);
  auto up = seen(t.aClient, WM_BUTTON1UP);
  ASSERT_EQ(up.size(), 1u);
  // The macro yields an unsigned 16-bit value, so without the cast -15 would read as 65521.
  EXPECT_EQ((SHORT)SHORT1FROMMP(up[0].mp1), -15);
  EXPECT_EQ((SHORT)SHORT2FROMMP(up[0].mp1), -7);
  WinSetCapture(HWND_DESKTOP, 0);
}

TEST(WinInput, DoubleClickSequenceAndTiming) {
  TwoChildren t;
  t.drv.doubleClick(t.aClient, 30, 30);
  std::vector<ULONG> buttons;
  // The ids for button 1 down, up and double click are consecutive, so the range test picks
  // exactly these three. The double click message replaces the second down and is still followed
  // by its own up.
  for (const Seen& s : log())
    if (s.hwnd == t.aClient && s.msg >= WM_BUTTON1DOWN && s.msg <= WM_BUTTON1DBLCLK) buttons.push_back(s.msg);
  EXPECT_EQ(buttons, (std::vector<ULONG>{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_BUTTON1UP}));

  log().clear();
  // The pause keeps the next click from pairing with the double click above. The later wait is one
  // millisecond over the system's limit, so the second click counts as a new single one.
  t.drv.pumpFor(1000);
  t.drv.click(t.aClient, 30, 30);
  t.drv.pumpFor(WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME) + 1);
  t.drv.click(t.aClient, 30, 30);
  EXPECT_EQ(seen(t.aClient, WM_BUTTON1DOWN).size(), 2u);
  EXPECT_TRUE(seen(t.aClient, WM_BUTTON1DBLCLK).empty());
}

TEST(WinInput, KeyStateMatchesTheMessageAndCtrlKeepsTheCharacter) {
  TwoChildren t;
  WinSetFocus(HWND_DESKTOP, t.aClient);
  bool shiftDown = false;
  hook() = [&](HWND, ULONG m, MPARAM mp1, MPARAM, MRESULT*) {
    // The Shift state is sampled while the character message is handled, because the key is up
    // again by the time `key` returns.
    if (m == WM_CHAR && (SHORT1FROMMP(mp1) & KC_CHAR)) shiftDown = WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000;
    return false;
  };
  t.drv.key(0, 'A', KC_SHIFT);
  EXPECT_TRUE(shiftDown);
  EXPECT_FALSE(WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000);
  log().clear();
  t.drv.key(0, 'z', KC_CTRL);
  std::vector<Seen> chars = seen(t.aClient, WM_CHAR);
  // `zDown` points into `chars`, so it must not be used after `chars` is assigned again below.
  const Seen* zDown = nullptr;
  for (const Seen& s : chars)
    if (SHORT1FROMMP(s.mp2) == 'z' && !(SHORT1FROMMP(s.mp1) & KC_KEYUP)) zDown = &s;
  ASSERT_NE(zDown, nullptr);
  EXPECT_TRUE(SHORT1FROMMP(zDown->mp1) & KC_CTRL);
  // With Ctrl held the message still carries 'z' but is not flagged as a character, so code that
  // tests KC_CHAR alone would miss it.
  EXPECT_FALSE(SHORT1FROMMP(zDown->mp1) & KC_CHAR);

  log().clear();
  t.drv.key(VK_LEFT);
  chars = seen(t.aClient, WM_CHAR);
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(SHORT2FROMMP(chars[0].mp2), VK_LEFT);
  EXPECT_TRUE(SHORT1FROMMP(chars[0].mp1) & KC_VIRTUALKEY);
  EXPECT_TRUE(SHORT1FROMMP(chars[1].mp1) & KC_KEYUP);
}

TEST(WinInput, TypedTextArrivesAsCodePointsAndTheDriverFindsWindows) {
  TwoChildren t;
  WinSetWindowText(t.b, "Bild 2");
  EXPECT_EQ(t.drv.findByText("Bild 2"), t.b);  // the frame comes before its title bar
  EXPECT_EQ(t.drv.findById(FID_CLIENT, t.b), t.bClient);
  EXPECT_EQ(t.drv.findByClass("#9", t.a), WinWindowFromID(t.a, FID_TITLEBAR));
  WinSetFocus(HWND_DESKTOP, t.aClient);
  // The two bytes are the UTF-8 form of one character: 0xC3 0xBC gives (3 << 6) + 0x3C = 0xFC. The
  // space after them also ends the hex escape.
  t.drv.typeText("a\xC3\xBC ");  // "aü "
  std::vector<ULONG> chars;
  for (const Seen& s : seen(t.aClient, WM_CHAR))
    if (!(SHORT1FROMMP(s.mp1) & KC_KEYUP)) chars.push_back(SHORT1FROMMP(s.mp2));
  EXPECT_EQ(chars, (std::vector<ULONG>{'a', 0xFC, ' '}));
}

TEST(WinInput, WindowsInsideADisabledOwnerRefuseInput) {
  TwoChildren t;
  // Only the outermost frame is disabled; `b` itself stays enabled and must refuse input because
  // of the window around it.
  WinEnableWindow(t.mainFrame, FALSE);
  t.drv.click(t.bClient, 150, 100);
  t.drv.key(0, 'x');
  EXPECT_TRUE(seen(t.bClient, WM_BUTTON1DOWN).empty());
  EXPECT_TRUE(seen(0, WM_ACTIVATE).empty());
  EXPECT_TRUE(seen(0, WM_CHAR).empty());
  WinEnableWindow(t.mainFrame, TRUE);
  t.drv.click(t.bClient, 150, 100);
  // One button message in the whole record shows that the refused click was dropped, not held back
  // until the frame was enabled.
  EXPECT_EQ(seen(t.bClient, WM_BUTTON1DOWN).size(), 1u);
}

TEST(WinInput, PointerSetDuringMouseMoveStaysWhenAnsweredTrue) {
  TwoChildren t;
  HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
  hook() = [&](HWND h, ULONG m, MPARAM, MPARAM, MRESULT* r) {
    if (h == t.aClient && m == WM_MOUSEMOVE) {
      WinSetPointer(HWND_DESKTOP, wait);
      *r = MRFROMLONG(TRUE);
      return true;
    }
    return false;
  };
  t.drv.moveTo(t.aClient, 40, 40);
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), wait);
  // With the hook gone, the next move gets default handling, which puts the arrow back.
  hook() = nullptr;
  t.drv.moveTo(t.aClient, 41, 40);
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
}

// A tool's drag loop ends when its window loses the activation. WM_ACTIVATE is sent, never
// queued, so the loop reads the frame's state after each message it dispatches: the message
// that took the activation away has already cleared it, and the client was told inside it.
TEST(WinInput, DragLoopReadsTheLossOfActivationAfterTheMessageThatCausedIt) {
  TwoChildren t;
  HWND otherClient;
  HWND other = t.frame(HWND_DESKTOP, 600, 400, 150, 100, &otherClient);
  WinSetActiveWindow(HWND_DESKTOP, t.a);
  t.drv.pump();
  ASSERT_TRUE(WinQueryWindowUShort(t.a, QWS_FLAGS) & FF_ACTIVE);
  ASSERT_TRUE(WinQueryWindowUShort(t.mainFrame, QWS_FLAGS) & FF_ACTIVE);  // holds the active frame
  EXPECT_FALSE(WinQueryWindowUShort(t.b, QWS_FLAGS) & FF_ACTIVE);
  EXPECT_FALSE(WinQueryWindowUShort(other, QWS_FLAGS) & FF_ACTIVE);
  EXPECT_EQ(WinQueryWindowUShort(t.aClient, QWS_FLAGS), 0);  // not a frame

  bool queuedActivate = false, toldInsideTheTimer = false, inTimer = false;
  ULONG endedAfter = 0, roundsAfterEnd = 0;
  // The hook plays three parts: the timer handler that activates `other`, the observer that notes
  // whether `a`'s client is told during that handler, and the tool that runs its own message loop
  // on button down.
  hook() = [&](HWND h, ULONG m, MPARAM mp1, MPARAM, MRESULT*) {
    if (h == t.mainClient && m == WM_TIMER) {
      // Stopped at the first tick, so the activation is taken away just once.
      WinStopTimer(t.drv.hab(), h, 7);
      inTimer = true;
      WinSetActiveWindow(HWND_DESKTOP, other);  // say, a box of another part of the program
      inTimer = false;
      return true;
    }
    if (h == t.aClient && m == WM_ACTIVATE && !SHORT1FROMMP(mp1)) toldInsideTheTimer = inTimer;
    if (h != t.aClient || m != WM_BUTTON1DOWN) return false;
    WinSetCapture(HWND_DESKTOP, h);
    QMSG q;
    while (WinGetMsg(t.drv.hab(), &q, 0, 0, 0)) {
      if (q.msg == WM_ACTIVATE) queuedActivate = true;
      if (q.msg == WM_MOUSEMOVE) continue;
      WinDispatchMsg(t.drv.hab(), &q);
      // Leaving on the button release keeps `endedAfter` at 0, so the check for WM_TIMER below
      // tells the two ways out apart.
      if (q.msg == WM_BUTTON1UP) break;
      if (!(WinQueryWindowUShort(t.a, QWS_FLAGS) & FF_ACTIVE)) {
        endedAfter = q.msg;
        break;
      }
    }
    WinSetCapture(HWND_DESKTOP, 0);
    ++roundsAfterEnd;
    return true;
  };
  // The timer must be running before the press, since `press` does not return until the drag loop
  // inside it has ended.
  WinStartTimer(t.drv.hab(), t.mainClient, 7, 50);
  t.drv.press(t.aClient, 50, 50);
  EXPECT_EQ(roundsAfterEnd, 1u);
  EXPECT_EQ(endedAfter, static_cast<ULONG>(WM_TIMER));
  EXPECT_TRUE(toldInsideTheTimer);
  EXPECT_FALSE(queuedActivate);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), other);
  EXPECT_TRUE(WinQueryWindowUShort(other, QWS_FLAGS) & FF_ACTIVE);
  EXPECT_FALSE(WinQueryWindowUShort(t.mainFrame, QWS_FLAGS) & FF_ACTIVE);
  hook() = nullptr;
  t.drv.release(t.aClient, 50, 50);
}

// The program's own pointers exist only once their image is registered; a registered one is
// set as a tool sets it and is what the host shows, with its hot spot.
TEST(WinInput, ProgramPointersLoadOnlyWithARegisteredImage) {
  TwoChildren t;
  // Reading the error also resets it, so the next read can only report the failed load.
  WinGetLastError(t.drv.hab());
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 0, 2002), 0u);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(t.drv.hab())), PMERR_RESOURCE_NOT_FOUND);

  std::vector<uint32_t> px(32 * 24, 0);
  // Rows are 32 pixels wide, so pixel (i, i) has index i * 32 + i; for i = 2 that is 66.
  for (int i = 0; i < 24; ++i) px[static_cast<size_t>(i) * 32 + i] = 0xFF000000u;  // a black diagonal
  EXPECT_FALSE(WinRegisterPointerImage(2001, nullptr, 32, 24, 0, 0));
  EXPECT_FALSE(WinRegisterPointerImage(2001, px.data(), 0, 24, 0, 0));
  // Valid hot spot columns for a width of 32 are 0 to 31, so 32 is the first one refused.
  EXPECT_FALSE(WinRegisterPointerImage(2001, px.data(), 32, 24, 32, 0));  // hot spot outside
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 0, 2001), 0u);
  ASSERT_TRUE(WinRegisterPointerImage(2001, px.data(), 32, 24, 5, 7));
  const HPOINTER tool = WinLoadPointer(HWND_DESKTOP, 0, 2001);
  ASSERT_NE(tool, 0u);
  EXPECT_NE(tool, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));

  hook() = [&](HWND h, ULONG m, MPARAM, MPARAM, MRESULT* r) {
    if (h != t.aClient || m != WM_MOUSEMOVE) return false;
    WinSetPointer(HWND_DESKTOP, tool);
    *r = MRFROMLONG(TRUE);
    return true;
  };
  t.drv.moveTo(t.aClient, 40, 40);
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), tool);
  const PointerImage* shown = hostPointerImage(2001);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->cx, 32);
  EXPECT_EQ(shown->cy, 24);
  EXPECT_EQ(shown->hotX, 5);
  EXPECT_EQ(shown->hotY, 7);
  EXPECT_EQ(shown->argb, px);
  // Registering again replaces the image the host shows.
  const ULONG before = shown->serial;
  // A 16 by 16 image needs 256 pixels, and `px` holds 768. The image is looked up again by id
  // afterwards instead of through `shown`, and the old serial was copied beforehand.
  ASSERT_TRUE(WinRegisterPointerImage(2001, px.data(), 16, 16, 0, 0));
  EXPECT_NE(hostPointerImage(2001)->serial, before);
  EXPECT_EQ(hostPointerImage(2001)->cx, 16);
  EXPECT_TRUE(WinDestroyPointer(tool));
}

TEST(WinInput, MouseMovesAreCoalesced) {
  TwoChildren t;
  HostEvent ev;
  RECTL r = t.drv.desktopRect(t.aClient);
  // Five moves to x 10 through 14 are injected with no pumping in between; a single message must
  // remain, carrying the last position, 14.
  for (int i = 0; i < 5; ++i) {
    ev.type = HostEventType::MouseMove;
    ev.x = r.xLeft + 10 + i;
    ev.y = r.yBottom + 10;
    hostInjectEvent(ev);
  }
  t.drv.pump();
  auto moves = seen(t.aClient, WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ((SHORT)SHORT1FROMMP(moves[0].mp1), 14);
}

}  // namespace
