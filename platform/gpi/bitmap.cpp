// Bitmaps in the packed header layouts: memory bitmaps, GpiDrawBits (clip first, then one row
// loop per clipped rectangle; stretching samples only the source pixels it draws) and reading
// bitmaps back.
#include <algorithm>
#include <cstring>
#include <new>

#include "base/luminance.h"
#include "platform/gpi/gpi.h"

namespace gpi {

// Converts between packed bitmap rows of 1, 4, 8 or 24 bits and surfaces holding one 32-bit value
// per pixel. Incoming bits are first described by readSource, which validates the header and
// decodes the colour table; blit or GpiSetBitmapBits then passes rows to convertRow. Memory
// bitmaps live in a handle table and are reached through the presentation space they are selected
// into when their bits are read or set. Reading back reverses the conversion, reducing colours to
// a grey ramp, the 16 default colours or black and white.
Table<Bitmap>& bitmapTable() {
  static Table<Bitmap> t(0x03000000u);
  return t;
}

namespace {

typedef __int128 i128;

// A bitmap header read within its own length: fields past cbFix are zero.
bool readHeader(const void* p, BITMAPINFOHEADER2& h) {
  if (!p) return false;
  ULONG cbFix;
  // The length is read alone first, because the caller's header may be shorter than the full
  // structure. memcpy also makes no demand on its alignment.
  std::memcpy(&cbFix, p, sizeof cbFix);
  // Sixteen bytes is the shortest header that still holds the width, height, planes and bit count.
  if (cbFix < 16 || cbFix > 64) return false;
  std::memset(&h, 0, sizeof h);
  std::memcpy(&h, p, cbFix);
  return true;
}

// Rows are padded to a multiple of four bytes: 5 pixels at 24 bits are 120 bits, rounded up to 4
// words, so 16 bytes.
size_t rowBytes(LONG cx, int bpp) { return ((size_t)cx * bpp + 31) / 32 * 4; }

bool validDepth(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24; }

// A view of the caller's bits, which must stay valid while it is used. The lut entries are already
// quantised when a palette is given, so convertRow consults quantise for 24-bit pixels alone.
struct Source {
  const BYTE* bits = nullptr;
  LONG cx = 0, cy = 0;
  int bpp = 0;
  size_t stride = 0;
  uint32_t lut[256];
  Palette* quantise = nullptr;
};

bool readSource(const void* bits, const BITMAPINFO2* info, Palette* q, Source& s) {
  BITMAPINFOHEADER2 h;
  if (!bits || !readHeader(info, h) || !validDepth(h.cBitCount) || h.cx == 0 || h.cy == 0 ||
      h.cx > 0x7FFFFFFF || h.cy > 0x7FFFFFFF)
    return false;
  s.bits = (const BYTE*)bits;
  s.cx = (LONG)h.cx;
  s.cy = (LONG)h.cy;
  s.bpp = h.cBitCount;
  s.stride = rowBytes(s.cx, s.bpp);
  s.quantise = q;
  std::fill(s.lut, s.lut + 256, 0u);
  if (s.bpp <= 8) {
    ULONG n = 1u << s.bpp;
    // cclrUsed ends at byte 36, so shorter headers do not carry it. It can shorten the table but
    // not extend it past the depth's maximum; entries left out stay black.
    if (h.cbFix >= 36 && h.cclrUsed) n = std::min<ULONG>(h.cclrUsed, n);
    // The table starts after the header's stated length, not after the size of the structure, so
    // short headers work too.
    const BYTE* table = (const BYTE*)info + h.cbFix;
    for (ULONG i = 0; i < n; ++i) {
      const BYTE* e = table + 4 * i;
      uint32_t c = (uint32_t)e[2] << 16 | (uint32_t)e[1] << 8 | e[0];
      // Quantising here costs one search per table entry instead of one per pixel.
      s.lut[i] = q ? q->nearest(c) : c;
    }
  }
  return true;
}

// One destination row from one source row: dst[i] = pixel xmap[i] (or x0 + i when xmap is null).
void convertRow(const Source& s, const BYTE* srow, const int32_t* xmap, LONG x0, LONG n, uint32_t* dst) {
  switch (s.bpp) {
    case 24:
      if (!xmap) {
        const BYTE* p = srow + 3 * (size_t)x0;
        if (s.quantise) {
          for (LONG i = 0; i < n; ++i, p += 3)
            dst[i] = s.quantise->nearest((uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0]);
        } else if (n > 0) {
          // Blue, green, red and the next byte in one little-endian load; the surface ignores
          // the high byte. The last pixel is read byte by byte: its next byte may lie past the
          // bits.
          for (LONG i = 0; i < n - 1; ++i, p += 3) {
            uint32_t v;
            std::memcpy(&v, p, 4);
            dst[i] = v & 0xFFFFFFu;
          }
          dst[n - 1] = (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
        }
      } else {
        for (LONG i = 0; i < n; ++i) {
          const BYTE* p = srow + 3 * (size_t)xmap[i];
          uint32_t c = (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
          dst[i] = s.quantise ? s.quantise->nearest(c) : c;
        }
      }
      break;
    case 8:
      if (!xmap) {
        const BYTE* p = srow + x0;
        for (LONG i = 0; i < n; ++i) dst[i] = s.lut[p[i]];
      } else {
        for (LONG i = 0; i < n; ++i) dst[i] = s.lut[srow[xmap[i]]];
      }
      break;
    case 4:
      for (LONG i = 0; i < n; ++i) {
        LONG x = xmap ? xmap[i] : x0 + i;
        // The left pixel of a pair is in the high four bits: x = 3 reads byte 1, unshifted.
        dst[i] = s.lut[(srow[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
      }
      break;
    case 1:
      for (LONG i = 0; i < n; ++i) {
        LONG x = xmap ? xmap[i] : x0 + i;
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts by 7 - 2 = 5.
        dst[i] = s.lut[(srow[x >> 3] >> (7 - (x & 7))) & 1];
      }
      break;
  }
}

// Nearest-neighbour sample of destination step d (of dn) into a source span of sn from s0.
inline int64_t sample(int64_t d, int64_t dn, int64_t s0, int64_t sn) {
  // Samples at the centre of the step, hence 2d + 1 over 2dn. Stretching 2 pixels to 4 gives
  // offsets 2/8, 6/8, 10/8 and 14/8, so 0, 0, 1, 1. For d from 0 to dn - 1 the result stays inside
  // the span.
  return s0 + (int64_t)(((i128)(2 * d + 1) * sn) / (2 * (i128)dn));
}

// Copies a source rectangle [sx0, sx1) x [sy0, sy1) onto the device rectangle (inclusive
// corners dx0..dx1, dy0..dy1) of a target, stretched, clipped.
void blit(Target& t, const Source& s, int64_t dx0, int64_t dy0, int64_t dx1, int64_t dy1, LONG sx0,
          LONG sy0, LONG sx1, LONG sy1) {
  int64_t tw = dx1 - dx0 + 1, th = dy1 - dy0 + 1;
  int64_t sw = sx1 - sx0, sh = sy1 - sy0;
  // From here the rectangle is half-open, so the inclusive far corners gain one. Clamping to the
  // clip bounds happens in 64 bits, before the narrowing to LONG.
  RECTL area{(LONG)std::max<int64_t>(dx0, t.clipBounds.xLeft), (LONG)std::max<int64_t>(dy0, t.clipBounds.yBottom),
             (LONG)std::min<int64_t>(dx1 + 1, t.clipBounds.xRight), (LONG)std::min<int64_t>(dy1 + 1, t.clipBounds.yTop)};
  if (rectEmpty(area)) return;
  bool oneToOne = tw == sw;
  std::vector<int32_t> xmap;
  if (!oneToOne) {
    // The column map is built once for the whole visible area; each clip rectangle below uses its
    // own slice. Offsets are measured from dx0, so clipping does not shift which source pixel is
    // chosen.
    xmap.resize(area.xRight - area.xLeft);
    for (LONG x = area.xLeft; x < area.xRight; ++x) xmap[x - area.xLeft] = (int32_t)sample(x - dx0, tw, sx0, sw);
  }
  for (const RECTL& c : t.clip) {
    RECTL r = rectIntersect(area, c);
    if (rectEmpty(r)) continue;
    LONG n = r.xRight - r.xLeft;
    const int32_t* xm = oneToOne ? nullptr : xmap.data() + (r.xLeft - area.xLeft);
    LONG x0 = oneToOne ? (LONG)(sx0 + (r.xLeft - dx0)) : 0;
    int64_t prevRow = -1;
    uint32_t* prevDst = nullptr;
    for (LONG y = r.yBottom; y < r.yTop; ++y) {
      int64_t sy = th == sh ? sy0 + (y - dy0) : sample(y - dy0, th, sy0, sh);
      uint32_t* dst = t.surface->row(y) + r.xLeft;
      // When stretched vertically, neighbouring rows often share a source row. The finished row
      // covers the same columns, so it is copied rather than converted again. prevDst is set by
      // then, because prevRow starts at -1 and no source row has that number.
      if (sy == prevRow) {
        std::memcpy(dst, prevDst, n * sizeof(uint32_t));
      } else {
        convertRow(s, s.bits + (size_t)sy * s.stride, xm, x0, n, dst);
        prevRow = sy;
      }
      prevDst = dst;
    }
    t.touch(r.xLeft, r.yBottom, r.xRight, r.yTop);
  }
}

inline uint32_t greyOf(uint32_t c) {
  return static_cast<uint32_t>(luminance(c >> 16 & 255, c >> 8 & 255, c & 255));
}

// Index of the default colour with the smallest squared distance. The starting value exceeds the
// largest possible distance, 3 * 255 * 255 = 195075, and the strict comparison lets the lower
// index win a tie.
uint32_t nearestDefault(uint32_t c) {
  uint32_t best = 0;
  long bestD = 1L << 30;
  for (uint32_t i = 0; i < 16; ++i) {
    uint32_t e = kDefaultColours[i];
    int dr = (int)(e >> 16 & 255) - (int)(c >> 16 & 255), dg = (int)(e >> 8 & 255) - (int)(c >> 8 & 255),
        db = (int)(e & 255) - (int)(c & 255);
    long d = (long)dr * dr + (long)dg * dg + (long)db * db;
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

Bitmap* selectedBitmap(HPS hps) {
  PS* ps = psOf(hps);
  return ps ? bitmapOf(ps->bitmap) : nullptr;
}

}  // namespace

}  // namespace gpi

using namespace gpi;

// aptl holds the destination corners, both inclusive, then the source corners, of which the second
// is exclusive. Swapped or empty rectangles are errors.
LONG GpiDrawBits(HPS hps, const void* pBits, const BITMAPINFO2* info, LONG lCount, const POINTL* aptl,
                 LONG lRop, ULONG) {
  PS* ps = psOf(hps);
  if (!ps || lCount != 4 || !aptl || lRop != ROP_SRCCOPY) return GPI_ERROR;
  Target* t = nullptr;
  bool drawable = target(*ps, t);
  Source s;
  // The bits are checked even when there is nothing to draw on, so bad arguments give GPI_ERROR
  // whether or not the target is drawable.
  if (!readSource(pBits, info, drawable ? t->quantise : nullptr, s)) return GPI_ERROR;
  int64_t dx0 = aptl[0].x, dy0 = aptl[0].y, dx1 = aptl[1].x, dy1 = aptl[1].y;
  // Clamping the source corners to the bitmap keeps every row and column that blit samples inside
  // the caller's bits.
  LONG sx0 = std::max<LONG>(aptl[2].x, 0), sy0 = std::max<LONG>(aptl[2].y, 0);
  LONG sx1 = std::min<LONG>(aptl[3].x, s.cx), sy1 = std::min<LONG>(aptl[3].y, s.cy);
  if (dx1 < dx0 || dy1 < dy0 || sx1 <= sx0 || sy1 <= sy0) return GPI_ERROR;
  if (!drawable) return GPI_OK;
  blit(*t, s, dx0 + t->origin.x, dy0 + t->origin.y, dx1 + t->origin.x, dy1 + t->origin.y, sx0, sy0, sx1, sy1);
  t->finish();
  return GPI_OK;
}

HBITMAP GpiCreateBitmap(HPS hps, const BITMAPINFOHEADER2* hdr, ULONG flOptions, const BYTE* init,
                        const BITMAPINFO2* info) {
  BITMAPINFOHEADER2 h;
  if (!psOf(hps) || !readHeader(hdr, h) || h.cx == 0 || h.cy == 0 || h.cx > 32767 || h.cy > 32767)
    return GPI_ERROR;
  // A request for 32 bits is kept as a 24-bit bitmap; the surface stores 32-bit values at any
  // depth, so bitCount is just what queries report.
  int bpp = h.cBitCount == 32 ? 24 : h.cBitCount;
  if (!validDepth(bpp)) return GPI_ERROR;
  std::unique_ptr<Bitmap> b(new (std::nothrow) Bitmap);
  if (!b) return GPI_ERROR;
  b->cx = (LONG)h.cx;
  b->cy = (LONG)h.cy;
  b->bitCount = (USHORT)bpp;
  try {
    b->pixels.assign((size_t)b->cx * (size_t)b->cy, 0u);
  } catch (const std::bad_alloc&) {
    return GPI_ERROR;
  }
  // The surface borrows the vector's storage, so pixels must not be resized while the surface is
  // in use.
  b->surface.pixels = b->pixels.data();
  b->surface.width = b->cx;
  b->surface.height = b->cy;
  b->surface.stride = b->cx;
  if ((flOptions & CBM_INIT) && init) {
    Source s;
    // If the initial bits cannot be described, creation still succeeds and the pixels remain zero.
    if (readSource(init, info ? info : (const BITMAPINFO2*)hdr, nullptr, s)) {
      Target t;
      t.surface = &b->surface;
      t.clip = Rects{RECTL{0, 0, b->cx, b->cy}};
      t.clipBounds = t.clip[0];
      // Only the part common to both sizes is copied, and with equal spans blit does not stretch.
      // Its destination corners are inclusive, hence w - 1 and ht - 1.
      LONG w = std::min(s.cx, b->cx), ht = std::min(s.cy, b->cy);
      blit(t, s, 0, 0, w - 1, ht - 1, 0, 0, w, ht);
    }
  }
  return bitmapTable().add(std::move(b));
}

HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm) {
  PS* ps = psOf(hps);
  if (!ps || ps->kind != PSKind::Memory) return HBM_ERROR;
  HBITMAP old;
  return selectInto(*ps, hps, ps->bitmap, bitmapTable(), hbm, old) ? old : HBM_ERROR;
}

BOOL GpiDeleteBitmap(HBITMAP hbm) {
  Bitmap* b = bitmapOf(hbm);
  // A bitmap still selected into a presentation space is refused, since that space refers to it by
  // handle.
  if (!b || b->selectedIn) return FALSE;
  bitmapTable().remove(hbm);
  return TRUE;
}

BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 p) {
  Bitmap* b = bitmapOf(hbm);
  if (!b || !p || p->cbFix < 16 || p->cbFix > 64) return FALSE;
  BITMAPINFOHEADER2 h;
  std::memset(&h, 0, sizeof h);
  h.cbFix = p->cbFix;
  h.cx = (ULONG)b->cx;
  h.cy = (ULONG)b->cy;
  h.cPlanes = 1;
  h.cBitCount = b->bitCount;
  // The caller's cbFix decides how much is written, so a short structure is not overrun; fields
  // without a value here are returned as zero.
  std::memcpy(p, &h, p->cbFix);
  return TRUE;
}

LONG GpiQueryBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE buf, PBITMAPINFO2 info) {
  Bitmap* b = selectedBitmap(hps);
  BITMAPINFOHEADER2 h;
  if (!b || !buf || !readHeader(info, h) || !validDepth(h.cBitCount) || lScanStart < 0 || lScans < 0)
    return GPI_ALTERROR;
  int bpp = h.cBitCount;
  // The colour table is written back behind the caller's header, so info needs room for all
  // entries of the depth: 256 at 8 bits, 16 at 4, 2 at 1.
  BYTE* table = (BYTE*)info + h.cbFix;
  if (bpp <= 8) {
    for (int i = 0; i < (1 << bpp); ++i) {
      uint32_t c = bpp == 8 ? (uint32_t)i * 0x010101u : bpp == 4 ? kDefaultColours[i] : (i ? 0xFFFFFFu : 0u);
      table[4 * i] = (BYTE)c;
      table[4 * i + 1] = (BYTE)(c >> 8);
      table[4 * i + 2] = (BYTE)(c >> 16);
      table[4 * i + 3] = 0;
    }
  }
  size_t stride = rowBytes(b->cx, bpp);
  LONG end = std::min<LONG>(b->cy, lScanStart + std::min<LONG>(lScans, b->cy));
  LONG done = 0;
  for (LONG y = lScanStart; y < end; ++y, ++done) {
    const uint32_t* src = b->surface.row(y);
    BYTE* d = buf + (size_t)(y - lScanStart) * stride;
    // Clearing first is required by the 4-bit and 1-bit cases, which OR their pixels in, and it
    // also zeroes the row padding.
    std::memset(d, 0, stride);
    switch (bpp) {
      case 24:
        for (LONG x = 0; x < b->cx; ++x) {
          d[3 * x] = (BYTE)src[x];
          d[3 * x + 1] = (BYTE)(src[x] >> 8);
          d[3 * x + 2] = (BYTE)(src[x] >> 16);
        }
        break;
      case 8:
        // The table written above is a grey ramp, so the grey value serves directly as the index.
        for (LONG x = 0; x < b->cx; ++x) d[x] = (BYTE)greyOf(src[x]);
        break;
      case 4:
        for (LONG x = 0; x < b->cx; ++x) d[x >> 1] |= (BYTE)(nearestDefault(src[x] & 0xFFFFFFu) << ((x & 1) ? 0 : 4));
        break;
      case 1:
        for (LONG x = 0; x < b->cx; ++x)
          if (greyOf(src[x]) >= 128) d[x >> 3] |= (BYTE)(0x80 >> (x & 7));
        break;
    }
  }
  return done;
}

// buf starts with the row for lScanStart, not with row 0 of the bitmap. Rows and columns beyond
// either size are left out, and the result counts the rows stored.
LONG GpiSetBitmapBits(HPS hps, LONG lScanStart, LONG lScans, const BYTE* buf, const BITMAPINFO2* info) {
  Bitmap* b = selectedBitmap(hps);
  Source s;
  if (!b || lScanStart < 0 || lScans <= 0 || !readSource(buf, info, nullptr, s)) return GPI_ALTERROR;
  LONG w = std::min(s.cx, b->cx);
  LONG end = std::min(b->cy, lScanStart + std::min(lScans, s.cy));
  for (LONG y = lScanStart; y < end; ++y)
    convertRow(s, s.bits + (size_t)(y - lScanStart) * s.stride, nullptr, 0, w, b->surface.row(y));
  return std::max<LONG>(end - lScanStart, 0);
}
