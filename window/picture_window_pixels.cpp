/*
 * Hands the fields of a picture window's record to raster routines that take only rasters,
 * palettes and tables. Fills and bilevel conversion get the window's colours through
 * displayPaletteRef. Both gamma functions start from the record's gamma: one fills the table kept
 * in the record, the other changes the picture itself.
 */
#include "window/picture_window_pixels.h"

#include "base/memory.h"
#include "picture/blit.h"
#include "picture/dither.h"
#include "picture/gamma.h"
#include "window/picture_window.h"

PaletteRef displayPaletteRef(const PictureWindow* window) {
  return PaletteRef{displayPalette(window), displayPaletteCount(window)};
}

int fillRectWithColorMasked(RECTL* rect, const Raster* dest, POINTL* shapePoint,
                            const Raster* shape, const BYTE* colorBgr, const Raster* coverage,
                            int32_t opacity, const PictureWindow* window) {
  const bool palettePicture = window && window->kind == PIC_KIND_COLOR8;
  const PaletteRef palette = displayPaletteRef(window);
  // A null palette marks every kind but PIC_KIND_COLOR8; the pointer refers to a local, so it
  // holds only during this call.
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

void applyPictureGamma(PictureWindow* window) {
  if (!window) return;
  if (window->picture.data && window->gamma != 1.0) {
    // A local table leaves the record's gammaTable untouched.
    BYTE table[256];
    buildGammaTable(table, 256, window->gamma);
    if (window->kind == PIC_KIND_BW || window->kind == PIC_KIND_COLOR8) {
      if (window->displayHeader) {
        auto* colors = const_cast<ColorValue*>(displayPalette(window));
        applyLookupTableToColors(table, colors, displayPaletteCount(window));
        // Clearing the pointer keeps later code from reading or releasing the freed block.
        if (window->paintHeader) {
          memoryManager().release(window->paintHeader);
          window->paintHeader = nullptr;
        }
        PictureWindow::renewPaletteHandle(window, 1);
      }
    } else {
      applyLookupTable(table, 256, window->picture, window->useMask ? &window->mask : nullptr);
    }
  }
  // Bit 4 selects pictureChanged alone; the lasso and mask flags keep their values.
  PictureWindow::setChangeFlags(window, 1, 4);
}
