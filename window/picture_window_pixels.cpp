#include "window/picture_window_pixels.h"

#include "picture/blit.h"
#include "picture/dither.h"
#include "picture/gamma.h"

PaletteRef displayPaletteRef(const PictureWindow* window) {
  return PaletteRef{displayPalette(window), displayPaletteCount(window)};
}

int fillRectWithColorMasked(RECTL* rect, const Raster* dest, POINTL* shapePoint,
                            const Raster* shape, const BYTE* colorBgr, const Raster* coverage,
                            int32_t opacity, const PictureWindow* window) {
  const bool palettePicture = window && window->kind == PIC_KIND_COLOR8;
  const PaletteRef palette = displayPaletteRef(window);
  return fillRectWithColorMasked(rect, dest, shapePoint, shape, colorBgr, coverage, opacity,
                                 palettePicture ? &palette : nullptr);
}

int convertToBilevel(const PictureWindow* source, PictureWindow* dest) {
  if (!source || !dest) return 0;
  return convertToBilevel(source->picture, source->kind, displayPaletteRef(source), dest->picture);
}

int32_t updateDisplayGammaTable(PictureWindow* window) {
  if (!window) return 0;
  window->gammaTableCount = buildGammaTable(window->gammaTable, 256, window->gamma);
  return window->gammaTableCount;
}
