// Tool panels in their host and position-keeping dialogs, as the user moves and closes them.
#include <string>

#include "app/tool_dialog.h"
#include "framework_fixture.h"

namespace fwtest {
namespace {

// The three templates share this one button. Its id 1 is what the Esc test hands to
// WinWindowFromID to put the focus inside a panel.
inline const DlgItemTemplate kPanelItems[] = {
    {WC_BUTTON, 1, BS_PUSHBUTTON, "Knopf", 10, 10, 80, 26, DLGI_TABSTOP, nullptr},
};
// The two panels differ in both directions, 180 by 120 against 240 by 90, so a host that switches
// from A to B has to grow in width and shrink in height.
inline const DlgTemplate kPanelATemplate = {kPanelA, "A", 0, 0, 180, 120, 0, 0, kPanelItems, 1, nullptr};
inline const DlgTemplate kPanelBTemplate = {kPanelB, "B", 0, 0, 240, 90, 0, 0, kPanelItems, 1, nullptr};
inline const DlgTemplate kPersistentTemplate = {kPersistent, "P", 0, 0, 200, 150,
                                                FCF_TITLEBAR | FCF_DLGBORDER, FS_DLGBORDER, kPanelItems, 1, nullptr};

// Takes its title from the application's dictionary; a key without an entry shows as itself. The
// key pointer is kept, not copied, so its text has to outlive the panel, as string literals do.
struct Panel : ToolDialog {
  Panel(ULONG id, const char* key) : ToolDialog(id, nullptr), key(key) {}
  const char* key;
  const char* titleText() override { return applicationRecord().dictionary->getOr(key, key); }
};

// Restores the position inside the constructor, so place and visibility can be checked as soon as
// the object exists.
struct Persistent : PersistentDialog {
  explicit Persistent(const char* name) : PersistentDialog(kPersistent, nullptr, name) { restorePosition(); }
};

struct ToolDialogTest : FrameworkTest {
  void SetUp() override {
    // The base fixture comes first, and the templates have to be registered before a test builds a
    // dialog from their ids.
    FrameworkTest::SetUp();
    dlgRegisterTemplate(&kPanelATemplate);
    dlgRegisterTemplate(&kPanelBTemplate);
    dlgRegisterTemplate(&kPersistentTemplate);
  }
  SWP pos(HWND w) {
    SWP swp{};
    WinQueryWindowPos(w, &swp);
    return swp;
  }
};

TEST_F(ToolDialogTest, HostShowsOnePanelTitledAndSizedToIt) {
  ToolDialogHost host;
  Panel a(kPanelA, "PANEL_A"), b(kPanelB, "PANEL_B");
  EXPECT_EQ(host.hostedDialog(), &b);  // the last panel built, host hidden
  EXPECT_FALSE(drv.visible(host.window()));
  // A template gives the inner size; the host adds a frame on both sides and one title bar. With a
  // frame of 4 and a title bar of 20, panel A would need 188 by 148.
  LONG fx = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME), fy = WinQuerySysValue(HWND_DESKTOP, SV_CYDLGFRAME);
  LONG title = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  host.show(&a, 1);
  drv.pump();
  EXPECT_TRUE(drv.visible(host.window()));
  EXPECT_TRUE(drv.active(host.window()));
  EXPECT_EQ(titleText(host.window()), "Brush");
  EXPECT_EQ(pos(host.window()).cx, 180 + 2 * fx);
  EXPECT_EQ(pos(host.window()).cy, 120 + 2 * fy + title);
  EXPECT_TRUE(drv.visible(a.window()));
  EXPECT_FALSE(drv.visible(b.window()));
  host.show(&b, 1);
  drv.pump();
  EXPECT_EQ(titleText(host.window()), "Flood fill");
  EXPECT_EQ(pos(host.window()).cx, 240 + 2 * fx);
  EXPECT_EQ(pos(host.window()).cy, 90 + 2 * fy + title);
  EXPECT_FALSE(drv.visible(a.window()));
  EXPECT_EQ(host.currentWindow(), b.window());
}

TEST_F(ToolDialogTest, EscInAPanelHidesTheHostAndThePanelStaysHosted) {
  ToolDialogHost host;
  Panel a(kPanelA, "PANEL_A");
  host.show(&a, 1);
  drv.pump();
  // Keys go to the focus window, so Esc arrives at the button inside the panel and still has to
  // reach the host.
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(a.window(), 1));
  drv.key(VK_ESC);
  // The host hides with a delay: it still shows after the first 50 and is gone after 100 more.
  drv.pumpFor(50);
  EXPECT_TRUE(drv.visible(host.window()));
  drv.pumpFor(100);
  EXPECT_FALSE(drv.visible(host.window()));
  EXPECT_EQ(host.hostedDialog(), &a);
  host.show(&a, 1);
  drv.pump();
  EXPECT_TRUE(drv.visible(a.window()));
}

TEST_F(ToolDialogTest, HostComesBackOntoTheScreenOnEveryEdge) {
  ToolDialogHost host;
  Panel a(kPanelA, "PANEL_A");
  // One place for each edge: left, bottom, right, top. y counts upwards from the bottom, so
  // screenHeight - 10 leaves ten rows of the host on the screen.
  struct Place { LONG x, y; } places[] = {{-50, 100}, {100, -40}, {screenWidth - 20, 100}, {100, screenHeight - 10}};
  for (const Place& p : places) {
    WinSetWindowPos(host.window(), 0, p.x, p.y, 0, 0, SWP_MOVE);
    // From the second place on the host is already visible, so show() has to correct the position
    // then too.
    host.show(&a, 1);
    drv.pump();
    RECTL r = drv.desktopRect(host.window());
    EXPECT_GE(r.xLeft, 0) << p.x << "," << p.y;
    EXPECT_GE(r.yBottom, 0) << p.x << "," << p.y;
    EXPECT_LE(r.xRight, screenWidth) << p.x << "," << p.y;
    EXPECT_LE(r.yTop, screenHeight) << p.x << "," << p.y;
  }
}

TEST_F(ToolDialogTest, HostStoresItsPositionWhenMoved) {
  ToolDialogHost host;
  Panel a(kPanelA, "PANEL_A");
  host.show(&a, 1);
  drv.pump();
  WinSetWindowPos(host.window(), 0, 120, 80, 0, 0, SWP_MOVE);
  drv.pump();
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  ASSERT_TRUE(config.getWindowRect("GlobalDialogWindowPos", x, y, cx, cy));
  EXPECT_NEAR(x, 120, 1);
  EXPECT_NEAR(y, 80, 1);
}

TEST_F(ToolDialogTest, PersistentDialogReopensWhereItWasClosed) {
  {
    // The inner scope destroys p before the second dialog is built, so what that one restores can
    // come only from the configuration.
    Persistent p("TestPanelPos");
    EXPECT_FALSE(drv.visible(p.window()));  // nothing stored: hidden
    WinSetWindowPos(p.window(), HWND_TOP, 0, 0, 0, 0, SWP_SHOW);
    WinSetWindowPos(p.window(), 0, 300, 200, 0, 0, SWP_MOVE);
    drv.pump();
  }
  // The default -1 differs from the expected 8, so a key that was not stored fails here.
  EXPECT_EQ(config.getLong("TestPanelPos_Display", -1), 8);
  Persistent again("TestPanelPos");
  drv.pump();
  EXPECT_TRUE(drv.visible(again.window()));
  RECTL r = drv.desktopRect(again.window());
  EXPECT_NEAR(r.xLeft, 300, 1);
  EXPECT_NEAR(r.yBottom, 200, 1);
}

TEST_F(ToolDialogTest, PersistentDialogIsPulledOntoASmallerScreenOnEveryEdge) {
  struct Stored { LONG x, y; } cases[] = {{0, 100}, {100, 0}, {screenWidth - 10, 100}, {100, screenHeight - 10}};
  for (const Stored& c : cases) {
    // The previous pass halved the screen. The full size has to be back before setWindowRect,
    // which turns pixels into fractions of it.
    app.screenWidth = screenWidth;
    app.screenHeight = screenHeight;
    KeyValueStore::setScreenSize(screenWidth, screenHeight);
    ASSERT_TRUE(config.setWindowRect("EdgePos", c.x, c.y, 10, 10));
    std::string text = std::to_string(c.x) + "," + std::to_string(c.y);
    app.screenWidth = screenWidth / 2;
    app.screenHeight = screenHeight / 2;
    KeyValueStore::setScreenSize(app.screenWidth, app.screenHeight);
    // On the halved screen a stored x of screenWidth - 10 comes out near screenWidth / 2 - 5,
    // where a dialog 200 wide would stick out. The constructor has to pull it in, with no pump in
    // between.
    Persistent p("EdgePos");
    SWP swp{};
    WinQueryWindowPos(p.window(), &swp);
    EXPECT_GE(swp.x, 0) << text;
    EXPECT_GE(swp.y, 0) << text;
    EXPECT_LE(swp.x + swp.cx, app.screenWidth) << text;
    EXPECT_LE(swp.y + swp.cy, app.screenHeight) << text;
    WinDestroyWindow(p.window());
  }
}

TEST_F(ToolDialogTest, LongNameIsCutTo31CharactersForBothKeys) {
  Persistent p("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD");
  // The 40 characters are cut to 26 letters and 5 digits. The suffix is added after the cut, so
  // names that agree in their first 31 characters share both keys.
  EXPECT_EQ(std::string(p.name()), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
  EXPECT_EQ(std::string(p.displayKey()), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234_Display");
  WinDestroyWindow(p.window());
}

}  // namespace
}  // namespace fwtest
