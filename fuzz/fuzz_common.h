// Shared set-up of the reader fuzz targets: quiet codec messages, memory streams.
#pragma once

#include <cstdio>

#include "files/codecs/codec_common.h"

inline void quietCodecMessages() {
  static bool done = false;
  if (done) return;
  done = true;
  codecMessages().show = [](const char*, const char*, int) {};
  codecMessages().showValue = [](int, const char*, const char*, long) {};
  codecMessages().systemBox = [](const char*) {};
}

// A read-only stream over the input; null for an empty input.
inline FILE* openInput(const unsigned char* data, size_t size) {
  if (size == 0) return nullptr;
  return fmemopen(const_cast<unsigned char*>(data), size, "rb");
}
