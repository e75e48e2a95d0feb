// The picture on the page: clipped to what the page shows, drawn with one convention.
#include "files/printer_output.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/application_record.h"
#include "ops/kernels/scale.h"
#include "picture/gamma.h"
#include "picture/stretch.h"
#include "window/picture_window.h"

BitsHeader::BitsHeader(const BITMAPINFO2* colours, LONG width, LONG height, int32_t bits) {
  // The whole block is copied to bring the colour table along, and the size fields are overwritten
  // afterwards; colours must therefore have kDisplayHeaderBlockSize readable bytes.
  if (colours)
    std::memcpy(bytes, colours, kDisplayHeaderBlockSize);
  else
    std::memset(bytes, 0, sizeof bytes);
  BITMAPINFO2* h = info();
  h->cbFix = kDisplayHeaderFixedSize;
  h->cx = static_cast<ULONG>(width);
  h->cy = static_cast<ULONG>(height);
  h->cPlanes = 1;
  h->cBitCount = static_cast<USHORT>(bits);
}

// Takes whichever form needs less memory: a 2000 x 1000 crop bound for 500 x 250 pixels is scaled
// down, while one bound for 4000 x 2000 is copied at 2000 x 1000 and left for the drawing call to
// stretch.
Raster copyVisiblePart(const Raster& picture, const PictureCrop& c) {
  Raster view = cropView(picture, c);
  const size_t sourceBytes = static_cast<size_t>(bytesPerLineFor(view.width, view.bitsPerPixel)) * view.height;
  const size_t targetBytes = static_cast<size_t>(bytesPerLineFor(c.tw, view.bitsPerPixel)) * c.th;
  Raster copy;
  if (targetBytes < sourceBytes) {
    if (!allocRaster(copy, c.tw, c.th, view.bitsPerPixel, false)) return Raster();
    if (!scaleRaster(view, copy, nullptr)) {
      releaseRaster(copy);
      return Raster();
    }
    return copy;
  }
  if (!allocRaster(copy, view.width, view.height, view.bitsPerPixel, false)) return Raster();
  // Only pixel bytes are copied, without line padding: a view's line may start in mid-picture, and
  // a padded length could read past the end of the last line.
  const size_t rowBytes = static_cast<size_t>(view.width) * (view.bitsPerPixel / 8);
  for (int32_t y = 0; y < view.height; ++y) std::memcpy(rowAt(copy, y), rowAt(view, y), rowBytes);
  return copy;
}

LONG clampToLong(double value) {
  // NaN alone differs from itself. The range tests must precede the cast, because converting an
  // out-of-range double is undefined.
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<LONG>(value);
}

bool cropToArea(LONG x, LONG y, LONG w, LONG h, const RECTL& clip, LONG pw, LONG ph, PictureCrop* crop) {
  if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) return false;
  const int64_t x1 = int64_t{x} + w, y1 = int64_t{y} + h;
  const int64_t vx0 = std::max<int64_t>(x, clip.xLeft), vx1 = std::min<int64_t>(x1, clip.xRight);
  const int64_t vy0 = std::max<int64_t>(y, clip.yBottom), vy1 = std::min<int64_t>(y1, clip.yTop);
  if (vx0 >= vx1 || vy0 >= vy1) return false;
  // Source pixels that reach the visible part, and the target span those pixels cover.
  const int64_t sx0 = (vx0 - x) * pw / w, sx1 = std::min<int64_t>(pw, ((vx1 - x) * pw + w - 1) / w);
  // The first pixel is rounded down and the end up, so partly visible pixels are included. With y
  // = -50, h = 300, ph = 100 and a clip of 0 to 200, sy0 is 5000 / 300 = 16 and sy1 is 25299 / 300
  // = 84.
  const int64_t sy0 = (vy0 - y) * ph / h, sy1 = std::min<int64_t>(ph, ((vy1 - y) * ph + h - 1) / h);
  // Whole source pixels are mapped back, so the target may reach slightly past the clip but keeps
  // its scale: the same numbers in x give -2 to 202 for a clip of 0 to 200.
  const int64_t tx0 = x + sx0 * w / pw, tx1 = sx1 == pw ? x1 : x + sx1 * w / pw;
  const int64_t ty0 = y + sy0 * h / ph, ty1 = sy1 == ph ? y1 : y + sy1 * h / ph;
  *crop = PictureCrop{static_cast<LONG>(sx0), static_cast<LONG>(sy0), static_cast<LONG>(sx1), static_cast<LONG>(sy1),
                      static_cast<LONG>(tx0), static_cast<LONG>(ty0), static_cast<LONG>(tx1 - tx0),
                      static_cast<LONG>(ty1 - ty0)};
  return crop->tw > 0 && crop->th > 0 && crop->sx1 > crop->sx0 && crop->sy1 > crop->sy0;
}

// The view borrows the picture's memory and keeps its line length, so it must not be released and
// ends with the picture.
Raster cropView(const Raster& picture, const PictureCrop& c) {
  Raster view = picture;
  view.data = picture.data + static_cast<ptrdiff_t>(c.sy0) * picture.bytesPerLine +
              static_cast<ptrdiff_t>(c.sx0) * (picture.bitsPerPixel / 8);
  view.width = c.sx1 - c.sx0;
  view.height = c.sy1 - c.sy0;
  return view;
}

int drawBitsInto(HPS ps, const void* bits, const BITMAPINFO2* header, LONG x, LONG y, LONG w, LONG h,
                 LONG srcW, LONG srcH) {
  // A target 100 wide at x = 10 runs from 10 to 109, while its source runs from 0 to 100.
  const POINTL points[4] = {{x, y}, {x + w - 1, y + h - 1}, {0, 0}, {srcW, srcH}};
  if (GpiDrawBits(ps, bits, header, 4, points, ROP_SRCCOPY, BBO_IGNORE) == GPI_OK) return 1;
  WinGetLastError(applicationRecord().anchorBlock);
  return 0;
}

int drawPictureOnPage(HPS ps, const Raster& picture, PictureKind kind, const BITMAPINFO2* colours, double gamma,
                      LONG x, LONG y, LONG w, LONG h, LONG pageW, LONG pageH) {
  if (!picture.data) return 0;
  const RECTL page{0, 0, pageW, pageH};
  PictureCrop c;
  if (!cropToArea(x, y, w, h, page, picture.width, picture.height, &c)) return 1;

  if (kind == PIC_KIND_BW) {
    // Bytes 0 and 1 through the first two colours of the header.
    Raster bytes;
    if (!allocRaster(bytes, c.sx1 - c.sx0, c.sy1 - c.sy0, 8, false)) return 0;
    const RECTL from{c.sx0, c.sy0, c.sx1, c.sy1}, to{0, 0, bytes.width, bytes.height};
    int ok = enlargeInteger(&picture, from, &bytes, to, 1);
    if (ok) {
      BitsHeader header(colours, bytes.width, bytes.height, 8);
      ok = drawBitsInto(ps, bytes.data, header.info(), c.tx, c.ty, c.tw, c.th, bytes.width, bytes.height);
    }
    releaseRaster(bytes);
    return ok;
  }
  const bool corrected = gamma != 1.0 && (kind == PIC_KIND_GRAY8 || kind == PIC_KIND_COLOR24) &&
                         isDepth8or24(&picture);
  if (corrected) {
    Raster copy = copyVisiblePart(picture, c);
    if (!copy.data) return 0;
    // Gamma changes the pixels in place, hence the copy; any scaling down has already happened,
    // which leaves fewer pixels to correct.
    int ok = applyGammaToRaster(gamma, copy);
    if (ok) {
      BitsHeader header(colours, copy.width, copy.height, copy.bitsPerPixel);
      ok = drawBitsInto(ps, copy.data, header.info(), c.tx, c.ty, c.tw, c.th, copy.width, copy.height);
    }
    releaseRaster(copy);
    return ok;
  }
  // The header has no field for a line length, so a cropped view could not be drawn without
  // copying. The whole picture is passed with its full rectangle instead.
  BitsHeader header(colours, picture.width, picture.height, picture.bitsPerPixel);
  return drawBitsInto(ps, picture.data, header.info(), x, y, w, h, picture.width, picture.height);
}
