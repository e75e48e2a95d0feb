#include "files/codecs/pnm_codec.h"

#include <cstring>

#include "files/codecs/codec_common.h"

namespace {

constexpr size_t kHeaderBytes = 1000;
// Raw samples expand only by the row padding (at most 4:1, for 1-pixel rows); the rest lets a
// short file load, but only when it holds a fair part of what its header announces.
constexpr uint64_t kRatio = 8;

bool isLineEnd(BYTE c) { return c == '\r' || c == '\n'; }

// Header scanning over [0, end): a zero byte ends the text as well.
struct Cursor {
  const BYTE* text;
  size_t end;
  size_t pos = 0;

  bool atEnd() const { return pos >= end || text[pos] == 0; }
  // Moves to the first line end of the current line; false when the text ends first.
  bool toLineEnd() {
    while (!atEnd() && !isLineEnd(text[pos])) ++pos;
    return !atEnd();
  }
  void skipLineEnds() {
    while (!atEnd() && isLineEnd(text[pos])) ++pos;
  }
  // From a line end: past the run of line ends and any comment lines after it.
  bool nextLine() {
    skipLineEnds();
    while (!atEnd() && text[pos] == '#') {
      if (!toLineEnd()) return false;
      skipLineEnds();
    }
    return !atEnd();
  }
};

// Reads a decimal number with optional blanks and sign before it, saturating far outside the
// accepted ranges. False when no digit follows.
bool readNumber(const BYTE* text, size_t& pos, size_t end, int64_t& value) {
  while (pos < end &&
         (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\v' || text[pos] == '\f')) {
    ++pos;
  }
  bool negative = false;
  if (pos < end && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  if (pos >= end || text[pos] < '0' || text[pos] > '9') return false;
  int64_t v = 0;
  while (pos < end && text[pos] >= '0' && text[pos] <= '9') {
    if (v < 1000000000) v = v * 10 + (text[pos] - '0');
    ++pos;
  }
  value = negative ? -v : v;
  return true;
}

}  // namespace

bool parsePnmHeader(const BYTE* bytes, size_t length, PnmHeader& header, bool* tooLarge) {
  header = PnmHeader();
  if (tooLarge) *tooLarge = false;
  Cursor c{bytes, length < kHeaderBytes ? length : kHeaderBytes};
  while (!c.atEnd() && c.text[c.pos] == '#') {
    if (!c.toLineEnd()) return false;
    c.skipLineEnds();
  }
  if (c.atEnd() || (c.text[c.pos] != 'P' && c.text[c.pos] != 'p')) return false;
  ++c.pos;
  if (c.atEnd() || c.text[c.pos] < '4' || c.text[c.pos] > '6') return false;
  const int magic = c.text[c.pos] - '0';
  if (!c.toLineEnd() || !c.nextLine()) return false;

  // Width and height stand together on their line.
  const size_t sizeLine = c.pos;
  if (!c.toLineEnd()) return false;
  size_t p = sizeLine;
  int64_t width = 0, height = 0;
  if (!readNumber(c.text, p, c.pos, width) || !readNumber(c.text, p, c.pos, height)) {
    return false;
  }
  if (!pictureSideOk(width, height)) {
    if (tooLarge) *tooLarge = sideFailure(width, height) == READ_FAILURE_TOO_LARGE;
    return false;
  }

  if (magic != 4) {
    if (!c.nextLine()) return false;
    const size_t maxLine = c.pos;
    if (!c.toLineEnd()) return false;
    p = maxLine;
    int64_t maxValue = 0;
    if (!readNumber(c.text, p, c.pos, maxValue) || maxValue != 255) return false;
  }
  // Exactly one line-end byte closes the header: the first sample may be a CR or LF itself.
  header.magic = magic;
  header.width = static_cast<int32_t>(width);
  header.height = static_cast<int32_t>(height);
  header.sampleOffset = c.pos + 1;
  return true;
}

bool isPnmHead(const BYTE* head, size_t length) {
  PnmHeader header;
  return parsePnmHeader(head, length, header);
}

bool isPnmFile(const char* path) {
  BYTE text[kHeaderBytes];
  return isPnmHead(text, readFileHead(path, text, sizeof text));
}

Raster readPnmStream(FILE* fp, bool* partial, ReadFailure* failure) {
  Raster raster;
  if (failure) *failure = READ_FAILURE_NONE;
  if (partial) *partial = false;
  if (!fp) {
    noteReadFailure(failure, READ_FAILURE_UNREADABLE);
    return raster;
  }
  const int64_t fileSize = streamSize(fp);
  if (fileSize <= 0) {
    noteReadFailure(failure, fileSize == 0 ? READ_FAILURE_EMPTY : READ_FAILURE_UNREADABLE);
    return raster;
  }
  BYTE text[kHeaderBytes];
  const size_t got = fread(text, 1, sizeof text, fp);
  PnmHeader header;
  if (!parsePnmHeader(text, got, header)) {
    noteReadFailure(failure, READ_FAILURE_FORMAT);
    return raster;
  }
  if (static_cast<uint64_t>(fileSize) <= header.sampleOffset) {
    noteReadFailure(failure, READ_FAILURE_DAMAGED);
    return raster;
  }
  const uint64_t available = static_cast<uint64_t>(fileSize) - header.sampleOffset;

  const int bits = header.magic == 4 ? 1 : header.magic == 5 ? 8 : 24;
  const size_t fileRow = header.magic == 4   ? (static_cast<size_t>(header.width) + 7) / 8
                         : header.magic == 5 ? static_cast<size_t>(header.width)
                                             : static_cast<size_t>(header.width) * 3;
  const uint64_t rasterBytes = rasterRowBytes(header.width, bits) * header.height;
  if (!allocationJustified(rasterBytes, available, kRatio)) {
    noteReadFailure(failure, READ_FAILURE_DAMAGED);
    return raster;
  }
  if (!allocRaster(raster, header.width, header.height, bits, true)) {
    noteReadFailure(failure, READ_FAILURE_MEMORY);
    return raster;
  }
  if (fseek(fp, static_cast<long>(header.sampleOffset), SEEK_SET) != 0) {
    noteReadFailure(failure, READ_FAILURE_UNREADABLE);
    releaseRaster(raster);
    return raster;
  }

  // Rows go straight into the raster, the top file row into the last raster row.
  bool complete = true;
  for (int32_t i = 0; i < header.height; ++i) {
    BYTE* row = raster.data + static_cast<size_t>(header.height - 1 - i) * raster.bytesPerLine;
    const size_t n = fread(row, 1, fileRow, fp);
    if (header.magic == 6) {
      const size_t pixels = n / 3;
      for (size_t x = 0; x < pixels; ++x) {
        const BYTE red = row[3 * x];
        row[3 * x] = row[3 * x + 2];
        row[3 * x + 2] = red;
      }
      memset(row + pixels * 3, 0, n - pixels * 3);  // an incomplete last triple stays 0
    }
    if (n < fileRow) {
      complete = false;
      break;
    }
  }
  if (partial) *partial = !complete;
  return raster;
}

Raster readPnm(const char* path, bool* partial, ReadFailure* failure) {
  if (failure) *failure = READ_FAILURE_NONE;
  if (partial) *partial = false;
  FILE* fp = path ? fopen(path, "rb") : nullptr;
  if (!fp) {
    noteReadFailure(failure, READ_FAILURE_UNREADABLE);
    return Raster();
  }
  Raster raster = readPnmStream(fp, partial, failure);
  fclose(fp);
  return raster;
}
