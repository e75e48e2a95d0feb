// Memory presentation spaces for the graphics tests: make one, read its pixels, save a PNG.
#pragma once

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pm.h"
#include "platform/testing/driver.h"
#include "platform/win/surface.h"

// Bundles a memory device context, a presentation space and a bitmap for drawing tests, and saves
// pixel arrays as PNG files. Drawing reaches the bitmap once the constructor has selected it, and
// pixels reads it back in the layout that savePng takes. A MemPS owns its three handles, so pass
// it by reference: a copy would release them a second time.
struct MemPS {
  HDC hdc = NULLHANDLE;
  HPS hps = NULLHANDLE;
  HBITMAP hbm = NULLHANDLE;
  LONG cx = 0, cy = 0;

  MemPS(LONG w, LONG h, USHORT bits = 24) : cx(w), cy(h) {
    hdc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    // A zero size asks for the default page, and PU_PELS makes one unit one pel.
    SIZEL size{0, 0};
    hps = GpiCreatePS(0, hdc, &size, PU_PELS | GPIF_LONG | GPIT_NORMAL | GPIA_ASSOC);
    BITMAPINFOHEADER2 hdr{};
    hdr.cbFix = 16;
    hdr.cx = (ULONG)w;
    hdr.cy = (ULONG)h;
    hdr.cPlanes = 1;
    hdr.cBitCount = bits;
    hbm = GpiCreateBitmap(hps, &hdr, 0, nullptr, nullptr);
    GpiSetBitmap(hps, hbm);
  }
  ~MemPS() {
    // The order matters: a bitmap still selected cannot be deleted, and the space goes before the
    // device context it is associated with.
    GpiSetBitmap(hps, NULLHANDLE);
    GpiDeleteBitmap(hbm);
    GpiDestroyPS(hps);
    DevCloseDC(hdc);
  }
  // 0x00RRGGBB per pixel, row 0 at the bottom.
  std::vector<uint32_t> pixels() const {
    // Rows are padded to 32 bits: 2 pixels need 6 bytes and take 8.
    size_t stride = ((size_t)cx * 24 + 31) / 32 * 4;
    std::vector<BYTE> buf(stride * cy);
    std::vector<BYTE> info(64 + 1024);
    BITMAPINFO2* bi = (BITMAPINFO2*)info.data();
    bi->cbFix = 64;
    bi->cPlanes = 1;
    bi->cBitCount = 24;
    GpiQueryBitmapBits(hps, 0, cy, buf.data(), bi);
    std::vector<uint32_t> out(cx * cy);
    for (LONG y = 0; y < cy; ++y)
      for (LONG x = 0; x < cx; ++x) {
        const BYTE* p = buf.data() + y * stride + 3 * x;
        // The bytes are stored blue, green, red.
        out[y * cx + x] = (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
      }
    return out;
  }
  // Reads back the whole bitmap for one pixel, so loops should call pixels once instead.
  uint32_t at(LONG x, LONG y) const { return pixels()[y * cx + x]; }
  void fill(LONG colour) {
    RECTL r{0, 0, cx, cy};
    gpiFillRect(hps, &r, colour);
  }
};

// Writes 0x00RRGGBB pixels (row 0 at the bottom) as a PNG under the test output folder.
inline std::string savePng(const std::string& name, const std::vector<uint32_t>& px, LONG w, LONG h) {
  const std::string path = pmtest::Driver::screenshotPath(name);
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (error) return "";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return "";
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors from the calls below by jumping back here, where the structures and the
  // file are released.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return "";
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(3 * w);
  // PNG stores the top row first, so the rows are written from h - 1 down.
  for (LONG y = h - 1; y >= 0; --y) {
    for (LONG x = 0; x < w; ++x) {
      uint32_t c = px[y * w + x];
      row[3 * x] = (png_byte)(c >> 16);
      row[3 * x + 1] = (png_byte)(c >> 8);
      row[3 * x + 2] = (png_byte)c;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return path;
}
