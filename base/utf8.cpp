/*
 * Cuts, steps through and converts UTF-8 text. Every cut and the backward step rest on one helper
 * that moves back over continuation bytes until it meets a byte that can start a character.
 * Decoding never fails outright: a malformed start yields its first byte and length 1, so a caller
 * advancing by the length always makes progress on non-empty text.
 */
#include "base/utf8.h"

#include <cstring>

namespace {

// Backs n off to a boundary of text, where text[n] exists.
size_t backToBoundary(const char* text, size_t n) {
  while (n > 0 && utf8IsContinuation(static_cast<unsigned char>(text[n]))) --n;
  return n;
}

}  // namespace

size_t utf8PrefixLength(const char* text, size_t maxBytes) {
  size_t n = 0;
  while (n < maxBytes && text[n]) ++n;
  // A non-zero byte here means the limit stopped the scan, perhaps inside a character: for C3 A9
  // with maxBytes 1, text[1] is a continuation byte and the result is 0.
  return text[n] ? backToBoundary(text, n) : n;
}

size_t utf8PrefixLength(std::string_view text, size_t maxBytes) {
  return text.size() <= maxBytes ? text.size() : backToBoundary(text.data(), maxBytes);
}

void utf8Truncate(std::string& text, size_t maxBytes) {
  text.resize(utf8PrefixLength(std::string_view(text), maxBytes));
}

size_t utf8CopyTruncated(char* buffer, size_t bufferSize, std::string_view text) {
  if (!buffer || bufferSize == 0) return 0;
  const size_t n = utf8PrefixLength(text, bufferSize - 1);
  // An empty view may carry a null pointer, which memcpy must not be given even for 0 bytes.
  if (n) std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

size_t utf8Next(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  ++pos;
  while (pos < text.size() && utf8IsContinuation(static_cast<unsigned char>(text[pos]))) ++pos;
  return pos;
}

size_t utf8Prev(std::string_view text, size_t pos) {
  if (pos == 0) return 0;
  if (pos > text.size()) pos = text.size();
  return backToBoundary(text.data(), pos - 1);
}

uint32_t utf8Decode(std::string_view text, size_t* length) {
  if (text.empty()) {
    if (length) *length = 0;
    return 0;
  }
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const uint32_t lead = byte(0);
  // The leading one bits give the length; a continuation byte, or F8 and above, gives 0 and is
  // malformed.
  const size_t n = lead < 0x80           ? 1
                   : (lead >> 5) == 0x06 ? 2
                   : (lead >> 4) == 0x0E ? 3
                   : (lead >> 3) == 0x1E ? 4
                                         : 0;
  bool ok = n > 0 && n <= text.size();
  uint32_t cp = lead;
  if (ok && n > 1) {
    // The mask keeps the lead byte's payload bits. For E2 82 AC, n is 3 and cp goes 0x02, 0x82,
    // 0x20AC.
    cp = lead & (0x7Fu >> n);
    for (size_t k = 1; k < n && ok; ++k) {
      ok = utf8IsContinuation(byte(k));
      cp = cp << 6 | (byte(k) & 0x3Fu);
    }
    // Smallest code point that needs each length, indexed by n; C0 80 decodes to 0, below 0x80,
    // and is refused as overlong.
    static const uint32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
    ok = ok && cp >= kShortest[n] && cp <= 0x10FFFF;
  }
  if (length) *length = ok ? n : 1;
  return ok ? cp : lead;
}

std::string utf8Encode(uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | ((cp >> 18) & 0x07));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}
