/*
 * Reads and writes 1-bit IMG pictures, a 16-byte header followed by run-length coded lines from
 * the top of the picture down, while the raster holds its bottom row first. Loading reads the
 * whole file into a block, and decodeImg builds each line in a buffer before copying it to one or
 * more rows. Saving groups equal neighbouring rows, codes each group's line once with encodeLine
 * and writes through a SafeFile. The decoder accepts pattern lengths up to 10, the encoder uses 2,
 * and both must agree with word 3 of the header.
 */
#include "files/codecs/img_codec.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/memory.h"
#include "files/codecs/codec_common.h"

namespace {

constexpr size_t kHeaderBytes = 16;
// 4096 bytes below 2 GiB.
constexpr uint64_t kMaxImgFile = 0x7ffff000u;
// The densest stream: a line repetition (4 bytes) for 255 lines of 3750 bytes, each line two
// pattern runs of 10-byte patterns (24 bytes): 255 padded rows from 28 bytes, about 34 200:1.
constexpr uint64_t kRatio = 40000;

const char* const kSaveTitle = "fehler beim speichern";

// Reads 16 bytes without a length check; the callers make sure that they are there.
void header(const BYTE* h, uint16_t words[8]) {
  for (int i = 0; i < 8; ++i) words[i] = getBe16(h + 2 * i);
}

}  // namespace

bool imgHeaderOk(const BYTE* h) {
  uint16_t w[8];
  header(h, w);
  // Word 1 is the header length in words, so the data starts at byte 16. Word 3 is the pattern
  // length; kRatio is worked out for its limit of 10 and has to grow with it.
  return w[0] == 1 && w[1] == 8 && w[2] <= 1 && w[3] <= 10;
}

bool isImgHead(const BYTE* head, size_t length) {
  // A file of the header alone holds no picture.
  return length > kHeaderBytes && imgHeaderOk(head);
}

bool isImgFile(const char* path) {
  // One byte more than the header, because isImgHead refuses a file that ends with it.
  BYTE h[kHeaderBytes + 1];
  return isImgHead(h, readFileHead(path, h, sizeof h));
}

// Returns a raster without data on failure. Data that runs out discards the picture, while an item
// too long for its line ends decoding, keeps the rows done so far and sets partial.
Raster decodeImg(const BYTE* data, size_t length, bool* partial, ReadFailure* failure) {
  Raster raster;
  if (failure) *failure = READ_FAILURE_NONE;
  if (partial) *partial = false;
  if (!data || length <= kHeaderBytes || !imgHeaderOk(data)) {
    noteReadFailure(failure, READ_FAILURE_FORMAT);
    return raster;
  }
  uint16_t w[8];
  header(data, w);
  const int32_t width = w[6];
  const int32_t height = w[7];
  if (!pictureSideOk(width, height)) {
    noteReadFailure(failure, sideFailure(width, height));
    return raster;
  }
  const size_t patternLength = w[3];
  // A width of 100 gives 13 bytes of line in a row of 16.
  const size_t lineBytes = (static_cast<size_t>(width) + 7) / 8;
  const size_t rowLength = static_cast<size_t>(rasterRowBytes(width, 1));
  // Checked before allocating, so that a tiny file cannot claim a huge raster: 8000 by 8000 pixels
  // take 8,000,000 bytes, which needs a file of at least 199 bytes.
  if (!allocationJustified(rowLength * height, length, kRatio)) {
    noteReadFailure(failure, READ_FAILURE_DAMAGED);
    return raster;
  }
  if (!allocRaster(raster, width, height, 1, true)) {
    noteReadFailure(failure, READ_FAILURE_MEMORY);
    return raster;
  }

  // Items may fill the line up to the padded row length; bytes beyond lineBytes are accepted but
  // not copied.
  std::vector<BYTE> line(rowLength, 0);
  size_t fill = 0;
  unsigned repeat = 0;
  int32_t row = height - 1;  // the top of the picture comes first
  size_t p = static_cast<size_t>(w[1]) * 2;
  bool failed = false;
  bool cut = false;  // an item did not fit its line
  while (row >= 0) {
    if (p >= length) {
      failed = true;
      break;
    }
    const BYTE b = data[p];
    if (b == 0) {
      if (p + 1 >= length) {
        failed = true;
        break;
      }
      const BYTE n = data[p + 1];
      // The sequence 00 00 FF n repeats the line that follows it; it is only remembered here and
      // applied when that line is full.
      if (n == 0) {
        if (p + 3 >= length || data[p + 2] != 0xff) {
          failed = true;  // end mark, or a repetition cut off
          break;
        }
        repeat = data[p + 3];
        p += 4;
      } else {
        if (p + 2 + patternLength > length) {
          failed = true;
          break;
        }
        // Checked before the copy loop, which has no bounds test of its own.
        if (fill + n * patternLength > rowLength) {
          cut = true;
          break;
        }
        for (unsigned i = 0; i < n; ++i) {
          memcpy(line.data() + fill, data + p + 2, patternLength);
          fill += patternLength;
        }
        p += 2 + patternLength;
      }
    } else if (b == 0x80) {
      if (p + 1 >= length || p + 2 + data[p + 1] > length) {
        failed = true;
        break;
      }
      const size_t n = data[p + 1];
      if (fill + n > rowLength) {
        cut = true;
        break;
      }
      memcpy(line.data() + fill, data + p + 2, n);
      fill += n;
      p += 2 + n;
    } else {
      // The low seven bits count the bytes and the top bit gives their value: 83 is three bytes of
      // FF, 03 three of 00. The count is at least 1, as 00 and 80 were handled above.
      const size_t n = b & 0x7f;
      if (fill + n > rowLength) {
        cut = true;
        break;
      }
      memset(line.data() + fill, (b & 0x80) ? 0xff : 0x00, n);
      fill += n;
      p += 1;
    }
    if (fill >= lineBytes) {
      // Only the line's own bytes: the row padding stays 0.
      const unsigned copies = repeat > 1 ? repeat : 1;
      // The row test stops a repetition at the raster's first row: a count of 255 with 10 rows
      // left writes 10.
      for (unsigned i = 0; i < copies && row >= 0; ++i, --row) {
        memcpy(raster.data + static_cast<size_t>(row) * rowLength, line.data(), lineBytes);
      }
      std::fill(line.begin(), line.end(), 0);
      fill = 0;
      // A repetition holds for one line only.
      repeat = 0;
    }
  }
  if (failed) {
    noteReadFailure(failure, READ_FAILURE_DAMAGED);  // the data ended before the picture
    releaseRaster(raster);
    return raster;
  }
  if (partial) *partial = cut;
  return raster;
}

namespace {

// Zero bytes kept behind the file's end in the block it is read into.
constexpr uint32_t kSlack = 2;

// A failed read has already noted its reason and left no block. Otherwise the block is released
// whether or not decoding succeeds, which is possible because the raster holds copies.
Raster decodeBlock(bool read, BYTE* block, size_t size, bool* partial, ReadFailure* failure) {
  if (!read) return Raster();
  Raster raster = decodeImg(block, size, partial, failure);
  memoryManager().release(block);
  return raster;
}

}  // namespace

Raster loadImgFile(const char* path, bool* partial, ReadFailure* failure) {
  if (failure) *failure = READ_FAILURE_NONE;
  // Needed here too, since a failed read returns before decodeImg would clear it.
  if (partial) *partial = false;
  BYTE* block = nullptr;
  size_t size = 0;
  const bool read = readWholeFile(path, kMaxImgFile, kSlack, block, size, failure);
  return decodeBlock(read, block, size, partial, failure);
}

Raster loadImgStream(FILE* fp, bool* partial, ReadFailure* failure) {
  if (failure) *failure = READ_FAILURE_NONE;
  if (partial) *partial = false;
  BYTE* block = nullptr;
  size_t size = 0;
  // The stream is left open for the caller to close.
  const bool read = readWholeStream(fp, kMaxImgFile, kSlack, block, size, failure);
  return decodeBlock(read, block, size, partial, failure);
}

namespace {

// Encodes one line of lineBytes bytes; `line` has zeros behind it for the look-ahead.
void encodeLine(const BYTE* line, size_t lineBytes, std::vector<BYTE>& out) {
  size_t i = 0;
  // Each pass writes one item, trying a run of 00 or FF first, then a repeated pair, then literal
  // bytes.
  while (i < lineBytes) {
    const BYTE a = line[i];
    if (a == 0x00 || a == 0xff) {
      unsigned count = 0;
      // The count has seven bits, so 300 zero bytes become 7F 7F 2E, that is 127, 127 and 46.
      while (i < lineBytes && line[i] == a && count < 127) {
        ++i;
        ++count;
      }
      out.push_back(static_cast<BYTE>(a == 0xff ? 0x80 | count : count));
      continue;
    }
    const BYTE c = line[i + 1];
    unsigned repeats = 1;
    size_t k = i;
    // The next pair must lie wholly inside the line. AA 55 AA 55 AA 55 counts three pairs and
    // becomes 00 03 AA 55.
    while (repeats < 255 && lineBytes - k >= 4 && line[k + 2] == a && line[k + 3] == c) {
      ++repeats;
      k += 2;
    }
    if (repeats >= 2) {
      out.push_back(0x00);
      out.push_back(static_cast<BYTE>(repeats));
      out.push_back(a);
      out.push_back(c);
      i += 2 * static_cast<size_t>(repeats);
      continue;
    }
    out.push_back(0x80);
    // The count is not known yet, so its place is kept and filled in after the loop: 12 34 56 00
    // becomes 80 03 12 34 56, then 01 for the zero.
    const size_t countAt = out.size();
    out.push_back(0);
    unsigned copied = 0;
    // Copies at least one byte, so the outer loop always moves on. The test looks up to three
    // bytes past the line's end.
    do {
      out.push_back(line[i++]);
      ++copied;
    } while (copied < 255 && i < lineBytes && line[i] != 0x00 && line[i] != 0xff &&
             !(line[i] == line[i + 2] && line[i + 1] == line[i + 3]));  // a pattern starts
    out[countAt] = static_cast<BYTE>(copied);
  }
}

}  // namespace

int saveImgFile(const char* path, const Raster& raster) {
  if (!raster.data || raster.bitsPerPixel != 1) {
    codecShow(kSaveTitle, "es koennen nur 1-Bit tiefe Bitmaps im IMG-Format gesichert werden.");
    errno = 0;  // told; no file operation failed
    return 0;
  }
  // The reader's limit holds for writing too, so that every file written can be read back.
  if (raster.width > kMaxPictureSide || raster.height > kMaxPictureSide) {
    codecShow(kSaveTitle, "bild groesser als 65535 pixel");
    errno = 0;  // told; no file operation failed
    return 0;
  }
  if (!path || raster.width < 1 || raster.height < 1) return 0;
  const size_t rowLength = static_cast<size_t>(rasterRowBytes(raster.width, 1));
  // Rows are addressed by rowLength below, so a raster with another row distance is refused.
  if (static_cast<size_t>(raster.bytesPerLine) != rowLength) return 0;
  const size_t lineBytes = (static_cast<size_t>(raster.width) + 7) / 8;

  SafeFile file;
  if (!safeFileOpen(file, path)) return 0;
  BYTE h[kHeaderBytes];
  // Word 3 is the pattern length and must stay 2, the size of the pairs encodeLine writes. The
  // sides fit 16 bits because of the limit above.
  const uint16_t words[8] = {1,
                             8,
                             1,
                             2,
                             352,
                             352,
                             static_cast<uint16_t>(raster.width),
                             static_cast<uint16_t>(raster.height)};
  for (int i = 0; i < 8; ++i) putBe16(h + 2 * i, words[i]);
  bool written = safeFileWrite(file, h, sizeof h);

  // Twice the row length leaves at least four zero bytes behind the line for encodeLine's
  // look-ahead.
  std::vector<BYTE> line(2 * rowLength, 0);
  std::vector<BYTE> out;
  out.reserve(2 * lineBytes + 16);
  int32_t y = raster.height - 1;
  while (y >= 0 && written) {
    const BYTE* src = raster.data + static_cast<size_t>(y) * rowLength;
    memcpy(line.data(), src, lineBytes);
    unsigned group = 1;
    // Compares only the line's own bytes, so differing padding does not split a group.
    while (group < 127 && y - static_cast<int32_t>(group) >= 0 &&
           memcmp(raster.data + static_cast<size_t>(y - group) * rowLength, src, lineBytes) == 0) {
      ++group;
    }
    out.clear();
    if (group > 1) {
      // Three equal rows are written as 00 00 FF 03 and the line once, and y then moves down by
      // three.
      const BYTE prefix[4] = {0x00, 0x00, 0xff, static_cast<BYTE>(group)};
      out.insert(out.end(), prefix, prefix + 4);
    }
    encodeLine(line.data(), lineBytes, out);
    written = safeFileWrite(file, out.data(), out.size());
    y -= static_cast<int32_t>(group);
  }
  return safeFileCommit(file) ? 1 : 0;
}
