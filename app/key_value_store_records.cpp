// Typed accessors for the window system's records: font attributes and shortcut tables.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/key_value_store.h"
#include "base/memory.h"
#include "base/utf8.h"
#include "platform/pm.h"

namespace {

// Reads a hexadecimal number of at most 16 bits at p, as "%x" would, after blanks.
bool readHex16(const char*& p, USHORT& out) {
  const char* start = skipBlanks(p);
  // strtoul alone would accept a sign and wrap "-1" round, so a hex digit must come first. A
  // number above 0xFFFF is refused, not cut; on failure p and out stay unchanged.
  if (!std::isxdigit(static_cast<unsigned char>(*start))) return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long n = std::strtoul(start, &end, 16);
  if (errno == ERANGE || n > 0xFFFF) return false;
  out = static_cast<USHORT>(n);
  p = end;
  return true;
}

bool readRanged(const char*& p, long lo, long hi, long& out) {
  return readLong(p, out) && out >= lo && out <= hi;
}

}  // namespace

void KeyValueStore::setFontAttrs(const char* key, const FATTRS& f) {
  char face[FACESIZE + 1];  // the record's name need not be terminated
  std::memcpy(face, f.szFacename, FACESIZE);
  face[FACESIZE] = '\0';
  face[utf8PrefixLength(face, FACESIZE - 1)] = '\0';
  char text[200];
  std::snprintf(text, sizeof text, "%d %d %ld %d %d %ld %ld %d %d \n%s", f.usRecordLength,
                f.fsSelection, static_cast<long>(f.lMatch), f.idRegistry, f.usCodePage,
                static_cast<long>(f.lMaxBaselineExt), static_cast<long>(f.lAveCharWidth), f.fsType,
                f.fsFontUse, face);
  set(key, text);
}

FATTRS KeyValueStore::getFontAttrs(const char* key, const FATTRS& fallback) const {
  const char* p = get(key);
  // The face name follows the last line break and may hold blanks. A missing entry and an entry
  // without a break both give the fallback.
  const char* lf = p ? std::strrchr(p, '\n') : nullptr;
  if (!lf) return fallback;
  // The numbers go into temporaries first, so that a damaged text changes nothing.
  long v[9];
  // Marks the LONG fields in the order setFontAttrs writes them; they may be negative, while the
  // other six must fit 0 to 65535. A new order there needs the same change here and in the
  // assignments below.
  const bool isLong[9] = {false, false, true, false, false, true, true, false, false};
  for (int i = 0; i < 9; ++i) {
    const bool ok = isLong[i] ? readRanged(p, INT32_MIN, INT32_MAX, v[i]) : readRanged(p, 0, 0xFFFF, v[i]);
    // Every number stands before the line break: a record that lacks one is damaged, and the
    // face-name line gives none of its digits.
    if (!ok || p > lf) return fallback;
  }
  FATTRS f;
  std::memset(&f, 0, sizeof f);
  f.usRecordLength = static_cast<USHORT>(v[0]);
  f.fsSelection = static_cast<USHORT>(v[1]);
  f.lMatch = static_cast<LONG>(v[2]);
  f.idRegistry = static_cast<USHORT>(v[3]);
  f.usCodePage = static_cast<USHORT>(v[4]);
  f.lMaxBaselineExt = static_cast<LONG>(v[5]);
  f.lAveCharWidth = static_cast<LONG>(v[6]);
  f.fsType = static_cast<USHORT>(v[7]);
  f.fsFontUse = static_cast<USHORT>(v[8]);
  utf8CopyTruncated(f.szFacename, FACESIZE, lf + 1);
  return f;
}

void KeyValueStore::setAccelTable(const char* key, const ACCELTABLE* table) {
  if (!table || table->cAccel == 0) {
    set(key, "");
    return;
  }
  // The header takes 10 characters and an entry 16, since four hex digits hold any USHORT: 2
  // entries give 42. The last snprintf puts its terminator on the string's own.
  std::string text(10 + 16 * static_cast<size_t>(table->cAccel), '\0');
  char* out = &text[0];
  out += std::snprintf(out, 11, "%04x %04x ", table->cAccel, table->codepage);
  for (USHORT i = 0; i < table->cAccel; ++i) {
    const ACCEL& a = table->aaccel[i];
    out += std::snprintf(out, 17, ">%04x %04x %04x<", a.fs, a.key, a.cmd);
  }
  set(key, text.c_str());
}

namespace {

// The count is passed separately so that getAccelTable can search its own table while it is filled
// only up to entry i.
bool holdsCombination(const ACCELTABLE* table, USHORT count, USHORT fs, USHORT key) {
  if (!table) return false;
  for (USHORT i = 0; i < count; ++i)
    if (table->aaccel[i].fs == fs && table->aaccel[i].key == key) return true;
  return false;
}

}  // namespace

ACCELTABLE* KeyValueStore::getAccelTable(const char* key, const char* defaultText,
                                         const ACCELTABLE* leaveOut1,
                                         const ACCELTABLE* leaveOut2) const {
  const char* p = getOr(key, defaultText);
  if (!p) return nullptr;
  USHORT count = 0, codepage = 0;
  // An empty text is no error: it gives a table with 0 entries, while an unreadable header gives
  // null.
  if (*skipBlanks(p) != '\0' && !(readHex16(p, count) && readHex16(p, codepage))) return nullptr;
  // An ACCEL takes 6 bytes and the two header fields 4, so 3 entries ask for 28 bytes, one entry
  // more than they need.
  const size_t size = checkedBlockSize(count, 6) + 10;
  auto* table = static_cast<ACCELTABLE*>(memoryManager().alloc(size, true));
  if (!table) return nullptr;
  table->cAccel = count;
  table->codepage = codepage;
  for (USHORT i = 0; i < count; ++i) {
    p = std::strchr(p, '>');
    if (!p) {
      memoryManager().release(table);
      return nullptr;
    }
    ++p;
    USHORT fs = 0, k = 0, cmd = 0;
    // Reading goes through q, so after an unreadable entry the next search still starts right
    // behind this '>'.
    const char* q = p;
    if (!(readHex16(q, fs) && readHex16(q, k) && readHex16(q, cmd))) continue;  // stays zero
    // A combination found earlier or in a leave-out table leaves its slot zero and cAccel as it
    // is: if entry 2 repeats entry 0, a count of 3 remains 3.
    if (holdsCombination(table, i, fs, k) ||
        (leaveOut1 && holdsCombination(leaveOut1, leaveOut1->cAccel, fs, k)) ||
        (leaveOut2 && holdsCombination(leaveOut2, leaveOut2->cAccel, fs, k)))
      continue;
    table->aaccel[i] = ACCEL{fs, k, cmd};
  }
  return table;
}
