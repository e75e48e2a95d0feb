/*
 * Reads and writes BMP pictures, converting between file layouts and the program's rasters of 1, 8
 * or 24 bits. The path and stream readers load the whole input into a block and hand it to
 * decodeBmp, which checks the headers, copies or unpacks the pixels and then normalizes two-colour
 * and grey palettes. A picture whose pixel data ends early still loads and is reported as partial.
 * The writer puts out uncompressed rows through a SafeFile, and its success depends on the final
 * commit.
 */
#include "files/codecs/bmp_codec.h"

#include <cstring>

#include "base/memory.h"
#include "files/codecs/codec_common.h"

namespace {

// Largest file the reader takes in: more than any bitmap of the largest raster needs.
constexpr uint64_t kMaxBmpFile = 0x7ffff000u;
// How far a file's pixel bytes may expand into the raster. Stored rows expand at most 2:1 (4-bit
// pixels to bytes); the rest lets a cut file load in part. Runs reach 128:1 (8-bit) and 192:1
// (24-bit), but the end-of-row, delta and end-of-bitmap codes can leave any part unwritten, so no
// ratio is exact for them: this one takes pictures that are mostly runs.
constexpr uint64_t kRawRatio = 8;
constexpr uint64_t kRleRatio = 1024;

const char* const kTitleUnsupported = "NichtUnterstuetzteBildart";

// Decodes a whole file that `read` brought into a block, then releases the block.
template <typename ReadWhole>
int decodeRead(ReadWhole read, Raster* raster, PictureKind* kind, ColorValue** palette,
               int32_t* paletteCount, int arrayIndex, bool* partial, ReadFailure* failure) {
  // The outputs are cleared before reading, so a failed read leaves an empty raster and no palette
  // for the caller to release.
  if (failure) *failure = READ_FAILURE_NONE;
  if (!raster || !kind) return 0;
  *raster = Raster();
  *kind = PIC_KIND_UNKNOWN;
  if (palette) *palette = nullptr;
  if (paletteCount) *paletteCount = 0;
  BYTE* block = nullptr;
  size_t size = 0;
  if (!read(block, size, failure)) return 0;
  const int ok =
      decodeBmp(block, size, raster, kind, palette, paletteCount, arrayIndex, partial, failure);
  // The raster and palette have memory of their own, so the file block can go whether decoding
  // worked or not.
  memoryManager().release(block);
  return ok;
}

// Run-length stream with 1 (compression 1) or 3 (compression 4) bytes per pixel. Returns
// true when the stream ended the picture properly.
bool decodeRle(const BYTE* file, size_t size, size_t in, Raster& raster, int bytesPerPixel) {
  BYTE* const data = raster.data;
  const size_t bpr = static_cast<size_t>(raster.bytesPerLine);
  const size_t end = bpr * static_cast<size_t>(raster.height);
  // The end of the last row's pixels, without its padding. With 5 one-byte pixels, 8 bytes per row
  // and 2 rows, end is 16 and this is 13.
  const size_t lastPixelEnd =
      end - bpr + static_cast<size_t>(raster.width) * static_cast<size_t>(bytesPerPixel);
  size_t out = 0;
  bool ended = false;
  for (;;) {
    // Testing size first keeps size - 2 from wrapping round for a tiny block.
    if (size < 2 || in > size - 2) break;
    const unsigned n = file[in];
    const unsigned code = file[in + 1];
    if (n != 0) {
      const size_t bytes = static_cast<size_t>(n) * bytesPerPixel;
      // The limit is the end of the raster, not of the row: a run longer than the rest of its row
      // continues into the padding and the next row.
      if (out + bytes > end) break;
      if (bytesPerPixel == 1) {
        memset(data + out, static_cast<int>(code), bytes);
        in += 2;
      } else {
        // A 24-bit run is a count and three colour bytes, so it needs two bytes more than the
        // check at the loop's top covers.
        if (in + 4 > size) break;
        for (unsigned i = 0; i < n; ++i) memcpy(data + out + 3 * i, file + in + 1, 3);
        in += 4;
      }
      out += bytes;
      continue;
    }
    if (code == 0) {  // end of row
      // Moves to the next row start: with 8 bytes per row, 5 becomes 8. A position already at a
      // row start stays, because a row filled to its last byte has brought it there.
      if (out % bpr != 0) out = (out / bpr + 1) * bpr;
      if (out >= end) {
        ended = true;
        break;
      }
      in += 2;
    } else if (code == 1) {  // end of bitmap
      ended = true;
      break;
    } else if (code == 2) {  // delta
      if (in + 4 > size) break;
      // The third byte moves right in pixels and the fourth moves on in rows. With 8 bytes per row
      // and one-byte pixels, a delta of 2 and 1 takes position 3 to 3 + 8 + 2 = 13. Skipped bytes
      // are not written.
      const size_t moved = out + file[in + 3] * bpr +
                           static_cast<size_t>(file[in + 2]) * static_cast<size_t>(bytesPerPixel);
      if (moved >= end) break;
      out = moved;
      in += 4;
    } else {  // absolute run of `code` pixels
      // Literal data is padded to an even length in the file: 5 bytes of pixels advance the input
      // by 2 + 6 = 8. The pad byte is not demanded by the size check, so a file may end without
      // it.
      const size_t bytes = static_cast<size_t>(code) * bytesPerPixel;
      if (in + 2 + bytes > size || out + bytes > end) break;
      memcpy(data + out, file + in + 2, bytes);
      out += bytes;
      in += 2 + ((bytes + 1) & ~static_cast<size_t>(1));
    }
  }
  // A stream without an end code still counts as complete once it has reached the last pixel.
  return ended || out >= lastPixelEnd;
}

// Copies the stored rows of an uncompressed file; rows the file does not hold stay 0.
bool copyRows(const BYTE* file, size_t size, size_t offset, Raster& raster, int fileBits,
              bool topDown) {
  // Source rows are measured at the file's depth, not the raster's. At 4 bits, 5 pixels take 4
  // bytes in the file but 8 in the raster.
  const size_t srcBpr = static_cast<size_t>(rasterRowBytes(raster.width, fileBits));
  const size_t height = static_cast<size_t>(raster.height);
  // The caller must pass an offset no larger than size, or this subtraction wraps; decodeBmp
  // refuses such offsets beforehand.
  const size_t avail = size - offset;
  bool complete = true;
  for (size_t y = 0; y < height; ++y) {
    const size_t src = y * srcBpr;
    if (src >= avail) {
      complete = false;
      break;
    }
    size_t have = avail - src;
    // A row cut short is still copied as far as it goes, but the picture then counts as
    // incomplete, even if just padding is absent.
    if (have < srcBpr) complete = false;
    if (have > srcBpr) have = srcBpr;
    const BYTE* s = file + offset + src;
    // Rasters hold the bottom row first, as ordinary BMP files do. The rows of a top-down file are
    // therefore placed from the last one backwards.
    BYTE* d = raster.data + (topDown ? height - 1 - y : y) * raster.bytesPerLine;
    if (fileBits == 4) {
      const size_t width = static_cast<size_t>(raster.width);
      for (size_t x = 0; x < width && x / 2 < have; ++x) {
        const BYTE b = s[x / 2];
        // The high half of a byte is the left pixel: 0x3A gives 3 and then 10.
        d[x] = (x & 1) ? (b & 0x0f) : (b >> 4);
      }
    } else {
      memcpy(d, s, have);
    }
  }
  return complete;
}

// Brings a two-colour picture to the fixed form of bit 0 white and bit 1 black. The bits are
// inverted when entry 0 is the darker; on equal luminance they stay. The file's own two colours
// are then replaced, so a tinted picture loses its tint.
void cleanUpBw(Raster& raster, ColorValue* palette) {
  const BYTE* e0 = reinterpret_cast<const BYTE*>(&palette[0]);
  const BYTE* e1 = reinterpret_cast<const BYTE*>(&palette[1]);
  // The darker of the two colours becomes black (bit 1), as every viewer shows it.
  if (luminance(e0[2], e0[1], e0[0]) < luminance(e1[2], e1[1], e1[0])) {
    const size_t total = static_cast<size_t>(raster.bytesPerLine) * raster.height;
    for (size_t i = 0; i < total; ++i) raster.data[i] = static_cast<BYTE>(~raster.data[i]);
  }
  palette[0] = 0x00ffffffu;
  palette[1] = 0;
}

// Turns palette indices into grey levels if every entry of the file's depth is grey. It needs all
// 256 palette entries to be readable, even for 4-bit files, where the first 16 are checked.
bool cleanUpGray(Raster& raster, ColorValue* palette, int fileBits) {
  const int entries = 1 << fileBits;
  BYTE luma[256];
  for (int i = 0; i < 256; ++i) {
    const BYTE* e = reinterpret_cast<const BYTE*>(&palette[i]);
    // This return comes before any pixel or palette entry changes, so the caller can keep both as
    // an indexed colour picture.
    if (i < entries && (e[0] != e[1] || e[1] != e[2])) return false;
    luma[i] = static_cast<BYTE>(luminance(e[2], e[1], e[0]));
  }
  for (int32_t y = 0; y < raster.height; ++y) {
    BYTE* row = raster.data + static_cast<size_t>(y) * raster.bytesPerLine;
    for (int32_t x = 0; x < raster.width; ++x) row[x] = luma[row[x]];
  }
  // The pixels now hold grey levels themselves, so the palette must map each value to itself: 128
  // becomes 0x808080.
  for (uint32_t i = 0; i < 256; ++i) palette[i] = i | (i << 8) | (i << 16);
  return true;
}

}  // namespace

// BM starts a single bitmap and BA an array of them. The length test comes first, so a shorter
// head is rejected without being read.
bool isBmpHead(const BYTE* head, size_t length) {
  return length >= 2 && head[0] == 'B' && (head[1] == 'M' || head[1] == 'A');
}

bool isBmpFile(const char* path) {
  BYTE head[2] = {0, 0};
  return isBmpHead(head, readFileHead(path, head, 2));
}

// Validates sizes and offsets before allocating, and sets the raster and kind only after decoding,
// so a refusal leaves the cleared values. The arrayIndex counts from 0 and matters just for files
// that start with BA.
int decodeBmp(const BYTE* file, size_t size, Raster* raster, PictureKind* kind,
              ColorValue** palette, int32_t* paletteCount, int arrayIndex, bool* partial,
              ReadFailure* failure) {
  if (failure) *failure = READ_FAILURE_NONE;
  // Every refusal below but the named ones is of a header that the file cannot hold.
  const auto refuse = [failure](ReadFailure why = READ_FAILURE_DAMAGED) {
    noteReadFailure(failure, why);
    return 0;
  };
  if (!raster || !kind) return 0;
  *raster = Raster();
  *kind = PIC_KIND_UNKNOWN;
  if (palette) *palette = nullptr;
  if (paletteCount) *paletteCount = 0;
  if (partial) *partial = false;
  if (!file || size < 2 || file[0] != 'B') return refuse(READ_FAILURE_FORMAT);

  size_t base = 0;
  if (file[1] == 'A') {
    size_t header = 0;
    // Array headers form a chain: the value at offset 6 is the next header's position from the
    // start of the file, and 0 ends it. The loop is bounded by arrayIndex, so a chain that points
    // back to itself still ends.
    for (int i = 0; i < arrayIndex; ++i) {
      if (header + 10 > size) return refuse();
      const size_t next = getLe32(file + header + 6);
      if (next == 0) return refuse();
      header = next;
    }
    // The entry's own bitmap header follows the 14 bytes of the array header.
    base = header + 14;
  } else if (file[1] != 'M') {
    return refuse(READ_FAILURE_FORMAT);
  }
  // An array entry that holds an icon or a pointer is no picture of a form read here.
  if (base + 2 <= size && file[base] != 'B') return refuse(READ_FAILURE_UNSUPPORTED);
  if (base + 18 > size || file[base] != 'B' || file[base + 1] != 'M') return refuse();

  const uint64_t headerSize = getLe32(file + base + 14);
  if (base + 14 + headerSize > size) return refuse();
  // Offsets count from the bitmap's BM mark, so the header ends at 14 + headerSize. With a 16-byte
  // header that is 30, and the colour count at 46 reads as 0, which later means a full palette.
  auto field = [&](size_t offset, size_t length) -> uint32_t {
    if (offset + length > 14 + headerSize) return 0;  // beyond a short header: 0
    return length == 2 ? getLe16(file + base + offset) : getLe32(file + base + offset);
  };

  const bool os2v1 = headerSize == 12;
  int64_t width, height;
  uint32_t planes, bits, compression = 0, colorsUsed = 0;
  // The 12-byte header has 16-bit unsigned sides and no compression or colour count, so those stay
  // 0 and the picture cannot be top-down.
  if (os2v1) {
    width = getLe16(file + base + 18);
    height = getLe16(file + base + 20);
    planes = getLe16(file + base + 22);
    bits = getLe16(file + base + 24);
  } else {
    width = static_cast<int32_t>(field(18, 4));
    height = static_cast<int32_t>(field(22, 4));
    planes = field(26, 2);
    bits = field(28, 2);
    compression = field(30, 4);
    colorsUsed = field(46, 4);
  }
  if (compression != 0 && compression != 1 && compression != 4) {
    codecShow(kTitleUnsupported, "BMPLADEN_FALSCHEBILDART_COMPRESSED");
    return refuse(READ_FAILURE_UNSUPPORTED);
  }
  if (planes != 1) {
    codecShowValue(kTitleUnsupported, "BMPLADEN_FALSCHEPLANEANZAHL %d", static_cast<int>(planes));
    return refuse(READ_FAILURE_UNSUPPORTED);
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) {
    codecShowValue(kTitleUnsupported, "BMPLADEN_FALSCHEFARBTIEFE %d", static_cast<int>(bits));
    return refuse(READ_FAILURE_UNSUPPORTED);
  }
  if ((compression == 1 && bits != 8) || (compression == 4 && bits != 24)) {
    codecShow(kTitleUnsupported, "BMPLADEN_FALSCHEBILDART_COMPRESSED");
    return refuse(READ_FAILURE_UNSUPPORTED);
  }
  const bool topDown = height < 0;
  // The 64-bit type makes this negation valid even for the lowest 32-bit height, whose positive
  // value does not fit 32 bits.
  if (topDown) height = -height;
  if (!pictureSideOk(width, height)) return refuse(sideFailure(width, height));
  if (topDown && compression != 0) return refuse();

  // The pixel offset counts from the start of the file, even for an array entry, so base is not
  // added.
  const size_t dataOffset = getLe32(file + base + 10);
  if (dataOffset >= size) return refuse();
  const int rasterBits = bits == 4 ? 8 : static_cast<int>(bits);
  const uint64_t rasterBytes =
      rasterRowBytes(static_cast<uint64_t>(width), rasterBits) * static_cast<uint64_t>(height);
  // This comes before the allocations, so a short file that claims huge sides is refused without
  // reserving memory for them.
  if (!allocationJustified(rasterBytes, size - dataOffset,
                           compression == 0 ? kRawRatio : kRleRatio)) {
    return refuse();
  }

  ColorValue* colors = nullptr;
  if (bits <= 8) {
    const size_t paletteStart = base + 14 + static_cast<size_t>(headerSize);
    // A colour count of 0 stands for the full set of the depth, 16 at 4 bits. Larger counts are
    // cut to 256, which is what the palette block holds.
    const size_t entries =
        os2v1 || colorsUsed == 0 ? (size_t{1} << bits) : (colorsUsed > 256 ? 256 : colorsUsed);
    const size_t entryBytes = os2v1 ? 3 : 4;
    if (paletteStart + entries * entryBytes > size) return refuse();
    // Room for 256 entries of 4 bytes at every depth, because cleanUpGray reads all of them and
    // the caller is told 256.
    colors = static_cast<ColorValue*>(memoryManager().alloc(1024, true));
    if (!colors) return refuse(READ_FAILURE_MEMORY);
    for (size_t i = 0; i < entries; ++i) {
      const BYTE* e = file + paletteStart + i * entryBytes;
      colors[i] = os2v1 ? (e[0] | (e[1] << 8) | (static_cast<uint32_t>(e[2]) << 16)) : getLe32(e);
    }
  }

  Raster out;
  if (!allocRaster(out, static_cast<int32_t>(width), static_cast<int32_t>(height), rasterBits,
                   true)) {
    // From here on the palette is held too, so a refusal has to release it.
    if (colors) memoryManager().release(colors);
    return refuse(READ_FAILURE_MEMORY);
  }
  bool complete;
  if (compression == 0) {
    complete = copyRows(file, size, dataOffset, out, static_cast<int>(bits), topDown);
  } else {
    complete = decodeRle(file, size, dataOffset, out, compression == 1 ? 1 : 3);
  }

  PictureKind result = PIC_KIND_COLOR24;
  if (bits == 1) {
    cleanUpBw(out, colors);
    result = PIC_KIND_BW;
  } else if (bits <= 8) {
    result = cleanUpGray(out, colors, static_cast<int>(bits)) ? PIC_KIND_GRAY8 : PIC_KIND_COLOR8;
  }
  *raster = out;
  *kind = result;
  // Missing pixel data is not a failure: the function still returns 1, and a caller that passes no
  // partial pointer gets no word of it.
  if (partial) *partial = !complete;
  // Ownership of the palette passes to a caller that asked for it; otherwise it is released here.
  if (colors) {
    if (palette) {
      *palette = colors;
      if (paletteCount) *paletteCount = 256;
    } else {
      memoryManager().release(colors);
    }
  }
  return 1;
}

// The load mode has no effect on this format.
int readBmp(const char* path, Raster* raster, PictureKind* kind, ColorValue** palette,
            int32_t* paletteCount, int /*loadMode*/, int arrayIndex, bool* partial,
            ReadFailure* failure) {
  const auto read = [path](BYTE*& block, size_t& size, ReadFailure* why) {
    return readWholeFile(path, kMaxBmpFile, 0, block, size, why);
  };
  return decodeRead(read, raster, kind, palette, paletteCount, arrayIndex, partial, failure);
}

int readBmpStream(FILE* fp, Raster* raster, PictureKind* kind, ColorValue** palette,
                  int32_t* paletteCount, int arrayIndex, bool* partial, ReadFailure* failure) {
  const auto read = [fp](BYTE*& block, size_t& size, ReadFailure* why) {
    return readWholeStream(fp, kMaxBmpFile, 0, block, size, why);
  };
  return decodeRead(read, raster, kind, palette, paletteCount, arrayIndex, partial, failure);
}

int writeBmp(const CodecPicture& source, const char* path, bool write2x, int32_t part) {
  const bool mask = part == SAVE_PART_MASK;
  const Raster& r = mask ? source.mask : source.picture;
  if (!path || !r.data || !pictureSideOk(r.width, r.height)) return 0;
  const int bits = r.bitsPerPixel;
  if (bits != 1 && bits != 8 && bits != 24) return 0;
  if (mask && bits != 8) return 0;
  const uint64_t bpr = rasterRowBytes(r.width, bits);
  // The raster is written in one piece, so its rows must already have exactly the file's padding.
  if (static_cast<uint64_t>(r.bytesPerLine) != bpr) return 0;
  const uint64_t pixelBytes = bpr * static_cast<uint64_t>(r.height);

  const uint32_t entries = bits == 1 ? 2 : bits == 8 ? 256 : 0;
  ColorValue colors[256] = {};
  // A mask has no palette of its own, so it is saved as a grey picture whose ramp shows each value
  // as its own level.
  if (mask) {
    for (uint32_t i = 0; i < 256; ++i) colors[i] = i | (i << 8) | (i << 16);
  } else if (source.palette && source.paletteCount > 0) {
    const int32_t n = source.paletteCount < 256 ? source.paletteCount : 256;
    memcpy(colors, source.palette, sizeof(ColorValue) * static_cast<size_t>(n));
  } else if (bits == 1) {
    // Entry 1 stays 0, giving white for bit 0 and black for bit 1, as cleanUpBw leaves them on
    // reading.
    colors[0] = 0x00ffffffu;
  }

  // The long layout carries a 40-byte information header: OS/2 2.x readers take the fields
  // it leaves out as 0 (all of them are written as 0 anyway), and Windows readers, which
  // misread the palette behind a 64-byte header, take it as their own.
  const bool v2 = write2x || r.width > 65535 || r.height > 65535;
  const uint32_t entryBytes = v2 ? 4 : 3;
  // Both are the 14-byte file header plus the information header: 14 + 40 or 14 + 12. The short
  // one stores sides in 16 bits, hence the switch above 65535.
  const uint32_t headers = v2 ? 54 : 26;
  const uint32_t paletteBytes = entries * entryBytes;
  const uint64_t fileSize = pixelBytes + paletteBytes + headers;
  // The header's size field has 32 bits, so a larger file could not state its length.
  if (fileSize > 0xffffffffu) return 0;

  BYTE header[54] = {};
  header[0] = 'B';
  header[1] = 'M';
  putLe32(header + 2, static_cast<uint32_t>(fileSize));
  // Pixels start right behind the palette: for 8 bits at 1024 + 54 = 1078 in the long layout and
  // 768 + 26 = 794 in the short one.
  putLe32(header + 10, paletteBytes + headers);
  if (v2) {
    putLe32(header + 14, 40);
    putLe32(header + 18, static_cast<uint32_t>(r.width));
    putLe32(header + 22, static_cast<uint32_t>(r.height));
    putLe16(header + 26, 1);
    putLe16(header + 28, static_cast<uint32_t>(bits));
  } else {
    putLe32(header + 14, 12);
    putLe16(header + 18, static_cast<uint32_t>(r.width));
    putLe16(header + 20, static_cast<uint32_t>(r.height));
    putLe16(header + 22, 1);
    putLe16(header + 24, static_cast<uint32_t>(bits));
  }
  BYTE paletteData[1024];
  for (uint32_t i = 0; i < entries; ++i) {
    BYTE* e = paletteData + i * entryBytes;
    // Shifting writes blue, green and red in file order whatever the machine's byte order.
    e[0] = static_cast<BYTE>(colors[i]);
    e[1] = static_cast<BYTE>(colors[i] >> 8);
    e[2] = static_cast<BYTE>(colors[i] >> 16);
    if (v2) e[3] = static_cast<BYTE>(colors[i] >> 24);
  }

  SafeFile file;
  if (!safeFileOpen(file, path)) return 0;
  safeFileWrite(file, header, headers);
  safeFileWrite(file, paletteData, paletteBytes);
  safeFileWrite(file, r.data, static_cast<size_t>(pixelBytes));
  return safeFileCommit(file) ? 1 : 0;
}
