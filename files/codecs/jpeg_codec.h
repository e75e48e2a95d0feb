// JPEG files through libjpeg, with the animation parameters (APP12) and the link table
// (APP13) of the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "files/codecs/codec_picture.h"
#include "files/codecs/jpeg_records.h"
#include "files/codecs/read_failure.h"
#include "picture/raster.h"

bool isJpegFile(const char* path);
// The same test on the first `length` bytes of a file.
bool isJpegHead(const BYTE* head, size_t length);

// 8 bits per pixel for grey files, 24 (blue, green, red) for all others. The records, when
// given, are filled from the file's markers on success only. On failure the raster is empty.
// `partial` is set when the codec warned of damaged or missing data and filled in the rest.
// With a size hint the picture may come reduced by 2, 4 or 8 (libjpeg's scaled decoding).
// `failure` (when given) says why a read failed.
int loadJpegFile(const char* path, Raster* raster, AnimationParams* animation, MapTable* mapTable,
                 bool* partial = nullptr, const ReadSizeHint* sizeHint = nullptr,
                 ReadFailure* failure = nullptr);
int loadJpegStream(FILE* fp, Raster* raster, AnimationParams* animation, MapTable* mapTable,
                   bool* partial = nullptr, const ReadSizeHint* sizeHint = nullptr,
                   ReadFailure* failure = nullptr);

// Writes the picture or the mask (part flags). The animation record goes in when
// writeAnimation is set, the link table when it holds names and fits one marker.
int saveJpegFile(const CodecPicture& source, const char* path, int quality, bool progressive,
                 int32_t part, bool writeAnimation);
