/*
 * Converts a raster's pixels from one picture kind to another and works out the palette that goes
 * with them. All checks on kinds, sizes and depths come first, so the pixel routines can index
 * both rasters with one width and height. A switch on the target kind, then on the source kind,
 * picks the routine, most of them from the dither code. The palette is built in a local copy and
 * reaches the caller only after the pixel step reports success.
 */
#include "ops/kernels/kind_convert.h"

#include <cstring>

#include "picture/dither.h"

namespace {

// A range test, so it holds only while black and white is the lowest and 24-bit colour the highest
// enumerator.
bool validKind(PictureKind k) { return k >= PIC_KIND_BW && k <= PIC_KIND_COLOR24; }

// The pixels of a 1-bit picture as indices 0 and 1 of an 8-bit one.
void bitsToIndices(const Raster& s, const Raster& d) {
  for (int32_t y = 0; y < s.height; ++y) {
    const BYTE* in = rowAt(s, y);
    BYTE* out = rowAt(d, y);
    for (int32_t x = 0; x < s.width; ++x) out[x] = static_cast<BYTE>(rowBit(in, x));
  }
}

// Copies width bytes per row rather than whole lines, so the two rasters may differ in
// bytesPerLine; padding in the destination is not written.
void copyRows8(const Raster& s, const Raster& d) {
  for (int32_t y = 0; y < s.height; ++y)
    std::memcpy(rowAt(d, y), rowAt(s, y), static_cast<size_t>(s.width));
}

}  // namespace

int convertKindPixels(const Raster& source, PictureKind sourceKind, const PaletteRef& sourcePalette,
                      const Raster& dest, PictureKind destKind, uint8_t threshold,
                      int errorDiffusion, KindPalette& palette) {
  if (!validKind(sourceKind) || !validKind(destKind) || sourceKind == destKind) return 0;
  if (!source.data || !dest.data || !sameSize(source, dest) || source.width < 1 ||
      source.height < 1)
    return 0;
  if (source.bitsPerPixel != bitsForKind(sourceKind) || dest.bitsPerPixel != bitsForKind(destKind))
    return 0;
  // A count of 0 or a null colour pointer both end as pal null and count 0, so later tests need
  // only look at pal.
  const ColorValue* pal = sourcePalette.count > 0 ? sourcePalette.colors : nullptr;
  const int32_t count = pal ? sourcePalette.count : 0;
  // Two colours of a black-and-white source: its own, or white and black.
  const ColorValue* bw = pal && count >= 2 ? pal : nullptr;
  KindPalette result;
  // The black-and-white, grey and 24-bit targets keep this default; each palette colour branch
  // below replaces it.
  result.count = setDefaultPalette(result.colors, destKind);
  int ok = 0;
  switch (destKind) {
    case PIC_KIND_BW:
      if (errorDiffusion) {
        ok = convertToBilevel(source, sourceKind, PaletteRef{pal, count}, dest);
      } else if (sourceKind == PIC_KIND_COLOR24) {
        ok = convert24ToBw(&source, &dest, threshold);
      } else if (sourceKind == PIC_KIND_COLOR8) {
        // An empty palette still means a palette picture: its indices count as grey values
        // against the threshold.
        static const ColorValue kNone[1] = {0};
        ok = convert8ToBw(&source, &dest, pal ? pal : kNone, count, threshold);
      } else {
        ok = convert8ToBw(&source, &dest, nullptr, 0, threshold);  // grey: the fixed 128
      }
      break;
    case PIC_KIND_GRAY8:
      if (sourceKind == PIC_KIND_BW) {
        ok = convertBwTo8(&source, &dest, bw);
      } else if (sourceKind == PIC_KIND_COLOR24) {
        ok = convertRgbToGray(&source, &dest);
      } else {
        // Every index takes the luminance of its entry; entries beyond the count are black.
        ColorValue all[256] = {};
        if (pal)
          std::memcpy(all, pal,
                      sizeof(ColorValue) * static_cast<size_t>(count < 256 ? count : 256));
        ok = convert8ToGray(&source, &dest, all, 256);
      }
      break;
    case PIC_KIND_COLOR8:
      if (sourceKind == PIC_KIND_BW) {
        bitsToIndices(source, dest);
        // Clears the default entries, so those from 2 on are 0 and not leftovers of the default
        // palette.
        std::memset(result.colors, 0, sizeof result.colors);
        result.colors[0] = bw ? bw[0] : makeColor(255, 255, 255);
        result.colors[1] = bw ? bw[1] : 0;
        result.count = 2;
        ok = 1;
      } else if (sourceKind == PIC_KIND_GRAY8) {
        copyRows8(source, dest);
        if (pal) {
          std::memset(result.colors, 0, sizeof result.colors);
          // Capped at the 256 entries of the array: a count of 300 copies 256, a count of 16
          // leaves entries 16 to 255 at 0.
          std::memcpy(result.colors, pal,
                      sizeof(ColorValue) * static_cast<size_t>(count < 256 ? count : 256));
          result.count = count < 256 ? count : 256;
        } else {
          result.count = setDefaultPalette(result.colors, PIC_KIND_GRAY8);
        }
        ok = 1;
      } else {
        // Success means the returned number equals the height; any other result discards the cube
        // palette too.
        ok = ditherRow(source.data, 0, 0, source.bytesPerLine, dest.data, 0, 0, dest.bytesPerLine,
                       source.width, source.height, 0, 0) == source.height;
        result.count = buildCubePalette(result.colors);
      }
      break;
    // Only 24-bit colour gets here, since validKind has ruled out other values.
    default:
      if (sourceKind == PIC_KIND_BW)
        ok = convertBwTo24(&source, &dest, bw);
      else
        ok = convert8To24(&source, &dest, pal, count);
      break;
  }
  if (!ok) return 0;
  palette = result;
  return 1;
}
