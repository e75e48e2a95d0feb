// The slider as the user works it: click to jump, drag the knob, hold the step buttons (on the
// virtual clock), the value text, notify on release, and a slider deleted before its dialog.
#include <memory>
#include <vector>

#include "app/slider_view.h"
#include "framework_fixture.h"
#include "platform/host/host.h"

namespace fwtest {
namespace {

// A real dialog loaded from the kExampleId template, so the slider gets a genuine parent,
// placeholder and buttons. The count in commands tells whether a button's own WM_COMMAND still
// reaches the dialog after a slider has attached itself to that button.
struct HostDialog : Dialog {
  int commands = 0;
  HostDialog() : Dialog(kExampleId, 0, kExampleKeys) {
    window_ = WinLoadDlg(HWND_DESKTOP, applicationRecord().mainFrame, dialogProc, 0, kExampleId, nullptr);
    WinSetWindowPos(window_, HWND_TOP, 100, 100, 0, 0, SWP_MOVE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  }
  ~HostDialog() override { WinDestroyWindow(window_); }
  int onCommand(HWND, ULONG, MPARAM, MPARAM) override { return ++commands, 1; }
};

// Stores the value at each notification, so a test can check how many changes were reported as
// well as their order.
struct Changes : ValueFormatter {
  std::vector<LONG> values;
  void valueChanged(SliderView* s) override { values.push_back(s->value()); }
};

int paints = 0;
PFNWP previousPaintProc = nullptr;
MRESULT countPaints(HWND w, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) ++paints;
  return previousPaintProc(w, msg, mp1, mp2);
}

struct SliderTest : FrameworkTest {
  std::unique_ptr<HostDialog> dlg;
  Changes changes;
  void SetUp() override {
    FrameworkTest::SetUp();
    dlg = std::make_unique<HostDialog>();
    drv.pump();
  }
  // The dialog goes before the base fixture takes down what it was built on. A test may already
  // have reset dlg; a second reset then does nothing.
  void TearDown() override {
    dlg.reset();
    FrameworkTest::TearDown();
  }
  // The caller owns the slider, normally as a local, so it is deleted before TearDown destroys the
  // dialog. The listener is a fixture member and outlives it. The closing pump handles pending
  // messages before the test begins its own input.
  std::unique_ptr<SliderView> make(LONG a, LONG b, LONG v) {
    auto s = std::make_unique<SliderView>(a, b, v, 0, dlg->window(), kPlaceholder, 77);
    s->setListener(&changes);
    s->attachMinusButton(dlg->window(), kMinus);
    s->attachPlusButton(dlg->window(), kPlus);
    s->attachValueText(dlg->window(), kValue);
    s->redraw();
    s->show();
    drv.pump();
    return s;
  }
  HWND item(USHORT id) { return WinWindowFromID(dlg->window(), id); }
};

// The bounds arrive reversed and are swapped to 1..150, then the value 200 is cut to 150. The
// window is two pixels larger than the knob's height: 22 for 20.
TEST_F(SliderTest, BuildsOverThePlaceholderWithOrderedBounds) {
  auto s = make(150, 1, 200);
  EXPECT_EQ(s->minimum(), 1);
  EXPECT_EQ(s->maximum(), 150);
  EXPECT_EQ(s->value(), 150);
  EXPECT_EQ(s->knobHeight(), 20);
  EXPECT_EQ(drv.desktopRect(s->window()).xLeft, drv.desktopRect(item(kPlaceholder)).xLeft);
  EXPECT_EQ(s->windowWidth(), 202);
  EXPECT_EQ(s->windowHeight(), 22);
  EXPECT_EQ(drv.text(item(kValue)), "150");
}

// With 0..200 on this 202 pixel wide window, one pixel is one unit after a 1 pixel edge, so x = 1
// + 20 gives 20. The drag keeps its grab offset: pressed at 23 with the knob at 20, released at
// 73, it ends at 70 and not 73.
TEST_F(SliderTest, ClickBesideTheKnobJumpsAndDragMovesByThePointer) {
  auto s = make(0, 200, 100);
  drv.click(s->window(), 1 + 20, 10);
  EXPECT_EQ(s->value(), 20);
  EXPECT_EQ(drv.text(item(kValue)), " 20");
  drv.pumpFor(1000);  // no double click
  drv.drag(s->window(), 1 + 23, 10, 1 + 73, 10);  // grabbed 3 pixels right of the knob's centre
  EXPECT_EQ(s->value(), 70);
  EXPECT_FALSE(s->isTracking());
  // The knob shows where the value is: its white column left of the centre.
  EXPECT_EQ(drv.pixelIn(s->window(), 1 + 70 - 1, 11) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(SliderTest, NotifyOnReleaseSendsOneChangePerClickOrDrag) {
  auto s = make(0, 200, 100);
  s->setNotifyOnRelease(1);
  drv.drag(s->window(), 1 + 100, 10, 1 + 160, 10, 6);
  EXPECT_EQ(changes.values, (std::vector<LONG>{160}));
  drv.click(s->window(), 1 + 10, 10);  // a jump: one change, and tracking ends
  EXPECT_EQ(changes.values, (std::vector<LONG>{160, 10}));
  EXPECT_FALSE(s->isTracking());
  // A value set from code is reported too, although no release follows it.
  s->setValue(42, 0);
  EXPECT_EQ(changes.values, (std::vector<LONG>{160, 10, 42}));
}

TEST_F(SliderTest, DraggingRepaintsOnlyTheSlider) {
  auto s = make(0, 200, 100);
  previousPaintProc = WinSubclassWindow(dlg->window(), countPaints);
  PFNWP okProc = WinSubclassWindow(item(kOk), countPaints);
  // Zeroed just before the drag, so that earlier paints don't count.
  paints = 0;
  drv.drag(s->window(), 1 + 100, 10, 1 + 180, 10, 8);
  EXPECT_EQ(paints, 0);
  EXPECT_EQ(s->value(), 180);
  WinSubclassWindow(item(kOk), okProc);
  WinSubclassWindow(dlg->window(), previousPaintProc);
}

TEST_F(SliderTest, HeldPlusButtonRepeatsFasterOnTheClock) {
  auto s = make(0, 1000, 0);
  std::vector<LONG> seen;
  // Each wait is just long enough for one more repeat: 500 ms before the first, then 5 ms less
  // each time from 95. The press itself gives 1, and the repeats add 1, 2, 2, 2 and 3, ending at
  // 11.
  const ULONG waits[] = {500, 95, 90, 85, 80};
  drv.whenIdle([&] { seen.push_back(s->value()); hostAdvanceClock(waits[0]); });
  // The index is captured by value because the steps run after this loop has ended.
  for (int i = 1; i < 5; ++i)
    drv.whenIdle([&, i] { seen.push_back(s->value()); hostAdvanceClock(waits[i]); });
  drv.whenIdle([&] {
    seen.push_back(s->value());
    drv.release(item(kPlus), 5, 5);
  });
  drv.press(item(kPlus), 5, 5);
  drv.runSteps();
  EXPECT_EQ(seen, (std::vector<LONG>{1, 2, 4, 6, 8, 11}));
  EXPECT_EQ(drv.text(item(kValue)), " 11");
  EXPECT_FALSE(s->isTracking());
  EXPECT_EQ(dlg->commands, 1);  // the button still sends its command on release
}

TEST_F(SliderTest, QuitDuringAHeldButtonEndsTheLoopAndReachesTheMainLoop) {
  auto s = make(0, 1000, 0);
  // Queued before the press, so that the quit arrives while the button is held. The slider's own
  // loop must pass it on for the driver to see it afterwards.
  drv.whenIdle([&] { WinPostMsg(0, WM_QUIT, 0, 0); });
  drv.press(item(kMinus), 5, 5);
  drv.runSteps();
  drv.pump();
  EXPECT_TRUE(drv.quitSeen());
  EXPECT_FALSE(s->isTracking());
}

TEST_F(SliderTest, QuitDuringADragEndsTheLoopAndReachesTheMainLoop) {
  auto s = make(0, 200, 100);
  drv.whenIdle([&] { WinPostMsg(0, WM_QUIT, 0, 0); });
  // The value 100 puts the knob's centre here, so the press grabs the knob instead of jumping.
  drv.press(s->window(), 1 + 100, 10);
  drv.runSteps();
  drv.pump();
  EXPECT_TRUE(drv.quitSeen());
  EXPECT_FALSE(s->isTracking());
}

TEST_F(SliderTest, DeletedSliderLeavesWorkingButtonsBehind) {
  auto s = make(0, 100, 50);
  // From here the buttons must no longer call into the slider: the click still sends its command,
  // but the value text stays at 50.
  s.reset();
  drv.click(item(kPlus), 5, 5);
  EXPECT_EQ(dlg->commands, 1);
  EXPECT_EQ(drv.text(item(kValue)), " 50");
  dlg.reset();  // destroying the dialog reaches the buttons' own procedures
  drv.pump();
}

TEST_F(SliderTest, RangeIsOrderedAndTheValueFollowsIt) {
  auto s = make(0, 100, 80);
  s->setRange(50, 10, 1);
  EXPECT_EQ(s->minimum(), 10);
  EXPECT_EQ(s->maximum(), 50);
  EXPECT_EQ(s->value(), 50);
  // A range of a single value leaves no span to divide by: a click anywhere keeps 7, and the knob
  // stays at position 0.
  s->setRange(7, 7, 1);
  drv.click(s->window(), 150, 10);
  EXPECT_EQ(s->value(), 7);
  EXPECT_EQ(s->valueToKnobPos(), 0);
}

TEST_F(SliderTest, SmallPlaceholderStillGivesASixPixelKnob) {
  DlgItemTemplate items[] = {{WC_STATIC, 1, SS_FGNDRECT, "", 10, 10, 100, 6, 0, nullptr}};
  DlgTemplate t = {9500, "S", 0, 0, 200, 100, 0, 0, items, 1, nullptr};
  dlgRegisterTemplate(&t);
  HWND w = WinLoadDlg(HWND_DESKTOP, app.mainFrame, nullptr, 0, 9500, nullptr);
  SliderView s(0, 10, 5, 0, w, 1, 2);
  EXPECT_EQ(s.knobHeight(), 6);
  EXPECT_EQ(s.windowHeight(), 8);
  // The dialog goes first here, while the slider lives until the end of the scope, so its
  // destructor runs after its parent window is gone.
  WinDestroyWindow(w);
}

}  // namespace
}  // namespace fwtest
