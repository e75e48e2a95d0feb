/*
 * Holds a picture raster with an optional mask, its kind, palette and gamma, and builds, copies,
 * scales, rotates and converts them. Pixel blocks are reference counted by the memory manager:
 * setAll and setBitmap add a reference of the image's own, while replaceRasters takes over the one
 * that came with the allocation. Operations that change the size or kind build their result in new
 * blocks and swap it in once it is complete, so a shortage leaves the old picture. In contrast,
 * paletteToGray and copyInto write into the existing block, and images sharing it see the change.
 */
#include "picture/image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "base/memory.h"
#include "picture/blit.h"
#include "picture/dither.h"
#include "ops/kernels/rotate_kernels.h"
#include "ops/kernels/scale.h"

namespace {

// A side of 0 or less becomes 1, so callers may pass truncated quotients without a check of their
// own.
int32_t clampSide(int32_t v) { return std::min(kMaxRasterSide, std::max(1, v)); }

// The plain blit: no masks, full strength, no kept channels.
int plainBlit(const Raster& source, const Raster& dest, int32_t x, int32_t y) {
  return blitMasked(&source, nullptr, RECTL{0, 0, source.width, source.height}, &dest, nullptr, x,
                    y, nullptr, 0, 0);
}

// A fresh 8-bit raster of the size, every byte the value; empty on a shortage.
Raster newMask(int32_t width, int32_t height, BYTE value) {
  Raster m;
  // The allocator is asked for zeroed memory only when the value is 0; any other value is written
  // over the whole block here, so it need not be cleared first.
  if (allocRaster(m, width, height, 8, value == 0) && value != 0)
    std::memset(m.data, value, rasterByteSize(m));
  return m;
}

// A new picture of the kind and, when asked, a zeroed mask, both of the size; false, with
// nothing kept, when either cannot be had.
bool allocPictureAndMask(Raster& picture, Raster& mask, int32_t width, int32_t height,
                         PictureKind kind, bool withMask) {
  picture = Image::allocRaster(width, height, kind);
  mask = withMask ? newMask(width, height, 0) : Raster();
  // A missing mask is a failure only when one was asked for; otherwise the caller gets an empty
  // mask raster.
  if (picture.data && (!withMask || mask.data)) return true;
  releaseRaster(picture);
  releaseRaster(mask);
  return false;
}

// The fill colour as the rotation kernel takes it for a picture of the kind: its red byte is
// the value of 8-bit and 1-bit rasters.
ColorValue rotationFill(PictureKind kind, ColorValue fill, const ColorValue* palette,
                        int32_t count) {
  const int lum = luminance(fill);
  switch (kind) {
    case PIC_KIND_BW:
      return lum < 128 ? 0 : makeColor(255, 255, 255);
    case PIC_KIND_GRAY8:
      return makeColor(lum, lum, lum);
    case PIC_KIND_COLOR8: {
      // The search can answer with a negative index, which becomes entry 0 here. Entry 17 travels
      // as the colour (17, 17, 17), so the kernel writes the index and not a real colour.
      const int32_t i = std::max<int32_t>(0, nearestPaletteIndex(fill, palette, count));
      return makeColor(i, i, i);
    }
    default:
      return fill;
  }
}

}  // namespace

Image::Image() { clear(); }

Image::Image(int32_t width, int32_t height, PictureKind kind, int withMask)
    : Image(width, height, kind, withMask, nullptr) {}

Image::Image(int32_t width, int32_t height, PictureKind kind, int withMask,
             const ColorValue* fill) {
  clear();
  Raster r = allocRaster(width, height, kind);
  setBitmap(r, kind);
  if (r.data) memoryManager().release(r.data);  // the image holds its own reference now
  if (fill && valid_) fillRaster(kind_, picture_, fill);
  if (withMask && valid_) createMask();
}

Image::Image(const Raster& picture, const Raster& mask, PictureKind kind,
             const ColorValue* palette, int32_t paletteCount, double gamma) {
  clear();
  setAll(picture, mask, kind, palette, paletteCount, gamma);
}

Image::~Image() {
  releaseRaster(picture_);
  releaseRaster(mask_);
}

Image* Image::clone(const Image* source, int deep) {
  if (!source) return nullptr;
  Image* image = new (std::nothrow) Image();
  if (!image) return nullptr;
  if (!deep) {
    // The new image adds its own reference to each block, so both images show the same pixels,
    // while palette, kind and gamma are separate copies.
    image->setAll(source->picture_, source->mask_, source->kind_, source->palette_,
                  source->paletteCount_, source->gamma_);
    return image;
  }
  Raster picture = copyRaster(source->picture_);
  Raster mask = copyRaster(source->mask_);
  // An empty copy counts as a failure only where the source had data: an image without a mask
  // clones normally.
  if ((source->picture_.data && !picture.data) || (source->mask_.data && !mask.data)) {
    releaseRaster(picture);
    releaseRaster(mask);
    image->releaseNow();
    return nullptr;
  }
  image->setAll(picture, mask, source->kind_, source->palette_, source->paletteCount_,
                source->gamma_);
  releaseRaster(picture);  // setAll took references of its own
  releaseRaster(mask);
  return image;
}

// Forgets the descriptors without releasing their blocks. It therefore suits an image that holds
// none yet, which is how the constructors use it.
void Image::clear() {
  valid_ = 0;
  picture_ = Raster();
  mask_ = Raster();
  kind_ = PIC_KIND_UNKNOWN;
  std::memset(palette_, 0, sizeof palette_);
  paletteCount_ = 0;
  gamma_ = 1.0;
}

void Image::setAll(const Raster& picture, const Raster& mask, PictureKind kind,
                   const ColorValue* palette, int32_t paletteCount, double gamma) {
  rrmem& mm = memoryManager();
  // The parameters are references and may name this image's own members. Without these copies, a
  // mask argument that is picture_ itself would already read the new picture by the time it is
  // used.
  const Raster newPicture = picture;
  const Raster newMask = mask;
  if (newPicture.data) mm.addRef(newPicture.data);
  if (picture_.data) mm.release(picture_.data);
  picture_ = newPicture;
  if (newMask.data) mm.addRef(newMask.data);
  if (mask_.data) mm.release(mask_.data);
  mask_ = newMask;
  kind_ = kind;
  setPalette(palette, paletteCount);
  valid_ = (picture_.data && kind_ != PIC_KIND_UNKNOWN) ? 1 : 0;
  setGamma(gamma);
}

// Leaves mask and gamma alone, so a caller that changes the size must see to the mask itself. The
// reference is added before the old picture is released, which keeps a block alive when it is set
// again. The state is reset to invalid first, so the early return for an empty raster leaves
// nothing half set.
int Image::setBitmap(const Raster& raster, PictureKind kind) {
  const Raster r = raster;
  if (r.data) memoryManager().addRef(r.data);
  releaseRaster(picture_);
  paletteCount_ = 0;
  kind_ = PIC_KIND_UNKNOWN;
  valid_ = 0;
  if (!r.data) return 0;
  picture_ = r;
  kind_ = kind;
  valid_ = kind != PIC_KIND_UNKNOWN ? 1 : 0;
  if (valid_) setStandardPalette();
  return valid_;
}

Raster Image::allocRaster(int32_t width, int32_t height, PictureKind kind) {
  Raster r;
  // Only the four known kinds have a depth to allocate for. The call below needs its leading
  // colons, because this member hides the global function of the same name.
  if (kind < PIC_KIND_BW || kind > PIC_KIND_COLOR24) return r;
  ::allocRaster(r, clampSide(width), clampSide(height), bitsForKind(kind), true);
  return r;
}

int Image::fillRaster(PictureKind kind, const Raster& raster, const ColorValue* color) const {
  if (!color || !raster.data) return 0;
  const ColorValue c = *color;
  const size_t bytes = rasterByteSize(raster);
  switch (kind) {
    case PIC_KIND_BW:
      // A set bit is black in a 1-bit picture, so a dark colour fills with ones.
      std::memset(raster.data, luminance(c) < 128 ? 0xFF : 0x00, bytes);
      return 1;
    case PIC_KIND_GRAY8:
      std::memset(raster.data, luminance(c), bytes);
      return 1;
    case PIC_KIND_COLOR8: {
      // The index comes from this image's palette even when the raster is not yet part of the
      // image, as in setCanvasSize, so the palette must be set before the fill.
      const int32_t i = nearestPaletteIndex(c, palette_, paletteCount_);
      if (i < 0) return 0;
      std::memset(raster.data, i, bytes);
      return 1;
    }
    case PIC_KIND_COLOR24: {
      if (raster.bitsPerPixel != 24 || raster.height < 1) return 0;
      // Only the first row is built pixel by pixel; the others are copies of it.
      BYTE* row0 = rowAt(raster, 0);
      for (int32_t x = 0; x < raster.width; ++x) {
        row0[3 * x] = static_cast<BYTE>(colorBlue(c));
        row0[3 * x + 1] = static_cast<BYTE>(colorGreen(c));
        row0[3 * x + 2] = static_cast<BYTE>(colorRed(c));
      }
      const size_t n = static_cast<size_t>(raster.width) * 3;
      for (int32_t y = 1; y < raster.height; ++y) std::memcpy(rowAt(raster, y), row0, n);
      return 1;
    }
    default:
      return 0;
  }
}

int Image::createMask() {
  // The old mask goes before the new one is requested, so after a shortage the image has no mask
  // at all and the result is 0.
  releaseRaster(mask_);
  if (valid_) mask_ = newMask(picture_.width, picture_.height, 255);
  return mask_.data ? 1 : 0;
}

void Image::releaseMask() { releaseRaster(mask_); }

int32_t Image::setStandardPalette() {
  if (kind_ < PIC_KIND_BW || kind_ > PIC_KIND_COLOR24) return 0;
  paletteCount_ = setDefaultPalette(palette_, kind_);
  return paletteCount_;
}

void Image::setPalette(const ColorValue* palette, int32_t count) {
  count = std::min<int32_t>(256, std::max<int32_t>(0, count));
  if (palette && count > 0) {
    // The source may overlap palette_, as when an image is given its own palette again. Entries
    // past the count keep their old values, so readers must respect paletteCount_.
    std::memmove(palette_, palette, static_cast<size_t>(count) * sizeof(ColorValue));
  } else {
    std::memset(palette_, 0, sizeof palette_);
  }
  paletteCount_ = count;
}

void Image::setGamma(double gamma) {
  if (gamma < 0.1)
    gamma_ = 0.1;
  else if (gamma <= 9.9)
    gamma_ = gamma;
  else
    gamma_ = 9.9;
}

bool Image::isGrayOrTrueColor() const {
  return valid_ && (kind_ == PIC_KIND_GRAY8 || kind_ == PIC_KIND_COLOR24);
}

bool Image::hasMask() const { return valid_ && mask_.data; }

void Image::paletteToGray() {
  if (!valid_ || picture_.bitsPerPixel != 8) return;
  // Source and destination are the same raster, so the indices are overwritten. The old palette
  // has to stay in place until this call is done, and only then may the ramp replace it. The kind
  // does not change: a palette picture remains one, with each converted index equal to its grey
  // value.
  convert8ToGray(&picture_, &picture_, palette_, paletteCount_);
  paletteCount_ = setDefaultPalette(palette_, PIC_KIND_GRAY8);
}

int Image::copyInto(Image* dest, const Image* source, int32_t x, int32_t y, int withMask,
                    int fromTop) {
  // Nothing to copy counts as success, whereas a missing destination is a failure.
  if (!source || !source->picture_.data) return 1;
  if (!dest || !dest->picture_.data) return 0;
  auto carriesPixels = [](PictureKind k) { return k == PIC_KIND_GRAY8 || k == PIC_KIND_COLOR24; };
  if (!carriesPixels(source->kind_) || !carriesPixels(dest->kind_)) return 0;
  // Rows count from the bottom edge. A source 30 high placed 10 below the top of a destination 100
  // high starts at row 100 - 30 - 10 = 60 and leaves rows 90 to 99 above it.
  if (fromTop) y = dest->picture_.height - source->picture_.height - y;
  plainBlit(source->picture_, dest->picture_, x, y);
  if (withMask && source->mask_.data) {
    // A mask created here is 255 everywhere, and the source's mask then replaces only the part it
    // covers. When it cannot be had the result is 0, although the picture has already been copied.
    if (!dest->mask_.data && !dest->createMask()) return 0;
    plainBlit(source->mask_, dest->mask_, x, y);
  }
  return 1;
}

int Image::resize(int32_t width, int32_t height) { return scaleTo(width, height, 0); }

int Image::scaleTo(int32_t width, int32_t height, int keepAspect) {
  if (!isGrayOrTrueColor()) return 0;
  int32_t w = width, h = height;
  if (keepAspect) {
    // A 400 x 200 picture has r = 2. For a box of 300 x 100 the width gives a height of 150, which
    // is too tall, so the height decides and the result is 200 x 100.
    const double r = static_cast<double>(picture_.width) / picture_.height;
    w = width;
    h = static_cast<int32_t>(width / r);
    if (height < h) {
      h = height;
      w = static_cast<int32_t>(r * height);
    }
  }
  w = clampSide(w);
  h = clampSide(h);
  if (w == picture_.width && h == picture_.height) return 1;
  // Both new blocks first, so that a shortage leaves the image as it was. The scaler writes
  // every destination pixel, so the new picture needs no fill.
  Raster picture, mask;
  if (!allocPictureAndMask(picture, mask, w, h, kind_, mask_.data != nullptr)) return 0;
  if (!scaleRaster(picture_, picture, nullptr) || (mask.data && !scaleRaster(mask_, mask, nullptr))) {
    releaseRaster(picture);
    releaseRaster(mask);
    return 0;
  }
  replaceRasters(picture, mask);
  return 1;
}

int Image::convertKind(PictureKind newKind, uint8_t bwThreshold) {
  if (!valid_) return 0;
  if (newKind == kind_) return 1;
  // The new picture starts with the standard palette of its kind, which the cases below keep
  // unless they set another. The image itself is untouched until setAll.
  Image* temp = new (std::nothrow) Image(picture_.width, picture_.height, newKind, 0);
  if (!temp) return 0;
  if (!temp->isValid()) {
    temp->releaseNow();
    return 0;
  }
  const Raster* s = &picture_;
  const Raster* d = &temp->picture_;
  int ok = 0;
  switch (newKind) {
    case PIC_KIND_BW:
      if (kind_ == PIC_KIND_GRAY8) ok = convert8ToBw(s, d, nullptr, 0, bwThreshold);
      if (kind_ == PIC_KIND_COLOR8) ok = convert8ToBw(s, d, palette_, paletteCount_, bwThreshold);
      if (kind_ == PIC_KIND_COLOR24) ok = convert24ToBw(s, d, bwThreshold);
      break;
    case PIC_KIND_GRAY8:
      if (kind_ == PIC_KIND_BW) ok = convertBwTo8(s, d, palette_);
      if (kind_ == PIC_KIND_COLOR8) {
        // The indices through the old palette to their luminance.
        ok = convert8ToGray(s, d, palette_, paletteCount_);
      }
      if (kind_ == PIC_KIND_COLOR24) ok = convertRgbToGray(s, d);
      break;
    case PIC_KIND_COLOR8:
      if (kind_ == PIC_KIND_BW) {
        // The bits become grey values taken from the old palette, so the grey ramp has to replace
        // the standard colours for them to work as indices.
        ok = convertBwTo8(s, d, palette_);
        temp->paletteCount_ = setDefaultPalette(temp->palette_, PIC_KIND_GRAY8);
      }
      if (kind_ == PIC_KIND_GRAY8) {
        // Grey bytes serve as indices unchanged, provided that the old palette goes along with
        // them.
        std::memcpy(d->data, s->data, rasterByteSize(*s));
        temp->setPalette(palette_, paletteCount_);
        ok = 1;
      }
      if (kind_ == PIC_KIND_COLOR24) {
        // Dithering writes indices into the colour cube, which is the palette that the temporary
        // image already has.
        ditherRow(s->data, 0, 0, s->bytesPerLine, d->data, 0, 0, d->bytesPerLine, s->width,
                  s->height, 0, 0);
        ok = 1;
      }
      break;
    case PIC_KIND_COLOR24:
      if (kind_ == PIC_KIND_BW) ok = convertBwTo24(s, d, palette_);
      if (kind_ == PIC_KIND_GRAY8 || kind_ == PIC_KIND_COLOR8)
        ok = convert8To24(s, d, palette_, paletteCount_);
      break;
    default:
      break;
  }
  // setAll takes its own reference on the new block, so releasing the temporary image afterwards
  // does not free it. The empty raster drops the old mask.
  if (ok) setAll(temp->picture_, Raster(), newKind, temp->palette_, temp->paletteCount_, 1.0);
  temp->releaseNow();
  return ok;
}

int Image::rotate(double degrees, ColorValue fill, int maskCornersWhite) {
  if (!valid_) return 0;
  Raster picture =
      rotateBitmap(picture_, degrees, rotationFill(kind_, fill, palette_, paletteCount_));
  if (!picture.data) return 0;
  Raster mask;
  if (mask_.data) {
    // The grey level is repeated in all three channels because the kernel reads an 8-bit raster's
    // fill from the red byte.
    const int m = maskCornersWhite ? 255 : luminance(fill);
    mask = rotateBitmap(mask_, degrees, makeColor(m, m, m));
    if (!mask.data) {
      releaseRaster(picture);
      return 0;
    }
  }
  replaceRasters(picture, mask);
  return 1;
}

int Image::setCanvasSize(int32_t width, int32_t height, ColorValue fill) {
  width = clampSide(width);
  height = clampSide(height);
  if (!valid_ || kind_ == PIC_KIND_BW) return 0;
  // An unchanged size returns 0 here, unlike in scaleTo, where it returns 1.
  if (width == picture_.width && height == picture_.height) return 0;
  Raster picture, mask;
  if (!allocPictureAndMask(picture, mask, width, height, kind_, mask_.data != nullptr)) return 0;
  fillRaster(kind_, picture, &fill);
  // Integer halves towards zero: a negative corner cuts the source, the blit clips the rest.
  const int32_t x = (width - picture_.width) / 2;
  // A picture 103 wide on a canvas 100 wide gives x = -3 / 2 = -1: one column is cut on the left
  // and two on the right.
  const int32_t y = (height - picture_.height) / 2;
  plainBlit(picture_, picture, x, y);
  // The new mask starts at 0, so whatever the old one does not cover stays 0.
  if (mask.data) plainBlit(mask_, mask, x, y);
  replaceRasters(picture, mask);
  return 1;
}

// No reference is added, so the caller must not release the rasters afterwards. Kind, palette and
// validity stay as they are, which requires new blocks of the same kind. Without a new mask the
// old one remains; callers therefore pass one whenever the image has a mask, to keep both the same
// size.
void Image::replaceRasters(const Raster& picture, const Raster& mask) {
  releaseRaster(picture_);
  picture_ = picture;  // the reference of the allocation passes to the image
  if (mask.data) {
    releaseRaster(mask_);
    mask_ = mask;
  }
}
