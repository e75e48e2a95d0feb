// Shortcut tables: editing, the stored text, and the texts a person reads for a shortcut.
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "app/accel_table.h"
#include "base/memory.h"
#include "menu_test_support.h"

namespace {

using menutest::MenuHooksTest;
using Entry = std::tuple<int, int, int>;  // flags, key, command
using Entries = std::vector<Entry>;

// Takes the packed flags and key apart, so that a failed comparison shows readable numbers in
// table order.
Entries entriesOf(const AccelTable& t) {
  Entries out;
  for (int32_t i = 0; i < t.count(); ++i) {
    AccelEntry e = t.entryAt(i);
    out.push_back(Entry{accelFs(e.fsKey), accelKey(e.fsKey), e.cmd});
  }
  return out;
}

// Runs keyText on a buffer that already holds some text. A refusal comes back as "false:" followed
// by the buffer, so a test also sees whether the text was left as it was. The text in before must
// fit into size bytes with its terminator.
std::string text(ULONG fsKey, bool menuStyle, size_t size = 100, const char* before = "") {
  std::vector<char> buf(size + 8, 'X');  // guard bytes after the buffer
  std::strcpy(buf.data(), before);
  const bool ok = AccelTable::keyText(fsKey, buf.data(), size, menuStyle);
  // The function is told size only, so the 8 bytes behind it must still hold their X.
  for (size_t i = size; i < buf.size(); ++i) EXPECT_EQ(buf[i], 'X') << "written past the buffer";
  return ok ? std::string(buf.data()) : "false:" + std::string(buf.data());
}

using AccelTableTest = MenuHooksTest;

TEST_F(AccelTableTest, UnnamedAndCopiedTablesTakeShortcuts) {
  AccelTable working;
  EXPECT_EQ(working.count(), 0);
  EXPECT_EQ(working.add(accelFsKey(AF_CHAR | AF_CONTROL, 'l'), 110), 1);
  EXPECT_EQ(working.count(), 1);

  AccelTable copy;
  ASSERT_EQ(copy.copyFrom(working.table()), 1);
  EXPECT_EQ(copy.add(accelFsKey(AF_CHAR | AF_CONTROL, 'n'), 120), 1);
  EXPECT_EQ(entriesOf(copy), (Entries{{0x11, 'l', 110}, {0x11, 'n', 120}}));
  // A refused copy must not clear the table first: the two shortcuts are still there.
  EXPECT_EQ(copy.copyFrom(nullptr), 0);
  EXPECT_EQ(copy.count(), 2);
  // An unnamed table is not stored.
  EXPECT_EQ(config.count(), 0);
}

TEST_F(AccelTableTest, NewShortcutGoesBeforeTheCommandsOthers) {
  AccelTable t;
  t.add(accelFsKey(0x11, 'l'), 110);
  t.add(accelFsKey(0x11, 'n'), 120);
  // Command 110 already has Ctrl+L at place 0, so this one goes in before it and moves the rest
  // up. A command not yet in the table, like 130 below, is added at the end.
  t.add(accelFsKey(0x11, 'o'), 110);
  t.add(accelFsKey(0x21, 'x'), 130);
  EXPECT_EQ(entriesOf(t),
            (Entries{{0x11, 'o', 110}, {0x11, 'l', 110}, {0x11, 'n', 120}, {0x21, 'x', 130}}));
  EXPECT_EQ(t.indexOfCommand(120), 2);
  EXPECT_EQ(t.indexOfCommand(999), -1);
  // The search starts at place 1 and so passes over Ctrl+O at place 0, which has the same command.
  EXPECT_EQ(t.find(1, kAccelFieldCmd, 0, 110), 1);
  EXPECT_EQ(t.find(0, kAccelFieldFs | kAccelFieldKey, accelFsKey(0x11, 'n'), 0), 2);
  // With the command in the mask all three fields must match; Ctrl+N exists, but it belongs to
  // 120.
  EXPECT_EQ(t.find(0, kAccelFieldFs | kAccelFieldKey | kAccelFieldCmd, accelFsKey(0x11, 'n'), 110),
            -1);
  // Four entries take the places 0 to 3, so 4 is just past the end and gives an entry of zeros.
  AccelEntry outside = t.entryAt(4);
  EXPECT_EQ(outside.fsKey, 0u);
  EXPECT_EQ(outside.cmd, 0);
}

TEST_F(AccelTableTest, RemovingEntries) {
  AccelTable t;
  // Each new shortcut of command 1 goes in front, so the table reads d, b, a, c. The three matches
  // lie side by side, which shows up a removal that moves on after deleting and so misses the
  // neighbour that slid into the gap.
  for (USHORT k : {'a', 'b', 'c', 'd'}) t.add(accelFsKey(0x11, k), k == 'c' ? 2 : 1);
  // Adjacent matches all go.
  EXPECT_EQ(t.removeAll(kAccelFieldCmd, 0, 1), 1);
  EXPECT_EQ(entriesOf(t), (Entries{{0x11, 'c', 2}}));
  EXPECT_EQ(t.removeAll(kAccelFieldCmd, 0, 1), 0);
  EXPECT_EQ(t.removeAt(1), 0);
  EXPECT_EQ(t.removeAt(-1), 0);
  EXPECT_EQ(t.removeAt(0), 1);
  EXPECT_EQ(t.count(), 0);
}

TEST_F(AccelTableTest, GrowsByAHundredPastItsCapacity) {
  // The count is stored in hex with its low word first, so 0064 0000 means 100.
  std::string stored = "0064 0000 ";
  for (int i = 1; i <= 100; ++i) {
    // A group such as >0011 0101 0001< is 16 characters long, and one more is needed for the
    // terminator.
    char group[17];
    std::snprintf(group, sizeof group, ">%04x %04x %04x<", 0x11, 0x100 + i, i);
    stored += group;
  }
  config.set("T", stored.c_str());
  AccelTable t("T", nullptr);
  ASSERT_EQ(t.count(), 100);
  // Each shortcut takes 6 bytes, so 100 of them with the fixed 10 make 610. The table is exactly
  // full, and the next add has to enlarge it to 1210.
  EXPECT_EQ(memoryManager().recordedSize(t.table()), 100u * 6 + 10);
  ASSERT_EQ(t.add(accelFsKey(0x11, 'z'), 500), 1);
  EXPECT_EQ(memoryManager().recordedSize(t.table()), 200u * 6 + 10);
  EXPECT_EQ(t.count(), 101);
  // Moving to the larger block must keep all old entries in their order.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(t.entryAt(i).cmd, i + 1);
  EXPECT_EQ(t.entryAt(100).cmd, 500);
  // The grown part is zeroed.
  EXPECT_EQ(t.table()->aaccel[150].cmd, 0);
}

TEST_F(AccelTableTest, LoadingDropsZeroAndRepeatedEntriesAndKeepsTheFirst) {
  // Entries whose key or flags are zero are dropped, and of two with the same flags and key the
  // first stays. The flag word 10011 must not be cut to 16 bits, as it would then pass for a valid
  // 0011.
  struct Case {
    const char* stored;
    Entries want;
  } cases[] = {
      {"0003 0000 >0011 0000 0001<>0011 006c 0002<>0000 006d 0003<", {{0x11, 'l', 2}}},
      {"0002 0000 >0011 006c 0001<>0011 006c 0002<", {{0x11, 'l', 1}}},
      {"0002 0000 >10011 006c 0001<>0011 006d 0002<",
       {{0x11, 'm', 2}}},                  // a flag word above 16 bits
      {"0002 0000 >0011 006c 0001<", {}},  // too few groups
      {"", {}},
  };
  for (const Case& c : cases) {
    config.set("T", c.stored);
    // The default holds Ctrl+Q and must not step in: a stored text that cannot be used gives an
    // empty table, not the default one.
    AccelTable t("T", "0001 0000 >0011 0071 0009<");
    EXPECT_EQ(entriesOf(t), c.want) << c.stored;
    // After a load that kept nothing the table must still be able to take a shortcut.
    EXPECT_EQ(t.add(accelFsKey(0x11, 'x'), 7), 1) << c.stored;
  }
}

TEST_F(AccelTableTest, APictureShortcutRepeatingAMainOneIsDropped) {
  config.set("MAIN", "0001 0000 >0011 006c 006e<");
  config.set("PIC", "0002 0000 >0011 006c 2724<>0011 0073 2725<");
  Menu main("MAIN", nullptr);
  // The picture table is checked against the main menu found here, so this must be set before the
  // picture menu is made.
  menutest::Stores::frame() = &main;
  Menu picture("PIC", nullptr);
  EXPECT_EQ(entriesOf(picture), (Entries{{0x11, 's', 0x2725}}));

  // Reading the main table again does not count its own old entries against it.
  main.load("MAIN", nullptr);
  EXPECT_EQ(entriesOf(main), (Entries{{0x11, 'l', 0x6e}}));
}

TEST_F(AccelTableTest, NamedTableIsStoredAsTextAndReadBack) {
  const Entries varied{{AF_CHAR | AF_CONTROL, 'o', 110},
                       {AF_CHAR | AF_CONTROL, 'l', 110},
                       {AF_VIRTUALKEY | AF_ALT, VK_F4, 130},
                       {AF_CHAR, 0x00e4, 0xFFFF},
                       {AF_CHAR | AF_SHIFT, 'S', 11550}};
  {
    // The inner block ends the table's life before the configuration is read: the table is stored
    // by the time it is gone.
    AccelTable t("T", nullptr);
    // The second shortcut of a command goes in front of its first.
    for (size_t i : {1, 0, 2, 3, 4})
      t.add(accelFsKey(std::get<0>(varied[i]), std::get<1>(varied[i])), std::get<2>(varied[i]));
    EXPECT_EQ(entriesOf(t), varied);
  }
  EXPECT_STREQ(
      config.get("T"),
      "0005 0000 >0011 006f 006e<>0011 006c 006e<>0022 0023 0082<>0001 00e4 ffff<>0009 0053 2d1e<");
  AccelTable back("T", nullptr);
  EXPECT_EQ(entriesOf(back), varied);
}

TEST_F(AccelTableTest, AnEmptyTableIsStoredAsTheEmptyText) {
  {
    // Nothing is stored under this name yet, so the default is used and its one shortcut is there
    // to be removed.
    AccelTable t("T", "0001 0000 >0011 006c 006e<");
    EXPECT_EQ(t.removeAt(0), 1);
  }
  EXPECT_STREQ(config.get("T"), "");
  // The same default is offered again but must not be used: a user who deleted the last shortcut
  // would otherwise find it back at the next start.
  AccelTable back("T", "0001 0000 >0011 006c 006e<");
  EXPECT_EQ(back.count(), 0);
}

TEST_F(AccelTableTest, KeyTexts) {
  // The field menu asks for the form used in menu items, which puts a tab before the text. A
  // result starting with "false:" means that the key has no name here, or that the flags say
  // neither character nor virtual key.
  struct Case {
    USHORT fs, key;
    bool menu;
    const char* want;
  } cases[] = {
      {AF_ALT | AF_CONTROL | AF_SHIFT | AF_VIRTUALKEY, VK_F1, false, "Alt+Ctrl+Shift+F1"},
      {AF_CHAR, 0x6c, false, "L"},
      {AF_CHAR | AF_CONTROL, 0x6c, true, "\tCtrl+L"},
      {AF_CHAR | AF_SHIFT | AF_CONTROL, 'S', true, "\tCtrl+Shift+S"},
      {AF_CHAR | AF_ALT, '1', true, "\tAlt+1"},
      {AF_CHAR | AF_CONTROL, 0x00e4, false, "Ctrl+\xc3\x84"},  // ä becomes Ä
      {AF_CHAR, 0x03b1, false, "\xce\x91"},                    // Greek alpha
      {AF_CHAR, 0x00df, false, "\xc3\x9f"},                    // ß has no single capital
      {AF_VIRTUALKEY, VK_NEWLINE, false, "Enter"},
      {AF_VIRTUALKEY, VK_ENTER, false, "Num Enter"},
      {AF_VIRTUALKEY, VK_F24, false, "F24"},
      {AF_VIRTUALKEY | AF_CONTROL, VK_PAGEUP, false, "Ctrl+Page Up"},
      {AF_VIRTUALKEY, 7, false, "false:"},
      {AF_VIRTUALKEY, VK_LEFT, false, "false:"},
      {AF_CONTROL, 'x', false, "false:"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text(accelFsKey(c.fs, c.key), c.menu), c.want) << c.fs << " " << c.key;
  useGerman();
  EXPECT_EQ(text(accelFsKey(AF_CHAR | AF_CONTROL | AF_SHIFT, 'S'), false), "Strg+Umschalt+S");
  // The literal is split because the c after \xbc would be read as a further hex digit.
  EXPECT_EQ(text(accelFsKey(AF_VIRTUALKEY, VK_BACKSPACE), false),
            "R\xc3\xbc"
            "cktaste");
}

TEST_F(AccelTableTest, KeyTextIsAppendedWholeOrNotAtAll) {
  const ULONG alt = accelFsKey(AF_ALT | AF_CONTROL | AF_SHIFT | AF_CHAR, 0x00e4);
  const std::string whole = "Item\tAlt+Ctrl+Shift+\xc3\x84";  // 21 bytes
  // Goes through every size around the limit. A size equal to the length of the text must still
  // fail, as the terminator needs one byte more, and a failure must leave Item untouched and not
  // add half a shortcut. Below 5 bytes Item itself would not fit, so the buffer then starts
  // without it.
  for (size_t size = 1; size <= whole.size() + 2; ++size) {
    const std::string got = text(alt, true, size, size > 4 ? "Item" : "");
    if (size > whole.size())
      EXPECT_EQ(got, whole) << size;
    else
      EXPECT_EQ(got, size > 4 ? "false:Item" : "false:") << size;
  }
}

TEST_F(AccelTableTest, MenuTextOfACommandIsItsFirstShortcut) {
  AccelTable t;
  t.add(accelFsKey(AF_CHAR | AF_CONTROL, 'l'), 110);
  // Added last but placed first among the shortcuts of 110, so this is the one the menu text
  // shows.
  t.add(accelFsKey(AF_CHAR | AF_CONTROL, 'o'), 110);
  char buf[64] = "~Load Picture...";
  ASSERT_TRUE(t.keyTextForCommand(110, buf, sizeof buf));
  EXPECT_STREQ(buf, "~Load Picture...\tCtrl+O");
  char none[16] = "x";
  EXPECT_FALSE(t.keyTextForCommand(120, none, sizeof none));
  EXPECT_STREQ(none, "x");
}

TEST_F(AccelTableTest, HandleTranslatesTheTablesShortcuts) {
  AccelTable t;
  t.add(accelFsKey(AF_CHAR | AF_CONTROL, 'l'), 110);
  HACCEL h = t.createHandle();
  ASSERT_NE(h, 0u);
  EXPECT_EQ(t.handle(), h);
  // Raw room for the copy, read as a table with its header in front of the entries; four entries'
  // worth is more than one shortcut needs.
  ACCEL copied[4];
  ULONG bytes = WinCopyAccelTable(h, reinterpret_cast<PACCELTABLE>(copied), sizeof copied);
  EXPECT_GT(bytes, 0u);
  EXPECT_EQ(reinterpret_cast<PACCELTABLE>(copied)->cAccel, 1);
  // The test destroys the handle itself; success also shows that it was still valid up to this
  // point.
  EXPECT_TRUE(WinDestroyAccelTable(h));
}

}  // namespace
