// The picture object outside picture windows: a picture raster with an optional 8-bit mask,
// its kind, a palette of up to 256 colours and a gamma, shared by reference counting. The
// composition, overview pictures and printing keep their pictures as images; a finished one is
// handed to a new picture window (openAsWindow, with the picture window).
#pragma once

#include <cstdint>

#include "base/ref_counted.h"
#include "picture/raster.h"

class Image : public virtual RefCounted {
 public:
  // Every constructor starts from the cleared state; the count starts at 1.
  Image();
  // A zeroed picture of the kind (sides clamped to 1 .. 30000) with the kind's standard
  // palette, and a mask of 255 when asked. Invalid when the raster could not be had.
  Image(int32_t width, int32_t height, PictureKind kind, int withMask);
  // The same, filled with the colour when one is given (after the palette is set, so that a
  // palette picture finds its nearest entry).
  Image(int32_t width, int32_t height, PictureKind kind, int withMask, const ColorValue* fill);
  // setAll with these: the image takes references of its own on the two blocks.
  Image(const Raster& picture, const Raster& mask, PictureKind kind, const ColorValue* palette,
        int32_t paletteCount, double gamma);
  ~Image() override;

  // A new image with count 1, or null. Deep: fresh copies of the picture and mask blocks (null
  // when a copy cannot be had); otherwise the blocks are shared. Kind, palette and gamma are
  // taken over in both cases.
  static Image* clone(const Image* source, int deep);

  void clear();
  // References are taken on the new blocks before the old ones are released, so passing the
  // image's own blocks is safe. Valid = picture data present and kind not 0.
  void setAll(const Raster& picture, const Raster& mask, PictureKind kind,
              const ColorValue* palette, int32_t paletteCount, double gamma);
  // Replaces the picture (a reference of its own on the block) and sets the kind's standard
  // palette; an empty raster leaves the image invalid. Returns valid.
  int setBitmap(const Raster& raster, PictureKind kind);
  // A new zeroed block for a picture of the kind, sides clamped to 1 .. 30000. The caller holds
  // the one reference and releases it. Empty for another kind or on a shortage.
  static Raster allocRaster(int32_t width, int32_t height, PictureKind kind);
  // Fills the whole raster with the colour as a picture of the kind shows it: black and white
  // by luminance below 128, grey by luminance, palette by this image's nearest entry, true
  // colour as blue, green, red. 0 without colour, pixels or a known kind.
  int fillRaster(PictureKind kind, const Raster& raster, const ColorValue* color) const;
  // A new mask of 255 of the picture's size in place of the old one (none when invalid).
  // Returns 1 when a mask exists afterwards.
  int createMask();
  // Releases the mask; the image has none afterwards.
  void releaseMask();
  int32_t setStandardPalette();
  // Copies min(count, 256) entries (a negative count counts as 0); none clears all 256.
  void setPalette(const ColorValue* palette, int32_t count);
  // Clamped to 0.1 .. 9.9; a value that is neither smaller nor larger (NaN) gives 9.9.
  void setGamma(double gamma);

  bool isGrayOrTrueColor() const;
  bool hasMask() const;
  bool isValid() const { return valid_ != 0; }
  PictureKind kind() const { return kind_; }
  int32_t width() const { return valid_ ? picture_.width : 0; }
  int32_t height() const { return valid_ ? picture_.height : 0; }
  const ColorValue* palette() const { return palette_; }
  int32_t paletteCount() const { return paletteCount_; }
  double gamma() const { return gamma_; }
  Raster bitmapDescriptor() const { return picture_; }
  Raster maskDescriptor() const { return mask_; }

  // Every pixel of a valid 8-bit image becomes the luminance of its palette entry (indices at
  // or past the count stay), and the palette the grey ramp.
  void paletteToGray();
  // The source's whole picture into the destination's at (x, y) (with fromTop, y counts down
  // from the top edge), clipped; with withMask and a source mask also the mask (the
  // destination gets one first). Pictures of kinds 1 and 3 are refused (0): their pixels are
  // bits or indices that the blit cannot carry over; convert them first.
  static int copyInto(Image* dest, const Image* source, int32_t x, int32_t y, int withMask,
                      int fromTop);
  int resize(int32_t width, int32_t height);
  // Grey and true-colour images only. With keepAspect the picture fits into the box. Picture
  // and mask are replaced together or not at all.
  int scaleTo(int32_t width, int32_t height, int keepAspect);
  // bwThreshold is the settings' threshold of conversions to black and white. The result has
  // no mask and a gamma of 1.0.
  int convertKind(PictureKind newKind, uint8_t bwThreshold);
  // Turns picture and mask by the angle (degrees, counter-clockwise). The uncovered corners of
  // the picture show the fill colour as the kind shows it; those of the mask get 255 with
  // maskCornersWhite (the settings paint the mask white and black), else the fill colour's
  // luminance. 0, and nothing changed, when memory ran out.
  int rotate(double degrees, ColorValue fill, int maskCornersWhite);
  // New canvas filled with the colour, the old picture centred on it (the extra column of an
  // odd difference on the right, the extra row at the top); a mask gets protected new areas.
  // Black-and-white pictures are refused.
  int setCanvasSize(int32_t width, int32_t height, ColorValue fill);

 private:
  // Takes over new blocks (their references) in place of the picture and, when given, the mask.
  void replaceRasters(const Raster& picture, const Raster& mask);

  int32_t valid_ = 0;
  Raster picture_;
  Raster mask_;
  PictureKind kind_ = PIC_KIND_UNKNOWN;
  ColorValue palette_[256] = {};
  int32_t paletteCount_ = 0;
  double gamma_ = 1.0;
};
