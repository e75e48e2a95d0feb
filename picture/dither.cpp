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
  const IndexTables& it = indexTables();
  const DitherTable& dt = table();
  for (int32_t i = 0; i < height; ++i) {
    const int row = (sourceY + i + ditherY) & 7;
    const BYTE* s = source + static_cast<ptrdiff_t>(sourceY + i) * sbpl + static_cast<ptrdiff_t>(sourceX) * 3;
    BYTE* d = dest + static_cast<ptrdiff_t>(destY + i) * dbpl + destX;
    // The eight columns of the pattern repeat along the row: their tables are fixed for it.
    const BYTE *red[8], *green[8], *blue[8];
    for (int k = 0; k < 8; ++k) {
      const int col = (col0 + k) & 7;
      red[k] = it.red[row][col];
      green[k] = it.green[row][col];
      blue[k] = dt.t[row][col];
    }
    int32_t j = 0;
    for (; j + 8 <= width; j += 8, s += 24)
      for (int k = 0; k < 8; ++k)
        d[j + k] = static_cast<BYTE>(red[k][s[3 * k + 2]] + green[k][s[3 * k + 1]] + blue[k][s[3 * k]]);
    for (int k = 0; j < width; ++j, ++k, s += 3)
      d[j] = static_cast<BYTE>(red[k][s[2]] + green[k][s[1]] + blue[k][s[0]]);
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
  b.header = static_cast<BYTE*>(memoryManager().alloc(kDisplayDitherHeaderSize, true));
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
  void* greyBlock = rawAlloc(2 * (static_cast<size_t>(w) + 2), false);
  void* workBlock = rawAlloc(static_cast<size_t>(w) * (sizeof(int32_t) + sizeof(int16_t)), false);
  if (!errorBlock || !greyBlock || !workBlock) {
    rawFree(errorBlock);
    rawFree(greyBlock);
    rawFree(workBlock);
    return 0;
  }
  int16_t* errors = static_cast<int16_t*>(errorBlock);
  BYTE* grey = static_cast<BYTE*>(greyBlock);
  int16_t* e0 = errors + 2;
  int16_t* e1 = errors + ew + 2;
  int16_t* e2 = errors + 2 * ew + 2;
  BYTE* g = grey;
  BYTE* n = grey + w + 2;
  // Per row, before the pixels: the blurred input and the part of the diffused error that the
  // two rows above give (both free of the row's own results), so that the one loop that
  // depends on the pixel before does no more than it must.
  int32_t* above = static_cast<int32_t*>(workBlock);
  int16_t* input = reinterpret_cast<int16_t*>(above + w);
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
  // The generator's state, drawn from only where the threshold is jittered, as programRand
  // would, and handed back at the end.
  uint32_t state = programRandom().state;
  fetch(0, n);
  for (int32_t y = 0; y < h; ++y) {
    // Row y's grey values are the row below of the row before (the last row repeats).
    std::swap(g, n);
    if (y + 1 < h)
      fetch(y + 1, n);
    else
      std::memcpy(n, g, static_cast<size_t>(w) + 2);
    for (int32_t x = 0; x < w; ++x) {
      input[x] = static_cast<int16_t>((16 * g[x] + 4 * g[x + 1] + 4 * n[x] + n[x + 2]) / 25);
      above[x] = 2 * e1[x - 2] + 4 * e1[x - 1] + 8 * e1[x] + 4 * e1[x + 1] + 2 * e1[x + 2] +
                 e2[x - 2] + 2 * e2[x - 1] + 4 * e2[x] + 2 * e2[x + 1] + e2[x + 2];
    }
    // E0[x - 1] is s or s - 255 of the pixel before: both quotients are computed while that
    // pixel is still being decided, and the decision picks one.
    int32_t before2 = 0;  // E0[x - 2]
    int32_t sPrev = 0;    // s of the pixel before, and whether it went white
    unsigned whitePrev = 0;
    BYTE* d = rowAt(dst, y);
    unsigned bits = 0;  // the row's 1-bit pixels, set for black, collected eight at a time
    for (int32_t x = 0; x < w; ++x) {
      const int base = 4 * before2 + above[x];
      const int cBlack = (base + 8 * sPrev) / 42, cWhite = (base + 8 * (sPrev - 255)) / 42;
      const int c = whitePrev ? cWhite : cBlack;
      const int s = c + input[x];
      // Without branches, whose outcome the data decides: the next draw is computed always and
      // kept only in the jitter band.
      const unsigned band = static_cast<unsigned>(s >= 113) & static_cast<unsigned>(s < 144);
      const uint32_t next = state * 1103515245u + 12345u;
      const uint32_t keep = 0u - band;
      state = (next & keep) | (state & ~keep);
      const int t = 113 + static_cast<int>((next >> 16) & 0x7FFF) % 30;
      const unsigned white =
          static_cast<unsigned>(s >= 144) | (band & static_cast<unsigned>(s >= t));
      const int e = s - 255 * static_cast<int>(white);
      e0[x] = static_cast<int16_t>(e);
      before2 = x == 0 ? 0 : (whitePrev ? sPrev - 255 : sPrev);
      sPrev = s;
      whitePrev = white;
      bits = (bits << 1) | (white ^ 1u);
      if ((x & 7) == 7) {
        d[x >> 3] = static_cast<BYTE>(bits);
        bits = 0;
      }
    }
    if (w & 7) d[w >> 3] = static_cast<BYTE>(bits << (8 - (w & 7)));
    int16_t* t = e2;
    e2 = e1;
    e1 = e0;
    e0 = t;
    std::memset(e0 - 2, 0, ew * sizeof(int16_t));
  }
  programRandom().state = state;
  rawFree(errorBlock);
  rawFree(greyBlock);
  rawFree(workBlock);
  return 1;
}
