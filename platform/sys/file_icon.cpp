// File icons as freedesktop thumbnails: the colour icon the program builds becomes a PNG with
// alpha in the thumbnail cache, where file managers look for it.
#include <cups/cups.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/config_file.h"
#include "platform/pm_sys.h"
#include "platform/sys/paths.h"

namespace {

// Converts an icon given as raw bitmap data into a PNG and stores it as the thumbnail of a file,
// or removes that thumbnail. WinSetFileIcon drives it: the cache name comes from the MD5 of the
// file's URI, decodeIcon turns the mask and colour bitmaps into RGBA rows through readBitmap, and
// encodePng adds the URI and modification time. Nothing is written until decoding and encoding
// have succeeded, so bad icon data leaves an existing thumbnail alone.
uint32_t u16(const uint8_t* p) { return p[0] | p[1] << 8; }
// The cast keeps a top byte of 0x80 or more from being shifted into the sign bit of an int.
uint32_t u32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

struct Bitmap {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bits = 0;
  std::vector<uint8_t> palette;  // blue, green, red per entry
  // Points into the caller's icon bytes, which must outlive this struct.
  const uint8_t* data = nullptr;
  size_t stride = 0;
};

// Reads one bitmap header (at offset) of the icon data: file header, information header,
// palette; the bits are at the header's bits offset. Next is where the following header starts.
bool readBitmap(const uint8_t* d, size_t size, size_t offset, Bitmap* bm, size_t* next) {
  // The 18 bytes are the 14-byte file header plus the length field of the information header.
  // Testing offset first keeps size - offset from wrapping.
  if (offset > size || size - offset < 18 || d[offset] != 'C' || d[offset + 1] != 'I') return false;
  // Counted from the start of the whole icon data, not from this header.
  uint32_t bitsAt = u32(d + offset + 10);
  size_t info = offset + 14;
  uint32_t cbFix = u32(d + info);
  size_t entrySize;
  uint32_t used = 0;
  if (cbFix == 12) {
    if (size - info < 12) return false;
    bm->width = u16(d + info + 4);
    bm->height = u16(d + info + 6);
    bm->bits = u16(d + info + 10);
    entrySize = 3;
  } else if (cbFix >= 16 && cbFix <= 64) {
    // Fields past the 16 bytes that must be there are read only if the header's own length covers
    // them.
    if (size - info < cbFix) return false;
    bm->width = u32(d + info + 4);
    bm->height = u32(d + info + 8);
    bm->bits = u16(d + info + 14);
    if (cbFix >= 20 && u32(d + info + 16) != 0) return false;  // compressed
    if (cbFix >= 36) used = u32(d + info + 32);
    entrySize = 4;
  } else {
    return false;
  }
  if (bm->bits != 1 && bm->bits != 4 && bm->bits != 8 && bm->bits != 24) return false;
  if (bm->width == 0 || bm->height == 0 || bm->width > 4096 || bm->height > 8192) return false;
  // At 8 bits a used count of 16 gives 16 entries, while 0 or anything from 256 up gives 256;
  // 24-bit data has no palette.
  uint32_t entries = bm->bits <= 8 ? (used && used < (1u << bm->bits) ? used : 1u << bm->bits) : 0;
  size_t pal = info + cbFix;
  if (pal > size || (size - pal) / entrySize < entries) return false;
  for (uint32_t i = 0; i < entries; ++i)
    bm->palette.insert(bm->palette.end(), d + pal + i * entrySize, d + pal + i * entrySize + 3);
  *next = pal + static_cast<size_t>(entries) * entrySize;
  // Rows are padded to whole 32-bit units: 20 pixels at 1 bit take 4 bytes, 5 pixels at 24 bits
  // take 16.
  bm->stride = (static_cast<size_t>(bm->width) * bm->bits + 31) / 32 * 4;
  if (bitsAt > size || (size - bitsAt) / bm->stride < bm->height) return false;
  bm->data = d + bitsAt;
  return true;
}

// Pixel (x, y) of the bitmap, rows bottom-up, as red, green, blue.
void pixelAt(const Bitmap& bm, uint32_t x, uint32_t y, uint8_t* rgb) {
  const uint8_t* row = bm.data + static_cast<size_t>(y) * bm.stride;
  if (bm.bits == 24) {
    rgb[0] = row[x * 3 + 2];
    rgb[1] = row[x * 3 + 1];
    rgb[2] = row[x * 3];
    return;
  }
  uint32_t perByte = 8 / bm.bits;
  // The leftmost pixel sits in the highest bits: at 4 bits, x = 2 reads byte 1 with shift 4, and x
  // = 3 the same byte with shift 0.
  uint32_t shift = 8 - bm.bits * (x % perByte + 1);
  uint32_t index = (row[x / perByte] >> shift) & ((1u << bm.bits) - 1);
  // A palette may hold fewer entries than the index can express; such pixels become black.
  if (index * 3 + 2 >= bm.palette.size()) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    return;
  }
  rgb[0] = bm.palette[index * 3 + 2];
  rgb[1] = bm.palette[index * 3 + 1];
  rgb[2] = bm.palette[index * 3];
}

bool maskBit(const Bitmap& mask, uint32_t x, uint32_t y) {
  return (mask.data[static_cast<size_t>(y) * mask.stride + x / 8] >> (7 - x % 8)) & 1;
}

// The icon as RGBA rows, top row first.
bool decodeIcon(const uint8_t* d, size_t size, std::vector<uint8_t>* rgba, uint32_t* side) {
  Bitmap mask, colour;
  size_t next = 0, unused = 0;
  if (!readBitmap(d, size, 0, &mask, &next) || mask.bits != 1) return false;
  if (!readBitmap(d, size, next, &colour, &unused)) return false;
  // The mask holds two halves, and the AND mask is the upper one. With rows stored bottom-up it
  // starts at row h: for a 32 by 32 icon, colour row 0 pairs with mask row 32 and lands in output
  // row 31.
  if (mask.height != 2 * colour.height || mask.width != colour.width) return false;
  uint32_t w = colour.width, h = colour.height;
  rgba->assign(static_cast<size_t>(w) * h * 4, 0);
  for (uint32_t y = 0; y < h; ++y) {
    uint8_t* out = rgba->data() + static_cast<size_t>(h - 1 - y) * w * 4;
    for (uint32_t x = 0; x < w; ++x, out += 4) {
      if (maskBit(mask, x, h + y)) continue;  // the AND mask: set means transparent
      pixelAt(colour, x, y, out);
      out[3] = 255;
    }
  }
  *side = w == h ? w : 0;
  return w == h;
}

void appendPng(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

bool encodePng(const std::vector<uint8_t>& rgba, uint32_t side, const std::string& uri,
               const std::string& mtime, std::vector<uint8_t>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(side);
  for (uint32_t y = 0; y < side; ++y)
    rows[y] = const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * side * 4);
  png_text text[2];
  memset(text, 0, sizeof text);
  text[0].compression = text[1].compression = PNG_TEXT_COMPRESSION_NONE;
  text[0].key = const_cast<char*>("Thumb::URI");
  text[0].text = const_cast<char*>(uri.c_str());
  text[1].key = const_cast<char*>("Thumb::MTime");
  text[1].text = const_cast<char*>(mtime.c_str());
  // libpng reports errors by jumping back here with a nonzero result. The row vector is built
  // before this point so that the early return still destroys it.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, appendPng, nullptr);
  png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Has to come before png_write_png, which writes the texts along with the image.
  png_set_text(png, info, text, 2);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The file URI, escaped as the desktop's file managers escape it when they look a thumbnail up.
std::string fileUri(const std::string& path) {
  static const char keep[] = "!$&'()*+,-./:=@_~";
  std::string uri = "file://";
  // The cache name is a hash of this text, so one byte escaped differently names another
  // thumbnail. A space becomes %20; the test of c stops strchr from matching its terminator.
  for (unsigned char c : path) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
        (c && strchr(keep, c))) {
      uri += static_cast<char>(c);
    } else {
      char buf[4];
      snprintf(buf, sizeof buf, "%%%02X", c);
      uri += buf;
    }
  }
  return uri;
}

std::string md5Hex(const std::string& s) {
  unsigned char hash[16];
  if (cupsHashData("md5", s.data(), s.size(), hash, sizeof hash) != 16) return "";
  char hex[33];
  for (int i = 0; i < 16; ++i) snprintf(hex + 2 * i, 3, "%02x", hash[i]);
  return hex;
}

std::string cacheRoot() {
  const char* xdg = getenv("XDG_CACHE_HOME");
  // A relative XDG_CACHE_HOME is ignored in favour of HOME.
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = getenv("HOME");
  return home && *home ? std::string(home) + "/.cache" : "";
}

}  // namespace

BOOL WinSetFileIcon(PCSZ pszFileName, const ICONINFO* pIcon) {
  if (!pszFileName || !*pszFileName) return FALSE;
  std::string path = virel::sys::lexicalPath(virel::sys::absolutePath(pszFileName));
  std::string uri = fileUri(path);
  std::string name = md5Hex(uri);
  std::string root = cacheRoot();
  if (name.empty() || root.empty()) return FALSE;
  std::string thumbs = root + "/thumbnails/";
  name += ".png";

  // The size of the earlier icon is not known here, so both folders are cleared; a missing
  // thumbnail still counts as success.
  if (!pIcon || pIcon->fFormat == ICON_CLEAR) {
    unlink((thumbs + "normal/" + name).c_str());
    unlink((thumbs + "large/" + name).c_str());
    return TRUE;
  }
  if (pIcon->fFormat != ICON_DATA || !pIcon->pIconData || pIcon->cbIconData == 0) return FALSE;

  struct stat st;
  // The file must exist, as its modification time goes into the PNG.
  if (stat(path.c_str(), &st) != 0) return FALSE;
  std::vector<uint8_t> rgba;
  uint32_t side = 0;
  if (!decodeIcon(static_cast<const uint8_t*>(pIcon->pIconData), pIcon->cbIconData, &rgba, &side))
    return FALSE;
  if (side > 256) return FALSE;
  std::string folder = thumbs + (side <= 128 ? "normal" : "large");
  std::vector<uint8_t> png;
  if (!encodePng(rgba, side, uri, std::to_string(static_cast<long long>(st.st_mtime)), &png))
    return FALSE;
  // The cache folder may not be there yet, nor the folders above it.
  if (makeFolders(folder) != 0) return FALSE;
  std::string target = folder + "/" + name;
  if (!SysWriteFileSafely(target.c_str(), png.data(), png.size(), 0600)) return FALSE;
  chmod(target.c_str(), 0600);  // also when it replaced a thumbnail made with other rights
  return TRUE;
}
