/*
 * Copies rectangles between rasters at another size by picking or repeating pixels, without
 * averaging. stretchCopyLut handles arbitrary ratios and can map bytes through a colour table,
 * while the integer scalers demand exactly matching rectangle sizes and work row by row through
 * takePixels, repeatPixels and putRows. The two overlay entry points share overlayZoom, which
 * precomputes tint tables in OverlayColors and then produces 24-bit rows. The display mask colour
 * is shared state, used whenever an overlay call passes no colour of its own. Rectangles are
 * mostly not clipped here, so callers must pass ones lying inside their rasters.
 */
#include "picture/stretch.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "picture/blit.h"

namespace {

ColorValue gDisplayMaskColor = 0x00FF0000;  // red until the settings are read

// Right and top are exclusive, so the plain difference is the pixel count; a reversed rectangle
// gives a negative one, which the callers treat as empty.
int32_t rectWidth(const RECTL& r) { return r.xRight - r.xLeft; }
int32_t rectHeight(const RECTL& r) { return r.yTop - r.yBottom; }

// The depth rule of the integer scalers: equal depths or 1 -> 8, into 8 or 24 bits.
bool integerDepthsFit(const Raster* s, const Raster* d) {
  if (!hasPixels(s) || !hasPixels(d)) return false;
  if (d->bitsPerPixel != 8 && d->bitsPerPixel != 24) return false;
  // Only 1 to 8 bits may change depth, because takePixels can widen a bit to a byte but does not
  // convert between grey and colour.
  return s->bitsPerPixel == d->bitsPerPixel || (s->bitsPerPixel == 1 && d->bitsPerPixel == 8);
}

// Source pixels x0, x0 + stride, ... (count of them) of one row at the destination's depth.
void takePixels(const Raster& s, const BYTE* row, int32_t x0, int32_t stride, int32_t count,
                BYTE* out) {
  if (s.bitsPerPixel == 1) {
    // Bits are written as the bytes 0 and 1, that is as palette indices, not as black and white
    // grey levels.
    for (int32_t k = 0; k < count; ++k) out[k] = static_cast<BYTE>(rowBit(row, x0 + k * stride));
  } else if (s.bitsPerPixel == 8) {
    // A stride of 1 means adjacent pixels, so the whole run can be copied at once; the enlarging
    // path always calls it this way.
    if (stride == 1) std::memcpy(out, row + x0, static_cast<size_t>(count));
    else for (int32_t k = 0; k < count; ++k) out[k] = row[x0 + k * stride];
  } else {
    if (stride == 1) {
      std::memcpy(out, row + 3 * x0, static_cast<size_t>(count) * 3);
    } else {
      for (int32_t k = 0; k < count; ++k, out += 3) std::memcpy(out, row + 3 * (x0 + k * stride), 3);
    }
  }
}

// Repeats each pixel of `in` (count pixels of bpp bytes) factor times into out.
void repeatPixels(const BYTE* in, int32_t count, int bpp, int32_t factor, BYTE* out) {
  if (factor == 1) {
    std::memcpy(out, in, static_cast<size_t>(count) * bpp);
    return;
  }
  // Only 1 and 3 bytes per pixel are handled, which matches the 8- and 24-bit destinations the
  // callers admit. The output must have room for count * factor pixels.
  if (bpp == 1) {
    for (int32_t k = 0; k < count; ++k, out += factor) std::memset(out, in[k], static_cast<size_t>(factor));
  } else {
    for (int32_t k = 0; k < count; ++k, in += 3)
      for (int32_t f = 0; f < factor; ++f, out += 3) std::memcpy(out, in, 3);
  }
}

// Writes a finished destination row (width pixels) into rows y .. y + repeat - 1 at xLeft.
void putRows(const Raster& d, const BYTE* row, int32_t xLeft, int32_t y, int32_t width,
             int32_t repeat) {
  // The offset and length are scaled by the destination's depth, so the row passed in must already
  // be at that depth.
  const int bpp = d.bitsPerPixel / 8;
  for (int32_t k = 0; k < repeat; ++k)
    std::memcpy(rowAt(d, y + k) + static_cast<ptrdiff_t>(xLeft) * bpp, row,
                static_cast<size_t>(width) * bpp);
}

// The display colour of each source pixel: picture with mask tint, picture alone, or mask.
struct OverlayColors {
  const Raster* picture;
  const Raster* mask;
  int32_t keepOf[256];  // u = 255 - t per mask value
  int32_t tintT[256];   // t = trunc(f * (255 - m))
  BYTE maskOnly[256][3];
  BYTE mc[3];

  void build(ColorValue color, double f) {
    mc[0] = static_cast<BYTE>(colorBlue(color));
    mc[1] = static_cast<BYTE>(colorGreen(color));
    mc[2] = static_cast<BYTE>(colorRed(color));
    for (int m = 0; m < 256; ++m) {
      // Mask value 255 gives no tint and 0 the strongest. With f = 0.5 and m = 0, t is
      // trunc(127.5) = 127 and the kept share 128; the two add up to 255, so a blend cannot exceed
      // a byte.
      const int32_t t = static_cast<int32_t>(f * (255 - m));
      tintT[m] = t;
      keepOf[m] = 255 - t;
      // For a mask shown alone, the colour fades to white as the mask value rises: 0 gives the
      // full mask colour, 255 white. The intensity f plays no part in it.
      for (int c = 0; c < 3; ++c)
        maskOnly[m][c] = static_cast<BYTE>(((255 - m) * mc[c] + m * 255) / 255);
    }
  }

  // The picture's pixels with the tint of the mask; 255 lets a pixel through unchanged.
  template <bool Grey>
  void tintRow(const BYTE* p, const BYTE* m, int32_t stride, int32_t count, BYTE* out) const {
    for (int32_t k = 0; k < count; ++k, out += 3) {
      // Both pointers already start at the first wanted pixel, so one offset serves mask and
      // picture; only the picture's is tripled for 24 bits.
      const int32_t x = k * stride;
      const uint32_t mv = m[x];
      const BYTE* c = Grey ? p + x : p + 3 * x;
      const uint32_t b = c[0], g = Grey ? b : c[1], r = Grey ? b : c[2];
      // The tables would give the same bytes here (t = 0, u = 255); leaving early just spares
      // three multiplications and divisions.
      if (mv == 255) {
        out[0] = static_cast<BYTE>(b);
        out[1] = static_cast<BYTE>(g);
        out[2] = static_cast<BYTE>(r);
        continue;
      }
      // Unsigned: the values are never negative, and the division by 255 is cheaper so.
      const uint32_t u = static_cast<uint32_t>(keepOf[mv]), t = static_cast<uint32_t>(tintT[mv]);
      // For example, a picture byte of 200 under a mask colour byte of 255 with u = 128 and t =
      // 127 gives (25600 + 32385) / 255 = 227.
      out[0] = static_cast<BYTE>((b * u + mc[0] * t) / 255u);
      out[1] = static_cast<BYTE>((g * u + mc[1] * t) / 255u);
      out[2] = static_cast<BYTE>((r * u + mc[2] * t) / 255u);
    }
  }

  // count source pixels from x0 with the stride into 24-bit colours. Loops per case, so that
  // none tests the picture's depth or the mask per pixel; a mask value of 255 adds no tint.
  void row(int32_t y, int32_t x0, int32_t stride, int32_t count, BYTE* out) const {
    // The mask is read at the picture's own row and column, which is why overlayZoom accepts one
    // beside a picture only when their sizes agree.
    const BYTE* m = mask ? rowAt(*mask, y) + x0 : nullptr;
    // Without a picture the mask must be present, since it is read unchecked; overlayZoom returns
    // before reaching here when both are absent.
    if (!picture) {
      for (int32_t k = 0; k < count; ++k, out += 3) std::memcpy(out, maskOnly[m[k * stride]], 3);
      return;
    }
    const bool grey = picture->bitsPerPixel == 8;
    const BYTE* p = rowAt(*picture, y) + (grey ? x0 : 3 * x0);
    if (!m) {
      if (grey) {
        for (int32_t k = 0; k < count; ++k, out += 3) out[0] = out[1] = out[2] = p[k * stride];
      } else if (stride == 1) {
        std::memcpy(out, p, static_cast<size_t>(count) * 3);
      } else {
        for (int32_t k = 0; k < count; ++k, out += 3) std::memcpy(out, p + 3 * k * stride, 3);
      }
      return;
    }
    if (grey)
      tintRow<true>(p, m, stride, count, out);
    else
      tintRow<false>(p, m, stride, count, out);
  }
};

int overlayZoom(const Raster* picture, const Raster* mask, const ColorValue* maskColor,
                RECTL sr, const Raster* dest, RECTL dr, int32_t scale, bool enlarge,
                uint8_t intensity) {
  // Intensity is held to 20 to 100 percent, so an unmasked area keeps a visible tint even when 0
  // is passed.
  const int inten = std::min(100, std::max(20, static_cast<int>(intensity)));
  const double f = inten * 0.01;
  // Enlarging by 1 is allowed and acts as a tinted copy at original size; reducing starts at 2.
  if (scale < (enlarge ? 1 : 2) || !hasPixels(dest)) return 0;
  if (picture && (dest->bitsPerPixel != 24 || picture->bitsPerPixel == 1)) return 0;
  if (picture && !hasPixels(picture)) return 0;
  if (picture && picture->bitsPerPixel != 8 && picture->bitsPerPixel != 24) return 0;
  // Widened to 64 bits so that the products with scale below cannot overflow. Sizes must match
  // exactly: enlarging 100 pixels by 3 requires a destination width of 300.
  const int64_t sw = rectWidth(sr), sh = rectHeight(sr), dw = rectWidth(dr), dh = rectHeight(dr);
  if (enlarge ? (dw != sw * scale || dh != sh * scale) : (sw != dw * scale || sh != dh * scale))
    return 0;
  const Raster* m = nullptr;
  if (picture) {
    // A mask that does not fit the picture is ignored rather than refused, and the picture is then
    // drawn without tint.
    if (fitsAsMask(mask, *picture)) m = mask;
  } else if (mask && mask->data && dest->bitsPerPixel == 24 && mask->bitsPerPixel == 8) {
    // Without a picture nothing ties the mask to a size: the rectangle must lie inside it.
    if (sr.xLeft >= 0 && sr.yBottom >= 0 && sr.xRight <= mask->width && sr.yTop <= mask->height)
      m = mask;
    else
      return 0;
  }
  // With neither a picture nor a usable mask, the destination rectangle is painted white, and the
  // result of that call is returned.
  if (!picture && !m) {
    RECTL r = dr;
    return paintColorMasked(makeColor(255, 255, 255), nullptr, nullptr, dest, nullptr, &r,
                            nullptr, 100, 0);
  }
  // An empty destination counts as done; the test also keeps negative sizes out of the allocation
  // below.
  if (dw <= 0 || dh <= 0) return 1;
  OverlayColors colors;
  colors.picture = picture;
  colors.mask = m;
  colors.build(maskColor ? *maskColor : gDisplayMaskColor, f);
  const int32_t srcCount = enlarge ? static_cast<int32_t>(sw) : static_cast<int32_t>(dw);
  // One allocation holds the source-sized row and, behind it, the widened row, so a single delete
  // covers both. It happens before any drawing, so a shortage leaves the destination unchanged.
  BYTE* buf = new (std::nothrow) BYTE[static_cast<size_t>(srcCount) * 3 + static_cast<size_t>(dw) * 3];
  if (!buf) return 0;
  BYTE* line = buf + static_cast<size_t>(srcCount) * 3;
  // Rows that need no repetition go straight into the destination.
  auto destRow = [&](int32_t y) { return rowAt(*dest, y) + static_cast<ptrdiff_t>(dr.xLeft) * 3; };
  if (enlarge && scale > 1) {
    for (int32_t i = 0; i < sh; ++i) {
      // Each source row is coloured once and only then repeated in both directions, so the
      // blending cost depends on the source size, not on the enlarged one.
      colors.row(sr.yBottom + i, sr.xLeft, 1, srcCount, buf);
      repeatPixels(buf, srcCount, 3, scale, line);
      putRows(*dest, line, dr.xLeft, dr.yBottom + i * scale, static_cast<int32_t>(dw), scale);
    }
  } else if (enlarge) {
    for (int32_t i = 0; i < sh; ++i) colors.row(sr.yBottom + i, sr.xLeft, 1, srcCount, destRow(dr.yBottom + i));
  } else {
    // Reducing takes the lower left pixel of each scale by scale block; the exact size test above
    // keeps the last pick inside the source rectangle.
    for (int32_t i = 0; i < dh; ++i)
      colors.row(sr.yBottom + i * scale, sr.xLeft, scale, srcCount, destRow(dr.yBottom + i));
  }
  delete[] buf;
  return 1;
}

}  // namespace

void setDisplayMaskColor(ColorValue color) { gDisplayMaskColor = color; }
ColorValue displayMaskColor() { return gDisplayMaskColor; }

int stretchCopyLut(const Raster* source, RECTL sr, const Raster* dest, RECTL dr,
                   const ColorValue* table) {
  if (!hasPixels(source) || !hasPixels(dest) || !isDepth8or24(source) || !isDepth8or24(dest))
    return 0;
  const int32_t sw = rectWidth(sr), sh = rectHeight(sr), dw = rectWidth(dr), dh = rectHeight(dr);
  // Returning here for empty rectangles also keeps the ratios below from dividing by zero.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return 1;
  const double rx = static_cast<double>(sw) / dw, ry = static_cast<double>(sh) / dh;
  const int sb = source->bitsPerPixel / 8, db = dest->bitsPerPixel / 8;
  int32_t* cols = new (std::nothrow) int32_t[static_cast<size_t>(dw)];
  if (!cols) return 0;
  // Column positions are worked out once for all rows, as byte offsets. Shrinking 10 pixels to 4
  // has a ratio of 2.5 and picks columns 0, 2, 5 and 7; the minimum guards the last column against
  // rounding.
  for (int32_t j = 0; j < dw; ++j)
    cols[j] = (sr.xLeft + std::min(static_cast<int32_t>(j * rx), sw - 1)) * sb;
  // Per source byte, the destination bytes; a 24 -> 8 copy needs the luminance of the three.
  BYTE t8[256], tb[256], tg[256], tr[256];
  // Without a table these are identity maps, so the loops need no separate case for it. With one,
  // t8 holds the luminance of the entry, so an 8-bit destination receives greys, not indices.
  for (int v = 0; v < 256; ++v) {
    const ColorValue c = table ? table[v] : makeColor(v, v, v);
    tb[v] = static_cast<BYTE>(colorBlue(c));
    tg[v] = static_cast<BYTE>(colorGreen(c));
    tr[v] = static_cast<BYTE>(colorRed(c));
    t8[v] = table ? static_cast<BYTE>(luminance(c)) : static_cast<BYTE>(v);
  }
  for (int32_t i = 0; i < dh; ++i) {
    const BYTE* s = rowAt(*source, sr.yBottom + std::min(static_cast<int32_t>(i * ry), sh - 1));
    BYTE* d = rowAt(*dest, dr.yBottom + i) + static_cast<ptrdiff_t>(dr.xLeft) * db;
    if (sb == 1 && db == 1) {
      for (int32_t j = 0; j < dw; ++j) d[j] = t8[s[cols[j]]];
    } else if (sb == 1) {
      for (int32_t j = 0; j < dw; ++j, d += 3) {
        const int v = s[cols[j]];
        d[0] = tb[v];
        d[1] = tg[v];
        d[2] = tr[v];
      }
    } else if (db == 1) {
      for (int32_t j = 0; j < dw; ++j) {
        const BYTE* p = s + cols[j];
        // The table is applied to each channel before the luminance is taken, red from the entry
        // of the red byte and so on.
        d[j] = static_cast<BYTE>(luminance(tr[p[2]], tg[p[1]], tb[p[0]]));
      }
    } else if (!table) {
      // With no table, whole pixels are copied unchanged, saving the three lookups per pixel.
      for (int32_t j = 0; j < dw; ++j, d += 3) std::memcpy(d, s + cols[j], 3);
    } else {
      for (int32_t j = 0; j < dw; ++j, d += 3) {
        const BYTE* p = s + cols[j];
        d[0] = tb[p[0]];
        d[1] = tg[p[1]];
        d[2] = tr[p[2]];
      }
    }
  }
  delete[] cols;
  return 1;
}

int stretchCopy(const Raster* source, RECTL sourceRect, const Raster* dest, RECTL destRect) {
  return stretchCopyLut(source, sourceRect, dest, destRect, nullptr);
}

int enlargeInteger(const Raster* source, RECTL sr, const Raster* dest, RECTL dr, int32_t factor) {
  if (!integerDepthsFit(source, dest) || factor < 1) return 0;
  const int64_t sw = rectWidth(sr), sh = rectHeight(sr);
  // The destination must be exactly factor times the source on both sides: 4 x 3 pixels at factor
  // 2 need 8 x 6.
  if (rectWidth(dr) != sw * factor || rectHeight(dr) != sh * factor) return 0;
  if (sw <= 0 || sh <= 0) return 1;
  const int bpp = dest->bitsPerPixel / 8;
  const size_t dw = static_cast<size_t>(rectWidth(dr));
  BYTE* buf = new (std::nothrow) BYTE[static_cast<size_t>(sw) * bpp + dw * bpp];
  if (!buf) return 0;
  // The second part of the buffer takes the widened row, which putRows then writes factor times,
  // so each source row is read only once.
  BYTE* line = buf + static_cast<size_t>(sw) * bpp;
  for (int32_t i = 0; i < sh; ++i) {
    takePixels(*source, rowAt(*source, sr.yBottom + i), sr.xLeft, 1, static_cast<int32_t>(sw), buf);
    repeatPixels(buf, static_cast<int32_t>(sw), bpp, factor, line);
    putRows(*dest, line, dr.xLeft, dr.yBottom + i * factor, static_cast<int32_t>(dw), factor);
  }
  delete[] buf;
  return 1;
}

int reduceInteger(const Raster* source, RECTL sr, const Raster* dest, RECTL dr, int32_t step) {
  if (!integerDepthsFit(source, dest) || step < 2) return 0;
  const int64_t dw = rectWidth(dr), dh = rectHeight(dr);
  // Here the source must be the exact multiple, so sampling every step-th pixel ends before the
  // rectangle's edge.
  if (rectWidth(sr) != dw * step || rectHeight(sr) != dh * step) return 0;
  const int bpp = dest->bitsPerPixel / 8;
  for (int32_t i = 0; i < dh; ++i) {
    BYTE* d = rowAt(*dest, dr.yBottom + i) + static_cast<ptrdiff_t>(dr.xLeft) * bpp;
    // The picked pixels go straight into the destination row, as nothing has to be repeated; an
    // empty destination leaves the loops idle and still returns 1.
    takePixels(*source, rowAt(*source, sr.yBottom + i * step), sr.xLeft, step,
               static_cast<int32_t>(dw), d);
  }
  return 1;
}

int enlargeWithMaskOverlay(const Raster* picture, const Raster* mask, const ColorValue* maskColor,
                           RECTL sourceRect, const Raster* dest, RECTL destRect, int32_t factor,
                           uint8_t maskIntensity) {
  // True makes overlayZoom read the factor as destination size over source size.
  return overlayZoom(picture, mask, maskColor, sourceRect, dest, destRect, factor, true,
                     maskIntensity);
}

int reduceWithMaskOverlay(const Raster* picture, const Raster* mask, const ColorValue* maskColor,
                          RECTL sourceRect, const Raster* dest, RECTL destRect, int32_t step,
                          uint8_t maskIntensity) {
  // False reverses the ratio: the source rectangle must be step times the destination, and a step
  // of 1 is refused.
  return overlayZoom(picture, mask, maskColor, sourceRect, dest, destRect, step, false,
                     maskIntensity);
}
