/*
 * Draws the program's logo by code and tells which colours count as its background. The first
 * request fills the buffer with the grey key colour, then draws the manta and the name over it, so
 * the order of these steps matters. Drawing goes through one pixel routine that turns top-down
 * coordinates into the stored layout and drops points outside the picture.
 */
#include "resources/logo.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A 5 x 7 face for the letters of the name, one row per byte, the top row first.
struct Glyph {
  char c;
  uint8_t rows[7];
};
const Glyph kGlyphs[] = {
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'i', {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E}},
    {'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}},
    {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}},
    {'l', {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x15, 0x15}},
    {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}},
    {'n', {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {'t', {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06}},
};

// Case matters here. A character without a glyph gives nullptr, and drawName then leaves its place
// in the name blank.
const uint8_t* glyphRows(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return g.rows;
  return nullptr;
}

// x, y from the top left; colours as red, green, blue.
void put(std::vector<uint8_t>& px, int x, int y, int r, int g, int b) {
  if (x < 0 || y < 0 || x >= kLogoWidth || y >= kLogoHeight) return;
  // The bottom row is stored first: y = 0 begins at byte 95 * 744 = 70680, y = 95 at byte 0.
  uint8_t* p = px.data() + static_cast<size_t>(kLogoHeight - 1 - y) * kLogoBytesPerRow +
               static_cast<size_t>(x) * 3;
  p[0] = static_cast<uint8_t>(b);
  p[1] = static_cast<uint8_t>(g);
  p[2] = static_cast<uint8_t>(r);
}

// A manta seen from above: two curved wings, a head with two horns and a thin tail.
void drawManta(std::vector<uint8_t>& px) {
  const double cx = 34, cy = 44;
  for (int y = 6; y < 90; ++y)
    for (int x = 0; x < 70; ++x) {
      // The value of body is below 1 inside a diamond with bent sides; on the centre line it
      // reaches 1 at dy = -0.8, which is row 20.
      const double dx = (x - cx) / 32.0, dy = (y - cy) / 30.0;
      // The wing edge bends back towards the tail.
      const double body = std::fabs(dx) + std::fabs(dy - 0.35 * dx * dx) * 1.25;
      const bool tail = std::fabs(x - cx) < 1.6 && y > cy + 18 && y < 88;
      const bool horn = (std::fabs(x - (cx - 6)) < 2 || std::fabs(x - (cx + 6)) < 2) &&
                        y > cy - 30 && y < cy - 22;
      if (body < 1.0 || tail || horn) {
        const double shade = 0.55 + 0.45 * (1.0 - std::fabs(dx));
        const int r = static_cast<int>(20 * shade),
                  g = static_cast<int>(90 + 80 * shade * (1 - dy * 0.3));
        put(px, x, y, r, g > 255 ? 255 : g, static_cast<int>(140 + 100 * shade));
      }
    }
  // The eyes.
  for (int k = -1; k <= 1; k += 2)
    for (int y = 24; y < 27; ++y)
      for (int x = 0; x < 3; ++x) put(px, static_cast<int>(cx) + k * 9 + x - 1, y, 250, 250, 250);
}

void drawName(std::vector<uint8_t>& px) {
  const char* name = "Virelmanta";
  const int scale = 3, top = 27, left = 72;
  for (int i = 0; name[i]; ++i) {
    const uint8_t* rows = glyphRows(name[i]);
    if (!rows) continue;
    for (int gy = 0; gy < 7; ++gy)
      for (int gx = 0; gx < 5; ++gx) {
        // Bit 4 is the leftmost of the five columns, hence 0x10 shifted right by gx.
        if (!(rows[gy] & (0x10 >> gx))) continue;
        for (int sy = 0; sy < scale; ++sy)
          for (int sx = 0; sx < scale; ++sx) {
            // Letters are 15 pixels wide and start 17 apart, so the tenth ends at x = 72 + 153 +
            // 14 = 239, inside the 247 columns.
            const int x = left + i * 17 + gx * scale + sx, y = top + gy * scale + sy;
            const int fade = (y - top) * 4;
            put(px, x, y, 30 + fade, 60 + fade, 120 + fade);
          }
      }
  }
  // A line under the name.
  for (int x = left; x < left + 170; ++x) put(px, x, top + 26, 60, 120, 200);
}

std::vector<uint8_t> makeLogo() {
  std::vector<uint8_t> px(static_cast<size_t>(kLogoBytesPerRow) * kLogoHeight, 0);
  // This grey has to stay one of the colours isLogoKeyColor accepts, or the background would no
  // longer be recognised.
  for (int y = 0; y < kLogoHeight; ++y)
    for (int x = 0; x < kLogoWidth; ++x) put(px, x, y, 180, 180, 180);
  drawManta(px);
  drawName(px);
  return px;
}

}  // namespace

const uint8_t* builtInLogo() {
  // Built once and kept until the program ends, so the caller must not free the pixels.
  static const std::vector<uint8_t> logo = makeLogo();
  return logo.data();
}

bool isLogoKeyColor(const uint8_t* bgr) {
  static const uint8_t keys[3][3] = {{255, 126, 126}, {126, 126, 126}, {180, 180, 180}};
  for (const auto& k : keys)
    if (std::memcmp(bgr, k, 3) == 0) return true;
  return false;
}
