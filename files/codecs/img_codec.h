// GEM IMG: single-plane, run-length coded black-and-white pictures; a set bit is black.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "files/codecs/read_failure.h"
#include "picture/raster.h"

// Version 1, header length 8, at most one plane, pattern length at most 10.
bool imgHeaderOk(const BYTE* header);

bool isImgFile(const char* path);
// The same test on the first `length` bytes of a file (the whole file when it is shorter).
bool isImgHead(const BYTE* head, size_t length);

// A 1-bit raster, or no data on failure. `partial` is set when an item did not fit its line,
// so that the picture holds only what came before it. Without data, `failure` (when given)
// says why.
Raster loadImgFile(const char* path, bool* partial = nullptr, ReadFailure* failure = nullptr);
Raster decodeImg(const BYTE* data, size_t length, bool* partial = nullptr,
                 ReadFailure* failure = nullptr);
// The same from an open stream positioned at the start of the file.
Raster loadImgStream(FILE* fp, bool* partial = nullptr, ReadFailure* failure = nullptr);

// Writes a 1-bit raster; refuses other depths and sides above the reader's limit.
int saveImgFile(const char* path, const Raster& raster);
