// The file icon: a square colour icon with its exclusive-or and and-masks holding a thumbnail of
// what was saved, handed to the window system, which keeps it as the file's thumbnail.
#include <cstring>
#include <vector>

#include "app/application_record.h"
#include "app/debug_log.h"
#include "files/codecs/codec_common.h"
#include "files/file_driver.h"
#include "ops/kernels/scale.h"
#include "platform/pm.h"
#include "window/picture_window.h"

namespace {

// The sizes the file settings offer.
constexpr int32_t kIconSizeMin = 16;
constexpr int32_t kIconSizeMax = 64;

// The stored size may lie outside the offered range, so it is clamped at each use: 0 gives 16, 100
// gives 64.
int32_t iconSize() {
  const int32_t n = applicationRecord().settings.fileIconSize;
  return n < kIconSizeMin ? kIconSizeMin : n > kIconSizeMax ? kIconSizeMax : n;
}

// Thumbnail side lengths for a picture of width x height inside n x n, keeping its shape.
void thumbnailSize(int32_t width, int32_t height, int32_t n, int32_t& tw, int32_t& th) {
  // The longer side fills n and the other follows from the ratio: with n 32, 400 x 200 gives 32 x
  // 16 and 100 x 400 gives 8 x 32.
  const double r = static_cast<double>(width) / static_cast<double>(height);
  // Fractions are cut off, but no side drops below one pixel: 1000 x 10 with n 32 works out as
  // 0.32 and becomes 1.
  auto limit = [n](double v) { return static_cast<int32_t>(v < 1 ? 1 : v > n ? n : v); };
  if (r >= 1.0) {
    tw = n;
    th = limit(n / r);
  } else {
    th = n;
    tw = limit(n * r);
  }
}

// One bitmap header of the icon data (file header, 12-byte information header).
void putHeader(BYTE* p, uint32_t bitsOffset, int32_t width, int32_t height, int32_t bits) {
  // bitsOffset counts from the start of the whole icon data, not from this header.
  p[0] = 'C';
  p[1] = 'I';
  putLe32(p + 2, 26);
  putLe16(p + 6, 0);
  putLe16(p + 8, 0);
  putLe32(p + 10, bitsOffset);
  putLe32(p + 14, 12);
  putLe16(p + 18, static_cast<uint32_t>(width));
  putLe16(p + 20, static_cast<uint32_t>(height));
  putLe16(p + 22, 1);
  putLe16(p + 24, static_cast<uint32_t>(bits));
}

}  // namespace

// Scales the source to a thumbnail, then lays out headers and palettes, mask bits and colour bits
// in one block. Each refusal returns the vector still empty, which writeFileIcon takes as failure.
std::vector<BYTE> buildFileIcon(const Raster& source, PictureKind kind, const ColorValue* palette,
                                int32_t paletteCount, int32_t n) {
  std::vector<BYTE> icon;
  if (!source.data || source.width <= 0 || source.height <= 0) return icon;
  const bool grey = kind == PIC_KIND_BW || kind == PIC_KIND_GRAY8;
  const int32_t bits = grey ? 8 : 24;
  const int32_t entries = grey ? 256 : 0;
  ColorValue table[256] = {};
  const ColorValue* scalePalette = nullptr;
  if (kind == PIC_KIND_COLOR8) {
    if (!palette) return icon;
    std::memcpy(table, palette, sizeof(ColorValue) * (paletteCount > 256 ? 256 : paletteCount));
    scalePalette = table;
  }
  int32_t tw = 0, th = 0;
  thumbnailSize(source.width, source.height, n, tw, th);
  Raster thumb;
  if (!allocRaster(thumb, tw, th, bits, true)) return icon;
  if (!scaleRaster(source, thumb, scalePalette)) {
    releaseRaster(thumb);
    return icon;
  }
  const int32_t maskRow = bytesPerLineFor(n, 1);
  const int32_t colorRow = bytesPerLineFor(n, bits);
  const size_t maskBytes = static_cast<size_t>(maskRow) * 2 * n;
  const size_t colorBytes = static_cast<size_t>(colorRow) * n;
  // Two 26-byte headers, two mask palette entries and the grey ramp, at three bytes an entry: 52 +
  // 3 * 258 = 826 bytes for grey, 52 + 3 * 2 = 58 for colour.
  const size_t headers = 52 + 3 * static_cast<size_t>(entries + 2);
  icon.assign(headers + maskBytes + colorBytes, 0);
  BYTE* d = icon.data();
  putHeader(d, static_cast<uint32_t>(headers), n, 2 * n, 1);
  d[29] = d[30] = d[31] = 0xFF;  // mask palette: black, white
  putHeader(d + 32, static_cast<uint32_t>(headers + maskBytes), n, n, bits);
  for (int32_t i = 0; i < entries; ++i) d[58 + 3 * i] = d[59 + 3 * i] = d[60 + 3 * i] = static_cast<BYTE>(i);
  BYTE* mask = d + headers;
  BYTE* color = mask + maskBytes;
  // The and-mask (the upper half) is transparent but where the thumbnail lies.
  std::memset(mask + static_cast<size_t>(maskRow) * n, 0xFF, static_cast<size_t>(maskRow) * n);
  const int32_t x0 = (n - tw) / 2, y0 = (n - th) / 2;
  const int32_t pixelBytes = bits / 8;
  for (int32_t y = 0; y < th; ++y) {
    std::memcpy(color + static_cast<size_t>(y0 + y) * colorRow + static_cast<size_t>(x0) * pixelBytes,
                rowAt(thumb, y), static_cast<size_t>(tw) * pixelBytes);
    BYTE* andRow = mask + static_cast<size_t>(n + y0 + y) * maskRow;
    // Clears one bit per thumbnail pixel, the leftmost pixel being the highest bit: x 10 clears
    // 0x20 in byte 1.
    for (int32_t x = x0; x < x0 + tw; ++x) andRow[x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
  }
  releaseRaster(thumb);
  return icon;
}

int32_t writeFileIcon(PictureWindow* w, const char* path, int32_t part) {
  if (!w || !path || !*path) return 0;
  const bool isMask = part == SAVE_PART_MASK;
  const Raster& source = isMask ? w->mask : w->picture;
  // The vector must outlive the WinSetFileIcon call, since info only points into its bytes. A mask
  // is passed as grey, so the window's palette goes unread for it.
  const std::vector<BYTE> icon =
      buildFileIcon(source, isMask ? PictureKind{PIC_KIND_GRAY8} : w->kind, displayPalette(w),
                    displayPaletteCount(w), iconSize());
  if (icon.empty()) return 0;
  ICONINFO info;
  std::memset(&info, 0, sizeof info);
  info.cb = sizeof info;
  info.fFormat = ICON_DATA;
  info.cbIconData = static_cast<ULONG>(icon.size());
  info.pIconData = const_cast<BYTE*>(icon.data());
  if (!WinSetFileIcon(path, &info)) {
    debugLog(2, "file icon of %s could not be stored", path);
    return 0;
  }
  return 1;
}

// Returns 0 whether or not an icon was stored; only writeFileIcon tells.
int32_t createFileIcon(PictureWindow* w) {
  if (w && w->fileType >= 0 && fileExists(w->fileName)) writeFileIcon(w, w->fileName, SAVE_PART_PICTURE);
  return 0;
}
