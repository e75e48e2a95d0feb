// BMP files: OS/2 1.x, OS/2 2.x and Windows headers, the first bitmap of an OS/2 bitmap array,
// 1, 4, 8 and 24 bits, uncompressed or run-length coded with 8 or 24 bits per pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "files/codecs/codec_picture.h"
#include "files/codecs/read_failure.h"
#include "picture/raster.h"

bool isBmpFile(const char* path);
// The same test on the first `length` bytes of a file.
bool isBmpHead(const BYTE* head, size_t length);

// On success the raster's data and, for 1-, 4- and 8-bit files, a 256-entry palette block
// (count 256) belong to the caller. `partial` (when given) is set when the file ended or
// broke before the picture was complete; the picture then holds what was decoded. On failure
// `failure` (when given) says why.
int readBmp(const char* path, Raster* raster, PictureKind* kind, ColorValue** palette,
            int32_t* paletteCount, int loadMode, int arrayIndex, bool* partial = nullptr,
            ReadFailure* failure = nullptr);
// The same from an open stream positioned at the start of the file.
int readBmpStream(FILE* fp, Raster* raster, PictureKind* kind, ColorValue** palette,
                  int32_t* paletteCount, int arrayIndex, bool* partial = nullptr,
                  ReadFailure* failure = nullptr);
// The same on a file already in memory.
int decodeBmp(const BYTE* file, size_t size, Raster* raster, PictureKind* kind,
              ColorValue** palette, int32_t* paletteCount, int arrayIndex, bool* partial = nullptr,
              ReadFailure* failure = nullptr);

// Writes the picture or the mask (part flags) uncompressed, with a 40-byte information header
// (a short OS/2 2.x header, and the Windows one) when write2x is set, else the 12-byte 1.x
// header.
int writeBmp(const CodecPicture& source, const char* path, bool write2x, int32_t part);
