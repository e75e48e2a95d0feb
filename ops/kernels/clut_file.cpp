#include "ops/kernels/clut_file.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/safe_file.h"

const char* const kClutFileFilter = "*.VMC";

namespace {

const char kMagic[] = "Virelmanta_CLUT";
const char kVersion[] = "19990830";

// The white space that the standard scanning skips, in the "C" locale.
inline bool isScanSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool isLineSpace(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// The next word as "%s" would scan it, compared with `want` byte by byte (no buffer to
// overflow, however long the word). The position then advances by the word's length from
// where it stood, and over the spaces, carriage returns and line feeds after it. False at the
// end of the text or when the word differs.
bool expectWord(const char* text, size_t& pos, const char* want) {
  size_t p = pos;
  while (text[p] && isScanSpace(text[p])) ++p;
  if (!text[p]) return false;
  size_t len = 0;
  while (text[p + len] && !isScanSpace(text[p + len])) ++len;
  const bool same = len == std::strlen(want) && std::memcmp(text + p, want, len) == 0;
  pos += len;
  while (text[pos] && isLineSpace(text[pos])) ++pos;
  return same;
}

}  // namespace

std::string formatClutText(const BYTE table[256]) {
  std::string s;
  s.reserve(2329);
  s += kMagic;
  s += '\n';
  s += kVersion;
  s += '\n';
  char line[16];
  for (int i = 0; i < 256; ++i) {
    std::snprintf(line, sizeof line, "%03d->%03d\n", i, table[i]);
    s += line;
  }
  return s;
}

int parseClutText(const char* data, size_t size, BYTE table[256]) {
  if (!data || size == 0) return 0;
  if (size > kClutFileReadLimit) size = kClutFileReadLimit;
  // The bytes as one NUL-terminated text: a NUL inside ends it, as it ends the scanning.
  std::vector<char> buf(data, data + size);
  buf.push_back('\0');
  const char* text = buf.data();
  for (int i = 0; i < 256; ++i) table[i] = static_cast<BYTE>(i);
  size_t pos = 0;
  if (!expectWord(text, pos, kMagic)) return 0;
  if (!expectWord(text, pos, kVersion)) return 0;
  // Each line is read on its own: a number missing from one is never taken from the next. A
  // line is usable when it names an input and an output within 0..255; others change nothing.
  // The file must hold all 256 lines, and at least one usable, or the curve would be replaced
  // by what a damaged file happens to leave.
  int lines = 0, usable = 0;
  std::string line;
  while (lines < 256 && text[pos]) {
    const char* start = text + pos;
    const char* lf = std::strchr(start, '\n');
    line.assign(start, lf ? static_cast<size_t>(lf - start) : std::strlen(start));
    ++lines;
    int input = -1, output = -1;
    // Each number at most three characters.
    if (std::sscanf(line.c_str(), "%03d->%03d", &input, &output) == 2 && input >= 0 && input <= 255 &&
        output >= 0 && output <= 255) {
      table[input] = static_cast<BYTE>(output);
      ++usable;
    }
    if (!lf) break;
    pos = static_cast<size_t>(lf - text) + 1;
    while (text[pos] && isLineSpace(text[pos])) ++pos;
  }
  return lines == 256 && usable > 0 ? 1 : 0;
}

int writeClutFile(const ClutCurve* curve, const std::string& path) {
  if (!curve || path.empty()) return 0;
  const std::string text = formatClutText(curve->table());
  return writeFileSafely(path.c_str(), text.data(), text.size()) ? 1 : 0;
}

int readClutFile(ClutCurve* curve, const std::string& path) {
  if (!curve || path.empty()) return 0;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  int ok = 0;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
    const size_t want = static_cast<size_t>(size) < kClutFileReadLimit ? static_cast<size_t>(size)
                                                                       : kClutFileReadLimit;
    std::vector<char> bytes(want);
    BYTE table[256];
    if (std::fread(bytes.data(), 1, want, f) == want && parseClutText(bytes.data(), want, table)) {
      for (int i = 0; i < 256; ++i) curve->setEntry(i, table[i]);
      ok = 1;
    }
  }
  std::fclose(f);
  return ok;
}
