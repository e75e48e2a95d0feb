/*
 * Checks how KeyValueStore turns font attributes and shortcut tables into text and back. Each kind
 * is first written and compared with the exact text, then read back and compared with the
 * original. After that, hand-written texts go through the reading side to show what is accepted,
 * what is cut or zeroed, and what is refused. Shortcut tables come from the memory manager and
 * must be released by whoever receives them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/key_value_store.h"
#include "base/memory.h"
#include "platform/pm.h"

namespace {

// Uses a negative number and the largest 16-bit and 32-bit values, so a field stored too narrow or
// with the wrong sign is noticed. The memset keeps the name terminated, as strncpy copies at most
// 31 characters.
FATTRS makeFont(const char* face) {
  FATTRS f;
  std::memset(&f, 0, sizeof f);
  f.usRecordLength = sizeof(FATTRS);
  f.fsSelection = 0x21;
  f.lMatch = -70000;
  f.idRegistry = 65535;
  f.usCodePage = 850;
  f.lMaxBaselineExt = 2147483647;
  f.lAveCharWidth = 7;
  f.fsType = 2;
  f.fsFontUse = 4;
  std::strncpy(f.szFacename, face, FACESIZE - 1);
  return f;
}

// Compares field by field instead of with memcmp, so bytes behind the end of the name do not
// matter.
bool sameFont(const FATTRS& a, const FATTRS& b) {
  return a.usRecordLength == b.usRecordLength && a.fsSelection == b.fsSelection && a.lMatch == b.lMatch &&
         a.idRegistry == b.idRegistry && a.usCodePage == b.usCodePage &&
         a.lMaxBaselineExt == b.lMaxBaselineExt && a.lAveCharWidth == b.lAveCharWidth &&
         a.fsType == b.fsType && a.fsFontUse == b.fsFontUse &&
         std::strcmp(a.szFacename, b.szFacename) == 0;
}

TEST(KeyValueStoreTest, FontAttributes) {
  KeyValueStore store(static_cast<const DictionaryPair*>(nullptr));
  const FATTRS font = makeFont("Helvetica Bold");
  const FATTRS fallback = makeFont("WarpSans");
  store.setFontAttrs("f", font);
  // Nine decimal numbers, each followed by a blank, then a line feed and the name. The selection
  // 0x21 appears as 33.
  EXPECT_EQ(std::string(store.get("f")), std::to_string(sizeof(FATTRS)) +
                                              " 33 -70000 65535 850 2147483647 7 2 4 \nHelvetica Bold");
  EXPECT_TRUE(sameFont(store.getFontAttrs("f", fallback), font));

  // A damaged text gives the whole default, not a mixture of read and default fields. A readable
  // one keeps its own numbers, which is why the record length must be 56 there. Names are cut to
  // 31 bytes.
  struct Case {
    const char* text;
    const char* face;  // null: the default
  } cases[] = {
      {"56 0 0 0 0 0 0 0 0 \nSystem VIO", "System VIO"},
      {"56 0 0 0 0 0 0 0 0 \nfirst\nsecond", "second"},  // the name follows the last line feed
      {"56 0 0 0 0 0 0 0 0 \n", ""},
      {"56 0 0 0 0 0 0 0 0 System VIO", nullptr},  // no line feed
      {"56 0 0 0 0 0 0 0 \nSystem VIO", nullptr},  // eight numbers
      {"1 2 3 4 5 6 7 8 \n9 Sans", nullptr},       // the ninth is not taken from the name
      {"56 0 0 0 0 0 0 0 9\n", ""},                // no blank before the line feed
      {"56 70000 0 0 0 0 0 0 0 \nX", nullptr},     // not a 16-bit field
      {"56 0 99999999999 0 0 0 0 0 0 \nX", nullptr},
      {"56 -1 0 0 0 0 0 0 0 \nX", nullptr},
      {"56 0 0 0 0 0 0 0 0 \nABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
      // 30 bytes and a two-byte character: the cut does not split it
      {"56 0 0 0 0 0 0 0 0 \nABCDEFGHIJKLMNOPQRSTUVWXYZ0123\xC3\xA4", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"},
  };
  for (const Case& c : cases) {
    store.set("f", c.text);
    const FATTRS got = store.getFontAttrs("f", fallback);
    if (!c.face) {
      EXPECT_TRUE(sameFont(got, fallback)) << c.text;
    } else {
      EXPECT_STREQ(got.szFacename, c.face) << c.text;
      EXPECT_EQ(got.usRecordLength, 56) << c.text;
    }
  }
  EXPECT_TRUE(sameFont(store.getFontAttrs("missing", fallback), fallback));

  FATTRS longName = makeFont("");
  // Fills all 32 bytes, so writing must stop at the end of the field by itself; 31 characters come
  // back.
  std::memset(longName.szFacename, 'x', FACESIZE);  // not terminated
  store.setFontAttrs("f", longName);
  EXPECT_EQ(std::strlen(store.getFontAttrs("f", fallback).szFacename), 31u);
}

// Owns a shortcut table built from a list and releases it at the end of the scope. The size is 6
// bytes for each entry plus 10, so two entries take 22 bytes, the same formula the test expects of
// tables read back.
struct AccelBlock {
  ACCELTABLE* table;
  explicit AccelBlock(std::initializer_list<ACCEL> entries) {
    table = static_cast<ACCELTABLE*>(memoryManager().alloc(static_cast<int32_t>(entries.size() * 6 + 10), true));
    table->cAccel = static_cast<USHORT>(entries.size());
    table->codepage = 850;
    int i = 0;
    for (const ACCEL& a : entries) table->aaccel[i++] = a;
  }
  ~AccelBlock() { memoryManager().release(table); }
};

TEST(KeyValueStoreTest, ShortcutTablesAsText) {
  KeyValueStore store(static_cast<const DictionaryPair*>(nullptr));
  AccelBlock t({{AF_CHAR | AF_CONTROL, 'l', 0x1234}, {AF_VIRTUALKEY | AF_ALT, 0x20, 0xBEEF}});
  store.setAccelTable("t", t.table);
  // Everything is in hexadecimal with four digits: first the count and the codepage, 850 being
  // 0352, then one group for each entry with flags, key and command. AF_CHAR with AF_CONTROL gives
  // 0011, and 'l' is 006c.
  EXPECT_STREQ(store.get("t"), "0002 0352 >0011 006c 1234<>0022 0020 beef<");
  ACCELTABLE* back = store.getAccelTable("t", nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(memoryManager().recordedSize(back), 2u * 6 + 10);
  EXPECT_EQ(back->cAccel, 2);
  EXPECT_EQ(back->codepage, 850);
  EXPECT_EQ(std::memcmp(back->aaccel, t.table->aaccel, 2 * sizeof(ACCEL)), 0);
  memoryManager().release(back);

  // A null table is stored as an empty text. Reading that gives a table without entries, whereas a
  // missing key without a default gives null.
  store.setAccelTable("none", nullptr);
  EXPECT_STREQ(store.get("none"), "");
  ACCELTABLE* empty = store.getAccelTable("none", "0001 0000 >0001 0002 0003<");
  ASSERT_NE(empty, nullptr);  // the stored empty text wins over the default
  EXPECT_EQ(empty->cAccel, 0);
  memoryManager().release(empty);
  EXPECT_EQ(store.getAccelTable("missing", nullptr), nullptr);
}

TEST(KeyValueStoreTest, ShortcutTextRepeatsAndDamage) {
  KeyValueStore store(static_cast<const DictionaryPair*>(nullptr));
  AccelBlock frame({{0x0011, 0x006f, 0x0101}});
  struct Case {
    const char* text;
    bool table;
    std::vector<USHORT> cmds;  // the command of each entry, 0 for a zeroed one
  } cases[] = {
      {"0003 0000 >0011 006c 0001<>0011 006c 0002<>0012 006c 0003<", true, {1, 0, 3}},
      {"0002 0000 >0011 006f 0001<>0011 0070 0002<", true, {0, 2}},  // the frame menu has Ctrl+O
      {"0002 0000 >0011 006c 0001<", false, {}},                     // fewer groups than its count
      {"0002 0000 >0011 zz 0001<>10000 0001 0002<", true, {0, 0}},   // unreadable groups
      {"zz", false, {}},
      {"", true, {}},
  };
  for (const Case& c : cases) {
    // Nothing is stored under this key, so the text passed as default is the one that gets read.
    // Shortcuts already in the frame table are zeroed like repeats.
    ACCELTABLE* got = store.getAccelTable("missing", c.text, frame.table, nullptr);
    ASSERT_EQ(got != nullptr, c.table) << c.text;
    if (!got) continue;
    ASSERT_EQ(got->cAccel, c.cmds.size()) << c.text;
    for (size_t i = 0; i < c.cmds.size(); ++i) EXPECT_EQ(got->aaccel[i].cmd, c.cmds[i]) << c.text << " " << i;
    memoryManager().release(got);
  }
}

}  // namespace
