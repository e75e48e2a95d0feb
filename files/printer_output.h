// Putting a picture on a printed page (or a preview): the part of the picture that falls inside
// the visible area, drawn 1:1 into its rectangle. The picture's own pixels are only read; copies
// that the drawing needs are limited to the visible part.
#pragma once

#include <cstdint>

#include "picture/raster.h"
#include "platform/pm.h"

// The part of a picture of pw x ph pixels drawn into the rectangle (x, y, w, h) that falls inside
// the clip rectangle (right and top exclusive): source pixels sx0 .. sx1 - 1 by sy0 .. sy1 - 1
// (rows counted from the bottom) land on tw x th target pixels from (tx, ty). With the whole
// rectangle inside, it is the whole picture on the whole rectangle.
struct PictureCrop {
  LONG sx0, sy0, sx1, sy1;
  LONG tx, ty, tw, th;
};
// False when nothing of the rectangle is inside the clip or the rectangle or picture is empty.
bool cropToArea(LONG x, LONG y, LONG w, LONG h, const RECTL& clip, LONG pw, LONG ph, PictureCrop* crop);

// A double as a LONG: truncated toward zero and held inside the 32-bit range (NaN is 0).
LONG clampToLong(double value);

// The source pixels of a crop as a descriptor over the picture's own block (8 and 24 bits).
Raster cropView(const Raster& picture, const PictureCrop& crop);

// The crop's pixels copied at the source's resolution or, where the target is smaller, scaled
// down to the target's size (8 and 24 bits); an empty raster when memory ran out.
Raster copyVisiblePart(const Raster& picture, const PictureCrop& crop);

// A 1092-byte bitmap header of our own: the colour table of the given block (none when null) and
// the size and depth of the bits drawn.
struct BitsHeader {
  alignas(8) BYTE bytes[1092];
  BitsHeader(const BITMAPINFO2* colours, LONG width, LONG height, int32_t bits);
  BITMAPINFO2* info() { return reinterpret_cast<BITMAPINFO2*>(bytes); }
};

// One GpiDrawBits of bits of srcW x srcH pixels onto the target rectangle (x, y, w, h): target
// corners inclusive, source upper right exclusive. 1 when drawn.
int drawBitsInto(HPS ps, const void* bits, const BITMAPINFO2* header, LONG x, LONG y, LONG w, LONG h,
                 LONG srcW, LONG srcH);

// Draws the picture of the kind into the rectangle (x, y, w, h) of the page (0, 0) .. (pageW,
// pageH) in device pixels. colours is a 1092-byte header whose colour table fits the picture;
// its size fields are set here on a copy. Black-and-white pictures go as bytes 0 and 1 through
// its first two colours; a gamma other than 1.0 (grey and true colour only) goes through a
// corrected copy, scaled down to the printed size where that is smaller; everything else is
// drawn from the picture's own bits. 1 when drawn (also when nothing of it is on the page),
// 0 when memory ran out or the drawing failed.
int drawPictureOnPage(HPS ps, const Raster& picture, PictureKind kind, const BITMAPINFO2* colours, double gamma,
                      LONG x, LONG y, LONG w, LONG h, LONG pageW, LONG pageH);
