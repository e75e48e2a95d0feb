// PNG files through libpng, with the bridge between the alpha channel and the 8-bit mask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "files/codecs/codec_picture.h"
#include "files/codecs/read_failure.h"
#include "picture/raster.h"

bool isPngFile(const char* path);
// The same test on the first `length` bytes of a file.
bool isPngHead(const BYTE* head, size_t length);

// Conversion mode other than 0 reads palette files as true colour. With alphaToMask (and a
// mask descriptor) an alpha channel becomes the mask, else it is dropped; with background a
// file's own background colour is composed under transparent pixels. On failure nothing is
// handed out: raster, mask and palette are empty and the kind 0, and `failure` (when given) says
// why.
int readPng(const char* path, Raster* raster, PictureKind* kind, ColorValue** palette,
            int32_t* paletteCount, Raster* mask, bool alphaToMask, bool background,
            int conversionMode, ReadFailure* failure = nullptr);
int readPngStream(FILE* fp, Raster* raster, PictureKind* kind, ColorValue** palette,
                  int32_t* paletteCount, Raster* mask, bool alphaToMask, bool background,
                  int conversionMode, ReadFailure* failure = nullptr);

struct PngWriteOptions {
  bool adam7 = false;       // "CONFIG_PNGADAM7"
  int compression = -1;     // "CONFIG_PNGCOMPRESSION", -1 the codec's default, else 0..9
  bool maskToAlpha = true;  // "CONFIG_PNGMASK2ALPHA"
};
// The compression setting as the codec accepts it.
int clampPngCompression(long value);

int writePng(const CodecPicture& source, const char* path, bool saveMask,
             const PngWriteOptions& options);

// Turns a 16-bit grey-with-alpha or 32-bit blue-green-red-alpha raster into 8 or 24 bits in
// place and returns the alpha bytes as a new 8-bit mask; other depths give an empty mask.
Raster splitAlphaToMask(Raster& raster);
// One output row: per pixel the grey byte or blue, green, red, then the mask byte. 0 when
// the rasters do not fit each other or the row is outside them.
int interleaveMaskAsAlpha(BYTE* row, const Raster& picture, const Raster& mask, int32_t y);
