// The generated 6000 x 4000 picture of the codec benchmarks and a scratch directory for their
// files (in memory where the system has one, so that disk speed does not count).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/codecs/codec_common.h"

constexpr int32_t kBenchWidth = 6000;
constexpr int32_t kBenchHeight = 4000;

inline const std::string& benchDir() {
  // The name is kept in plain storage: the clean-up runs after static strings are gone.
  static char made[64];
  static const std::string dir = [] {
    snprintf(made, sizeof made, "/dev/shm/virel-bench-XXXXXX");
    if (!mkdtemp(made)) {
      snprintf(made, sizeof made, "/tmp/virel-bench-XXXXXX");
      if (!mkdtemp(made)) abort();
    }
    std::atexit([] {
      char command[96];
      snprintf(command, sizeof command, "rm -rf '%s'", made);
      (void)!system(command);
    });
    return std::string(made);
  }();
  return dir;
}

inline std::string benchPath(const std::string& name) { return benchDir() + "/" + name; }

// A true-colour raster as a binary PPM (top row first, red-green-blue), for the peers.
inline void writeBenchPpm(const Raster& picture, const std::string& path) {
  FILE* fp = fopen(path.c_str(), "wb");
  if (!fp) abort();
  fprintf(fp, "P6\n%d %d\n255\n", picture.width, picture.height);
  std::string row(static_cast<size_t>(picture.width) * 3, '\0');
  for (int32_t y = picture.height - 1; y >= 0; --y) {
    const BYTE* s = picture.data + static_cast<size_t>(y) * picture.bytesPerLine;
    for (int32_t x = 0; x < picture.width; ++x) {
      row[3 * x] = static_cast<char>(s[3 * x + 2]);
      row[3 * x + 1] = static_cast<char>(s[3 * x + 1]);
      row[3 * x + 2] = static_cast<char>(s[3 * x]);
    }
    fwrite(row.data(), 1, row.size(), fp);
  }
  fclose(fp);
}

// A photo-like picture: smooth colour with a little deterministic noise.
inline Raster benchPicture(int bits) {
  Raster r;
  if (!allocRaster(r, kBenchWidth, kBenchHeight, bits, true)) abort();
  uint32_t seed = 12345;
  for (int32_t y = 0; y < r.height; ++y) {
    BYTE* row = r.data + static_cast<size_t>(y) * r.bytesPerLine;
    const int32_t bytes = bits == 1 ? (r.width + 7) / 8 : r.width * bits / 8;
    for (int32_t i = 0; i < bytes; ++i) {
      seed = seed * 1103515245u + 12345u;
      const int noise = static_cast<int>((seed >> 16) & 15) - 8;
      int v = (i * 3 / (bits == 24 ? 3 : 1) + y / 8 + (i % 3) * 60) % 256 + noise;
      // Black and white: areas of solid black, of white and of noise.
      if (bits == 1)
        v = ((i / 40 + y / 200) % 3 == 0)   ? 0xff
            : ((i / 40 + y / 200) % 3 == 1) ? 0
                                            : static_cast<int>(seed >> 20);
      row[i] = static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
  }
  return r;
}

// Runs a peer program; aborts the benchmark when it fails.
inline void runPeer(const std::string& command) {
  if (system(command.c_str()) != 0) {
    fprintf(stderr, "failed: %s\n", command.c_str());
    abort();
  }
}
