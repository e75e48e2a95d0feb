// BMP reads of a 6000 x 4000 picture: 24 bits uncompressed and 8 bits run-length coded.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/memory.h"
#include "codec_bench_util.h"
#include "files/codecs/bmp_codec.h"

namespace {

void BM_BmpRead24(benchmark::State& state) {
  CodecPicture p;
  p.picture = benchPicture(24);
  p.kind = PIC_KIND_COLOR24;
  const std::string file = benchPath("p24.bmp");
  if (!writeBmp(p, file.c_str(), true, SAVE_PART_PICTURE)) abort();
  // The reads below need just the file, so the source raster is released before timing starts.
  releaseRaster(p.picture);
  for (auto _ : state) {
    Raster r;
    PictureKind kind;
    ColorValue* palette = nullptr;
    if (!readBmp(file.c_str(), &r, &kind, &palette, nullptr, 0, 0)) abort();
    releaseRaster(r);
  }
}
BENCHMARK(BM_BmpRead24)->Unit(benchmark::kMillisecond)->UseRealTime();

// An RLE8 file of a picture with runs: each row as runs of equal bytes, then end of row.
void BM_BmpReadRle8(benchmark::State& state) {
  Raster src = benchPicture(8);
  std::vector<BYTE> stream;
  // Rows go out from y = 0, the bottom one, as the positive height in the header declares.
  for (int32_t y = 0; y < src.height; ++y) {
    const BYTE* row = src.data + static_cast<size_t>(y) * src.bytesPerLine;
    for (int32_t x = 0; x < src.width;) {
      const BYTE v = static_cast<BYTE>(row[x] & 0xf0);  // fewer levels give longer runs
      // The count is a single byte, hence the limit of 255. It starts at 1 because a count of 0
      // introduces an escape code.
      int32_t n = 1;
      while (x + n < src.width && n < 255 && (row[x + n] & 0xf0) == v) ++n;
      stream.push_back(static_cast<BYTE>(n));
      stream.push_back(v);
      x += n;
    }
    // The pair 0, 0 ends a row, and 0, 1 after the last row ends the bitmap.
    stream.push_back(0);
    stream.push_back(0);
  }
  stream.push_back(0);
  stream.push_back(1);
  releaseRaster(src);
  // A 14-byte file header, a 40-byte info header and 256 palette entries of 4 bytes put the pixel
  // data at offset 1078.
  std::vector<BYTE> file(54 + 1024, 0);
  file[0] = 'B';
  file[1] = 'M';
  putLe32(&file[10], 54 + 1024);
  putLe32(&file[14], 40);
  putLe32(&file[18], kBenchWidth);
  putLe32(&file[22], kBenchHeight);
  putLe16(&file[26], 1);
  putLe16(&file[28], 8);
  // Compression 1 is BI_RLE8, which goes with the 8 bits per pixel set above.
  putLe32(&file[30], 1);
  // Entries are stored blue, green, red, 0: index 64 becomes blue 64, green 191, red 32.
  for (int i = 0; i < 256; ++i) putLe32(&file[54 + 4 * i], i | (255 - i) << 8 | (i / 2) << 16);
  file.insert(file.end(), stream.begin(), stream.end());
  const std::string path = benchPath("rle8.bmp");
  FILE* fp = fopen(path.c_str(), "wb");
  if (!fp || fwrite(file.data(), 1, file.size(), fp) != file.size()) abort();
  fclose(fp);
  for (auto _ : state) {
    Raster r;
    PictureKind kind;
    ColorValue* palette = nullptr;
    if (!readBmp(path.c_str(), &r, &kind, &palette, nullptr, 0, 0)) abort();
    releaseRaster(r);
    // The palette is handed over anew by each read, so it is released per pass along with the
    // raster.
    memoryManager().release(palette);
  }
}
BENCHMARK(BM_BmpReadRle8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
