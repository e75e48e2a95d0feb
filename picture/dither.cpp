#include "picture/dither.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/memory.h"
#include "picture/random.h"

namespace {

struct DitherTable {
  BYTE t[8][8][256];
  DitherTable() {
    int m[8][8];
    m[0][0] = 0;
    for (int n = 1; n < 8; n *= 2)
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          const int v = 4 * m[y][x];
          m[y][x] = v;
          m[y][x + n] = v + 2;
          m[y + n][x] = v + 3;
          m[y + n][x + n] = v + 1;
        }
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        for (int v = 0; v < 256; ++v) t[r][c][v] = static_cast<BYTE>(std::min(5, (64 * v + 51 * m[r][c]) / 3264));
  }
};

const DitherTable& table() {
  static const DitherTable t;
  return t;
}

// Per table position, the three channel contributions to the cube index.
struct IndexTables {
  BYTE red[8][8][256], green[8][8][256];
  IndexTables() {
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        for (int v = 0; v < 256; ++v) {
          red[r][c][v] = static_cast<BYTE>(36 * table().t[r][c][v]);
          green[r][c][v] = static_cast<BYTE>(6 * table().t[r][c][v]);
        }
  }
};

const IndexTables& indexTables() {
  static const IndexTables t;
  return t;
}

inline BYTE cubeIndex(int row, int col, const BYTE* bgr) {
  const IndexTables& it = indexTables();
  return static_cast<BYTE>(it.red[row][col][bgr[2]] + it.green[row][col][bgr[1]] +
                           table().t[row][col][bgr[0]]);
}

// Resizes the shared buffer; false (buffer kept) when the block cannot be had.
bool resizeBuffer(int32_t cx, int32_t cy, int32_t extra) {
  DisplayDitherBuffer& b = displayDitherBuffer();
  if (cx < 1 || cy < 1 || cx > 2 * kMaxRasterSide + 1 || cy > 2 * kMaxRasterSide + 1) return false;
  const int32_t bpl = bytesPerLineFor(cx, 8);
  const size_t size = checkedBlockSize(static_cast<uint64_t>(bpl), static_cast<uint64_t>(cy));
  if (size == 0 || extra < 0) return false;
  void* block = memoryManager().realloc(b.pixels, size + static_cast<size_t>(extra));
  if (!block) return false;
  b.pixels = static_cast<BYTE*>(block);
  b.cx = cx;
  b.cy = cy;
  b.bytesPerLine = bpl;
  b.size = size;
  if (b.header) {
    const uint32_t w = static_cast<uint32_t>(cx), h = static_cast<uint32_t>(cy);
    std::memcpy(b.header + 4, &w, 4);
    std::memcpy(b.header + 8, &h, 4);
  }
  return true;
}

}  // namespace

const BYTE (&kDitherTable)[8][8][256] = table().t;

int32_t buildCubePalette(ColorValue t[256]) { return setDefaultPalette(t, PIC_KIND_COLOR8); }

int32_t ditherRow(const BYTE* source, int32_t sourceX, int32_t sourceY, int32_t sbpl, BYTE* dest,
                  int32_t destX, int32_t destY, int32_t dbpl, int32_t width, int32_t height,
                  int32_t ditherX, int32_t ditherY) {
  if (!source || !dest || width <= 0 || height <= 0) return 0;
  const int col0 = (sourceX + ditherX) & 7;
  for (int32_t i = 0; i < height; ++i) {
    const int row = (sourceY + i + ditherY) & 7;
    const BYTE* s = source + static_cast<ptrdiff_t>(sourceY + i) * sbpl + static_cast<ptrdiff_t>(sourceX) * 3;
    BYTE* d = dest + static_cast<ptrdiff_t>(destY + i) * dbpl + destX;
    int col = col0;
    for (int32_t j = 0; j < width; ++j, s += 3) {
      d[j] = cubeIndex(row, col, s);
      col = (col + 1) & 7;
    }
  }
  return height;
}

DisplayDitherBuffer& displayDitherBuffer() {
  static DisplayDitherBuffer buffer;
  return buffer;
}

bool createDisplayDitherBuffer() {
  DisplayDitherBuffer& b = displayDitherBuffer();
  releaseDisplayDitherBuffer();
  b.header = static_cast<BYTE*>(memoryManager().alloc(64 + 1024, true));
  b.pixels = static_cast<BYTE*>(memoryManager().alloc(10000, true));
  if (!b.header || !b.pixels) {
    releaseDisplayDitherBuffer();
    return false;
  }
  const uint32_t cbFix = 64, side = 100;
  const uint16_t planes = 1, bits = 8;
  std::memcpy(b.header, &cbFix, 4);
  std::memcpy(b.header + 4, &side, 4);
  std::memcpy(b.header + 8, &side, 4);
  std::memcpy(b.header + 12, &planes, 2);
  std::memcpy(b.header + 14, &bits, 2);
  ColorValue cube[256];
  buildCubePalette(cube);
  std::memcpy(b.header + 64, cube, sizeof cube);
  b.cx = b.cy = 100;
  b.bytesPerLine = 100;
  b.size = 10000;
  return true;
}

void releaseDisplayDitherBuffer() {
  DisplayDitherBuffer& b = displayDitherBuffer();
  if (b.header) memoryManager().release(b.header);
  if (b.pixels) memoryManager().release(b.pixels);
  b = DisplayDitherBuffer();
}

int32_t ditherRows(const BYTE* source, int32_t sourceX, int32_t sourceY, int32_t sbpl,
                   int32_t width, int32_t height, int32_t ditherX, int32_t ditherY) {
  DisplayDitherBuffer& b = displayDitherBuffer();
  if (width <= 0 || height <= 0) return 0;
  if ((width >= b.cx || height >= b.cy || !b.pixels) && !resizeBuffer(width + 1, height + 1, 0))
    return 0;
  return ditherRow(source, sourceX, sourceY, sbpl, b.pixels, 0, 0, b.bytesPerLine, width, height,
                   ditherX, ditherY);
}

int32_t ditherRowsZoomed(const BYTE* source, int32_t sourceX, int32_t sourceY, int32_t sbpl,
                         int32_t width, int32_t height, double zoom) {
  DisplayDitherBuffer& b = displayDitherBuffer();
  if (!source || width <= 0 || height <= 0 || !(zoom > 0)) return 0;
  if (!(b.cx > width * zoom + 1 && b.cy > height * zoom + 1) || !b.pixels) {
    if (!resizeBuffer(static_cast<int32_t>(width * zoom + 1), static_cast<int32_t>(height * zoom + 1),
                      1000000))
      return 0;
  }
  const double step = 1 / zoom;
  // Output columns: the source column of each, from the accumulated step (same for every row).
  int32_t* cols = new (std::nothrow) int32_t[static_cast<size_t>(b.cx)];
  if (!cols) return 0;
  int32_t ncols = 0;
  for (double sx = 0; static_cast<int32_t>(sx) < width && ncols < b.cx; sx += step)
    cols[ncols++] = (sourceX + static_cast<int32_t>(sx)) * 3;
  const int col0 = sourceX & 7;
  int32_t rows = 0;
  for (double sy = 0; static_cast<int32_t>(sy) < height && rows < b.cy; sy += step, ++rows) {
    const int32_t srow = sourceY + static_cast<int32_t>(sy);
    const BYTE* s = source + static_cast<ptrdiff_t>(srow) * sbpl;
    BYTE* d = b.pixels + static_cast<ptrdiff_t>(rows) * b.bytesPerLine;
    const int row = srow & 7;
    int col = col0;
    for (int32_t c = 0; c < ncols; ++c) {
      d[c] = cubeIndex(row, col, s + cols[c]);
      col = (col + 1) & 7;
    }
  }
  delete[] cols;
  return rows;
}

int convertToBilevel(const Raster& src, PictureKind kind, const PaletteRef& palette,
                     const Raster& dst) {
  if (!src.data || !dst.data || !sameSize(src, dst) || dst.bitsPerPixel != 1) return 0;
  if (kind == PIC_KIND_GRAY8 || kind == PIC_KIND_COLOR8) {
    if (src.bitsPerPixel != 8) return 0;
  } else if (kind == PIC_KIND_COLOR24) {
    if (src.bitsPerPixel != 24) return 0;
  } else {
    return 0;  // a black-and-white source has nothing to diffuse
  }
  const int32_t w = src.width, h = src.height;
  // Errors with two entries of 0 on each side; grey rows with room for the blur's reach
  // beyond the last pixel.
  const size_t ew = static_cast<size_t>(w) + 4;
  // From the raw heap, without a message: the caller reports a failed conversion.
  void* errorBlock = rawAlloc(3 * ew * sizeof(int16_t), true);
  void* greyBlock = rawAlloc(2 * (static_cast<size_t>(w) + 2) + static_cast<size_t>(w), false);
  if (!errorBlock || !greyBlock) {
    rawFree(errorBlock);
    rawFree(greyBlock);
    return 0;
  }
  int16_t* errors = static_cast<int16_t*>(errorBlock);
  BYTE* grey = static_cast<BYTE*>(greyBlock);
  int16_t* e0 = errors + 2;
  int16_t* e1 = errors + ew + 2;
  int16_t* e2 = errors + 2 * ew + 2;
  BYTE* g = grey;
  BYTE* n = grey + w + 2;
  BYTE* out = grey + 2 * (w + 2);
  BYTE lum[256];
  const ColorValue* pal = palette.colors;
  const int32_t count = palette.count;
  for (int v = 0; v < 256; ++v)
    lum[v] = static_cast<BYTE>((kind == PIC_KIND_COLOR8 && pal && v < count) ? luminance(pal[v]) : v);
  auto fetch = [&](int32_t y, BYTE* row) {
    const BYTE* s = rowAt(src, y);
    if (kind == PIC_KIND_COLOR24) {
      for (int32_t x = 0; x < w; ++x, s += 3) row[x] = static_cast<BYTE>(luminance(s[2], s[1], s[0]));
    } else {
      for (int32_t x = 0; x < w; ++x) row[x] = lum[s[x]];
    }
    row[w] = row[w + 1] = row[w - 1];  // the blur reads past the edge: repeat the edge pixel
  };
  for (int32_t y = 0; y < h; ++y) {
    fetch(y, g);
    fetch(std::min(y + 1, h - 1), n);
    for (int32_t x = 0; x < w; ++x) {
      const int c = (4 * e0[x - 2] + 8 * e0[x - 1] + 2 * e1[x - 2] + 4 * e1[x - 1] + 8 * e1[x] +
                     4 * e1[x + 1] + 2 * e1[x + 2] + e2[x - 2] + 2 * e2[x - 1] + 4 * e2[x] +
                     2 * e2[x + 1] + e2[x + 2]) / 42;
      const int v = (16 * g[x] + 4 * g[x + 1] + 4 * n[x] + n[x + 2]) / 25;
      const int s = c + v;
      bool white;
      if (s < 113) white = false;
      else if (s >= 144) white = true;
      else white = s >= 113 + programRand() % 30;
      e0[x] = static_cast<int16_t>(white ? s - 255 : s);
      out[x] = white ? 255 : 0;
    }
    int16_t* t = e2;
    e2 = e1;
    e1 = e0;
    e0 = t;
    std::memset(e0 - 2, 0, ew * sizeof(int16_t));
    BYTE* d = rowAt(dst, y);
    for (int32_t x = 0; x < w; x += 8) {
      BYTE v = 0;
      for (int k = 0; k < 8 && x + k < w; ++k)
        if (out[x + k] < 128) v |= static_cast<BYTE>(0x80 >> k);
      d[x >> 3] = v;
    }
  }
  rawFree(errorBlock);
  rawFree(greyBlock);
  return 1;
}
