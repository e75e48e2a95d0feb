/*
 * Holds each pair in two structures: bucket lists, which save, count and clear walk, and a hash
 * index, which findPair uses for lookups. set copies the texts into memory-manager blocks, then
 * replaces the value of a known key or passes a new pair to addPair, which enters it in both. The
 * number, colour and window methods are a layer above: they format text for set and parse what get
 * returns, giving the fallback or false when that fails. Window rectangles also need setScreenSize
 * called first.
 */
#include "base/key_value_store.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string_view>
#include <vector>

#include "base/memory.h"

namespace {

int32_t screenWidth = 0;
int32_t screenHeight = 0;

}  // namespace

const char* skipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
  return p;
}

bool readLong(const char*& p, long& out, bool saturate) {
  const char* start = skipBlanks(p);
  if (!(*start == '+' || *start == '-' || (*start >= '0' && *start <= '9'))) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an old ERANGE would refuse a good
  // number. With saturate, the LONG_MAX or LONG_MIN it returns is kept.
  errno = 0;
  const long n = std::strtol(start, &end, 10);
  if (end == start || (errno == ERANGE && !saturate)) return false;
  out = n;
  p = end;
  return true;
}

namespace {

// Reads a finite double at p as "%lf" would, independent of the locale; nan, infinities and
// numbers out of range are refused.
bool readDouble(const char*& p, double& out) {
  const char* start = skipBlanks(p);
  const char* digits = *start == '+' ? start + 1 : start;
  // from_chars takes no '+', so the sign is stepped over above; without this test "+-5" would then
  // be read as -5.
  if (digits != start && *digits == '-') return false;
  double x = 0;
  const char* last = digits + std::strlen(digits);
  const auto [end, ec] = std::from_chars(digits, last, x, std::chars_format::general);
  if (ec != std::errc() || !std::isfinite(x)) return false;
  out = x;
  p = end;
  return true;
}

// Fixed notation with six decimals, as "%f" prints in the "C" locale.
void formatDouble(char* buf, size_t size, double x) {
  // to_chars writes no terminator, so one byte is held back for it; when the number does not fit,
  // the text becomes empty.
  const auto [end, ec] = std::to_chars(buf, buf + size - 1, x, std::chars_format::fixed, 6);
  *(ec == std::errc() ? end : buf) = '\0';
}

// Rounded to the nearest pel: six decimals of a fraction always lie within a hundredth of a pel
// of the pel they were made from, where truncating would lose one pel at every save and load.
int32_t roundToInt(double v) {
  // The limits come before lround and the cast, as a huge stored fraction times the screen size
  // can exceed int32_t or even be infinite.
  if (v <= -2e9) return -2000000000;
  if (v >= 2e9) return 2000000000;
  return static_cast<int32_t>(std::lround(v));
}

long clampLong(long v, long lo, long hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

char* copyToBlock(const char* text) {
  const size_t length = std::strlen(text);
  // The terminating zero makes the size at least 1, so an empty text gets a block too; alloc
  // answers null for 0.
  char* block = static_cast<char*>(memoryManager().alloc(length + 1, false));
  if (block) std::memcpy(block, text, length + 1);
  return block;
}

KeyValueStore::KeyValueStore(const std::string& path) : path_(path) {
  if (!path_.empty()) load();
}

KeyValueStore::KeyValueStore(const DictionaryPair* table) {
  if (!table) return;
  for (const DictionaryPair* p = table; p->key && p->text; ++p) set(p->key, p->text);
}

KeyValueStore::~KeyValueStore() { clear(); }

int KeyValueStore::bucketOf(const char* key) {
  if (!key) return 0;
  unsigned sum = 0;
  // "ab" gives 97 + 98 = 195, and so does "ba"; keys that differ only after the first 20 bytes
  // share a bucket as well.
  for (int i = 0; i < 20 && key[i]; ++i) sum += static_cast<unsigned char>(key[i]);
  return static_cast<int>(sum % kBuckets);
}

namespace {

size_t keyHash(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

KeyValuePair* KeyValueStore::findPair(const char* key) const {
  if (!key || index_.empty()) return nullptr;
  const std::string_view wanted(key);
  const size_t mask = index_.size() - 1;
  // The walk ends because at least half of the slots are empty. Pairs leave the index only all at
  // once in clear, so an empty slot proves the key absent.
  for (size_t i = keyHash(wanted) & mask; index_[i]; i = (i + 1) & mask)
    if (wanted == index_[i]->key) return index_[i];
  return nullptr;
}

bool KeyValueStore::indexPair(KeyValuePair* pair) {
  if (findPair(pair->key)) return true;  // a key already there keeps its pair
  // 64 slots take 32 pairs; the 33rd gives 66 > 64 and doubles them to 128. The new table is
  // complete before the swap, so running out of memory leaves the old one usable.
  if (2 * (indexed_ + 1) > index_.size()) {
    std::vector<KeyValuePair*> grown;
    try {
      grown.resize(index_.empty() ? 64 : 2 * index_.size());
    } catch (const std::bad_alloc&) {
      return false;
    }
    const size_t mask = grown.size() - 1;
    for (KeyValuePair* p : index_) {
      if (!p) continue;
      size_t i = keyHash(p->key) & mask;
      while (grown[i]) i = (i + 1) & mask;
      grown[i] = p;
    }
    index_.swap(grown);
  }
  const size_t mask = index_.size() - 1;
  size_t i = keyHash(pair->key) & mask;
  while (index_[i]) i = (i + 1) & mask;
  index_[i] = pair;
  ++indexed_;
  return true;
}

const char* KeyValueStore::get(const char* key) const {
  const KeyValuePair* pair = findPair(key);
  return pair ? pair->value : nullptr;
}

const char* KeyValueStore::getOr(const char* key, const char* fallback) const {
  const char* value = get(key);
  return value ? value : fallback;
}

int KeyValueStore::addPair(KeyValuePair* pair) {
  PtrList<KeyValuePair*>& bucket = buckets_[bucketOf(pair->key)];
  if (!bucket.append(pair)) return 0;
  if (!indexPair(pair)) {
    bucket.removeAt(-1);
    return 0;
  }
  return 1;
}

int KeyValueStore::set(const char* key, const char* value) {
  if (!key) return 0;
  // Copied before anything changes, so a failure leaves the old value, and value may point into
  // the very block that is released below.
  char* copy = copyToBlock(value ? value : "");
  if (!copy) return 0;
  if (KeyValuePair* pair = findPair(key)) {
    memoryManager().release(pair->value);
    pair->value = copy;
    return 1;
  }
  KeyValuePair* pair = new (std::nothrow) KeyValuePair{copyToBlock(key), copy};
  if (!pair || !pair->key || !addPair(pair)) {
    if (!pair) reportOutOfMemory();
    memoryManager().release(copy);
    if (pair) {
      if (pair->key) memoryManager().release(pair->key);
      delete pair;
    }
    return 0;
  }
  return 1;
}

void KeyValueStore::releasePair(KeyValuePair* pair) {
  memoryManager().release(pair->value);
  memoryManager().release(pair->key);
  delete pair;
}

void KeyValueStore::clear() {
  // Swapping with an empty vector gives its memory back, and no index entry outlives the pairs
  // freed below. With no slots left, the next new pair starts again at 64.
  std::vector<KeyValuePair*>().swap(index_);
  indexed_ = 0;
  for (auto& bucket : buckets_) {
    for (KeyValuePair* pair : bucket) releasePair(pair);
    bucket.clear();
  }
}

int32_t KeyValueStore::count() const {
  int32_t n = 0;
  for (const auto& bucket : buckets_) n += bucket.count();
  return n;
}

void KeyValueStore::setLong(const char* key, long n) {
  char text[32];
  std::snprintf(text, sizeof text, "%ld", n);
  set(key, text);
}

bool KeyValueStore::queryLong(const char* key, long& n) const {
  const char* p = get(key);
  return p && readLong(p, n);
}

long KeyValueStore::getLong(const char* key, long fallback) const {
  long n = fallback;
  queryLong(key, n);
  return n;
}

long KeyValueStore::getLong(const char* key, long fallback, long lo, long hi) const {
  // The fallback is clamped as well: a missing key with fallback 50 and range 0 to 10 gives 10.
  return clampLong(getLong(key, fallback), lo, hi);
}

void KeyValueStore::setDouble(const char* key, double x) {
  char text[400];  // the widest finite double in fixed notation has 309 integer digits
  formatDouble(text, sizeof text, x);
  set(key, text);
}

bool KeyValueStore::queryDouble(const char* key, double& x) const {
  const char* p = get(key);
  return p && readDouble(p, x);
}

double KeyValueStore::getDouble(const char* key, double fallback) const {
  double x = fallback;
  queryDouble(key, x);
  return x;
}

void KeyValueStore::setRgb(const char* key, uint32_t colour) {
  char text[16];
  std::snprintf(text, sizeof text, "%u %u %u", (colour >> 16) & 0xFFu, (colour >> 8) & 0xFFu,
                colour & 0xFFu);
  set(key, text);
}

uint32_t KeyValueStore::getRgb(const char* key, uint32_t fallback) const {
  const char* p = get(key);
  long rgb[3];
  if (!p) return fallback;
  for (long& c : rgb) {
    // A component too large for a long is still a component above 255.
    if (!readLong(p, c, true)) return fallback;
    // "300 -5 16" becomes 255, 0 and 16, that is 0xFF0010.
    c = clampLong(c, 0, 255);
  }
  return static_cast<uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
}

void KeyValueStore::setScreenSize(int32_t width, int32_t height) {
  screenWidth = width;
  screenHeight = height;
}

bool KeyValueStore::setWindowRect(const char* key, int32_t x, int32_t y, int32_t cx, int32_t cy) {
  if (screenWidth <= 0 || screenHeight <= 0) return false;
  // Doubles, so that the divisions keep fractions: x 480 on a width of 1920 is stored as 0.250000
  // and read on a width of 2560 as 640.
  const double w = screenWidth, h = screenHeight;
  char fx[400], fy[400], fcx[400], fcy[400];
  formatDouble(fx, sizeof fx, x / w);
  formatDouble(fy, sizeof fy, y / h);
  formatDouble(fcx, sizeof fcx, cx / w);
  formatDouble(fcy, sizeof fcy, cy / h);
  const std::string text = std::string(fx) + ' ' + fy + ' ' + fcx + ' ' + fcy;
  return set(key, text.c_str()) != 0;
}

bool KeyValueStore::getWindowRect(const char* key, int32_t& x, int32_t& y, int32_t& cx,
                                  int32_t& cy) const {
  const int32_t w = screenWidth, h = screenHeight;
  const char* p = get(key);
  double f[4];
  if (!p || w <= 0 || h <= 0) return false;
  for (double& v : f)
    if (!readDouble(p, v)) return false;
  int32_t nx = roundToInt(w * f[0]), ny = roundToInt(h * f[1]);
  int32_t ncx = roundToInt(w * f[2]), ncy = roundToInt(h * f[3]);
  ncx = std::min(std::max(ncx, int32_t{10}), w);
  ncy = std::min(std::max(ncy, int32_t{10}), h);
  // The size is settled first because the position's limit depends on it: w 1920, ncx 400 and nx
  // 1800 give x 1520. ncx never exceeds w, so the limit is not negative.
  x = std::min(std::max(nx, int32_t{0}), w - ncx);
  y = std::min(std::max(ny, int32_t{0}), h - ncy);
  cx = ncx;
  cy = ncy;
  return true;
}
