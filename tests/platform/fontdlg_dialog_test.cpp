// The font dialog: a face, a style and a size chosen with the keyboard come back in FONTDLG;
// the hook sees the messages first; Cancel changes nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "dlg_test_support.h"

using namespace dlgtest;

namespace {

// Where fontHook records its messages. The fixture sets and clears it; while it is null the hook
// just passes messages on.
std::vector<ULONG>* hookSeen = nullptr;

MRESULT fontHook(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (hookSeen && msg != WM_PAINT && msg != WM_MOUSEMOVE) hookSeen->push_back(msg);
  return WinDefFontDlgProc(hwnd, msg, mp1, mp2);
}

// The test is not given the dialog's handle, so each step that needs it searches the top-level
// windows for one with a sample item. The result is 0 when none is open.
HWND openDialog() {
  for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
    if (WinIsWindowVisible(h) && WinWindowFromID(h, DID_SAMPLE)) return h;
  return 0;
}

// fd points at family and hookSeen at seen, so the object must stay where it was built. The member
// seen hides the function dlgtest::seen() on the fixture.
struct FontDlgFixture : DlgFixture {
  std::vector<ULONG> seen;
  char family[32] = "";
  FONTDLG fd{};
  FontDlgFixture() {
    hookSeen = &seen;
    fd.cbSize = sizeof fd;
    fd.pszFamilyname = family;
    fd.usFamilyBufLen = sizeof family;
    // Sizes are fixed-point numbers with the whole points in the upper 16 bits; FIXEDINT takes the
    // 12 out again.
    fd.fxPointSize = MAKEFIXED(12, 0);
    fd.fl = FNTS_CENTER | FNTS_HELPBUTTON | FNTS_INITFROMFATTRS;
    fd.clrFore = CLR_BLACK;
    fd.clrBack = CLR_WHITE;
    fd.fAttrs.usRecordLength = sizeof(FATTRS);
    std::strcpy(fd.fAttrs.szFacename, "DejaVu Sans");
    fd.fAttrs.usCodePage = 850;
    fd.pfnDlgProc = fontHook;
  }
  ~FontDlgFixture() { hookSeen = nullptr; }
};

TEST(FontDlg, FaceStyleAndSizeComeBack) {
  FontDlgFixture fx;
  bool helpHidden = false;
  std::string initialFace;
  fx.drv.whenIdle([&] {
    HWND dlg = openDialog();
    ASSERT_TRUE(dlg);
    // The help button is expected to be hidden even though the fixture sets FNTS_HELPBUTTON.
    helpHidden = !WinIsWindowVisible(WinWindowFromID(dlg, DID_HELP_BUTTON));
    initialFace = fx.drv.text(WinWindowFromID(dlg, DID_NAME));
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, DID_STYLE));
    for (int i = 0; i < 3; ++i) inputKey(VK_DOWN);  // to "Bold Italic"
  });
  fx.drv.whenIdle([&] {
    HWND dlg = openDialog();
    HWND size = WinWindowFromID(dlg, DID_SIZE);
    // Because the old size is selected, "13" replaces it rather than being added to it.
    WinSetFocus(HWND_DESKTOP, size);  // selects the field's text
    inputText("13");                  // not one of the listed sizes
  });
  fx.drv.whenIdle([&] {
    fx.drv.saveScreenshot("fontdlg.png");
    inputKey(VK_ENTER, '\r');
  });
  HWND r = WinFontDlg(HWND_DESKTOP, 0, &fx.fd);
  EXPECT_NE(r, 0u);
  EXPECT_TRUE(helpHidden);
  EXPECT_EQ(initialFace, "DejaVu Sans");
  EXPECT_EQ(fx.fd.lReturn, DID_OK);
  EXPECT_EQ(FIXEDINT(fx.fd.fxPointSize), 13);
  EXPECT_STREQ(fx.fd.fAttrs.szFacename, "DejaVu Sans");
  EXPECT_STREQ(fx.family, "DejaVu Sans");
  // The mask leaves other selection bits out of the comparison.
  EXPECT_EQ(fx.fd.fAttrs.fsSelection & (FATTR_SEL_BOLD | FATTR_SEL_ITALIC), FATTR_SEL_BOLD | FATTR_SEL_ITALIC);
  EXPECT_EQ(fx.fd.lEmHeight, 17);
  ASSERT_FALSE(fx.seen.empty());
  EXPECT_NE(std::find(fx.seen.begin(), fx.seen.end(), (ULONG)WM_INITDLG), fx.seen.end());
  EXPECT_NE(std::find(fx.seen.begin(), fx.seen.end(), (ULONG)WM_CONTROL), fx.seen.end());
}

TEST(FontDlg, CancelLeavesTheRecord) {
  FontDlgFixture fx;
  fx.drv.whenIdle([&] { inputKey(VK_ESC); });
  WinFontDlg(HWND_DESKTOP, 0, &fx.fd);
  // The record must still hold the 12 points it was opened with, and the family buffer must stay
  // empty although the dialog had a face to show.
  EXPECT_EQ(fx.fd.lReturn, DID_CANCEL);
  EXPECT_EQ(FIXEDINT(fx.fd.fxPointSize), 12);
  EXPECT_STREQ(fx.family, "");
}

}  // namespace
