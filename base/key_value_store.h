// Text keys to text values: one store holds the configuration (read from and saved to its file),
// another the dictionary of the user-interface texts (built from a table, never saved).
// Keys and values are memory-manager blocks owned by their pair; texts are UTF-8 byte strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ptr_list.h"
#include "base/dictionary_pair.h"

struct FATTRS;
struct ACCELTABLE;

struct KeyValuePair {
  char* key;
  char* value;  // never null; a missing value is the empty text
};

class KeyValueStore {
 public:
  static constexpr int kBuckets = 256;

  // A store read from the file at the full path (empty path: a store that is never saved).
  explicit KeyValueStore(const std::string& path);
  // A store filled from a table ended by a pair with a null key or text.
  explicit KeyValueStore(const DictionaryPair* table);
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;
  ~KeyValueStore();

  // The value, or null for a null or unknown key. Valid until the key is set again or the store
  // is cleared.
  const char* get(const char* key) const;
  const char* getOr(const char* key, const char* fallback) const;
  // 1 when stored; 0 when memory ran out (the store is then as it was).
  int set(const char* key, const char* value);
  KeyValuePair* findPair(const char* key) const;
  // 1 when appended to the key's bucket, 0 when no list node could be had.
  int addPair(KeyValuePair* pair);
  static int bucketOf(const char* key);
  void clear();
  int32_t count() const;

  const std::string& path() const { return path_; }
  // Adds the pairs of the file at the path; a missing, unreadable or empty file adds none.
  void load();
  // Writes the file beside the old one and renames it over it, so that a failed save keeps the old
  // settings. 1 on success or for a store without a path; 0 (reported on stderr and in the debug
  // log, errno then giving the reason) when the file could not be written.
  int save() const;

  // Numbers. The query forms leave the output alone and answer false when the key is missing or
  // its text holds no number of the type; the get forms give the default then.
  void setLong(const char* key, long n);
  bool queryLong(const char* key, long& n) const;
  long getLong(const char* key, long fallback) const;
  // As getLong, the result clamped to lo .. hi (the range the setting's dialog allows).
  long getLong(const char* key, long fallback, long lo, long hi) const;
  void setDouble(const char* key, double x);
  bool queryDouble(const char* key, double& x) const;
  double getDouble(const char* key, double fallback) const;

  // Colour values: blue in the low byte, then green, red and a zero byte.
  void setRgb(const char* key, uint32_t colour);
  uint32_t getRgb(const char* key, uint32_t fallback) const;

  // Window rectangles, stored as fractions of the screen size set below. Setting answers false
  // and stores nothing while the screen size is unknown. Reading keeps the window at least
  // 10 x 10, at most the screen, and wholly on it; false (outputs unchanged) for a missing key,
  // an unreadable text or an unknown screen size.
  bool setWindowRect(const char* key, int32_t x, int32_t y, int32_t cx, int32_t cy);
  bool getWindowRect(const char* key, int32_t& x, int32_t& y, int32_t& cx, int32_t& cy) const;
  // The screen size in pels, set by start-up when it queries the display.
  static void setScreenSize(int32_t width, int32_t height);

  // Font attributes: nine numbers, a line feed and the face name (at most 31 bytes). The default
  // for a missing key or a text without a line feed, too few numbers or one out of its range.
  void setFontAttrs(const char* key, const FATTRS& attrs);
  FATTRS getFontAttrs(const char* key, const FATTRS& fallback) const;

  // Shortcut tables as accelerator text. Reading gives a zeroed memory-manager block of
  // count x 6 + 10 bytes, or null when neither the key nor the default text is there or the text
  // holds fewer groups than its count. An entry whose flags and key repeat an earlier entry, or
  // an entry of one of the tables given to leave out (the other menu's), is zeroed.
  void setAccelTable(const char* key, const ACCELTABLE* table);
  ACCELTABLE* getAccelTable(const char* key, const char* defaultText,
                            const ACCELTABLE* leaveOut1 = nullptr,
                            const ACCELTABLE* leaveOut2 = nullptr) const;

 private:
  void releasePair(KeyValuePair* pair);

  PtrList<KeyValuePair*> buckets_[kBuckets];
  // Adds the pair to the index; false when memory ran out.
  bool indexPair(KeyValuePair* pair);
  // Every pair by its key, by open addressing (empty, or a power of two of slots at most half
  // full), so that finding a key costs the same in a store of 100 000 pairs as in a small one;
  // the buckets keep the pairs' order.
  std::vector<KeyValuePair*> index_;
  size_t indexed_ = 0;
  std::string path_;
};

// Copies a text into a new memory-manager block; null when memory ran out.
char* copyToBlock(const char* text);
// Number texts as the standard scanning reads them, in the "C" locale. readLong reads a decimal
// long after blanks, with an optional sign, as "%ld" would; a number that does not fit is refused,
// or saturated when asked. Both move p past what they read.
const char* skipBlanks(const char* p);
bool readLong(const char*& p, long& out, bool saturate = false);
