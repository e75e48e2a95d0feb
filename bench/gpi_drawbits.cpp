// GpiDrawBits of a 1600x1000 picture at 1:1, stretched x4 and /4, short inverted lines and a
// line of text, all into the 1920x1080 desktop of the headless host (through the screen PS).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/pm.h"

namespace {

// Borrows the screen presentation space for one benchmark and gives it back in the destructor. The
// window system behind it is started once for the process and shared by later targets.
struct Target {
  HPS hps;
  Target() {
    static HAB hab = [] {
      // Here the final 1 overrides the caller's environment, and both variables are set before
      // WinInitialize, so that runs are measured on the same desktop size.
      setenv("VIRELMANTA_HOST", "headless", 1);
      setenv("VIRELMANTA_SCREEN", "1920x1080", 1);
      HAB h = WinInitialize(0);
      WinCreateMsgQueue(h, 0);
      return h;
    }();
    (void)hab;
    hps = WinGetScreenPS(HWND_DESKTOP);
  }
  ~Target() { WinReleasePS(hps); }
};

// A picture in memory as GpiDrawBits takes it: info holds the 64-byte header followed by room for
// 256 colours of four bytes, bits holds the rows. At 24 bits cclrUsed is 0 and the table goes
// unused.
struct Picture {
  std::vector<BYTE> info, bits;
  Picture(LONG cx, LONG cy, USHORT bpp) {
    info.assign(64 + 1024, 0);
    BITMAPINFOHEADER2 h{};
    h.cbFix = 64;
    h.cx = (ULONG)cx;
    h.cy = (ULONG)cy;
    h.cPlanes = 1;
    h.cBitCount = bpp;
    h.cclrUsed = bpp == 8 ? 256 : 0;
    std::memcpy(info.data(), &h, 64);
    // A grey ramp: entry i gets i in its three colour bytes, and the fourth stays 0 from the
    // assign.
    for (int i = 0; i < 256; ++i) info[64 + 4 * i] = info[64 + 4 * i + 1] = info[64 + 4 * i + 2] = (BYTE)i;
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) /
    // 32 = 4 words, so 16 bytes instead of 15.
    size_t stride = ((size_t)cx * bpp + 31) / 32 * 4;
    bits.resize(stride * cy);
    // i * 7 alone would repeat every 256 bytes; the second term shifts the pattern after each
    // 4096.
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = (BYTE)(i * 7 + i / 4096);
  }
};

// args: bits per pixel, source width, source height, target width, target height
void BM_DrawBits(benchmark::State& state) {
  Target t;
  LONG sw = (LONG)state.range(1), sh = (LONG)state.range(2), tw = (LONG)state.range(3), th = (LONG)state.range(4);
  Picture p(sw, sh, (USHORT)state.range(0));
  // The target corners are inclusive and the source corners exclusive, hence the - 1 on the first
  // pair only: a width of 1600 ends at 1599 in the target and at 1600 in the source.
  POINTL pts[4] = {{0, 0}, {tw - 1, th - 1}, {0, 0}, {sw, sh}};
  for (auto _ : state) {
    LONG r = GpiDrawBits(t.hps, p.bits.data(), (const BITMAPINFO2*)p.info.data(), 4, pts, ROP_SRCCOPY, BBO_IGNORE);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_DrawBits)
    ->Args({24, 1600, 1000, 1600, 1000})
    ->Args({8, 1600, 1000, 1600, 1000})
    ->Args({24, 400, 250, 1600, 1000})
    ->Args({8, 400, 250, 1600, 1000})
    ->Args({24, 1600, 1000, 400, 250})
    ->Args({8, 1600, 1000, 400, 250})
    ->Unit(benchmark::kMillisecond);

void BM_InvertedLines(benchmark::State& state) {
  Target t;
  // Inverting depends on the pixels already there, so the target has to be read as well as
  // written. A second pass over the same lines restores what the first one changed.
  GpiSetMix(t.hps, FM_INVERT);
  for (auto _ : state) {
    for (LONG i = 0; i < 10000; ++i) {
      // The lines stay on the desktop: x reaches at most 1899 + 17 = 1916 and y at most 1059 + 12
      // = 1071.
      POINTL a{(i * 37) % 1900, (i * 53) % 1060}, b{a.x + 17, a.y + (i % 13)};
      GpiMove(t.hps, &a);
      GpiLine(t.hps, &b);
    }
  }
}
BENCHMARK(BM_InvertedLines)->Unit(benchmark::kMillisecond);

void BM_Text1000(benchmark::State& state) {
  Target t;
  std::string text;
  while (text.size() < 1000) text += "The quick brown fox jumps over the lazy dog. ";
  // The sentence has 45 characters, so the loop stops at 1035 and the rest is cut off.
  text.resize(1000);
  SIZEF box{MAKEFIXED(12, 0), MAKEFIXED(12, 0)};
  GpiSetCharBox(t.hps, &box);
  for (auto _ : state) {
    POINTL p{0, 500};
    GpiCharStringAt(t.hps, &p, (LONG)text.size(), text.c_str());
  }
}
BENCHMARK(BM_Text1000)->Unit(benchmark::kMillisecond);

}  // namespace
