// Helpers shared by the picture readers and writers: bounded sizes, raster blocks, whole-file
// reads and the messages a codec shows. Writers save through SafeFile (base/safe_file.h), which
// replaces a file only when the new one is complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "base/safe_file.h"
#include "files/codecs/read_failure.h"
#include "picture/raster.h"

// No picture from a file may exceed this many pixels on a side.
constexpr int32_t kMaxPictureSide = kMaxRasterSide;

// Padded bytes of one raster row, computed in 64 bits.
uint64_t rasterRowBytes(uint64_t width, uint32_t bitsPerPixel);

// True when width and height lie in 1 .. kMaxPictureSide.
bool pictureSideOk(int64_t width, int64_t height);
// Why sides that pictureSideOk refuses are refused: a side below 1 is impossible (damaged), one
// beyond the limit too large.
ReadFailure sideFailure(int64_t width, int64_t height);

// A reader may allocate a raster of rasterBytes for an input of inputBytes only when the
// format could expand the input that far (ratio), beyond an allowance that any file may ask.
bool allocationJustified(uint64_t rasterBytes, uint64_t inputBytes, uint64_t ratio,
                         uint64_t allowance = 1u << 16);

// Reads up to n bytes from the start of a file; the count read, 0 when it cannot be opened.
size_t readFileHead(const char* path, BYTE* buffer, size_t n);

// Size of an open stream (seekable), or -1.
int64_t streamSize(FILE* fp);

// Reads a whole file of at most maxBytes into a new memory-manager block with `slack`
// zero bytes behind its end. False when the file cannot be opened, is empty, larger than
// maxBytes, or cannot be read whole; `failure` (when given) then says which.
bool readWholeFile(const char* path, uint64_t maxBytes, uint32_t slack, BYTE*& block, size_t& size,
                   ReadFailure* failure = nullptr);
// The same from an open stream positioned at the start of the file.
bool readWholeStream(FILE* fp, uint64_t maxBytes, uint32_t slack, BYTE*& block, size_t& size,
                     ReadFailure* failure = nullptr);

// Messages shown by the codecs. The program routes them to its message boxes; unset they go
// to stderr. Keys are dictionary keys; fixed texts are shown as they stand. The texts of the
// formatted ones take their value with "%d", so it is an int.
struct CodecMessages {
  void (*show)(const char* titleKey, const char* textKey, int style) = nullptr;
  void (*showValue)(int style, const char* titleKey, const char* formatKey, int value) = nullptr;
  void (*systemBox)(const char* text) = nullptr;
};
CodecMessages& codecMessages();
void codecShow(const char* titleKey, const char* textKey);
void codecShowValue(const char* titleKey, const char* formatKey, int value);
void codecSystemBox(const char* format, const char* path);

// Little-endian and big-endian field access on byte buffers.
inline uint16_t getLe16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t getLe32(const BYTE* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint16_t getBe16(const BYTE* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline void putLe16(BYTE* p, uint32_t v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
inline void putLe32(BYTE* p, uint32_t v) {
  putLe16(p, v);
  putLe16(p + 2, v >> 16);
}
inline void putBe16(BYTE* p, uint32_t v) {
  p[0] = static_cast<BYTE>(v >> 8);
  p[1] = static_cast<BYTE>(v);
}
