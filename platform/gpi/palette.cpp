// Palettes and the 256-colour display. The host is true colour; on the 256-colour display
// (a headless switch) window drawing maps each overpainted colour to the nearest entry of the
// selected palette, which is what the program's dithering paths are written for.
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/gpi/gpi.h"

namespace gpi {

namespace {

LONG gColours = -1;

uint32_t nearestIn(const std::vector<uint32_t>& pal, int r, int g, int b) {
  uint32_t best = 0;
  long bestD = 1L << 30;
  for (uint32_t e : pal) {
    int dr = (int)(e >> 16 & 255) - r, dg = (int)(e >> 8 & 255) - g, db = (int)(e & 255) - b;
    long d = (long)dr * dr + (long)dg * dg + (long)db * db;
    if (d < bestD) {
      bestD = d;
      best = e;
      if (d == 0) break;
    }
  }
  return best;
}

}  // namespace

Table<Palette>& paletteTable() {
  static Table<Palette> t(0x05000000u);
  return t;
}

uint32_t Palette::nearest(uint32_t rgb) {
  if (colours.empty()) return rgb & 0xFFFFFFu;
  if (lut15.empty()) {
    // Index of the nearest entry for each 5-5-5 cell centre.
    lut15.resize(32768);
    for (size_t k = 0; k < colours.size(); ++k) exact.emplace(colours[k], (uint8_t)k);
    for (int c = 0; c < 32768; ++c) {
      int r = (c >> 10) << 3 | 4, g = ((c >> 5) & 31) << 3 | 4, b = (c & 31) << 3 | 4;
      uint32_t e = nearestIn(colours, r, g, b);
      size_t k = 0;
      while (k < colours.size() && colours[k] != e) ++k;
      lut15[c] = (uint8_t)k;
    }
  }
  // Exact entries stay exact; everything else goes through the cell table.
  uint32_t c = rgb & 0xFFFFFFu;
  auto it = exact.find(c);
  if (it != exact.end()) return c;
  uint32_t cell = (c >> 9 & 0x7C00) | (c >> 6 & 0x3E0) | (c >> 3 & 0x1F);
  return colours[lut15[cell]];
}

Palette& systemPalette() {
  static Palette p;
  if (p.colours.empty()) {
    for (int i = 0; i < 16; ++i) p.colours.push_back(kDefaultColours[i]);
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) p.colours.push_back((uint32_t)(r * 51) << 16 | (uint32_t)(g * 51) << 8 | (uint32_t)(b * 51));
    for (int i = 1; p.colours.size() < 256; ++i) {
      uint32_t v = (uint32_t)(i * 255 / 25);
      p.colours.push_back(v << 16 | v << 8 | v);
    }
  }
  return p;
}

LONG screenColours() {
  if (gColours < 0) {
    const char* e = std::getenv("VIRELMANTA_COLORS");
    gColours = e && std::strcmp(e, "256") == 0 ? 256 : 0;
  }
  return gColours;
}

void setScreenColours(LONG colours) { gColours = colours == 256 ? 256 : 0; }

}  // namespace gpi

using namespace gpi;

HPAL GpiCreatePalette(HAB, ULONG, ULONG ulFormat, ULONG ulCount, const ULONG* aulTable) {
  if (ulFormat != LCOLF_CONSECRGB || ulCount == 0 || ulCount > 256 || !aulTable) return NULLHANDLE;
  std::unique_ptr<Palette> p(new Palette);
  for (ULONG i = 0; i < ulCount; ++i) p->colours.push_back(aulTable[i] & 0xFFFFFFu);
  return paletteTable().add(std::move(p));
}

HPAL GpiSelectPalette(HPS hps, HPAL hpal) {
  PS* ps = psOf(hps);
  Palette* p = paletteOf(hpal);
  if (!ps || (hpal != NULLHANDLE && !p)) return PAL_ERROR;
  HPAL old = ps->palette;
  if (Palette* o = paletteOf(old)) --o->selections;
  ps->palette = hpal;
  if (p) ++p->selections;
  invalidateTarget(*ps);
  return old;
}

BOOL GpiDeletePalette(HPAL hpal) {
  Palette* p = paletteOf(hpal);
  if (!p || p->selections > 0) return FALSE;
  paletteTable().remove(hpal);
  return TRUE;
}

LONG GpiQueryPaletteInfo(HPAL hpal, HPS, ULONG, ULONG ulStart, ULONG ulCount, PULONG aulArray) {
  Palette* p = paletteOf(hpal);
  if (!p) return -1;
  ULONG n = 0;
  for (; n < ulCount && ulStart + n < p->colours.size(); ++n)
    if (aulArray) aulArray[n] = p->colours[ulStart + n];
  return ulCount ? (LONG)n : (LONG)p->colours.size();
}

// A window's realised palette is remembered; the count of entries that differ from the last
// realisation on that window is reported, so repeated realisations report no change.
LONG WinRealizePalette(HWND hwnd, HPS hps, PULONG pcclr) {
  static std::map<HWND, std::vector<uint32_t>> realised;
  PS* ps = psOf(hps);
  if (pcclr) *pcclr = 0;
  if (!ps) return PAL_ERROR;
  Palette* p = paletteOf(ps->palette);
  std::vector<uint32_t> now = p ? p->colours : std::vector<uint32_t>();
  ULONG changed = 0;
  if (screenColours() == 256) {
    std::vector<uint32_t>& before = realised[hwnd];
    for (size_t i = 0; i < now.size(); ++i)
      if (i >= before.size() || before[i] != now[i]) ++changed;
    before = now;
  }
  if (pcclr) *pcclr = changed;
  return (LONG)changed;
}
