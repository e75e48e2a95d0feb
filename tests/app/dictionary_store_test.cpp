// The built-in dictionaries as the program sees them: through the store.
#include <gtest/gtest.h>

#include <cstring>

#include "base/key_value_store.h"
#include "resources/dictionaries.h"

namespace {

TEST(DictionaryStore, LanguageSwitchesEveryText) {
  KeyValueStore en(englishDictionary);
  KeyValueStore de(germanDictionary);
  int both = 0, differ = 0;
  // Walks the raw table up to its null key, so a key that occurs twice is counted twice, although
  // the store gives the same text both times.
  for (const DictionaryPair* p = englishDictionary; p->key; ++p) {
    const char* e = en.get(p->key);
    const char* d = de.get(p->key);
    ASSERT_NE(e, nullptr) << p->key;
    // Not every English key has a German text; such keys count neither as shared nor as different.
    if (!d) continue;
    ++both;
    if (std::strcmp(e, d) != 0) ++differ;
  }
  EXPECT_GT(both, 1300);
  // With 1400 shared keys, for example, more than 1050 must differ.
  EXPECT_GT(differ, both * 3 / 4);  // most texts change with the language
  EXPECT_STREQ(en.get("IDM_OPEN"), "~Load Picture...");
  EXPECT_STREQ(en.get("FEHLER_KEIN_SPEICHER"), "Not enough memory");
}

// Checks both directions: the first list has keys only German knows, the second keys only English
// knows. A lookup must give null there, not the text of the other language.
TEST(DictionaryStore, OneLanguageKeysAreMissingInTheOther) {
  KeyValueStore en(englishDictionary);
  KeyValueStore de(germanDictionary);
  for (const char* k : {"IDM_FILTER", "FF_SWITCH_KEEPSV", "Gamma: %2.1f", "HLP_MP_GRP_SIZE"}) {
    EXPECT_EQ(en.get(k), nullptr) << k;
    EXPECT_NE(de.get(k), nullptr) << k;
  }
  for (const char* k : {"PRT_Gamma:%2.1f", "HLP_FS_BMPEXPAND"}) {
    EXPECT_NE(en.get(k), nullptr) << k;
    EXPECT_EQ(de.get(k), nullptr) << k;
  }
}

TEST(DictionaryStore, RepeatedKeyKeepsTheLaterTextAndTheEndPairStops) {
  // "C" stands behind the null pair and so must never be read.
  static const DictionaryPair table[] = {
      {"A", "first"}, {"B", "b"}, {"A", "second"}, {nullptr, nullptr}, {"C", "after the end"}};
  KeyValueStore store(table);
  EXPECT_STREQ(store.get("A"), "second");
  EXPECT_STREQ(store.get("B"), "b");
  EXPECT_EQ(store.get("C"), nullptr);
}

}  // namespace
