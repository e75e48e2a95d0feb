// Shared set-up of the reader fuzz targets: quiet codec messages, memory streams, and the run
// of one reader of the codec table as the file driver would reach it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "files/codecs/codec_common.h"
#include "files/codecs/codec_table.h"

inline void quietCodecMessages() {
  static bool done = false;
  if (done) return;
  done = true;
  codecMessages().show = [](const char*, const char*, int) {};
  codecMessages().showValue = [](int, const char*, const char*, int) {};
  codecMessages().systemBox = [](const char*) {};
}

// A read-only stream over the input; null for an empty input.
inline FILE* openInput(const unsigned char* data, size_t size) {
  if (size == 0) return nullptr;
  return fmemopen(const_cast<unsigned char*>(data), size, "rb");
}

// What a successful read must hand out: rasters whose depth fits the kind and whose blocks
// hold every row (the last byte is touched, so that the sanitizer sees a short block).
inline void checkRaster(const Raster& r, int32_t bits) {
  if (r.bitsPerPixel != bits || r.width < 1 || r.height < 1 || r.width > kMaxRasterSide ||
      r.height > kMaxRasterSide || r.bytesPerLine != bytesPerLineFor(r.width, bits)) {
    abort();
  }
  volatile BYTE last = r.data[rasterByteSize(r) - 1];
  (void)last;
}

inline void checkResult(int ok, const CodecReadResult& r) {
  if (!ok) {
    if (r.picture.data || r.mask.data || r.palette || r.kind != PIC_KIND_UNKNOWN) abort();
    return;
  }
  if (!r.picture.data) abort();
  checkRaster(r.picture, bitsForKind(r.kind));
  if (r.mask.data) {
    checkRaster(r.mask, 8);
    if (!sameSize(r.mask, r.picture)) abort();
  }
  if (r.palette && r.paletteCount != 256) abort();
}

// Probes the input as the driver's detection does, then reads it with the codec of `type`.
inline void fuzzReader(PictureFileType type, const uint8_t* data, size_t size,
                       const CodecReadOptions& options) {
  quietCodecMessages();
  (void)detectCodec(data, size < kProbeBytes ? size : kProbeBytes);
  FILE* fp = openInput(data, size);
  if (!fp) return;
  CodecReadResult result;
  const int ok = pictureCodec(type)->readStream(fp, options, result);
  fclose(fp);
  checkResult(ok, result);
  releaseReadResult(result);
}
