// List boxes, combo boxes, spin buttons, the multi-line entry and static texts, used through the
// mouse and keyboard and through their messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "dlg_test_support.h"

using namespace dlgtest;

namespace {

// The numbers are window ids: the template gives them to the controls, and WM_CONTROL carries them
// back in the low half of mp1.
enum : USHORT { kList = 40, kMulti = 41, kCombo = 42, kDrop = 43, kSpin = 44, kMle = 45, kStatus = 46 };

// Positions count from the bottom left, as do the click positions in the tests, so a control's
// first row lies near its full height, not near 0.
const DlgItemTemplate kCtlItems[] = {
    {WC_LISTBOX, kList, 0, "", 10, 200, 150, 90, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_LISTBOX, kMulti, LS_MULTIPLESEL | LS_HORZSCROLL, "", 170, 200, 150, 90, DLGI_TABSTOP, nullptr},
    {WC_COMBOBOX, kCombo, CBS_DROPDOWNLIST, "", 10, 80, 150, 110, DLGI_TABSTOP, nullptr},
    {WC_COMBOBOX, kDrop, CBS_DROPDOWN, "", 170, 80, 150, 110, DLGI_TABSTOP, nullptr},
    {WC_SPINBUTTON, kSpin, SPBS_NUMERICONLY | SPBS_MASTER | SPBS_JUSTRIGHT, "", 10, 40, 90, 22, DLGI_TABSTOP, nullptr},
    {WC_MLE, kMle, MLS_BORDER | MLS_WORDWRAP | MLS_VSCROLL, "", 170, 10, 150, 60, DLGI_TABSTOP, nullptr},
    {WC_STATIC, kStatus, SS_TEXT | DT_LEFT | DT_VCENTER, "Ready", 10, 10, 150, 20, 0, nullptr},
    {WC_BUTTON, DID_OK, BS_PUSHBUTTON, "OK", 340, 10, 60, 26, DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
};
const DlgTemplate kCtlDialog = {4800, "Controls", 20, 20, 420, 320, FCF_TITLEBAR | FCF_DLGBORDER, FS_DLGBORDER,
                                kCtlItems, sizeof kCtlItems / sizeof kCtlItems[0], nullptr};

// Loads the dialog with all controls for one test and offers short ways to send to them by id. The
// recording dialog procedure logs what the controls report, and the tests read this log through
// notifications().
struct CtlFixture : DlgFixture {
  HWND dlg;
  CtlFixture() {
    // The template has to be registered first, because WinLoadDlg finds it by its id.
    dlgRegisterTemplate(&kCtlDialog);
    dlg = WinLoadDlg(HWND_DESKTOP, 0, recordingDlgProc, 0, kCtlDialog.id, nullptr);
    WinSetWindowPos(dlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    drv.pump();
    // Showing and activating the dialog produces messages of its own; clearing the log leaves just
    // those caused by the test.
    log().clear();
  }
  HWND item(USHORT id) { return WinWindowFromID(dlg, id); }
  MRESULT send(USHORT id, ULONG msg, MPARAM a = 0, MPARAM b = 0) { return WinSendDlgItemMsg(dlg, id, msg, a, b); }
  // Appends in the order given through LM_INSERTITEM, the same message the program would send.
  void fillList(USHORT id, std::initializer_list<const char*> texts) {
    for (const char* t : texts) send(id, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(t));
  }
  // The notification codes one control sent to the dialog since the log was last cleared, in
  // order: the high half of mp1 is the code, the low half the sender's id.
  std::vector<USHORT> notifications(USHORT id) {
    std::vector<USHORT> out;
    for (const Seen& s : seen(WM_CONTROL))
      if (SHORT1FROMMP(s.mp1) == id) out.push_back(SHORT2FROMMP(s.mp1));
    return out;
  }
};

TEST(CtlList, InsertReturnsTheIndexAndSelectionNotifiesAtOnce) {
  CtlFixture fx;
  // "b" stays before "a": LIT_END appends without sorting. The cast to SHORT matters where the
  // answer is compared with LIT_ERROR or LIT_NONE, which are negative.
  EXPECT_EQ((SHORT)SHORT1FROMMR(fx.send(kList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("b"))), 0);
  EXPECT_EQ((SHORT)SHORT1FROMMR(fx.send(kList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("a"))), 1);
  // With two items, index 7 is past the end: the insert is refused and the count stays 2.
  EXPECT_EQ((SHORT)SHORT1FROMMR(fx.send(kList, LM_INSERTITEM, MPFROMSHORT(7), MPFROMP("x"))), LIT_ERROR);
  EXPECT_EQ((SHORT)SHORT1FROMMR(fx.send(kList, LM_QUERYITEMCOUNT)), 2);
  // A selection in one list box that selects in another, all inside one send.
  hook() = [&](HWND, ULONG m, MPARAM mp1, MPARAM, MRESULT*) {
    if (m == WM_CONTROL && SHORT1FROMMP(mp1) == kList && SHORT2FROMMP(mp1) == LN_SELECT)
      fx.send(kMulti, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    return false;
  };
  fx.fillList(kMulti, {"one", "two", "three"});
  // No pump follows, so both notifications must have been delivered before this send returned.
  EXPECT_TRUE(LONGFROMMR(fx.send(kList, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE))));
  EXPECT_EQ(fx.notifications(kList), std::vector<USHORT>{LN_SELECT});
  EXPECT_EQ(fx.notifications(kMulti), std::vector<USHORT>{LN_SELECT});
  EXPECT_EQ((SHORT)SHORT1FROMMR(fx.send(kMulti, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST))), 1);
  // The hook refers to the local fx and must not outlive it; it would also select item 1 again on
  // later selections in the first list.
  hook() = nullptr;
  // In a multiple-selection list this adds to item 1 instead of replacing it.
  fx.send(kMulti, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
  std::vector<SHORT> sel;
  // Each answer is the starting point of the next query, which looks for the following selected
  // item; LIT_NONE ends the walk.
  for (SHORT i = LIT_FIRST; (i = (SHORT)SHORT1FROMMR(fx.send(kMulti, LM_QUERYSELECTION, MPFROMSHORT(i)))) != LIT_NONE;)
    sel.push_back(i);
  EXPECT_EQ(sel, (std::vector<SHORT>{1, 2}));
  char buf[8];
  EXPECT_EQ(SHORT1FROMMR(fx.send(kMulti, LM_QUERYITEMTEXT, MPFROM2SHORT(2, sizeof buf), MPFROMP(buf))), 5);
  EXPECT_STREQ(buf, "three");
  EXPECT_TRUE(LONGFROMMR(fx.send(kMulti, LM_DELETEALL)));
  EXPECT_EQ((SHORT)SHORT1FROMMR(fx.send(kMulti, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST))), LIT_NONE);
}

// Item texts longer than a list box keeps are cut on a character boundary, whether the text
// comes with the item or replaces its text later.
TEST(CtlList, LongItemTextsAreCutBetweenCharacters) {
  CtlFixture fx;
  auto repeat = [](const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
  };
  // At most 255 bytes are kept, and fewer when the limit falls inside a character: 127 * 2 = 254,
  // 85 * 3 = 255 and 1 + 63 * 4 = 253.
  const struct {
    std::string text;
    size_t kept;
  } cases[] = {
      {repeat("\xC3\xA4", 128), 254},               // 256 bytes of "ä"
      {repeat("\xE2\x82\xAC", 86), 255},           // 258 bytes of "€"
      {"x" + repeat("\xF0\x9F\x98\x80", 64), 253},  // 257 bytes, four to a character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kept);
    fx.send(kList, LM_DELETEALL);
    // Item 0 is long from the start, while item 1 starts short and gets the long text by
    // replacement, so both ways in are checked.
    fx.send(kList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(c.text.c_str()));
    fx.send(kList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("short"));
    EXPECT_TRUE(LONGFROMMR(fx.send(kList, LM_SETITEMTEXT, MPFROMSHORT(1), MPFROMP(c.text.c_str()))));
    for (SHORT item : {0, 1}) {
      EXPECT_EQ(SHORT1FROMMR(fx.send(kList, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(item))), c.kept) << item;
      // Larger than any kept text, so the query itself cuts nothing.
      char buf[300];
      EXPECT_EQ(SHORT1FROMMR(fx.send(kList, LM_QUERYITEMTEXT, MPFROM2SHORT(item, sizeof buf), MPFROMP(buf))),
                c.kept)
          << item;
      EXPECT_EQ(std::string(buf), c.text.substr(0, c.kept)) << item;
    }
  }
}

TEST(CtlList, ClicksSelectArrowsMoveAndDoubleClickEnters) {
  CtlFixture fx;
  fx.fillList(kList, {"alpha", "beta", "gamma", "delta"});
  HWND list = fx.item(kList);
  LONG h = 0;
  {
    SWP swp;
    WinQueryWindowPos(list, &swp);
    h = swp.cy;
  }
  fx.drv.click(list, 20, h - 3);  // the first row
  EXPECT_EQ((SHORT)SHORT1FROMMR(fx.send(kList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST))), 0);
  EXPECT_EQ(fx.drv.focus(), list);
  fx.drv.key(VK_DOWN);
  fx.drv.key(VK_DOWN);
  EXPECT_EQ((SHORT)SHORT1FROMMR(fx.send(kList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST))), 2);
  log().clear();
  fx.drv.pumpFor(2000);  // not a double click with the first one
  fx.drv.doubleClick(list, 20, h - 3);
  // Only the last code is compared, because the clicks may report a selection before the enter.
  std::vector<USHORT> n = fx.notifications(kList);
  ASSERT_FALSE(n.empty());
  EXPECT_EQ(n.back(), LN_ENTER);
}

TEST(CtlCombo, DropDownListOpensSelectsAndMirrorsTheText) {
  CtlFixture fx;
  fx.fillList(kCombo, {"BMP", "JPEG", "PNG"});
  // A fixed row height lets the click further down find its row by arithmetic.
  fx.send(kCombo, LM_SETITEMHEIGHT, MPFROMLONG(20));
  HWND combo = fx.item(kCombo);
  HWND list = 0;
  // The dropped list is a child of the desktop and only owned by the combo box, so it is searched
  // for among the top-level windows by owner.
  for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
    if (WinQueryWindow(h, QW_OWNER) == combo) list = h;
  fx.drv.click(combo, 140, 5);  // the arrow
  EXPECT_TRUE(LONGFROMMR(fx.send(kCombo, CBM_ISLISTSHOWING)));
  ASSERT_TRUE(list);
  SWP lp;
  WinQueryWindowPos(list, &lp);
  // One pixel of border and 30 more down from the top is the middle of the second 20-pixel row.
  fx.drv.click(list, 20, lp.cy - 1 - 30);  // the second row of the dropped list
  EXPECT_FALSE(LONGFROMMR(fx.send(kCombo, CBM_ISLISTSHOWING)));
  EXPECT_EQ(fx.drv.text(combo), "JPEG");
  std::vector<USHORT> n = fx.notifications(kCombo);
  // Other notifications may come as well and their order is left open; choosing a row has to
  // report both the selection and the changed text.
  EXPECT_NE(std::find(n.begin(), n.end(), CBN_LBSELECT), n.end());
  EXPECT_NE(std::find(n.begin(), n.end(), CBN_EFCHANGE), n.end());
  // With the list closed the arrow key still moves the selection, from JPEG to PNG, and the field
  // follows.
  fx.drv.key(VK_DOWN);
  EXPECT_EQ(fx.drv.text(combo), "PNG");
  EXPECT_TRUE(LONGFROMMR(fx.send(kCombo, CBM_HILITE, MPFROMSHORT(FALSE))));
}

TEST(CtlCombo, TypingInADropDownNotifiesTheTextChange) {
  CtlFixture fx;
  HWND edit = WinWindowFromID(fx.item(kDrop), CBID_EDIT);
  fx.drv.click(edit, 10, 5);
  fx.drv.typeText("*.png");
  EXPECT_EQ(fx.drv.text(fx.item(kDrop)), "*.png");
  std::vector<USHORT> n = fx.notifications(kDrop);
  // One notification for each of the five typed characters. The count is taken before the text is
  // set by call below.
  EXPECT_EQ(std::count(n.begin(), n.end(), CBN_EFCHANGE), 5);
  WinSetWindowText(fx.item(kDrop), "*.bmp");
  EXPECT_EQ(fx.drv.text(edit), "*.bmp");
}

TEST(CtlSpin, LimitsBeyondTheRangeKeepTypedValuesUntilTheProgramClamps) {
  CtlFixture fx;
  HWND spin = fx.item(kSpin);
  // Range 1..99 set as the program does: 100 beyond each end.
  fx.send(kSpin, SPBM_SETLIMITS, MPFROMLONG(99 + 100), MPFROMLONG(1 - 100));
  fx.send(kSpin, SPBM_SETCURRENTVALUE, MPFROMLONG(50));
  EXPECT_EQ(fx.drv.text(spin), "50");
  // The entry field is the topmost child of the spin button; the click gives it the focus for the
  // keys that follow.
  HWND edit = WinQueryWindow(spin, QW_TOP);
  fx.drv.click(edit, 5, 5);
  // The caret goes behind "50", so the typed 0 makes 500 and not 050.
  fx.drv.key(VK_END);
  fx.drv.typeText("0");  // 500: outside even the wide limits
  EXPECT_EQ(fx.drv.text(spin), "500");
  std::vector<USHORT> n = fx.notifications(kSpin);
  EXPECT_NE(std::find(n.begin(), n.end(), SPBN_CHANGE), n.end());
  LONG v = 0;
  // The query fails because 500 is above 199. It still hands out the last valid value, 50, and
  // with this option leaves the typed text alone.
  EXPECT_FALSE(LONGFROMMR(fx.send(kSpin, SPBM_QUERYVALUE, MPFROMP(&v), MPFROM2SHORT(0, SPBQ_UPDATEIFVALID))));
  EXPECT_EQ(v, 50);
  EXPECT_EQ(fx.drv.text(spin), "500");  // still there
  fx.drv.key(VK_BACKSPACE);
  fx.drv.key(VK_BACKSPACE);
  fx.drv.typeText("-20");  // 5-20 is not a number; typed letters are refused as well
  // Outside 1..99 but inside the wide limits of -99..199, so the query accepts it and the caller
  // has to clamp.
  WinSetWindowText(spin, "150");
  EXPECT_TRUE(LONGFROMMR(fx.send(kSpin, SPBM_QUERYVALUE, MPFROMP(&v), MPFROM2SHORT(0, SPBQ_UPDATEIFVALID))));
  EXPECT_EQ(v, 150);
  WinSetWindowText(spin, "x");
  // Unlike the option used above, this one puts the last valid value back into the field when the
  // text is no number.
  EXPECT_FALSE(LONGFROMMR(fx.send(kSpin, SPBM_QUERYVALUE, MPFROMP(&v), MPFROM2SHORT(0, SPBQ_ALWAYSUPDATE))));
  EXPECT_EQ(fx.drv.text(spin), "150");
  fx.send(kSpin, SPBM_SETLIMITS, MPFROMLONG(100), MPFROMLONG(-100));
  fx.send(kSpin, SPBM_SETCURRENTVALUE, MPFROMLONG(-100));
  fx.send(kSpin, SPBM_SPINDOWN, MPFROMLONG(1));
  EXPECT_EQ(fx.drv.text(spin), "100");  // round from the lower end to the upper
}

TEST(CtlSpin, ArrowsNotifyAlsoOnAOneEntryArray) {
  CtlFixture fx;
  HWND spin = fx.item(kSpin);
  // With a single entry each step leads back to the same text, so the notifications are the only
  // sign that an arrow was pressed.
  const char* entries[] = {"100%"};
  fx.send(kSpin, SPBM_SETARRAY, MPFROMP(entries), MPFROMLONG(1));
  EXPECT_EQ(fx.drv.text(spin), "100%");
  SWP swp;
  WinQueryWindowPos(spin, &swp);
  fx.drv.click(spin, swp.cx - 4, swp.cy - 3);  // the up arrow
  fx.drv.click(spin, swp.cx - 4, 3);           // the down arrow
  std::vector<USHORT> n = fx.notifications(kSpin);
  std::vector<USHORT> arrows;
  // Other codes, such as text changes, are left out, so the comparison covers just the arrows:
  // each click reports its direction and then the end of the spin.
  for (USHORT c : n)
    if (c == SPBN_UPARROW || c == SPBN_DOWNARROW || c == SPBN_ENDSPIN) arrows.push_back(c);
  EXPECT_EQ(arrows, (std::vector<USHORT>{SPBN_UPARROW, SPBN_ENDSPIN, SPBN_DOWNARROW, SPBN_ENDSPIN}));
  EXPECT_EQ(fx.drv.text(spin), "100%");
}

TEST(CtlMle, NewlinesCountOnceAndImportMovesTheInsertionPoint) {
  CtlFixture fx;
  HWND mle = fx.item(kMle);
  WinSetWindowText(mle, "ab\ncd");
  // Two letters, one newline and two letters: the newline counts as one character.
  EXPECT_EQ(LONGFROMMR(fx.send(kMle, MLM_QUERYTEXTLENGTH)), 5u);
  char buf[32];
  std::strcpy(buf, "XY\r\nZ");
  fx.send(kMle, MLM_FORMAT, MPFROMLONG(MLFIE_CFTEXT));
  // MLM_IMPORT reads from the buffer named here, so it has to be set before the first import;
  // later imports only refill buf.
  fx.send(kMle, MLM_SETIMPORTEXPORT, MPFROMP(buf), MPFROMLONG(sizeof buf));
  // Position 3 is just behind the newline, before "c". The five bytes hold a CR LF pair that is
  // stored as one newline, so 4 characters go in and ipt moves to 7.
  IPT ipt = 3;
  EXPECT_EQ(LONGFROMMR(fx.send(kMle, MLM_IMPORT, MPFROMP(&ipt), MPFROMLONG(5))), 4u);
  EXPECT_EQ(ipt, 7);
  EXPECT_EQ(fx.drv.text(mle), "ab\nXY\nZcd");
  // Removes four characters from position 2, the newline, X, Y and the second newline, which joins
  // the lines again.
  EXPECT_EQ(LONGFROMMR(fx.send(kMle, MLM_DELETE, MPFROMLONG(2), MPFROMLONG(4))), 4u);
  EXPECT_EQ(fx.drv.text(mle), "abZcd");
  fx.send(kMle, MLM_SETTEXTLIMIT, MPFROMLONG(7));
  // -1 stands for the cursor position, which the MLM_SETSEL below puts at the end of the text.
  ipt = -1;
  std::strcpy(buf, "123456");
  fx.send(kMle, MLM_SETSEL, MPFROMLONG(5), MPFROMLONG(5));
  // Five characters are there and the limit is 7, so just the first two of the six go in, and the
  // return value says so.
  EXPECT_EQ(LONGFROMMR(fx.send(kMle, MLM_IMPORT, MPFROMP(&ipt), MPFROMLONG(6))), 2u);
  EXPECT_EQ(fx.drv.text(mle), "abZcd12");
  fx.drv.click(mle, 5, 50);
  fx.drv.key(VK_END);
  fx.drv.typeText("q");  // over the limit: refused
  EXPECT_EQ(fx.drv.text(mle), "abZcd12");
}

TEST(CtlMle, WordWrapBreaksLongLinesOnlyWhenAsked) {
  CtlFixture fx;
  HWND mle = fx.item(kMle);
  WinSetWindowText(mle, "one two three four five six seven eight nine ten eleven twelve\nshort");
  // The text has one newline, so more than 3 lines means that the first line was broken into at
  // least three.
  LONG wrapped = (LONG)LONGFROMMR(fx.send(kMle, MLM_QUERYLINECOUNT));
  EXPECT_GT(wrapped, 3);
  // Clears the one style bit named in the mask. The line count has to follow at once, without the
  // text being set again.
  WinSetWindowBits(mle, QWL_STYLE, 0, MLS_WORDWRAP);
  EXPECT_EQ(LONGFROMMR(fx.send(kMle, MLM_QUERYLINECOUNT)), 2u);
}

TEST(CtlMle, LineCountAndScrollFollowEveryKindOfEditWithoutWordWrap) {
  CtlFixture fx;
  HWND mle = fx.item(kMle);
  WinSetWindowBits(mle, QWL_STYLE, 0, MLS_WORDWRAP);
  // Well above what the steps below can add up to, so no import is cut short.
  fx.send(kMle, MLM_SETTEXTLIMIT, MPFROMLONG(100000));
  char buf[64];
  fx.send(kMle, MLM_SETIMPORTEXPORT, MPFROMP(buf), MPFROMLONG(sizeof buf));
  // The expected count comes from the text itself, newlines plus one, so the field's own line
  // count is checked after each edit. Empty text counts as one line. A failed ASSERT leaves only
  // this lambda, so the later steps still run.
  auto check = [&](int step) {
    const std::string t = fx.drv.text(mle);
    const LONG lines = static_cast<LONG>(std::count(t.begin(), t.end(), '\n')) + 1;
    ASSERT_EQ(LONGFROMMR(fx.send(kMle, MLM_QUERYLINECOUNT)), lines) << "step " << step;
  };
  // A fixed start value gives repeatable steps, so a failing step number can be looked into again.
  unsigned seed = 7;
  auto next = [&](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    // The upper bits are used because the low bits of such a generator repeat after very few
    // values.
    return (seed >> 16) % n;
  };
  WinSetWindowText(mle, "first\nsecond\nthird");
  check(0);
  for (int step = 1; step <= 300; ++step) {
    // Positions are drawn from 0 to length inclusive, since inserting behind the last character is
    // allowed.
    const LONG length = LONGFROMMR(fx.send(kMle, MLM_QUERYTEXTLENGTH));
    switch (next(4)) {
      case 0: {  // imports with line feeds anywhere, also where one was deleted
        std::strcpy(buf, next(2) ? "a\nbc\n" : "\nxyz");
        IPT at = static_cast<IPT>(next(static_cast<unsigned>(length + 1)));
        fx.send(kMle, MLM_IMPORT, MPFROMP(&at), MPFROMLONG(std::strlen(buf)));
        break;
      }
      case 1:  // deletions across line feeds
        // Up to 8 characters, which near the end reaches past the text.
        fx.send(kMle, MLM_DELETE, MPFROMLONG(next(static_cast<unsigned>(length + 1))), MPFROMLONG(next(9)));
        break;
      case 2:  // a selection replaced by an insertion
        // Both ends are drawn independently, so the selection may be empty or run backwards.
        fx.send(kMle, MLM_SETSEL, MPFROMLONG(next(static_cast<unsigned>(length + 1))),
                MPFROMLONG(next(static_cast<unsigned>(length + 1))));
        fx.send(kMle, MLM_INSERT, MPFROMP(next(2) ? "p\nq" : "r"));
        break;
      default:  // the text set anew
        // Only one in eight of these steps sets the text, so it usually has time to grow through
        // the other edits.
        if (next(8) == 0) WinSetWindowText(mle, next(2) ? "" : "one\ntwo");
        break;
    }
    check(step);
  }
  // Lines added at the end scroll the field to its last line.
  for (int i = 0; i < 40; ++i) {
    std::strcpy(buf, "line\n");
    IPT at = LONGFROMMR(fx.send(kMle, MLM_QUERYTEXTLENGTH));
    fx.send(kMle, MLM_IMPORT, MPFROMP(&at), MPFROMLONG(5));
  }
  check(301);
  // The scroll bar is a child window of the field and is found by its id.
  HWND bar = 0;
  for (HWND c = WinQueryWindow(mle, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT))
    if (WinQueryWindowUShort(c, QWS_ID) == 0xFFF1) bar = c;
  ASSERT_NE(bar, 0u);
  const MRESULT range = WinSendMsg(bar, SBM_QUERYRANGE, 0, 0);
  // The high half is the last scroll position. Over forty lines in a field 60 pixels high leave
  // most of them out of view, hence more than 30.
  EXPECT_GT(SHORT2FROMMR(range), 30);
  // The position equals the end of the range: importing at the end keeps the newest line in view.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, 0, 0)), SHORT2FROMMR(range));
}

TEST(CtlButton, IconButtonsShowTheRegisteredIconOfTheirText) {
  DlgFixture fx;
  // Pixels are alpha, red, green, blue from the top bit down: opaque red here.
  std::vector<uint32_t> px(16 * 16, 0xFFFF0000u);
  px[0] = 0;  // the top-left corner is transparent
  ASSERT_TRUE(WinRegisterIconImage(1001, px.data(), 16, 16));
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 0, 0, 100, 100, 0, HWND_TOP, 1, nullptr, nullptr);
  // The text "#1001" names the icon by the id it was registered with, so registration comes first.
  HWND b = WinCreateWindow(frame, WC_BUTTON, "#1001", WS_VISIBLE | BS_PUSHBUTTON | BS_ICON | BS_NOPOINTERFOCUS, 10, 10,
                           36, 36, frame, HWND_TOP, 7, nullptr, nullptr);
  fx.drv.pump();
  // 36 x 36 with two pixels of border each side: the 16 x 16 icon starts at (10, 10) from the top left.
  EXPECT_EQ(fx.drv.pixelIn(b, 18, 18), 0xFF0000u);
  // pixelIn counts y from the bottom: row 10 from the top of a 36-pixel button is 35 - 10 = 25.
  // The button's own face must show there.
  EXPECT_NE(fx.drv.pixelIn(b, 10, 25), 0xFF0000u);  // the transparent corner
  WinEnableWindow(b, FALSE);
  fx.drv.pump();
  EXPECT_NE(fx.drv.pixelIn(b, 18, 18), 0xFF0000u);  // dimmed
}

TEST(CtlStatic, ChangedTextIsPaintedAtOnce) {
  CtlFixture fx;
  HWND st = fx.item(kStatus);
  // Counts the pixels that differ from the bottom right corner, which is taken as background.
  auto inked = [&] {
    int n = 0;
    for (LONG x = 0; x < 150; ++x)
      for (LONG y = 0; y < 20; ++y)
        if (fx.drv.pixelIn(st, x, y) != fx.drv.pixelIn(st, 149, 0)) ++n;
    return n;
  };
  int ready = inked();
  EXPECT_GT(ready, 0);
  WinSetWindowText(st, "Working through a long synchronous step");
  // The longer text covers more pixels, so a higher count means that the new text is already on
  // the screen.
  EXPECT_GT(inked(), ready);  // no pump in between
}

}  // namespace
