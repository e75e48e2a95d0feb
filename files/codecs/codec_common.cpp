#include "files/codecs/codec_common.h"

#include <cstring>
#include <utility>

#include "base/memory.h"
#include "base/utf8.h"
#include "files/codecs/codec_picture.h"

uint64_t rasterRowBytes(uint64_t width, uint32_t bitsPerPixel) {
  return (width * bitsPerPixel + 31) / 32 * 4;
}

bool pictureSideOk(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

ReadFailure sideFailure(int64_t width, int64_t height) {
  if (width < 1 || height < 1) return READ_FAILURE_DAMAGED;
  return pictureSideOk(width, height) ? READ_FAILURE_NONE : READ_FAILURE_TOO_LARGE;
}

bool allocationJustified(uint64_t rasterBytes, uint64_t inputBytes, uint64_t ratio,
                         uint64_t allowance) {
  // Both factors are far below 2^32 here, so the product cannot wrap.
  return rasterBytes <= inputBytes * ratio + allowance;
}

size_t readFileHead(const char* path, BYTE* buffer, size_t n) {
  FILE* fp = path ? fopen(path, "rb") : nullptr;
  if (!fp) return 0;
  const size_t got = fread(buffer, 1, n, fp);
  fclose(fp);
  return got;
}

int64_t streamSize(FILE* fp) {
  if (!fp) return -1;
  const long here = ftell(fp);
  if (here < 0 || fseek(fp, 0, SEEK_END) != 0) return -1;
  const long end = ftell(fp);
  if (fseek(fp, here, SEEK_SET) != 0) return -1;
  return end;
}

bool readWholeStream(FILE* fp, uint64_t maxBytes, uint32_t slack, BYTE*& block, size_t& size,
                     ReadFailure* failure) {
  block = nullptr;
  size = 0;
  if (!fp) {
    noteReadFailure(failure, READ_FAILURE_UNREADABLE);
    return false;
  }
  const int64_t length = streamSize(fp);
  if (length < 0) {
    noteReadFailure(failure, READ_FAILURE_UNREADABLE);
    return false;
  }
  if (length == 0) {
    noteReadFailure(failure, READ_FAILURE_EMPTY);
    return false;
  }
  // Beyond maxBytes no picture of the largest raster needs the file.
  const size_t blockSize =
      static_cast<uint64_t>(length) <= maxBytes ? checkedBlockSize(static_cast<uint64_t>(length) + slack) : 0;
  if (blockSize == 0) {
    noteReadFailure(failure, READ_FAILURE_TOO_LARGE);
    return false;
  }
  // Only the slack needs clearing: the file fills the rest.
  block = static_cast<BYTE*>(memoryManager().alloc(blockSize, false));
  if (!block) {
    noteReadFailure(failure, READ_FAILURE_MEMORY);
    return false;
  }
  if (fread(block, 1, static_cast<size_t>(length), fp) != static_cast<size_t>(length)) {
    // Shorter than its size said: cut while being read, or a read error.
    noteReadFailure(failure, ferror(fp) ? READ_FAILURE_UNREADABLE : READ_FAILURE_DAMAGED);
    memoryManager().release(block);
    block = nullptr;
    return false;
  }
  memset(block + length, 0, slack);
  size = static_cast<size_t>(length);
  return true;
}

bool readWholeFile(const char* path, uint64_t maxBytes, uint32_t slack, BYTE*& block,
                   size_t& size, ReadFailure* failure) {
  block = nullptr;
  size = 0;
  FILE* fp = path ? fopen(path, "rb") : nullptr;
  if (!fp) {
    noteReadFailure(failure, READ_FAILURE_UNREADABLE);
    return false;
  }
  const bool ok = readWholeStream(fp, maxBytes, slack, block, size, failure);
  fclose(fp);
  return ok;
}

CodecMessages& codecMessages() {
  static CodecMessages messages;
  return messages;
}

void codecShow(const char* titleKey, const char* textKey) {
  if (codecMessages().show) {
    codecMessages().show(titleKey, textKey, 0x40);
  } else {
    fprintf(stderr, "%s: %s\n", titleKey, textKey);
  }
}

void codecShowValue(const char* titleKey, const char* formatKey, int value) {
  if (codecMessages().showValue) {
    codecMessages().showValue(0x40, titleKey, formatKey, value);
  } else {
    fprintf(stderr, "%s: %s (%d)\n", titleKey, formatKey, value);
  }
}

void codecSystemBox(const char* format, const char* path) {
  // A few bytes beyond the 1199 kept, so that the cut can tell where a character ends.
  char text[1200 + 4];
  snprintf(text, sizeof text, format, path ? path : "");
  text[utf8PrefixLength(text, 1199)] = '\0';
  if (codecMessages().systemBox) {
    codecMessages().systemBox(text);
  } else {
    fprintf(stderr, "%s\n", text);
  }
}

int32_t allowedReduction(int64_t width, int64_t height, const ReadSizeHint& hint) {
  if (hint.boxWidth <= 0 || hint.boxHeight <= 0 || width <= 0 || height <= 0) return 1;
  if ((hint.turn == 1 && height > width) || (hint.turn == 2 && width > height)) std::swap(width, height);
  // Reduced by d the picture must still be at least twice its fitted size: with its aspect
  // kept the tighter side decides, stretched both sides must cover twice the box.
  int32_t best = 1;
  for (int32_t d = 2; d <= 8; d *= 2) {
    const bool wide = 2 * d * static_cast<int64_t>(hint.boxWidth) <= width;
    const bool high = 2 * d * static_cast<int64_t>(hint.boxHeight) <= height;
    if (hint.keepAspect ? (wide || high) : (wide && high)) best = d;
  }
  return best;
}
