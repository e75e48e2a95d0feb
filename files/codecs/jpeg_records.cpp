/*
 * Turns the animation parameters and the link table into marker payloads and parses them back. The
 * animation record is a text of words separated by spaces; the link table is a header split by
 * bars, followed by strings that each end in a NUL. In both formats a field counts only once its
 * closing character has been read, so writer and reader must change together. The readers stop at
 * the payload's length and at fixed limits, and do not need it to be complete.
 */
#include "files/codecs/jpeg_records.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kAnimationTag = "Virelmanta_Animation";
const char* const kMapTag = "Virelmanta_MapTable";

// Decimal with optional sign; what follows the digits is ignored; saturates at 32 bits.
int32_t wordToInt(const std::string& word) {
  const char* p = word.c_str();
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t v = 0;
  while (*p >= '0' && *p <= '9') {
    // Digits stop counting once v has passed INT32_MAX, so v cannot overflow: 99999999999 stops at
    // 9999999999 and is returned as INT32_MAX.
    if (v <= INT32_MAX) v = v * 10 + (*p - '0');
    ++p;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int32_t clampInt(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

std::string formatAnimationText(const AnimationParams& p) {
  const char* rotation = p.rotation == 90    ? "-ROTATELEFT"
                         : p.rotation == -90 ? "-ROTATERIGHT"
                                             : "-ROTATENONE";
  // Flags of 0 are written as forward, so such a record reads back with bit 1 set.
  const char* forward = (p.playFlags == 0 || (p.playFlags & 1)) ? "-PLAY_FORWARD" : "";
  const char* backward = (p.playFlags & 2) ? "-PLAY_BACKWARD" : "";
  // Room for the widest float and integers, so that nothing is ever cut.
  char text[400];
  // An unused direction leaves an empty word, which matches no keyword on reading. The text has 18
  // words, within the 20 that readAnimationMarker takes.
  snprintf(text, sizeof text, "%s %s %d %s %d %s %d %s %d %s %d %s %d %s %.2f %s %s %s",
           kAnimationTag, "-CX", p.columns, "-CY", p.lines, "-PICS", p.tiles, "-TIMER", p.speed,
           "-WAITFIRST", p.waitFirst, "-WAITLAST", p.waitLast, "-GAMMA",
           static_cast<double>(p.gamma), rotation, forward, backward);
  return text;
}

void readAnimationMarker(const BYTE* data, size_t length, AnimationParams& params) {
  std::vector<std::string> words;
  std::string word;
  // A word counts only when a space or NUL follows, so an unclosed last word is lost.
  for (size_t i = 0; i < length && words.size() < 20; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == ' ' || c == '\0') {
      words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
      if (word.size() >= 100) break;  // this word and all after it are dropped
    }
  }
  if (words.empty() || strcasecmp(words[0].c_str(), kAnimationTag) != 0) return;

  // A keyword the text lacks leaves its field as it was, and unknown words are skipped.
  for (size_t i = 1; i < words.size(); ++i) {
    const char* w = words[i].c_str();
    const bool hasNext = i + 1 < words.size();
    int32_t* target = nullptr;
    if (!strcasecmp(w, "-CX")) {
      target = &params.columns;
    } else if (!strcasecmp(w, "-CY")) {
      target = &params.lines;
    } else if (!strcasecmp(w, "-PICS")) {
      target = &params.tiles;
    } else if (!strcasecmp(w, "-TIMER")) {
      target = &params.speed;
    } else if (!strcasecmp(w, "-WAITFIRST")) {
      target = &params.waitFirst;
    } else if (!strcasecmp(w, "-WAITLAST")) {
      target = &params.waitLast;
    } else if (!strcasecmp(w, "-GAMMA")) {
      if (hasNext) {
        double g = strtod(words[++i].c_str(), nullptr);
        // NaN would pass both range tests below, since its comparisons are false. Text without a
        // number gives 0 and so 0.1.
        if (std::isnan(g)) g = 1.0;
        params.gamma = static_cast<float>(g < 0.1 ? 0.1 : g > 9.9 ? 9.9 : g);
      }
      continue;
    } else if (!strcasecmp(w, "-ROTATELEFT")) {
      params.rotation = 90;
    } else if (!strcasecmp(w, "-ROTATERIGHT")) {
      params.rotation = -90;
    } else if (!strcasecmp(w, "-ROTATENONE")) {
      params.rotation = 0;
    } else if (!strcasecmp(w, "-PLAY_FORWARD")) {
      params.playFlags |= 1;
    } else if (!strcasecmp(w, "-PLAY_BACKWARD")) {
      params.playFlags |= 2;
    }
    if (target && hasNext) {
      // The word after a keyword is consumed as its value whatever it says. A speed of 5 is raised
      // to 10.
      int32_t v = wordToInt(words[++i]);
      if (target == &params.speed) v = clampInt(v, 10, 20000);
      if (target == &params.waitFirst || target == &params.waitLast) v = clampInt(v, 0, 100);
      *target = v;
    }
  }
}

std::vector<BYTE> buildMapTableData(const MapTable& table) {
  std::vector<BYTE> out;
  if (!table.writable()) return out;
  char header[128];
  snprintf(header, sizeof header, "%s|%s|%d|%s|%d|%s|%d", kMapTag, "-CX", table.columns, "-CY",
           table.rows, "-PICS", table.count);
  auto add = [&out](const char* text, size_t n) {
    out.insert(out.end(), text, text + n);
    out.push_back(0);
  };
  add(header, strlen(header));
  add(table.directory.data(), table.directory.size());
  // With count 3 and the names a and b, the bytes after the directory are a, NUL, b, NUL, NUL: one
  // field per tile, so that a name's position tells its tile.
  const size_t n = static_cast<size_t>(table.count) < table.names.size()
                       ? static_cast<size_t>(table.count)
                       : table.names.size();
  for (size_t i = 0; i < n; ++i) add(table.names[i].data(), table.names[i].size());
  // Names the list lacks are stored empty, as the reader would leave them.
  for (size_t i = n; i < static_cast<size_t>(table.count); ++i) out.push_back(0);
  return out;
}

// A small state machine: 1 expects the tag, 2 a key, 3 its value, 4 the directory, 5 the names. It
// fills parsed, which replaces the table after a matching tag even if the parse stopped early.
void readMapTableMarker(const BYTE* data, size_t length, MapTable& table) {
  MapTable parsed;
  int state = 1;
  int32_t* target = nullptr;
  bool tagged = false;
  size_t namesRead = 0;
  std::string field;
  for (size_t i = 0; i < length; ++i) {
    char c = static_cast<char>(data[i]);
    // Bars separate fields only in the header; a directory or name may contain them.
    if (state <= 3 && c == '|') c = '\0';
    if (c != '\0') {
      if (field.size() >= kMapFieldMax) {
        // An overlong field ends the parse. Once the names have begun, a table with a name
        // that does not fit would link tiles to wrong or empty names: none is kept.
        if (state >= 4) parsed = MapTable();
        break;
      }
      field.push_back(c);
      continue;
    }
    bool stop = false;
    switch (state) {
      case 1:
        tagged = field == kMapTag;
        stop = !tagged;
        state = 2;
        break;
      case 2:
        target = field == "-CX"     ? &parsed.columns
                 : field == "-CY"   ? &parsed.rows
                 : field == "-PICS" ? &parsed.count
                                    : nullptr;
        stop = !target;
        state = 3;
        break;
      case 3: {
        const long v = strtol(field.c_str(), nullptr, 10);
        *target = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
        state = 2;
        // The directory follows as soon as all three numbers are non-zero, so the keys may come in
        // any order.
        if (parsed.count != 0 && parsed.columns != 0 && parsed.rows != 0) {
          // At most one name per tile and per data byte.
          const int64_t tiles = static_cast<int64_t>(parsed.columns) * parsed.rows;
          // With 20 by 30 tiles and 200 data bytes the limit becomes 200, so a count of 250 is
          // refused. This keeps a short marker from asking for a long list of names.
          int64_t limit = tiles < kMapTableMaxCount ? tiles : kMapTableMaxCount;
          if (static_cast<int64_t>(length) < limit) limit = static_cast<int64_t>(length);
          if (parsed.columns < 1 || parsed.rows < 1 || parsed.count < 1 || parsed.count > limit) {
            stop = true;
          } else {
            parsed.names.assign(static_cast<size_t>(parsed.count), std::string());
            state = 4;
          }
        }
        break;
      }
      case 4:
        parsed.directory = field;
        state = 5;
        break;
      default:
        if (namesRead < parsed.names.size()) parsed.names[namesRead++] = field;
        break;
    }
    field.clear();
    if (stop) break;
  }
  if (tagged) table = std::move(parsed);
}
