// The window-free kernels of the picture operations on a 6000 x 4000 picture: colour replace,
// brightness and contrast (with and without a weighting mask), each kind conversion from a
// picture of its source kind, and error diffusion.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/raster_input.h"
#include "ops/kernels/brightness_contrast.h"
#include "ops/kernels/color_replace.h"
#include "ops/kernels/kind_convert.h"
#include "picture/random.h"

namespace {
// The unchanged inputs, from which restore() refills the work pictures. The first call builds all
// three depths whatever bits asks for, and a value other than 24 or 8 selects the 1-bit picture.
Raster& source(int bits) {
  static Raster s24 = generatedRaster(kBenchWidth, kBenchHeight, 24);
  static Raster s8 = generatedRaster(kBenchWidth, kBenchHeight, 8);
  static Raster s1 = [] {
    Raster r;
    allocRaster(r, kBenchWidth, kBenchHeight, 1, false);
    // x counts bytes here, each holding eight pixels, so the generated value serves directly as a
    // bit pattern. The XOR flips four of its eight bits.
    for (int32_t y = 0; y < r.height; ++y)
      for (int32_t x = 0; x < r.bytesPerLine; ++x)
        rowAt(r, y)[x] = generatedChannel(x, y, 0) ^ 0x5A;
    return r;
  }();
  return bits == 24 ? s24 : bits == 8 ? s8 : s1;
}
// Kernels that change a picture in place get these copies, so that source() keeps its contents for
// the next pass.
Raster& work(int bits) {
  static Raster w24 = generatedRaster(kBenchWidth, kBenchHeight, 24);
  static Raster w8 = generatedRaster(kBenchWidth, kBenchHeight, 8);
  static Raster w1 = [] {
    Raster r;
    allocRaster(r, kBenchWidth, kBenchHeight, 1, true);
    return r;
  }();
  return bits == 24 ? w24 : bits == 8 ? w8 : w1;
}
// Copies the whole block without looking at rows. This holds because source() and work() build
// each depth with the same width and height; a change of size in one has to be made in the other.
void restore(int bits) {
  std::memcpy(work(bits).data, source(bits).data, rasterByteSize(source(bits)));
}
// A weighting mask of 64 x 64 tiles with the values 0, 127 and 254 along diagonals: the pixel (64,
// 0) gives 1 * 127 = 127, and (130, 70) gives (2 + 1) % 3 = 0. Full 255 does not occur.
Raster& mask() {
  static Raster m = [] {
    Raster r;
    allocRaster(r, kBenchWidth, kBenchHeight, 8, false);
    for (int32_t y = 0; y < r.height; ++y)
      for (int32_t x = 0; x < r.width; ++x)
        rowAt(r, y)[x] = static_cast<BYTE>(((x / 64 + y / 64) % 3) * 127);
    return r;
  }();
  return m;
}
}  // namespace

// Tolerance 20 around a hue the picture holds much of, and 128: every pixel replaced.
static void BM_ColorReplace(benchmark::State& state) {
  const int32_t tolerance = static_cast<int32_t>(state.range(0));
  const bool masked = state.range(1) != 0;
  for (auto _ : state) {
    // The kernel overwrites the colours it looks for, so a second pass over the same picture would
    // find other work to do. The copy that undoes this is left out of the time.
    state.PauseTiming();
    restore(24);
    state.ResumeTiming();
    // The mask is passed in either case; the flag after it tells the kernel whether to use it.
    colorReplaceKernel(work(24), &mask(), masked, makeColor(60, 120, 90), makeColor(200, 40, 40),
                       tolerance, 0, 0);
  }
}
// The last two rows differ in the mask alone, so their difference is the cost of weighting.
BENCHMARK(BM_ColorReplace)
    ->Args({20, 0})
    ->Args({128, 0})
    ->Args({128, 1})
    ->Unit(benchmark::kMillisecond);

static void BM_ColorReplaceGrey(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    restore(8);
    state.ResumeTiming();
    colorReplaceKernel(work(8), &mask(), 1, makeColor(100, 100, 100), makeColor(30, 30, 30), 40, 0,
                       0);
  }
}
BENCHMARK(BM_ColorReplaceGrey)->Unit(benchmark::kMillisecond);

static void BM_BrightnessContrast(benchmark::State& state) {
  const bool masked = state.range(0) != 0;
  for (auto _ : state) {
    // Without the restore the changes of 25 and -10 would add up from pass to pass and drive the
    // channels towards their limits.
    state.PauseTiming();
    restore(24);
    state.ResumeTiming();
    // There is no flag here: a null pointer stands for an unmasked run.
    brightnessContrastKernel(work(24), masked ? &mask() : nullptr, 25, -10);
  }
}
BENCHMARK(BM_BrightnessContrast)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// From kind (range 0) to kind (range 1); range 2 chooses error diffusion.
static void BM_ConvertKind(benchmark::State& state) {
  const PictureKind from = static_cast<PictureKind>(state.range(0)),
                    to = static_cast<PictureKind>(state.range(1));
  ColorValue palette[256];
  // The palette belongs to the source kind, and count limits how many of the 256 entries are
  // handed on.
  const int32_t count = setDefaultPalette(palette, from);
  Raster dest;
  // The result goes into a raster of its own with the depth of the target kind. The source stays
  // as it was, so no restore is needed between passes.
  allocRaster(dest, kBenchWidth, kBenchHeight, bitsForKind(to), false);
  KindPalette result;
  // A fixed seed, set once before the loop, gives each run the same start; the passes then
  // continue the sequence.
  programSrand(1);
  for (auto _ : state)
    benchmark::DoNotOptimize(convertKindPixels(source(bitsForKind(from)), from,
                                               PaletteRef{palette, count}, dest, to, 128,
                                               static_cast<int>(state.range(2)), result));
  // Dest is allocated by hand for each call of this function, so it is released by hand as well.
  releaseRaster(dest);
}
// Error diffusion is measured only for targets of PIC_KIND_BW, each time next to the same
// conversion without it.
BENCHMARK(BM_ConvertKind)
    ->Args({PIC_KIND_COLOR24, PIC_KIND_BW, 0})
    ->Args({PIC_KIND_COLOR24, PIC_KIND_BW, 1})
    ->Args({PIC_KIND_COLOR24, PIC_KIND_GRAY8, 0})
    ->Args({PIC_KIND_COLOR24, PIC_KIND_COLOR8, 0})
    ->Args({PIC_KIND_GRAY8, PIC_KIND_BW, 0})
    ->Args({PIC_KIND_GRAY8, PIC_KIND_BW, 1})
    ->Args({PIC_KIND_GRAY8, PIC_KIND_COLOR8, 0})
    ->Args({PIC_KIND_GRAY8, PIC_KIND_COLOR24, 0})
    ->Args({PIC_KIND_COLOR8, PIC_KIND_BW, 0})
    ->Args({PIC_KIND_COLOR8, PIC_KIND_BW, 1})
    ->Args({PIC_KIND_COLOR8, PIC_KIND_GRAY8, 0})
    ->Args({PIC_KIND_COLOR8, PIC_KIND_COLOR24, 0})
    ->Args({PIC_KIND_BW, PIC_KIND_GRAY8, 0})
    ->Args({PIC_KIND_BW, PIC_KIND_COLOR8, 0})
    ->Args({PIC_KIND_BW, PIC_KIND_COLOR24, 0})
    ->Unit(benchmark::kMillisecond);
