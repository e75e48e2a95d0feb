/*
 * Reads PNG files into rasters and writes them through libpng. readPng opens the file for
 * readPngStream, which builds a ReadJob, measures the compressed data present and runs decodeCore;
 * writePng chooses format and buffers and runs encodeCore. A libpng error jumps back to the core
 * function, which returns false, so blocks and libpng structures are held in the job and released
 * by its caller. Rasters keep the bottom row first, so rows are handed over in reverse.
 * splitAlphaToMask parts alpha from colour after reading, and interleaveMaskAsAlpha joins them for
 * writing.
 */
#include "files/codecs/png_codec.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/memory.h"
#include "files/codecs/codec_common.h"

namespace {

// Deflate cannot expand more than 1032 to 1 (a 258-byte match in two bits), so the image
// data a header announces (rows with their filter bytes, pass by pass) must come from at most
// 1032 times the compressed bytes present; the allowance covers block and stream headers.
constexpr uint64_t kInflateRatio = 1032;
constexpr uint64_t kInflateAllowance = 1024;

// Sum of the IDAT lengths, counting only bytes the stream really holds; the stream is left where
// it was. Text and other chunks do not count: they hold no image data.
uint64_t idatBytesPresent(FILE* fp, uint64_t streamEnd) {
  const long start = ftell(fp);
  if (start < 0) return 0;
  uint64_t at = static_cast<uint64_t>(start) + 8;  // past the signature
  uint64_t sum = 0;
  BYTE head[8];
  while (at + 8 <= streamEnd && fseek(fp, static_cast<long>(at), SEEK_SET) == 0 &&
         fread(head, 1, 8, fp) == 8) {
    const uint64_t length = png_get_uint_32(head);
    at += 8;
    // A chunk that claims more than is left counts only what is left: 1000 bytes announced with 32
    // remaining add 32. The loop condition keeps at within streamEnd here, so the subtraction
    // cannot wrap.
    if (std::memcmp(head + 4, "IDAT", 4) == 0) sum += std::min(length, streamEnd - at);
    if (std::memcmp(head + 4, "IEND", 4) == 0) break;
    at += length + 4;  // data and CRC
  }
  fseek(fp, start, SEEK_SET);
  return sum;
}

// Bytes the image data inflates to: each row of each pass with its filter byte, at the file's
// own depth.
uint64_t inflatedImageBytes(png_uint_32 width, png_uint_32 height, int bitsPerPixel,
                            bool interlaced) {
  auto rows = [bitsPerPixel](uint64_t w, uint64_t h) {
    // An empty pass has no rows and thus no filter bytes. Ten pixels of 1 bit take 2 bytes plus
    // the filter byte, 3 per row.
    return w == 0 || h == 0 ? 0 : h * (1 + (w * static_cast<uint64_t>(bitsPerPixel) + 7) / 8);
  };
  if (!interlaced) return rows(width, height);
  // Adam7 splits the picture into seven smaller ones with their own rows. For 8 by 8 pixels of 8
  // bits they hold 1, 1, 2, 4, 8, 16 and 32 pixels in 15 rows, 79 bytes in all against 72 without
  // interlacing.
  uint64_t sum = 0;
  for (int pass = 0; pass < 7; ++pass)
    sum += rows(PNG_PASS_COLS(static_cast<uint64_t>(width), pass),
                PNG_PASS_ROWS(static_cast<uint64_t>(height), pass));
  return sum;
}

// The codec's error handler: as the default one (the message to stderr, back to the jump point),
// noting a shortage of memory, which the codec reports only by its text.
void readError(png_structp png, png_const_charp message) {
  std::fprintf(stderr, "libpng error: %s\n", message ? message : "");
  // The error pointer is the address of job->failure, as given to png_create_read_struct. Other
  // messages leave the value that was set last.
  if (message && std::strstr(message, "memory")) {
    *static_cast<ReadFailure*>(png_get_error_ptr(png)) = READ_FAILURE_MEMORY;
  }
  png_longjmp(png, 1);
}

void readCallback(png_structp png, png_bytep data, png_size_t length) {
  FILE* fp = static_cast<FILE*>(png_get_io_ptr(png));
  // png_error does not return, so image data that ends early makes the whole read fail.
  if (fread(data, 1, length, fp) != length) png_error(png, "read Error");
}

void writeCallback(png_structp png, png_bytep data, png_size_t length) {
  FILE* fp = static_cast<FILE*>(png_get_io_ptr(png));
  if (fwrite(data, 1, length, fp) != length) png_error(png, "Write Error");
}

void flushCallback(png_structp png) {
  FILE* fp = static_cast<FILE*>(png_get_io_ptr(png));
  if (fflush(fp) != 0) png_error(png, "Write Error");
}

bool maskFits(const Raster& picture, const Raster& mask) {
  return mask.data && mask.bitsPerPixel == 8 && mask.width == picture.width &&
         mask.height == picture.height &&
         static_cast<uint64_t>(mask.bytesPerLine) >= static_cast<uint64_t>(mask.width);
}

// Codec glue: plain data, reached from the frame that set the jump point.
struct ReadJob {
  FILE* fp;
  ReadFailure failure;  // why the decoding stopped; damaged unless found otherwise
  uint64_t idatBytes;
  bool alphaToMask;
  bool background;
  int mode;
  png_structp png;
  png_infop info;
  png_infop endInfo;
  Raster raster;
  Raster mask;
  PictureKind kind;
  ColorValue* palette;
  png_bytep* rows;
};

bool decodeCore(ReadJob* job) {
  // The target of png_longjmp. Nothing is released here, since readPngStream holds the job and
  // cleans up after success and failure alike.
  if (setjmp(png_jmpbuf(job->png))) return false;
  png_structp png = job->png;
  png_infop info = job->info;
  // The codec takes any side the format allows, so that a picture beyond the program's limit is
  // told from a broken header; the limit is held below, before anything of the picture's size
  // is allocated.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_read_fn(png, job->fp, readCallback);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
  if (!pictureSideOk(width, height)) {
    job->failure = sideFailure(width, height);
    return false;
  }
  // Refused before any transformation or allocation: image data the file cannot hold.
  const uint64_t inflated = inflatedImageBytes(width, height, depth * png_get_channels(png, info),
                                               interlace != PNG_INTERLACE_NONE);
  if (!allocationJustified(inflated, job->idatBytes, kInflateRatio, kInflateAllowance)) {
    return false;
  }

  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    // With a conversion mode other than 0 the colours are expanded and the indices are gone;
    // otherwise the indices stay, with the palette beside them.
    if (job->mode != 0) {
      png_set_expand(png);
      png_set_bgr(png);
    } else {
      // 256 entries of 4 bytes. The block hangs on the job at once, so that a later jump cannot
      // lose it.
      job->palette = static_cast<ColorValue*>(memoryManager().alloc(1024, true));
      png_colorp colors = nullptr;
      int count = 0;
      if (!job->palette) {
        job->failure = READ_FAILURE_MEMORY;
        return false;
      }
      if (!png_get_PLTE(png, info, &colors, &count)) return false;
      if (depth < 8) png_set_packing(png);
      // Red 255, green 128, blue 0 becomes 0xff8000, with blue in the low byte.
      for (int i = 0; i < count && i < 256; ++i) {
        job->palette[i] =
            colors[i].blue | (colors[i].green << 8) | (static_cast<uint32_t>(colors[i].red) << 16);
      }
    }
  }
  // Grey depths 2 and 4 have no raster form here and become 8; depth 1 stays as it is.
  if (colorType == PNG_COLOR_TYPE_GRAY && (depth == 2 || depth == 4)) png_set_expand(png);
  if (depth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA) {
    png_set_bgr(png);
  }
  png_color_16p background = nullptr;
  // Blending onto the file's background colour uses up the alpha, so such a read gives no mask.
  if (job->background && png_get_bKGD(png, info, &background)) {
    png_set_background(png, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
  }
  // In PNG a grey bit of 0 is black, in the raster a set bit is; encodeCore turns it back.
  if (colorType == PNG_COLOR_TYPE_GRAY && depth == 1) png_set_invert_mono(png);
  png_set_interlace_handling(png);
  // Before the update: libpng takes no new transformation after it.
  if (!job->alphaToMask) png_set_strip_alpha(png);
  png_read_update_info(png, info);

  // Depth, colour type and channels are asked anew, as the transformations change them: 16-bit
  // RGBA has 64 bits per pixel in the file and 32 here, or 24 with alpha stripped.
  depth = png_get_bit_depth(png, info);
  colorType = png_get_color_type(png, info);
  const int bits = depth * png_get_channels(png, info);
  const size_t codecRow = png_get_rowbytes(png, info);
  const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
  const bool plain = bits == 1 || bits == 8 || bits == 24;
  // 16 and 32 bits are grey or colour with alpha, which splitAlphaToMask later reduces to 8 or 24.
  if (!(plain || (job->alphaToMask && alpha && (bits == 16 || bits == 32)))) {
    job->failure = READ_FAILURE_UNSUPPORTED;
    return false;
  }
  job->failure = READ_FAILURE_MEMORY;  // for the three blocks below
  if (!allocRaster(job->raster, static_cast<int32_t>(width), static_cast<int32_t>(height), bits,
                   true)) {
    return false;
  }
  Raster& r = job->raster;
  // libpng writes codecRow bytes per row, so a shorter raster line would let a row spill into its
  // neighbour.
  if (static_cast<size_t>(r.bytesPerLine) < codecRow) return false;
  job->rows = static_cast<png_bytep*>(
      memoryManager().alloc(checkedBlockSize(height, sizeof(png_bytep)), true));
  if (!job->rows) return false;
  // Set back before decoding, so that a jump out of png_read_image reports damage unless readError
  // notes a shortage of memory.
  job->failure = READ_FAILURE_DAMAGED;
  for (png_uint_32 i = 0; i < height; ++i) {
    job->rows[i] = r.data + static_cast<size_t>(height - 1 - i) * r.bytesPerLine;
  }
  png_read_image(png, job->rows);

  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    job->kind = PIC_KIND_COLOR8;
  } else if (colorType == PNG_COLOR_TYPE_GRAY) {
    job->kind = depth == 1 ? PIC_KIND_BW : PIC_KIND_GRAY8;
  } else if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    job->kind = PIC_KIND_GRAY8;
  } else {
    job->kind = PIC_KIND_COLOR24;
  }
  if (alpha) {
    // Works on job->raster in place, which comes back 8 or 24 bits deep with a shorter line. If
    // the mask cannot be allocated the raster stays unchanged, and readPngStream releases it.
    job->mask = splitAlphaToMask(r);
    if (!job->mask.data) {
      job->failure = READ_FAILURE_MEMORY;
      return false;
    }
  }
  job->failure = READ_FAILURE_NONE;
  return true;
}

}  // namespace

bool isPngHead(const BYTE* head, size_t length) {
  return length >= 4 && png_sig_cmp(head, 0, 4) == 0;
}

bool isPngFile(const char* path) {
  png_byte head[4];
  return isPngHead(head, readFileHead(path, head, 4));
}

// The outputs are reset before the first check, so they are defined after every failure. On
// success the caller takes over the raster, the mask and the palette; without a mask pointer the
// alpha is stripped. The stream stays open.
int readPngStream(FILE* fp, Raster* raster, PictureKind* kind, ColorValue** palette,
                  int32_t* paletteCount, Raster* mask, bool alphaToMask, bool background,
                  int conversionMode, ReadFailure* failure) {
  if (failure) *failure = READ_FAILURE_NONE;
  if (palette) *palette = nullptr;
  if (paletteCount) *paletteCount = 0;
  if (kind) *kind = PIC_KIND_UNKNOWN;
  if (raster) *raster = Raster();
  if (mask) *mask = Raster();
  if (!fp) noteReadFailure(failure, READ_FAILURE_UNREADABLE);
  if (!fp || !raster || !kind) return 0;
  const int64_t size = streamSize(fp);
  if (size <= 0) {
    noteReadFailure(failure, size == 0 ? READ_FAILURE_EMPTY : READ_FAILURE_UNREADABLE);
    return 0;
  }

  ReadJob* job = new (std::nothrow) ReadJob();
  if (!job) {
    noteReadFailure(failure, READ_FAILURE_MEMORY);
    return 0;
  }
  job->fp = fp;
  job->failure = READ_FAILURE_DAMAGED;
  job->idatBytes = idatBytesPresent(fp, static_cast<uint64_t>(size));
  job->alphaToMask = alphaToMask && mask;
  job->background = background;
  job->mode = conversionMode;
  job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job->failure, readError, nullptr);
  if (job->png) job->info = png_create_info_struct(job->png);
  // endInfo is created last and only if the others exist, so testing it alone covers all three.
  if (job->info) job->endInfo = png_create_info_struct(job->png);
  if (!job->endInfo) job->failure = READ_FAILURE_MEMORY;
  const bool ok = job->endInfo && decodeCore(job);
  if (!ok) noteReadFailure(failure, job->failure);

  if (job->png) png_destroy_read_struct(&job->png, &job->info, &job->endInfo);
  if (job->rows) memoryManager().release(job->rows);
  if (ok) {
    *raster = job->raster;
    *kind = job->kind;
    if (mask) *mask = job->mask;
    if (job->palette && palette) {
      *palette = job->palette;
      if (paletteCount) *paletteCount = 256;
    } else if (job->palette) {
      memoryManager().release(job->palette);
    }
  } else {
    releaseRaster(job->raster);
    releaseRaster(job->mask);
    if (job->palette) memoryManager().release(job->palette);
  }
  delete job;
  return ok ? 1 : 0;
}

int readPng(const char* path, Raster* raster, PictureKind* kind, ColorValue** palette,
            int32_t* paletteCount, Raster* mask, bool alphaToMask, bool background,
            int conversionMode, ReadFailure* failure) {
  // A null stream is passed on, so that readPngStream resets the outputs and reports the file as
  // unreadable.
  FILE* fp = path ? fopen(path, "rb") : nullptr;
  const int ok = readPngStream(fp, raster, kind, palette, paletteCount, mask, alphaToMask,
                               background, conversionMode, failure);
  if (fp) fclose(fp);
  return ok;
}

// Takes 16 or 32 bits per pixel apart: the last byte of a pixel goes to the returned 8-bit mask,
// and the others close up within the raster. For another depth or without memory the result has no
// data and the raster is untouched.
Raster splitAlphaToMask(Raster& raster) {
  Raster mask;
  const int bits = raster.bitsPerPixel;
  if (!raster.data || (bits != 16 && bits != 32)) return mask;
  if (!allocRaster(mask, raster.width, raster.height, 8, true)) return Raster();
  const int colorBytes = bits == 16 ? 1 : 3;
  const int newBits = colorBytes * 8;
  const size_t newBpr = static_cast<size_t>(rasterRowBytes(raster.width, newBits));
  const size_t width = static_cast<size_t>(raster.width);
  // Rows must go up from 0 and pixels from the left, as old data is overwritten once it has been
  // read. In a 32-bit row, pixel 2 is read from bytes 8 to 11 and written to 6 to 8.
  for (int32_t y = 0; y < raster.height; ++y) {
    // The new row never starts after the old one, and within a row the write position stays
    // behind the read position, so the work can be done in place.
    const BYTE* src = raster.data + static_cast<size_t>(y) * raster.bytesPerLine;
    BYTE* dst = raster.data + static_cast<size_t>(y) * newBpr;
    BYTE* m = mask.data + static_cast<size_t>(y) * mask.bytesPerLine;
    if (colorBytes == 1) {
      for (size_t x = 0; x < width; ++x, src += 2) {
        dst[x] = src[0];
        m[x] = src[1];
      }
    } else {
      for (size_t x = 0; x < width; ++x, src += 4, dst += 3) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        m[x] = src[3];
      }
      dst = raster.data + static_cast<size_t>(y) * newBpr + width * 3;
    }
    const size_t used = width * colorBytes;
    memset(raster.data + static_cast<size_t>(y) * newBpr + used, 0, newBpr - used);
  }
  // Changed only after the loop, which steps src by the old bytesPerLine.
  raster.bitsPerPixel = newBits;
  raster.bytesPerLine = static_cast<int32_t>(newBpr);
  void* shrunk = memoryManager().realloc(
      raster.data, checkedBlockSize(newBpr, static_cast<uint64_t>(raster.height)));
  if (shrunk) raster.data = static_cast<BYTE*>(shrunk);
  return mask;
}

// Writes one raster line with the mask byte after each pixel's colours, so row needs 2 bytes per
// pixel for grey and 4 for colour. y counts raster lines, starting at the bottom of the picture.
int interleaveMaskAsAlpha(BYTE* row, const Raster& picture, const Raster& mask, int32_t y) {
  if (!row || !picture.data || (picture.bitsPerPixel != 8 && picture.bitsPerPixel != 24) ||
      !maskFits(picture, mask) || y < 0 || y >= picture.height) {
    return 0;
  }
  const int colorBytes = picture.bitsPerPixel / 8;
  const BYTE* src = picture.data + static_cast<size_t>(y) * picture.bytesPerLine;
  const BYTE* m = mask.data + static_cast<size_t>(y) * mask.bytesPerLine;
  for (int32_t x = 0; x < picture.width; ++x) {
    for (int c = 0; c < colorBytes; ++c) *row++ = *src++;
    *row++ = m[x];
  }
  return 1;
}

// -1 selects zlib's default level and 9 the strongest, so 12 becomes 9 and -5 becomes -1.
int clampPngCompression(long value) {
  return value < -1 ? -1 : value > 9 ? 9 : static_cast<int>(value);
}

namespace {

// Value-initialised by writePng, so whichever of rowBuffer and rows is not needed stays null.
// Raster and mask are the source picture's own and are not released with the job.
struct WriteJob {
  FILE* fp;
  png_structp png;
  png_infop info;
  Raster raster;
  Raster mask;  // used as alpha when it has data
  int depth;
  int colorType;
  bool invertMono;
  bool adam7;
  int compression;
  png_color palette[256];
  bool hasPalette;
  BYTE* rowBuffer;
  png_bytep* rows;
};

bool encodeCore(WriteJob* job) {
  if (setjmp(png_jmpbuf(job->png))) return false;
  png_structp png = job->png;
  png_infop info = job->info;
  const Raster& r = job->raster;
  png_set_write_fn(png, job->fp, writeCallback, flushCallback);
  if (job->invertMono) png_set_invert_mono(png);
  png_set_compression_level(png, job->compression);
  png_set_IHDR(png, info, static_cast<png_uint_32>(r.width), static_cast<png_uint_32>(r.height),
               job->depth, job->colorType, job->adam7 ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (job->hasPalette) png_set_PLTE(png, info, job->palette, 256);
  png_write_info(png, info);
  png_set_bgr(png);
  const int passes = job->adam7 ? png_set_interlace_handling(png) : 1;
  if (job->mask.data) {
    // libpng wants every row in each pass and picks the pixels itself: Adam7 with 10 rows makes 70
    // calls.
    for (int pass = 0; pass < passes; ++pass) {
      for (int32_t y = r.height - 1; y >= 0; --y) {
        if (!interleaveMaskAsAlpha(job->rowBuffer, r, job->mask, y)) {
          png_error(png, "mask does not fit the picture");
        }
        png_write_row(png, job->rowBuffer);
      }
    }
  } else {
    for (int32_t i = 0; i < r.height; ++i) {
      job->rows[i] = r.data + static_cast<size_t>(r.height - 1 - i) * r.bytesPerLine;
    }
    png_write_image(png, job->rows);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

int writePng(const CodecPicture& source, const char* path, bool saveMask,
             const PngWriteOptions& options) {
  if (!path || !*path) return 0;
  const Raster& r = saveMask ? source.mask : source.picture;
  const PictureKind kind = saveMask ? static_cast<PictureKind>(PIC_KIND_GRAY8) : source.kind;
  const int bits = kind == PIC_KIND_BW ? 1 : kind == PIC_KIND_COLOR24 ? 24 : 8;
  if (!r.data || r.bitsPerPixel != bits || !pictureSideOk(r.width, r.height) ||
      static_cast<uint64_t>(r.bytesPerLine) < rasterRowBytes(r.width, bits) ||
      kind == PIC_KIND_UNKNOWN || kind > PIC_KIND_COLOR24) {
    return 0;
  }
  WriteJob* job = new (std::nothrow) WriteJob();
  if (!job) return 0;
  job->raster = r;
  job->adam7 = options.adam7;
  job->compression = clampPngCompression(options.compression);
  job->depth = kind == PIC_KIND_BW ? 1 : 8;
  job->invertMono = kind == PIC_KIND_BW;
  // A palette or 1-bit picture has no alpha channel in PNG; for those, and when the mask does not
  // fit, the picture is written without alpha.
  const bool alpha = !saveMask && options.maskToAlpha &&
                     (kind == PIC_KIND_GRAY8 || kind == PIC_KIND_COLOR24) &&
                     maskFits(r, source.mask);
  switch (kind) {
    case PIC_KIND_COLOR8:
      job->colorType = PNG_COLOR_TYPE_PALETTE;
      job->hasPalette = true;
      for (int i = 0; i < 256; ++i) {
        // Entries the source lacks become black, as 256 are written in any case.
        const ColorValue c = source.palette && i < source.paletteCount ? source.palette[i] : 0;
        job->palette[i].blue = static_cast<png_byte>(c);
        job->palette[i].green = static_cast<png_byte>(c >> 8);
        job->palette[i].red = static_cast<png_byte>(c >> 16);
      }
      break;
    case PIC_KIND_COLOR24:
      job->colorType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
      break;
    default:
      job->colorType = alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY;
      break;
  }
  bool ok = true;
  if (alpha) {
    job->mask = source.mask;
    // The row needs 2 bytes per grey or 4 per colour pixel. Since bytesPerLine is at least 1 or 3
    // times the width, the sum reaches 3 or 5 times the width and covers both.
    job->rowBuffer = static_cast<BYTE*>(memoryManager().alloc(
        checkedBlockSize(2 * static_cast<uint64_t>(r.width) + r.bytesPerLine), true));
    ok = job->rowBuffer != nullptr;
  } else {
    job->rows = static_cast<png_bytep*>(memoryManager().alloc(
        checkedBlockSize(static_cast<uint64_t>(r.height), sizeof(png_bytep)), true));
    ok = job->rows != nullptr;
  }
  SafeFile file;
  if (ok) ok = safeFileOpen(file, path);
  if (ok) {
    job->fp = file.fp;
    job->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (job->png) job->info = png_create_info_struct(job->png);
    ok = job->info && encodeCore(job);
    if (job->png) png_destroy_write_struct(&job->png, &job->info);
    ok = ok ? safeFileCommit(file) : (safeFileAbort(file), false);
  }
  // Taken before the releases below, which could change errno.
  const int error = errno;  // why it failed, for the caller's message
  if (job->rowBuffer) memoryManager().release(job->rowBuffer);
  if (job->rows) memoryManager().release(job->rows);
  delete job;
  errno = error;
  return ok ? 1 : 0;
}
