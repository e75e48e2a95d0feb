// UTF-8 texts: cutting on character boundaries, stepping by character, decoding and encoding
// code points. A boundary is any position whose byte is not a continuation byte (10xxxxxx), and
// the end; cuts and steps keep to boundaries, so a valid text stays valid. The stray bytes of a
// broken text are stepped over as parts of the character before them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr bool utf8IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the longest start of the text of at most maxBytes bytes that ends on a character
// boundary. The NUL-terminated form stops at the NUL; it reads at most maxBytes + 1 bytes, so a
// fixed field of maxBytes + 1 bytes need not be terminated.
size_t utf8PrefixLength(const char* text, size_t maxBytes);
size_t utf8PrefixLength(std::string_view text, size_t maxBytes);

// Cuts the text to at most maxBytes bytes on a character boundary.
void utf8Truncate(std::string& text, size_t maxBytes);

// Copies the text into a buffer of bufferSize bytes and terminates it, cut on a character
// boundary when it does not fit; returns the bytes copied without the NUL. A buffer of 0 bytes
// is left alone.
size_t utf8CopyTruncated(char* buffer, size_t bufferSize, std::string_view text);

// The position after the character that starts at pos (the end stays the end), and the start of
// the character before pos (0 stays 0).
size_t utf8Next(std::string_view text, size_t pos);
size_t utf8Prev(std::string_view text, size_t pos);

// The code point of the character at the start of the text, and in *length (unless null) the
// bytes it takes. A byte that starts no well-formed sequence (shortest form, at most U+10FFFF)
// stands for itself, as Latin-1, and takes one byte. An empty text gives 0 with length 0.
uint32_t utf8Decode(std::string_view text, size_t* length);

// The encoding of a code point (at most U+10FFFF).
std::string utf8Encode(uint32_t codePoint);
