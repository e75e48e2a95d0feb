// The two menu bars as the user meets them: texts, mnemonics and shortcut texts, items enabled
// for the picture at hand, and shortcuts of disabled items doing nothing.
#include <cwctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "app/menu.h"
#include "menu_test_support.h"
#include "platform/host/host.h"
#include "platform/testing/driver.h"
#include "window/picture_window.h"

namespace {

using menutest::Stores;

// ---- The model alone ---------------------------------------------------------------------------

using MenuModelTest = menutest::MenuHooksTest;

// Works on a bare Menu without any window. A parent must be in the menu before its children: id
// 100 is added first, and an unknown parent such as 4711 makes addItem fail.
TEST_F(MenuModelTest, ItemsArePlacedUnderTheirParentAndAfterTheirSibling) {
  Menu m("", nullptr);
  ASSERT_TRUE(m.addItem(0, 0, MIT_END, MIS_SUBMENU | MIS_TEXT, 100, "IDM_DATEI"));
  ASSERT_TRUE(m.addItem(100, 0, MIT_END, MIS_TEXT, 110, "IDM_OPEN"));
  ASSERT_TRUE(m.addItem(100, 0, MIT_END, MIS_TEXT, 130, "IDM_QUIT"));
  // The second argument names the sibling to follow, so 120 lands between 110 and 130 although it
  // is added after both.
  ASSERT_TRUE(m.addItem(100, 110, MIT_END, MIS_TEXT, 120, "IDM_EMPTYWINDOW"));
  ASSERT_TRUE(m.addItem(100, 999, MIT_END, MIS_SEPARATOR, 0, ""));  // no such sibling: the end
  ASSERT_TRUE(m.addItem(0, 0, MIT_END, MIS_SUBMENU | MIS_TEXT, 1600, "IDM_HELP"));
  EXPECT_FALSE(m.addItem(4711, 0, MIT_END, MIS_TEXT, 1610, "IDM_INFO"));
  EXPECT_EQ(m.findItem(1610), nullptr);

  // Walks the child chain under 100. The separator comes last with its id 0, since its sibling 999
  // does not exist.
  std::vector<USHORT> order;
  for (MenuItem* c = m.findItem(100)->firstItem(); c; c = c->nextItem())
    order.push_back(c->item.id);
  EXPECT_EQ(order, (std::vector<USHORT>{110, 120, 130, 0}));

  // Id 0 names neither the root nor a separator.
  EXPECT_EQ(m.findItem(0), nullptr);
  EXPECT_EQ(m.itemText(0, false), nullptr);

  // With false, itemText gives the dictionary key of the item, with true the text from the
  // dictionary. A key the dictionary lacks comes back unchanged, while an id the menu lacks gives
  // nullptr.
  EXPECT_STREQ(m.itemText(110, false), "IDM_OPEN");
  EXPECT_STREQ(m.itemText(110, true), "~Load Picture...");
  ASSERT_TRUE(m.addItem(100, 0, MIT_END, MIS_TEXT, 140, "NO_SUCH_KEY"));
  EXPECT_STREQ(m.itemText(140, true), "NO_SUCH_KEY");
  EXPECT_EQ(m.itemText(150, true), nullptr);

  // Shortcuts only for commands of the menu.
  EXPECT_EQ(m.add(accelFsKey(AF_CHAR | AF_CONTROL, 'l'), 110), 1);
  // A command the menu does not hold is refused with 0 and leaves the table as it was, so the
  // count below stays at 1.
  EXPECT_EQ(m.add(accelFsKey(AF_CHAR | AF_CONTROL, 'x'), 4711), 0);
  EXPECT_EQ(m.count(), 1);
}

// collectItems takes -1 for the top level of the bar, or the id of an item to gather the commands
// under it. It returns false for an item without children.
TEST_F(MenuModelTest, CollectingItemsForTheShortcutEditor) {
  Menu* frame = nullptr;
  Menu* picture = nullptr;
  buildMenus(frame, picture);
  ASSERT_TRUE(frame && picture);
  PtrList<AccelEntry*> top, below;
  ASSERT_TRUE(frame->collectItems(-1, top));
  std::vector<USHORT> ids;
  for (AccelEntry* e : top) ids.push_back(e->cmd);
  EXPECT_EQ(ids, (std::vector<USHORT>{100, 700, 400, 1000, 1300, 1600}));
  EXPECT_STREQ(top.itemAt(0)->textKey, "IDM_DATEI");

  // Below Actions: every command of its submenus, the submenus themselves left out.
  ASSERT_TRUE(picture->collectItems(IDM_MODIFY, below));
  // The set only answers whether a command is present and would swallow duplicates. The count
  // below is taken on the list itself, 44 entries in all, so a command collected twice would show
  // there.
  std::set<USHORT> got;
  for (AccelEntry* e : below) got.insert(e->cmd);
  EXPECT_EQ(got.count(IDM_KONVERT2BIT24), 1u);
  EXPECT_EQ(got.count(IDM_FILTER_NOISE), 1u);
  EXPECT_EQ(got.count(IDM_CLUTDIALOG), 1u);
  EXPECT_EQ(got.count(IDM_KONVERTSUBMENU), 0u);
  EXPECT_EQ(below.count(), 5 + 5 + 2 + 1 + 5 + 10 + 14 + 2);
  EXPECT_FALSE(picture->collectItems(IDM_SAVE, below));  // no children
  // The collected entries belong to the caller. Each is taken out of its list and deleted until
  // both lists are empty.
  for (PtrList<AccelEntry*>* l : {&top, &below})
    while (l->count()) delete l->removeAt(0);
  delete frame;
  delete picture;
}

// One row of a shortcut table with the flags and the key split apart, so that expected tables can
// be written as plain literals.
struct Shortcut {
  USHORT fs;
  char key;
  USHORT cmd;
};

// Keeps the order of the table, so comparing the result with an expected vector checks the order
// of the shortcuts as well as their content.
std::vector<Shortcut> shortcutsOf(const AccelTable& t) {
  std::vector<Shortcut> out;
  for (int32_t i = 0; i < t.count(); ++i) {
    AccelEntry e = t.entryAt(i);
    out.push_back({accelFs(e.fsKey), static_cast<char>(accelKey(e.fsKey)), e.cmd});
  }
  return out;
}

// EXPECT_EQ on two vectors of shortcuts needs this to compare them element by element.
bool operator==(const Shortcut& a, const Shortcut& b) {
  return a.fs == b.fs && a.key == b.key && a.cmd == b.cmd;
}
// Lets a failed comparison print readable rows, and lets a single shortcut be streamed into a
// failure message.
std::ostream& operator<<(std::ostream& o, const Shortcut& s) {
  return o << s.fs << "/" << s.key << "/" << s.cmd;
}

TEST_F(MenuModelTest, AConfigurationWithoutShortcutKeysGivesTheDefaultTables) {
  // The flags as raw numbers: AF_CHAR is 0x01, AF_SHIFT 0x08, AF_CONTROL 0x10 and AF_ALT 0x20, so
  // CS is 0x01 + 0x08 + 0x10 = 0x19. In the tables below, letters combined with Shift are capitals
  // and the others are small.
  constexpr USHORT C = 0x11, CS = 0x19, A = 0x21, AS = 0x29, S = 0x09;
  const std::vector<Shortcut> mainWant = {
      {C, 'l', 110},  {C, 'n', 120},  {C, 'q', 130},  {A, '1', 1011}, {A, '2', 1012},
      {A, '3', 1013}, {A, '4', 1014}, {A, '5', 1015}, {A, '6', 1016}, {A, '7', 1017},
      {A, '8', 1018}, {A, '9', 1019}, {A, '0', 1020}};
  const std::vector<Shortcut> pictureWant = {
      {C, 's', 10020}, {CS, 'S', 10030}, {C, 'p', 10040}, {CS, 'Q', 10050}, {A, 'i', 11220},
      {A, 's', 11230}, {AS, 'S', 11240}, {A, 'b', 11260}, {A, 'l', 11210},  {S, 'E', 11510},
      {S, 'B', 11520}, {S, 'M', 11540},  {S, 'S', 11550}, {S, 'N', 11570},  {S, 'L', 11580},
      {C, 'z', 10310}, {CS, 'Z', 10320}, {C, 'b', 10340}, {C, 'm', 10350},  {CS, 'M', 10370},
      {C, 'o', 10910}, {C, '1', 10920},  {C, 'i', 10930}, {C, 'd', 10621}};
  // The configuration store of the fixture is still empty here, so both menus fall back to their
  // default shortcuts.
  buildMenus(Stores::frame(), Stores::picture());
  ASSERT_TRUE(Stores::frame() && Stores::picture());
  EXPECT_EQ(shortcutsOf(*Stores::frame()), mainWant);
  EXPECT_EQ(shortcutsOf(*Stores::picture()), pictureWant);
  // Every shortcut names a command of its own menu.
  for (Menu* m : {Stores::frame(), Stores::picture()})
    for (const Shortcut& s : shortcutsOf(*m)) EXPECT_NE(m->findItem(s.cmd), nullptr) << s;

  // Both tables are stored when the menus go, and read back the same.
  delete Stores::picture();
  delete Stores::frame();
  // The menu hooks return whatever Stores holds. Clearing the pointers keeps the second buildMenus
  // from meeting menus that are already deleted.
  Stores::frame() = Stores::picture() = nullptr;
  ASSERT_NE(config.get("CONFIG_FRAMEACCTABLE"), nullptr);
  // 24 is the number of rows in pictureWant, each stored in 16 characters after 10 leading ones,
  // which makes 394. A new default shortcut in the picture menu changes this number too.
  EXPECT_EQ(std::string(config.get("CONFIG_CLIENTACCTABLE")).size(), 10u + 24 * 16);
  buildMenus(Stores::frame(), Stores::picture());
  EXPECT_EQ(shortcutsOf(*Stores::frame()), mainWant);
  EXPECT_EQ(shortcutsOf(*Stores::picture()), pictureWant);
  // The menus must be deleted here, because TearDown of the model fixture only sets the pointers
  // to null and frees nothing.
  delete Stores::picture();
  delete Stores::frame();
}

// The mnemonic of a menu text as the menu takes it: the character after the first single "~".
ULONG mnemonic(const std::string& t) {
  // Stops one short of the end, so there is a character after each "~" looked at, and a "~" at the
  // very end marks nothing.
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i] != '~') continue;
    // A doubled "~" stands for the character itself. Skipping its second half keeps that from
    // being read as a marker: "A~~B~c" passes over the pair and yields 'c'.
    if (t[i + 1] == '~') {
      ++i;
      continue;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(t.c_str() + i + 1);
    ULONG c = *p;
    // Joins a two-byte UTF-8 character into one code, as German umlauts need: the bytes C3 A4 give
    // (3 << 6) | 0x24 = 0xE4. Reading p[1] stays inside the string, since c_str() ends with a zero
    // byte.
    if (c >= 0xC0 && c < 0xE0) c = ((c & 0x1F) << 6) | (p[1] & 0x3F);
    // Folded to lower case, because "~S" and "~s" in one menu would answer to the same key.
    return static_cast<ULONG>(std::towlower(static_cast<wint_t>(c)));
  }
  // 0 says that the text has no mnemonic; the caller then leaves it out of the comparison.
  return 0;
}

// Checks one level of the menu and calls itself for the level below each item. The map is new for
// each parent, so two different pull-downs may use the same letter.
void expectUniqueMnemonics(const Menu& menu, const MenuItem* parent, const char* language) {
  std::map<ULONG, std::string> seen;
  for (const MenuItem* c = parent->firstItem(); c; c = c->nextItem()) {
    // Separators have nothing to check, nor do items with an empty key, such as the window entries
    // whose text is set at run time.
    if (c->item.afStyle & MIS_SEPARATOR || !c->key()[0]) continue;
    const std::string text = menu.itemText(c->item.id, true);
    // itemText falls back to the key when the dictionary has no entry, so a text equal to its key
    // means a missing translation.
    EXPECT_NE(text, c->key()) << language << ": no text for the key";
    const ULONG m = mnemonic(text);
    if (m) {
      // emplace does not replace an entry that is already there, so after a clash it->second still
      // holds the text of the earlier item for the message.
      auto [it, fresh] = seen.emplace(m, text);
      EXPECT_TRUE(fresh) << language << ": \"" << text << "\" repeats the mnemonic of \""
                         << it->second << "\"";
    }
    expectUniqueMnemonics(menu, c, language);
  }
}

TEST_F(MenuModelTest, EveryItemHasATextWithAMnemonicUniqueInItsMenuInBothLanguages) {
  Menu* frame = nullptr;
  Menu* picture = nullptr;
  buildMenus(frame, picture);
  for (const char* language : {"English", "German"}) {
    // Only the dictionary behind the hook changes; the menus are not built again. English has to
    // come first, since useGerman has no counterpart that switches back.
    if (language[0] == 'G') useGerman();
    expectUniqueMnemonics(*frame, frame->root(), language);
    expectUniqueMnemonics(*picture, picture->root(), language);
  }
  delete frame;
  delete picture;
}

// ---- Menus on windows --------------------------------------------------------------------------

std::vector<USHORT>& commands() {
  // Static because the window procedure is a plain function and cannot reach the fixture. The list
  // therefore outlives a test and is cleared in SetUp.
  static std::vector<USHORT> c;
  return c;
}

// Serves the client windows of both frames and writes to one list. A test can tell which commands
// arrived and in what order, but not which window got them.
MRESULT recordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND) {
    commands().push_back(SHORT1FROMMP(mp1));
    return 0;
  }
  if (msg == WM_PAINT) {  // so that a closed pull-down leaves nothing behind in the screenshots
    RECTL r;
    HPS ps = WinBeginPaint(hwnd, 0, &r);
    WinFillRect(ps, &r, SYSCLR_APPWORKSPACE);
    WinEndPaint(ps);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Kept outside the fixture so that the hook functions, which capture nothing, can return it.
HWND& mainFrameHandle() {
  static HWND h = 0;
  return h;
}
// Returns a reference so that tests can switch the current picture by assignment; nullptr stands
// for no picture at all.
PictureWindow*& currentPictureRecord() {
  static PictureWindow* p = nullptr;
  return p;
}

// Puts both menus on real frame windows, a picture window inside the main one, with a true-colour
// picture as the starting state. Tests change the picture record, call the enabling methods and
// read the result back from the menu bars.
struct MenuWindowsTest : menutest::MenuHooksTest {
  pmtest::Driver drv;
  HWND mainFrame = 0, mainClient = 0, mainBar = 0, picFrame = 0, picClient = 0, picBar = 0;
  PictureWindow picture{};

  void SetUp() override {
    // Has to run first: it plugs in the configuration and dictionary, and it sets the pointers in
    // Stores to null, which would lose menus built before it.
    MenuHooksTest::SetUp();
    commands().clear();
    WinRegisterClass(drv.hab(), "MenuTestClient", recordingProc, CS_SIZEREDRAW, 0);
    buildMenus(Stores::frame(), Stores::picture());
    ASSERT_TRUE(Stores::frame() && Stores::picture());

    ULONG fl =
        FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_MENU;
    mainFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "MenuTestClient", "Virelmanta", 0, 0, 1,
                                   &mainClient);
    WinSetWindowPos(mainFrame, HWND_TOP, 10, 10, 1000, 720,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    // The handle is fetched before the menu is filled and is used by all tests of this fixture, so
    // they rely on buildPmMenu filling this bar in place.
    mainBar = WinWindowFromID(mainFrame, FID_MENU);
    ASSERT_EQ(Stores::frame()->buildPmMenu(mainClient), 1);
    // The accelerator table holds the shortcuts as they are at this moment. A shortcut added to
    // the Menu later needs a new handle before its key works.
    WinSetAccelTable(drv.hab(), Stores::frame()->createHandle(), mainFrame);

    // Created inside the main client, so that tests can type a shortcut of the main window while
    // the focus is in a picture window.
    picFrame =
        WinCreateStdWindow(mainClient, 0, &fl, "MenuTestClient", "photo.jpg", 0, 0, 2, &picClient);
    WinSetWindowPos(picFrame, HWND_TOP, 400, 20, 560, 600,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    picBar = WinWindowFromID(picFrame, FID_MENU);
    ASSERT_EQ(Stores::picture()->buildPmMenu(picClient), 1);
    WinSetAccelTable(drv.hab(), Stores::picture()->createHandle(), picFrame);
    WinSetFocus(HWND_DESKTOP, picClient);

    picture.frameWindow = picFrame;
    picture.clientWindow = picClient;
    picture.kind = PIC_KIND_COLOR24;
    picture.fileType = -1;
    mainFrameHandle() = mainFrame;
    currentPictureRecord() = &picture;
    menuHooks().mainFrame = [] { return mainFrameHandle(); };
    menuHooks().currentPicture = [] { return currentPictureRecord(); };
    drv.pump();
  }
  void TearDown() override {
    // Asks each frame for its present table instead of remembering the handles from SetUp, since a
    // test may have put another table in place.
    for (HWND f : {picFrame, mainFrame})
      if (HACCEL h = WinQueryAccelTable(drv.hab(), f)) WinDestroyAccelTable(h);
    // The menus store their shortcuts when they are deleted, so this must happen while the hooks
    // still lead to the configuration. The base TearDown restores the old hooks and drops the
    // pointers.
    delete Stores::picture();
    delete Stores::frame();
    // The record is a member of the fixture and goes with it, while this pointer is static and
    // would stay behind.
    currentPictureRecord() = nullptr;
    MenuHooksTest::TearDown();
  }

  // The buffer is larger than the 255 bytes a menu text may keep, so a shortened text seen in a
  // test was shortened by the menu and not here.
  std::string textOf(HWND bar, USHORT id) {
    char buf[300] = {};
    WinSendMsg(bar, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof buf), MPFROMP(buf));
    return buf;
  }
  // TRUE makes the query look into the pull-downs as well, so the handle of the bar is enough for
  // an item at any depth.
  bool enabled(HWND bar, USHORT id) {
    return !(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE),
                                     MPFROMSHORT(MIA_DISABLED))) &
             MIA_DISABLED);
  }
  RECTL itemRect(HWND menu, USHORT id) {
    RECTL r{0, 0, 0, 0};
    WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&r));
    return r;
  }
  // The structure starts zeroed, so an item without a submenu gives 0.
  HWND submenu(HWND bar, USHORT id) {
    MENUITEM mi{};
    WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), MPFROMP(&mi));
    return mi.hwndSubMenu;
  }
  // Opens a pull-down of the bar with the mouse, runs the step while it shows, then Esc.
  void whileOpen(HWND bar, USHORT id, const std::function<void()>& step) {
    RECTL r = itemRect(bar, id);
    POINTL p{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
    // Both steps are queued before the press, because they have to run while the menu is up. The
    // first lets the mouse button go over the same item, which leaves the pull-down open for the
    // second.
    drv.whenIdle([&] {
      // WinMapWindowPoints converts in place, so it gets a copy; p stays in coordinates of the bar
      // for the press below.
      POINTL d = p;
      WinMapWindowPoints(bar, HWND_DESKTOP, &d, 1);
      HostEvent ev;
      ev.type = HostEventType::ButtonUp;
      ev.x = d.x;
      ev.y = d.y;
      ev.button = 1;
      hostInjectEvent(ev);
    });
    drv.whenIdle([&] {
      step();
      for (int i = 0; i < 2; ++i) {
        HostEvent ev;
        ev.vkey = VK_ESC;
        ev.type = HostEventType::KeyDown;
        hostInjectEvent(ev);
        ev.type = HostEventType::KeyUp;
        hostInjectEvent(ev);
      }
    });
    drv.press(bar, p.x, p.y);
    // The queued steps refer to the locals and to the caller's step by reference, so they must
    // have run before this method returns.
    drv.pump();
  }
};

TEST_F(MenuWindowsTest, TextsMnemonicsAndShortcutTextsAsShown) {
  struct Case {
    bool main;
    USHORT id;
    const char* want;
  } cases[] = {
      {true, IDM_DATEI, "~File"},
      {true, IDM_OPEN, "~Load Picture...\tCtrl+L"},
      {true, IDM_EMPTYWINDOW, "~New Picture...\tCtrl+N"},
      {true, IDM_QUIT, "~Quit\tCtrl+Q"},
      {true, IDM_PAGEPRINT, "~Print Pages..."},
      {true, IDM_WINDOW_FIRST, "\tAlt+1"},
      {true, IDM_WINDOW_FIRST + 9, "\tAlt+0"},
      {true, IDM_WINDOW_FIRST + 10, ""},
      {true, IDM_TOOL_FREESTAMPLINE, "Lines with Free Stamp"},
      {true, IDM_MULTIPICTURE, "M~ultiPicture..."},
      {true, IDM_INFO, "~About Virelmanta..."},
      {false, IDM_BILD, "~Picture"},
      {false, IDM_SAVE, "~Save\tCtrl+S"},
      {false, IDM_SAVE_AS, "Save ~As...\tCtrl+Shift+S"},
      {false, IDM_CLOSE, "~Close\tCtrl+Shift+Q"},
      {false, IDM_DELETEMASK, "Delete ~Mask\tAlt+L"},
      {false, IDM_SAVEMASK_AS, "Mask Save ~As...\tAlt+Shift+S"},
      {false, IDM_LASSO_REMOVE, "~Delete lasso\tShift+E"},
      {false, IDM_UNDO, "~Undo\tCtrl+Z"},
      {false, IDM_REDO, "~Redo\tCtrl+Shift+Z"},
      {false, IDM_KONVERT2BIT1FS, "1 Bit Black/White (~error diffusion)"},
      {false, IDM_ROTATE, "~Rotate\tCtrl+D"},
      {false, IDM_ZOOM_100, "Zoom ~100%\tCtrl+1"},
      {false, IDM_MODIFY, "~Actions"},
  };
  // The part after the tab comes from the shortcut table. A window entry without a text yet shows
  // only that part, "\tAlt+1", and the eleventh entry, which has no shortcut either, is empty.
  for (const Case& c : cases) EXPECT_EQ(textOf(c.main ? mainBar : picBar, c.id), c.want) << c.id;
  // Bar order as built.
  std::vector<std::string> bar;
  for (SHORT i = 0; i < SHORT1FROMMR(WinSendMsg(mainBar, MM_QUERYITEMCOUNT, 0, 0)); ++i)
    bar.push_back(textOf(
        mainBar, SHORT1FROMMR(WinSendMsg(mainBar, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), 0))));
  EXPECT_EQ(
      bar, (std::vector<std::string>{"~File", "~Edit", "~Tools", "~Window", "~Settings", "~Help"}));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(submenu(mainBar, IDM_WINDOW), MM_QUERYITEMCOUNT, 0, 0)),
            20 + 1 + 5);

  // What the person sees: the File menu of the main window open over a picture window.
  Stores::frame()->enableMenu(mainBar, &picture);
  Stores::picture()->enableForPicture(&picture);
  // Set only inside the step, so a pull-down that never opened makes the test fail instead of
  // passing unnoticed.
  bool shown = false;
  whileOpen(mainBar, IDM_DATEI, [&] {
    shown = WinIsWindowVisible(submenu(mainBar, IDM_DATEI));
    drv.saveScreenshot("app_menu_file.png");
  });
  EXPECT_TRUE(shown);
  EXPECT_FALSE(WinIsWindowVisible(submenu(mainBar, IDM_DATEI)));
  whileOpen(picBar, IDM_EDIT, [&] { drv.saveScreenshot("app_menu_picture_edit.png"); });
  // Opening a pull-down and leaving it with Esc must not choose an item.
  EXPECT_TRUE(commands().empty());

  // The other language after the language changes.
  useGerman();
  // The menu windows hold their own texts, so after a change of dictionary they must be given new
  // ones. The names of the keys change as well, Ctrl to Strg.
  Stores::frame()->retextAll(mainClient);
  Stores::picture()->retextAll(picClient);
  EXPECT_EQ(textOf(mainBar, IDM_DATEI), "~Datei");
  EXPECT_EQ(textOf(mainBar, IDM_OPEN), "Bild ~laden...\tStrg+L");
  EXPECT_EQ(textOf(picBar, IDM_SAVE_AS), "Speichern ~unter...\tStrg+Umschalt+S");
  whileOpen(mainBar, IDM_DATEI, [&] { drv.saveScreenshot("app_menu_file_de.png"); });
}

TEST_F(MenuWindowsTest, ShortcutChangesAndRunTimeTextsShowAfterRetexting) {
  // Takes the place of the default Ctrl+L, since a command shows one shortcut. The bar shows the
  // new one only after retextAll, whereas setItemText below takes effect at once and appends the
  // shortcut itself.
  ASSERT_EQ(Stores::frame()->add(accelFsKey(AF_CHAR | AF_CONTROL, 'o'), IDM_OPEN), 1);
  ASSERT_TRUE(Stores::frame()->setItemText(mainClient, IDM_WINDOW_FIRST, " ~1: photo.jpg"));
  EXPECT_EQ(textOf(mainBar, IDM_WINDOW_FIRST), " ~1: photo.jpg\tAlt+1");
  // A file name that is a key of nothing shows as it is; the text survives re-texting.
  Stores::frame()->retextAll(mainClient);
  EXPECT_EQ(textOf(mainBar, IDM_OPEN), "~Load Picture...\tCtrl+O");
  EXPECT_EQ(textOf(mainBar, IDM_WINDOW_FIRST), " ~1: photo.jpg\tAlt+1");
  EXPECT_EQ(textOf(mainBar, IDM_DATEI), "~File");

  // An empty or null text, an unknown id, id 0 and a missing window are all refused, and the text
  // set before stays as it was.
  EXPECT_FALSE(Stores::frame()->setItemText(mainClient, IDM_WINDOW_FIRST, ""));
  EXPECT_FALSE(Stores::frame()->setItemText(mainClient, IDM_WINDOW_FIRST, nullptr));
  EXPECT_FALSE(Stores::frame()->setItemText(mainClient, 4711, "x"));
  EXPECT_FALSE(Stores::frame()->setItemText(mainClient, 0, "x"));
  EXPECT_FALSE(Stores::frame()->setItemText(0, IDM_WINDOW_FIRST, "x"));
  EXPECT_EQ(textOf(mainBar, IDM_WINDOW_FIRST), " ~1: photo.jpg\tAlt+1");
  // A text at the limit keeps 255 bytes, the shortcut text dropped rather than cut.
  const std::string longName(300, 'n');
  ASSERT_TRUE(Stores::frame()->setItemText(mainClient, IDM_WINDOW_FIRST + 1, longName.c_str()));
  EXPECT_EQ(textOf(mainBar, IDM_WINDOW_FIRST + 1), std::string(255, 'n'));
}

// One expectation: for a picture of this kind, whether the item is enabled in the bar that main
// selects.
struct EnableCase {
  PictureKind kind;  // 0: no picture
  USHORT id;
  bool main;
  bool enabled;
};

TEST_F(MenuWindowsTest, ItemsFollowThePictureKind) {
  constexpr PictureKind none = 0, bw = PIC_KIND_BW, grey = PIC_KIND_GRAY8, pal = PIC_KIND_COLOR8,
                        tc = PIC_KIND_COLOR24;
  const EnableCase cases[] = {
      // Without a picture: the main window's items with a mask are disabled, the rest enabled.
      {none, IDM_PAGEPRINT, true, false},
      {none, IDM_MULTIPICTURE, true, false},
      {none, IDM_EDIT1_H, true, false},
      {none, IDM_EDIT1_V, true, false},
      {none, IDM_OPEN, true, true},
      {none, IDM_WINDOW_CASCADE, true, true},
      // Keep-channel items only for true colour.
      {grey, IDM_EDIT1_S, true, false},
      {tc, IDM_EDIT1_S, true, true},
      {bw, IDM_PAGEPRINT, true, true},
      {pal, IDM_MULTIPICTURE, true, true},
      // Conversions: never to the picture's own kind.
      {grey, IDM_KONVERT2BIT8G, false, false},
      {grey, IDM_KONVERT2BIT24, false, true},
      {pal, IDM_KONVERT2BIT8C, false, false},
      {pal, IDM_KONVERT2BIT8G, false, true},
      {tc, IDM_KONVERT2BIT24, false, false},
      {tc, IDM_KONVERT2BIT1, false, true},
      {bw, IDM_KONVERT2BIT1, false, false},
      {bw, IDM_KONVERT2BIT1FS, false, false},
      {bw, IDM_KONVERT2BIT8C, false, true},
      // Black and white or palette: no mask, lasso, brightness or filters.
      {bw, IDM_DELETEMASK, false, false},
      {pal, IDM_INVERTMASK, false, false},
      {pal, IDM_LASSO_SELECTALL, false, false},
      {bw, IDM_KONTRAST, false, false},
      {pal, IDM_FILTER_SHARP1, false, false},
      {grey, IDM_FILTER_SHARP1, false, true},
      {tc, IDM_LASSO_SELECTALL, false, true},
      {grey, IDM_MASKUSEMASK, false, true},
      // Rotation, mirror, scaling, border and gradation: all but black and white.
      {bw, IDM_ROTATE90, false, false},
      {pal, IDM_ROTATE90, false, true},
      {bw, IDM_MIRRORSUBMENU, false, false},
      {pal, IDM_MIRRORVERT, false, true},
      {bw, IDM_SIZEPIC, false, false},
      {pal, IDM_BORDER, false, true},
      {bw, IDM_CLUTDIALOG, false, false},
      {grey, IDM_CLUTDIALOG, false, true},
      // Always there for a picture.
      {bw, IDM_SAVE, false, true},
      {bw, IDM_ZOOM_PLUS, false, true},
      {pal, IDM_ANIMATE, false, false},
      {grey, IDM_ANIMATE, false, true},
      // No lasso area, no undo step: those items wait.
      {tc, IDM_LASSO_FILLPIC, false, false},
      {tc, IDM_LASSO_SAVE, false, false},
      {tc, IDM_UNDO, false, false},
      {tc, IDM_REDO, false, false},
  };
  // The bars are kept from one case to the next, so enabling must clear the disabled mark as well
  // as set it: IDM_KONVERT2BIT8G is disabled for grey and enabled again for a palette picture.
  for (const EnableCase& c : cases) {
    picture.kind = c.kind;
    currentPictureRecord() = c.kind ? &picture : nullptr;
    Stores::picture()->enableForPicture(c.kind ? &picture : nullptr);
    EXPECT_EQ(enabled(c.main ? mainBar : picBar, c.id), c.enabled) << int(c.kind) << " " << c.id;
  }
}

TEST_F(MenuWindowsTest, FileIconWaitsForAFileType) {
  picture.kind = PIC_KIND_COLOR24;
  picture.fileType = -1;
  Stores::picture()->enableForPicture(&picture);
  EXPECT_FALSE(enabled(picBar, IDM_CREATE_FILEICON));
  picture.fileType = 1;  // saved as JPEG
  Stores::picture()->enableForPicture(&picture);
  EXPECT_TRUE(enabled(picBar, IDM_CREATE_FILEICON));
}

TEST_F(MenuWindowsTest, DynamicItemsKeepTheirStateAndConditionsAloneEnableNothing) {
  // Disables the entry directly in the menu window, behind the back of the Menu. The calls below,
  // without and with a picture, must not enable it again.
  WinSendMsg(mainBar, MM_SETITEMATTR, MPFROM2SHORT(IDM_WINDOW_FIRST + 3, TRUE),
             MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
  Stores::frame()->enableMenu(mainBar, nullptr);
  Stores::frame()->enableMenu(mainBar, &picture);
  EXPECT_FALSE(enabled(mainBar, IDM_WINDOW_FIRST + 3));
  EXPECT_TRUE(enabled(mainBar, IDM_WINDOW_FIRST));
  EXPECT_TRUE(enabled(mainBar, IDM_RECENTUSED_FIRST));

  // A condition without a kind bit is never met.
  ASSERT_TRUE(Stores::picture()->addItem(IDM_EDIT, 0, MIT_END, MIS_TEXT, 10399, "IDM_UNDO",
                                         kMenuNeedsUndo));
  ASSERT_TRUE(Stores::picture()->addItem(IDM_EDIT, 0, MIT_END, MIS_TEXT, 10398, "IDM_UNDO",
                                         kMenuNeedsFileType));
  // The bar was filled in SetUp, so items added to the Menu now have to be inserted into the
  // window by hand. Their attribute is 0, meaning enabled, so it is enableForPicture that must
  // disable them.
  MENUITEM a{MIT_END, MIS_TEXT, 0, 10399, 0, 0}, b{MIT_END, MIS_TEXT, 0, 10398, 0, 0};
  HWND edit = submenu(picBar, IDM_EDIT);
  WinSendMsg(edit, MM_INSERTITEM, MPFROMP(&a), MPFROMP("a"));
  WinSendMsg(edit, MM_INSERTITEM, MPFROMP(&b), MPFROMP("b"));
  // Meets the file type condition on purpose: item 10398 must still be disabled, because no
  // picture kind is named with it.
  picture.fileType = 1;
  Stores::picture()->enableForPicture(&picture);
  EXPECT_FALSE(enabled(picBar, 10399));
  EXPECT_FALSE(enabled(picBar, 10398));
}

TEST_F(MenuWindowsTest, AKindChangedInPlaceShowsInTheMainMenuAtOnce) {
  picture.kind = PIC_KIND_BW;
  Stores::picture()->enableForPicture(&picture);
  EXPECT_FALSE(enabled(mainBar, IDM_EDIT1_H));
  EXPECT_TRUE(enabled(mainBar, IDM_PAGEPRINT));
  // A conversion changes the kind of the same window; nobody activates it again.
  picture.kind = PIC_KIND_COLOR24;
  // Only the picture menu is called here, yet the items of the main bar must follow. It reaches
  // them through the hooks set in SetUp.
  Stores::picture()->enableForPicture(&picture);
  EXPECT_TRUE(enabled(mainBar, IDM_EDIT1_H));
  EXPECT_TRUE(enabled(mainBar, IDM_EDIT1_V));
  EXPECT_TRUE(enabled(picBar, IDM_KONTRAST));
}

TEST_F(MenuWindowsTest, TheShortcutOfADisabledItemDoesNothing) {
  picture.kind = PIC_KIND_BW;
  Stores::picture()->enableForPicture(&picture);
  WinSetFocus(HWND_DESKTOP, picClient);
  drv.key(0, 'b', KC_CTRL);  // modify picture: not for black and white
  drv.key(0, 'z', KC_CTRL);  // undo: nothing to undo
  drv.pump();
  EXPECT_TRUE(commands().empty());

  picture.kind = PIC_KIND_GRAY8;
  Stores::picture()->enableForPicture(&picture);
  // With the focus in the picture window, the keys are offered to its shortcuts first.
  WinSetFocus(HWND_DESKTOP, picClient);
  drv.key(0, 'b', KC_CTRL);
  drv.key(0, 'n', KC_CTRL);  // the main window's new picture, from inside a picture window
  drv.pump();
  EXPECT_EQ(commands(), (std::vector<USHORT>{IDM_EDIT_PIC, IDM_EMPTYWINDOW}));

  // Without a picture the main window's page print has no shortcut to take, and its item is
  // disabled; a shortcut given to it does nothing either.
  commands().clear();
  currentPictureRecord() = nullptr;
  Stores::frame()->enableMenu(mainBar, nullptr);
  ASSERT_EQ(Stores::frame()->add(accelFsKey(AF_CHAR | AF_CONTROL, 'p'), IDM_PAGEPRINT), 1);
  // The frame still uses the table made in SetUp, which lacks Ctrl+P. It is destroyed before being
  // replaced, and TearDown later frees the new one.
  WinDestroyAccelTable(WinQueryAccelTable(drv.hab(), mainFrame));
  WinSetAccelTable(drv.hab(), Stores::frame()->createHandle(), mainFrame);
  WinSetFocus(HWND_DESKTOP, mainClient);
  drv.key(0, 'p', KC_CTRL);
  // Ctrl+Q is the cross-check: its command arrives, so the keys do reach the new table and Ctrl+P
  // is silent only because its item is disabled.
  drv.key(0, 'q', KC_CTRL);
  drv.pump();
  EXPECT_EQ(commands(), (std::vector<USHORT>{IDM_QUIT}));
}

}  // namespace
