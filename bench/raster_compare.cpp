// The operations of the side-by-side comparison (bench/compare) on the generated 6000 x 4000
// true-colour picture, ours and, where their development packages are installed, libvips' and
// GraphicsMagick's through their C libraries: every one on one thread, on the same picture in
// memory, so that no process start or file access enters a ratio. Resize by 50 %, 3 x 3 and
// 5 x 5 convolution, rotation by 17 degrees, a lookup curve (also through a mask), mirroring.
// With --write-input=FILE it writes that picture as a binary PPM for the command-line runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/raster_input.h"
#include "ops/kernels/clut_curve.h"
#include "ops/kernels/filter_kernels.h"
#include "ops/kernels/rotate_kernels.h"
#include "ops/kernels/scale.h"
#include "picture/gamma.h"

#ifdef VIREL_HAVE_VIPS
#include <vips/vips.h>
#endif
#ifdef VIREL_HAVE_GM
#include <magick/api.h>
#endif

namespace {
Raster& picture() {
  static Raster p = generatedRaster(kBenchWidth, kBenchHeight, 24);
  return p;
}
Raster& work() {
  static Raster w = generatedRaster(kBenchWidth, kBenchHeight, 24);
  return w;
}
void restore() { std::memcpy(work().data, picture().data, rasterByteSize(picture())); }

// The curve of every lookup: the gamma 1.8 table.
ClutCurve& gammaCurve() {
  static ClutCurve c;
  static bool made = false;
  if (!made) {
    BYTE t[256];
    buildGammaTable(t, 256, 1.8);
    for (int i = 0; i < 256; ++i) c.setEntry(i, t[i]);
    made = true;
  }
  return c;
}

// A mask with runs of 0, 255 and values between.
Raster& mask() {
  static Raster m = [] {
    Raster r;
    allocRaster(r, kBenchWidth, kBenchHeight, 8, false);
    for (int32_t y = 0; y < r.height; ++y) {
      BYTE* row = rowAt(r, y);
      for (int32_t x = 0; x < r.width; ++x)
        row[x] = static_cast<BYTE>(((x / 64 + y / 64) % 3) * 127);
    }
    return r;
  }();
  return m;
}

bool writePpm(const char* path) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", kBenchWidth, kBenchHeight);
  std::vector<BYTE> row(static_cast<size_t>(kBenchWidth) * 3);
  bool ok = true;
  // PPM rows run top-down, ours bottom-up; PPM pixels are red, green, blue.
  for (int32_t y = kBenchHeight - 1; y >= 0 && ok; --y) {
    for (int32_t x = 0; x < kBenchWidth; ++x)
      for (int c = 0; c < 3; ++c) row[3 * x + c] = generatedChannel(x, y, 2 - c);
    ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
  }
  return std::fclose(f) == 0 && ok;
}
}  // namespace

static void BM_OursResize50(benchmark::State& state) {
  Raster d;
  allocRaster(d, kBenchWidth / 2, kBenchHeight / 2, 24, false);
  picture();
  for (auto _ : state) benchmark::DoNotOptimize(scaleRaster(picture(), d, nullptr));
  releaseRaster(d);
}
BENCHMARK(BM_OursResize50)->Unit(benchmark::kMillisecond);

static void convolveOurs(benchmark::State& state, const int32_t* table, int size) {
  picture();
  work();
  for (auto _ : state) {
    state.PauseTiming();
    restore();
    state.ResumeTiming();
    benchmark::DoNotOptimize(convolveRaster(work(), table, size, nullptr, 0));
  }
}
static void BM_OursConvolve3x3(benchmark::State& state) { convolveOurs(state, kKernelSmooth1, 3); }
static void BM_OursConvolve5x5(benchmark::State& state) { convolveOurs(state, kKernelSmooth2, 5); }
BENCHMARK(BM_OursConvolve3x3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursConvolve5x5)->Unit(benchmark::kMillisecond);

static void BM_OursRotate17(benchmark::State& state) {
  picture();
  for (auto _ : state) {
    Raster r = rotateBitmap(picture(), 17, 0);
    benchmark::DoNotOptimize(r.data);
    releaseRaster(r);
  }
}
BENCHMARK(BM_OursRotate17)->Unit(benchmark::kMillisecond);

// The kernel alone, into a result made once: what a fresh result's first touch costs varies
// with the system's memory (it is most of the time above on a loaded machine).
static void BM_OursRotate17Into(benchmark::State& state) {
  int32_t w = 0, h = 0;
  rotatedSize(picture(), 17, &w, &h);
  Raster d;
  allocRaster(d, w, h, 24, true);
  for (auto _ : state) benchmark::DoNotOptimize(rotateBitmapInto(picture(), 17, 0, d));
  releaseRaster(d);
}
BENCHMARK(BM_OursRotate17Into)->Unit(benchmark::kMillisecond);

static void BM_OursLookup(benchmark::State& state) {
  ClutCurve* set[1] = {&gammaCurve()};
  work();
  for (auto _ : state) benchmark::DoNotOptimize(applyClutToPixels(work(), nullptr, 0, set, 1));
}
BENCHMARK(BM_OursLookup)->Unit(benchmark::kMillisecond);

static void BM_OursLookupMasked(benchmark::State& state) {
  ClutCurve* set[1] = {&gammaCurve()};
  work();
  mask();
  for (auto _ : state) benchmark::DoNotOptimize(applyClutToPixels(work(), &mask(), 1, set, 1));
}
BENCHMARK(BM_OursLookupMasked)->Unit(benchmark::kMillisecond);

static void BM_OursMirrorHorizontal(benchmark::State& state) {
  work();
  for (auto _ : state) benchmark::DoNotOptimize(mirrorRaster(work(), 1));
}
static void BM_OursMirrorVertical(benchmark::State& state) {
  work();
  for (auto _ : state) benchmark::DoNotOptimize(mirrorRaster(work(), 0));
}
BENCHMARK(BM_OursMirrorHorizontal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursMirrorVertical)->Unit(benchmark::kMillisecond);

#ifdef VIREL_HAVE_VIPS
namespace {
// The picture as a libvips memory image (its rows bottom-up, which changes nothing here), and
// a second block that results are written into, so that no allocation enters the timing.
VipsImage* vipsInput() {
  static VipsImage* in = vips_image_new_from_memory(
      picture().data, rasterByteSize(picture()), kBenchWidth, kBenchHeight, 3, VIPS_FORMAT_UCHAR);
  return in;
}
// Large enough for every result here, the turned picture included; touched once, up front.
std::vector<BYTE>& vipsOutput() {
  static std::vector<BYTE> out(size_t{7000} * 5700 * 3, 1);
  return out;
}
// Runs the pipeline into the output block (or, when it does not fit, into fresh memory).
// fresh: into fresh memory in any case, as our rotation makes its result.
void vipsRun(benchmark::State& state, VipsImage* result, bool fresh = false) {
  if (!result) {
    state.SkipWithError(vips_error_buffer());
    return;
  }
  const size_t bytes = VIPS_IMAGE_SIZEOF_IMAGE(result);
  if (!fresh && bytes <= vipsOutput().size()) {
    VipsImage* target = vips_image_new_from_memory(vipsOutput().data(), bytes, result->Xsize,
                                                   result->Ysize, result->Bands, result->BandFmt);
    if (vips_image_write(result, target)) state.SkipWithError(vips_error_buffer());
    g_object_unref(target);
  } else {
    size_t size = 0;
    void* m = vips_image_write_to_memory(result, &size);
    if (!m) state.SkipWithError(vips_error_buffer());
    g_free(m);
  }
  g_object_unref(result);
}
VipsImage* vipsMask(int n, const int32_t* table) {
  VipsImage* m = vips_image_new_matrix(n, n);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) *VIPS_MATRIX(m, c, r) = table[r * n + c];
  vips_image_set_double(m, "scale", kernelDivisor(table, n));
  vips_image_set_double(m, "offset", 0);
  return m;
}
}  // namespace

static void BM_VipsResize50(benchmark::State& state) {
  for (auto _ : state) {
    VipsImage* o = nullptr;
    vipsRun(state, vips_shrink(vipsInput(), &o, 2.0, 2.0, nullptr) ? nullptr : o);
  }
}
static void vipsConvolve(benchmark::State& state, const int32_t* table, int n) {
  VipsImage* m = vipsMask(n, table);
  for (auto _ : state) {
    VipsImage* o = nullptr;
    vipsRun(state, vips_conv(vipsInput(), &o, m, "precision", VIPS_PRECISION_INTEGER, nullptr)
                       ? nullptr
                       : o);
  }
  g_object_unref(m);
}
static void BM_VipsConvolve3x3(benchmark::State& state) { vipsConvolve(state, kKernelSmooth1, 3); }
static void BM_VipsConvolve5x5(benchmark::State& state) { vipsConvolve(state, kKernelSmooth2, 5); }
static void vipsRotate(benchmark::State& state, bool fresh) {
  for (auto _ : state) {
    VipsImage* o = nullptr;
    vipsRun(state,
            vips_rotate(vipsInput(), &o, 17.0, "interpolate", vips_interpolate_nearest_static(),
                        nullptr)
                ? nullptr
                : o,
            fresh);
  }
}
static void BM_VipsRotate17(benchmark::State& state) { vipsRotate(state, true); }
static void BM_VipsRotate17Into(benchmark::State& state) { vipsRotate(state, false); }
static void BM_VipsLookup(benchmark::State& state) {
  BYTE table[256];
  gammaCurve().copyTable(table);
  VipsImage* lut = vips_image_new_from_memory(table, 256, 256, 1, 1, VIPS_FORMAT_UCHAR);
  for (auto _ : state) {
    VipsImage* o = nullptr;
    vipsRun(state, vips_maplut(vipsInput(), &o, lut, nullptr) ? nullptr : o);
  }
  g_object_unref(lut);
}
static void vipsFlip(benchmark::State& state, VipsDirection direction) {
  for (auto _ : state) {
    VipsImage* o = nullptr;
    vipsRun(state, vips_flip(vipsInput(), &o, direction, nullptr) ? nullptr : o);
  }
}
static void BM_VipsMirrorHorizontal(benchmark::State& state) {
  vipsFlip(state, VIPS_DIRECTION_HORIZONTAL);
}
static void BM_VipsMirrorVertical(benchmark::State& state) {
  vipsFlip(state, VIPS_DIRECTION_VERTICAL);
}
BENCHMARK(BM_VipsResize50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsConvolve3x3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsConvolve5x5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsRotate17)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsRotate17Into)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsMirrorHorizontal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VipsMirrorVertical)->Unit(benchmark::kMillisecond);
#endif

#ifdef VIREL_HAVE_GM
namespace {
// The picture as a GraphicsMagick image, made once; an operation that changes its image in
// place works on a copy of its own.
Image* gmInput() {
  static Image* in = [] {
    ExceptionInfo e;
    GetExceptionInfo(&e);
    Image* i = ConstituteImage(kBenchWidth, kBenchHeight, "BGR", CharPixel, picture().data, &e);
    DestroyExceptionInfo(&e);
    return i;
  }();
  return in;
}
template <class Op>
void gmRun(benchmark::State& state, Op op) {
  if (!gmInput()) {
    state.SkipWithError("no GraphicsMagick image");
    return;
  }
  ExceptionInfo e;
  GetExceptionInfo(&e);
  for (auto _ : state) {
    Image* o = op(gmInput(), &e);
    if (!o)
      state.SkipWithError("GraphicsMagick failed");
    else
      DestroyImage(o);
  }
  DestroyExceptionInfo(&e);
}
void gmConvolve(benchmark::State& state, const int32_t* table, int n) {
  double k[25];
  for (int i = 0; i < n * n; ++i) k[i] = table[i];
  gmRun(state, [&](Image* in, ExceptionInfo* e) { return ConvolveImage(in, n, k, e); });
}
}  // namespace

static void BM_GmResize50(benchmark::State& state) {
  gmRun(state, [](Image* in, ExceptionInfo* e) {
    return ResizeImage(in, kBenchWidth / 2, kBenchHeight / 2, BoxFilter, 1.0, e);
  });
}
static void BM_GmConvolve3x3(benchmark::State& state) { gmConvolve(state, kKernelSmooth1, 3); }
static void BM_GmConvolve5x5(benchmark::State& state) { gmConvolve(state, kKernelSmooth2, 5); }
static void BM_GmRotate17(benchmark::State& state) {
  gmRun(state, [](Image* in, ExceptionInfo* e) { return RotateImage(in, 17.0, e); });
}
static void BM_GmLookup(benchmark::State& state) {
  ExceptionInfo e;
  GetExceptionInfo(&e);
  Image* copy = gmInput() ? CloneImage(gmInput(), 0, 0, 1, &e) : nullptr;
  for (auto _ : state)
    if (!copy || !GammaImage(copy, "1.8")) state.SkipWithError("GraphicsMagick failed");
  if (copy) DestroyImage(copy);
  DestroyExceptionInfo(&e);
}
static void BM_GmMirrorHorizontal(benchmark::State& state) {
  gmRun(state, [](Image* in, ExceptionInfo* e) { return FlopImage(in, e); });
}
static void BM_GmMirrorVertical(benchmark::State& state) {
  gmRun(state, [](Image* in, ExceptionInfo* e) { return FlipImage(in, e); });
}
BENCHMARK(BM_GmResize50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GmConvolve3x3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GmConvolve5x5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GmRotate17)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GmLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GmMirrorHorizontal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GmMirrorVertical)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--write-input=", 14) == 0) return writePpm(argv[i] + 14) ? 0 : 1;
#ifdef VIREL_HAVE_VIPS
  if (VIPS_INIT(argv[0])) return 1;
  vips_concurrency_set(1);
  vips_cache_set_max(0);  // every run computes its result
#endif
#ifdef VIREL_HAVE_GM
  InitializeMagick(argv[0]);
  SetMagickResourceLimit(ThreadsResource, 1);
#endif
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
#ifdef VIREL_HAVE_GM
  DestroyMagick();
#endif
  return 0;
}
