// Binary portable anymaps as scanner programs write them: P4, P5 and P6 with maximum 255.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "files/codecs/read_failure.h"
#include "picture/raster.h"

// The accepted header: magic 4, 5 or 6, size, and where the samples start.
struct PnmHeader {
  int magic = 0;
  int32_t width = 0;
  int32_t height = 0;
  size_t sampleOffset = 0;
};

// Parses the header from the first bytes of a file (at most 1000 are looked at). A header
// refused only for a side beyond the size limit sets *tooLarge (when given).
bool parsePnmHeader(const BYTE* bytes, size_t length, PnmHeader& header, bool* tooLarge = nullptr);

bool isPnmFile(const char* path);
// The same test on the first `length` bytes of a file.
bool isPnmHead(const BYTE* head, size_t length);

// The raster has 1, 8 or 24 bits per pixel, rows bottom-up; no data on failure. A file shorter
// than its header announces loads with the missing part 0 and `partial` set. Without data,
// `failure` (when given) says why.
Raster readPnm(const char* path, bool* partial = nullptr, ReadFailure* failure = nullptr);
// The same from an open stream positioned at the start of the file.
Raster readPnmStream(FILE* fp, bool* partial = nullptr, ReadFailure* failure = nullptr);
