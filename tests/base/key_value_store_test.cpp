/*
 * Checks the string store in memory: lookup, bucket numbers, behaviour when memory runs out, and
 * the typed accessors that turn numbers, colours and window rectangles into text and back. Stores
 * here are built from a table or a null table, so no file is involved. Many tests run a table of
 * texts through an accessor, with marker values in the output variables to show that a failed read
 * leaves them alone. Window rectangles also depend on a screen size that all stores share, which
 * has to be set before they are written or read.
 */
#include "base/key_value_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/memory.h"
#include "nothrow_failure.h"

namespace {

// A occurs twice, and the null value of C ends the table before D, although the key of C is not
// null.
const DictionaryPair kTable[] = {
    {"A", "first"}, {"B", "bee"}, {"A", "second"}, {"C", nullptr}, {"D", "never read"}, {nullptr, nullptr}};

TEST(KeyValueStoreTest, MissingKeysAndEmptyValues) {
  KeyValueStore store(kTable);
  EXPECT_EQ(store.get(nullptr), nullptr);
  EXPECT_EQ(store.get("missing"), nullptr);
  EXPECT_STREQ(store.getOr("missing", "dflt"), "dflt");
  EXPECT_STREQ(store.getOr(nullptr, "dflt"), "dflt");
  // A null value is stored as an empty text. The key then exists, so getOr returns "" and not the
  // default.
  ASSERT_EQ(store.set("k", nullptr), 1);
  ASSERT_NE(store.get("k"), nullptr);
  EXPECT_STREQ(store.get("k"), "");
  EXPECT_STREQ(store.getOr("k", "dflt"), "");
}

TEST(KeyValueStoreTest, TableKeepsLaterDuplicateAndStopsAtFirstNull) {
  KeyValueStore store(kTable);
  EXPECT_STREQ(store.get("A"), "second");
  EXPECT_STREQ(store.get("B"), "bee");
  EXPECT_EQ(store.get("C"), nullptr);
  EXPECT_EQ(store.get("D"), nullptr);
  EXPECT_EQ(store.count(), 2);
  EXPECT_TRUE(store.path().empty());
  EXPECT_EQ(store.save(), 1);  // a table store is never written
}

TEST(KeyValueStoreTest, KeysAreExactBytes) {
  // The cast selects the constructor that takes a table; a null table gives an empty store.
  KeyValueStore store(static_cast<const DictionaryPair*>(nullptr));
  const std::string base = "CONFIG_ABCDEFGHIJKLM";  // 20 bytes
  ASSERT_EQ(base.size(), 20u);
  const std::string k1 = base + "_ONE", k2 = base + "_TWO";
  // Both keys agree in the 20 bytes that the bucket is computed from, so only a comparison of the
  // full keys can tell them apart.
  EXPECT_EQ(KeyValueStore::bucketOf(k1.c_str()), KeyValueStore::bucketOf(k2.c_str()));
  store.set(k1.c_str(), "1");
  store.set(k2.c_str(), "2");
  store.set("Key", "upper");
  store.set("key", "lower");
  EXPECT_STREQ(store.get(k1.c_str()), "1");
  EXPECT_STREQ(store.get(k2.c_str()), "2");
  // The shared prefix alone is not a key, even though it falls into the same bucket.
  EXPECT_EQ(store.get(base.c_str()), nullptr);
  EXPECT_STREQ(store.get("Key"), "upper");
  EXPECT_STREQ(store.get("key"), "lower");
  store.set("key", "again");
  EXPECT_STREQ(store.get("key"), "again");
  // Two long keys, "Key" and "key"; setting "key" again replaced its value and added no entry.
  EXPECT_EQ(store.count(), 4);
  store.clear();
  EXPECT_EQ(store.count(), 0);
  EXPECT_EQ(store.get("Key"), nullptr);
}

TEST(KeyValueStoreTest, BucketIsByteSumOfFirstTwentyBytes) {
  // "AB" gives 65 + 66 = 131. The two high bytes give 195 + 164 = 359, which is 103 modulo 256;
  // added as signed chars they would be negative.
  struct Case {
    const char* key;
    int bucket;
  } cases[] = {
      {nullptr, 0},
      {"", 0},
      {"AB", 131},
      {"\xC3\xA4", (0xC3 + 0xA4) % 256},            // bytes count unsigned
      {"zzzzzzzzzzzzzzzzzzzzzzzz", (20 * 'z') % 256},  // only the first 20
  };
  for (const Case& c : cases) EXPECT_EQ(KeyValueStore::bucketOf(c.key), c.bucket) << (c.key ? c.key : "null");
}

TEST(KeyValueStoreTest, ShortageLeavesStoreUnchangedAndAnswersZero) {
  // The hooks are global, so a copy is kept and put back at the end.
  MemoryHooks saved = memoryHooks();
  // The hook's lambda captures nothing, so the counter has to be static.
  static int messages;
  messages = 0;
  memoryHooks().showOutOfMemory = [] { ++messages; };
  KeyValueStore store(static_cast<const DictionaryPair*>(nullptr));
  store.set("old", "value");

  failNothrowNew = 1;  // the new pair record
  EXPECT_EQ(store.set("new", "x"), 0);
  failNothrowNew = 0;
  EXPECT_EQ(store.get("new"), nullptr);

  // A long value is a heap block; refuse it.
  rawFailureHook = [](size_t size) { return size > 256; };
  // The 1000 characters exceed the 256 that the hook lets through. The old value has to survive,
  // so it may not be given up before the new block is there.
  EXPECT_EQ(store.set("old", std::string(1000, 'v').c_str()), 0);
  rawFailureHook = nullptr;
  EXPECT_STREQ(store.get("old"), "value");
  EXPECT_EQ(store.count(), 1);
  // One message for each of the two refused calls.
  EXPECT_EQ(messages, 2);
  memoryHooks() = saved;
}

// Each row: the stored text and what the accessors read from it.
TEST(KeyValueStoreTest, NumbersReadFromText) {
  // Whole and floating readings are judged separately. "1e999" gives the long 1, from the digits
  // before the e, but overflows as a double. Twenty nines are too large for a long and fine as a
  // double. "nan" and "-inf" are refused although strtod would accept them.
  struct Case {
    const char* text;
    bool isLong;
    long n;
    bool isDouble;
    double x;
  } cases[] = {
      {"12", true, 12, true, 12.0},
      {" -7x", true, -7, true, -7.0},
      {"+3", true, 3, true, 3.0},
      {"2.5", true, 2, true, 2.5},
      {"abc", false, 0, false, 0},
      {"", false, 0, false, 0},
      {"99999999999999999999", false, 0, true, 99999999999999999999.0},
      {"-99999999999999999999", false, 0, true, -99999999999999999999.0},
      {"nan", false, 0, false, 0},
      {"-inf", false, 0, false, 0},
      {"1e999", true, 1, false, 0},
      {"+-1", false, 0, false, 0},
  };
  KeyValueStore store(static_cast<const DictionaryPair*>(nullptr));
  for (const Case& c : cases) {
    store.set("k", c.text);
    // Marker values: a refused text has to leave the caller's variables as they were.
    long n = 4242;
    double x = 42.5;
    EXPECT_EQ(store.queryLong("k", n), c.isLong) << c.text;
    EXPECT_EQ(n, c.isLong ? c.n : 4242) << c.text;
    EXPECT_EQ(store.getLong("k", -1), c.isLong ? c.n : -1) << c.text;
    EXPECT_EQ(store.queryDouble("k", x), c.isDouble) << c.text;
    EXPECT_EQ(x, c.isDouble ? c.x : 42.5) << c.text;
    EXPECT_EQ(store.getDouble("k", -1.5), c.isDouble ? c.x : -1.5) << c.text;
  }
  long n = 5;
  double x = 5;
  EXPECT_FALSE(store.queryLong("missing", n));
  EXPECT_FALSE(store.queryDouble("missing", x));
  EXPECT_EQ(n, 5);
  EXPECT_EQ(x, 5);
}

TEST(KeyValueStoreTest, ClampedLongs) {
  KeyValueStore store(static_cast<const DictionaryPair*>(nullptr));
  store.setLong("zero", 0);
  store.setLong("big", 250);
  store.setLong("mid", 50);
  // The arguments after the key are default, lowest and highest value: 0 is raised to 1 and 250
  // lowered to 100, while a missing key gives the default.
  EXPECT_EQ(store.getLong("zero", 100, 1, 100), 1);
  EXPECT_EQ(store.getLong("big", 100, 1, 100), 100);
  EXPECT_EQ(store.getLong("mid", 100, 1, 100), 50);
  EXPECT_EQ(store.getLong("missing", 100, 1, 100), 100);
}

TEST(KeyValueStoreTest, StoredTexts) {
  KeyValueStore store(static_cast<const DictionaryPair*>(nullptr));
  store.setLong("l", -2147483648L);
  // Needs a 64-bit long; the value would be lost if the text went through 32 bits.
  store.setLong("l64", 1L << 40);
  store.setDouble("d1", 1.0);
  // Six decimals round this to zero, but the minus sign stays in the text.
  store.setDouble("d2", -0.0000004);
  store.setRgb("c", 0x00FF8000u);  // red 255, green 128, blue 0
  EXPECT_STREQ(store.get("l"), "-2147483648");
  EXPECT_EQ(store.getLong("l64", 0), 1L << 40);
  EXPECT_STREQ(store.get("d1"), "1.000000");
  EXPECT_STREQ(store.get("d2"), "-0.000000");
  for (double x : {2.0000005, -123456.7890125, 1e-7, 0.5, 1e17}) {  // as "%f" in the "C" locale
    char expected[64];
    std::snprintf(expected, sizeof expected, "%f", x);
    store.setDouble("d", x);
    EXPECT_STREQ(store.get("d"), expected);
  }
  EXPECT_STREQ(store.get("c"), "255 128 0");
  // As "%f" this takes 301 digits, a point and six decimals, 308 characters, so a short fixed
  // buffer would cut it.
  store.setDouble("huge", 1e300);
  EXPECT_EQ(store.getDouble("huge", 0), 1e300);
}

TEST(KeyValueStoreTest, ColoursAreClampedPerComponent) {
  // "300 -5 7" is limited to 255, 0 and 7, hence 0x00FF0007. A component too large even for a long
  // counts as 255 here, while queryLong refuses such a text.
  struct Case {
    const char* text;
    uint32_t colour;
  } cases[] = {
      {"300 -5 7", 0x00FF0007u},
      {"0 0 0", 0},
      {"1 2 3", 0x00010203u},
      {"99999999999999999999 0 0", 0x00FF0000u},
      {"1 2", 0x00ABCDEFu},  // too few numbers: the default
      {"red", 0x00ABCDEFu},
  };
  KeyValueStore store(static_cast<const DictionaryPair*>(nullptr));
  for (const Case& c : cases) {
    store.set("c", c.text);
    EXPECT_EQ(store.getRgb("c", 0x00ABCDEFu), c.colour) << c.text;
  }
  EXPECT_EQ(store.getRgb("missing", 0x00123456u), 0x00123456u);
}

// The screen size belongs to the class, not to one store, so it goes back to 0 by 0, which stands
// for unknown.
struct WindowRectTest : ::testing::Test {
  void TearDown() override { KeyValueStore::setScreenSize(0, 0); }
};

TEST_F(WindowRectTest, FractionsOfTheScreen) {
  // In the first row x is 0.9 * 1000 = 900, but a width of 500 leaves room only up to 500; y goes
  // from 720 to 400 in the same way. In the second row the width 0.001 * 1000 = 1 is raised to 10
  // and the height 1600 cut to 800.
  struct Case {
    const char* text;
    bool ok;
    int32_t x, y, cx, cy;
  } cases[] = {
      {"0.9 0.9 0.5 0.5", true, 500, 400, 500, 400},
      {"-0.2 0 0.001 2", true, 0, 0, 10, 800},
      {"0.1 0.25 0.5 0.5", true, 100, 200, 500, 400},
      {"1e300 -1e300 1e300 1e300", true, 0, 0, 1000, 800},
      {"0.1 0.1 nan 0.5", false, 0, 0, 0, 0},
      {"0.1 0.1 0.5", false, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0},
  };
  KeyValueStore::setScreenSize(1000, 800);
  KeyValueStore store(static_cast<const DictionaryPair*>(nullptr));
  for (const Case& c : cases) {
    store.set("w", c.text);
    int32_t x = -1, y = -1, cx = -1, cy = -1;
    ASSERT_EQ(store.getWindowRect("w", x, y, cx, cy), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(x, c.x) << c.text;
      EXPECT_EQ(y, c.y) << c.text;
      EXPECT_EQ(cx, c.cx) << c.text;
      EXPECT_EQ(cy, c.cy) << c.text;
    } else {
      // Four untouched -1 values add up to -4.
      EXPECT_EQ(x + y + cx + cy, -4) << c.text;
    }
  }
}

TEST_F(WindowRectTest, SameFractionsOnAnotherScreenAndNoScreenNoDivision) {
  KeyValueStore store(static_cast<const DictionaryPair*>(nullptr));
  int32_t x = 7, y = 7, cx = 7, cy = 7;
  // Without a screen size there is nothing to divide by, so the call refuses and stores no text.
  EXPECT_FALSE(store.setWindowRect("w", 100, 200, 300, 400));  // screen size not known yet
  EXPECT_EQ(store.get("w"), nullptr);
  KeyValueStore::setScreenSize(1000, 800);
  ASSERT_TRUE(store.setWindowRect("w", 250, 200, 500, 400));
  EXPECT_STREQ(store.get("w"), "0.250000 0.250000 0.500000 0.500000");
  // The stored fractions stay the same, so twice the screen gives twice the pixels: 0.25 * 2000 =
  // 500.
  KeyValueStore::setScreenSize(2000, 1600);
  ASSERT_TRUE(store.getWindowRect("w", x, y, cx, cy));
  EXPECT_EQ(x, 500);
  EXPECT_EQ(y, 400);
  EXPECT_EQ(cx, 1000);
  EXPECT_EQ(cy, 800);
  // Every position and size comes back exactly, so windows do not creep from run to run.
  KeyValueStore::setScreenSize(1366, 768);
  // Each rectangle ends exactly at the right and top edges, x + cx = 1366 and y + cy = 768, and
  // the height starts at the minimum of 10, so no limit changes a value. Six decimals are off by
  // at most 0.0000005 * 1366, about 0.0007 pixels, which rounding to the nearest pixel removes.
  for (int32_t v = 0; v <= 758; ++v) {
    ASSERT_TRUE(store.setWindowRect("w", v, 758 - v, 1366 - v, 10 + v));
    ASSERT_TRUE(store.getWindowRect("w", x, y, cx, cy));
    ASSERT_EQ(x, v);
    ASSERT_EQ(y, 758 - v);
    ASSERT_EQ(cx, 1366 - v);
    ASSERT_EQ(cy, 10 + v);
  }
  // One zero dimension is enough for a refusal, even though a valid text is stored, and x keeps
  // its marker.
  KeyValueStore::setScreenSize(0, 800);
  x = 7;
  EXPECT_FALSE(store.getWindowRect("w", x, y, cx, cy));
  EXPECT_EQ(x, 7);
  EXPECT_FALSE(store.getWindowRect("missing", x, y, cx, cy));
}

}  // namespace
