// The readers of the program's two records in JPEG files, the animation parameters (APP12) and
// the link table of an overview picture (APP13), on any marker payload: neither may read or
// write out of bounds, and what the writer makes of a record read back gives the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/codecs/jpeg_records.h"

namespace {

// The APP12 text as the writer puts it into the file, with its closing zero, read back.
std::string writtenAndRead(const AnimationParams& params, AnimationParams& back) {
  const std::string text = formatAnimationText(params);
  std::vector<BYTE> payload(text.begin(), text.end());
  payload.push_back(0);
  readAnimationMarker(payload.data(), payload.size(), back);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AnimationParams params;
  readAnimationMarker(data, size, params);
  if (params.present()) {
    // The first reading clamps what the input left out or overstated; from then on the record
    // stays as it is.
    AnimationParams once, twice;
    (void)writtenAndRead(params, once);
    const std::string text = writtenAndRead(once, twice);
    if (formatAnimationText(twice) != text) abort();
  }

  MapTable table;
  readMapTableMarker(data, size, table);
  const std::vector<BYTE> written = buildMapTableData(table);
  if (!written.empty()) {
    MapTable back;
    readMapTableMarker(written.data(), written.size(), back);
    if (!back.complete() || back.count != table.count || back.columns != table.columns ||
        back.rows != table.rows || back.directory != table.directory ||
        buildMapTableData(back) != written)
      abort();
  }
  return 0;
}
