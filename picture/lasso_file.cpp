/*
 * Converts between a lasso file and a PointList in memory, going through byte buffers so the
 * host's byte order does not matter. Reading measures the stream, checks the text, then the header
 * record, and only then allocates and fills the list in chunks. The steps share the stream
 * position, so their order matters. Writing packs the same records into chunks and commits the
 * file only after every write succeeded.
 */
#include "picture/lasso_file.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/memory.h"
#include "base/safe_file.h"

namespace {

// The bytes are joined unsigned and the bits copied, so FF FF FF FF becomes -1 without shifting
// into a sign bit.
int32_t readInt32(const unsigned char* b) {
  const uint32_t v = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                     static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  int32_t s;
  std::memcpy(&s, &v, sizeof s);
  return s;
}

void putInt32(unsigned char* b, int32_t s) {
  uint32_t v;
  std::memcpy(&v, &s, sizeof v);
  b[0] = static_cast<unsigned char>(v);
  b[1] = static_cast<unsigned char>(v >> 8);
  b[2] = static_cast<unsigned char>(v >> 16);
  b[3] = static_cast<unsigned char>(v >> 24);
}

// The stream's length in 64 bits (lasso files may pass 2 GB); -1 when it cannot be had.
int64_t streamLength(FILE* fp) {
  if (fseeko(fp, 0, SEEK_END) != 0) return -1;
  const off_t end = ftello(fp);
  if (end < 0 || fseeko(fp, 0, SEEK_SET) != 0) return -1;
  return static_cast<int64_t>(end);
}

// On success the stream stands just behind the text, where readLassoStream goes on with the
// header.
bool readMagic(FILE* fp) {
  char text[kLassoFileMagicSize];
  return fseeko(fp, 0, SEEK_SET) == 0 && std::fread(text, 1, sizeof text, fp) == sizeof text &&
         std::memcmp(text, kLassoFileMagic, sizeof text) == 0;
}

}  // namespace

int isLassoStream(FILE* fp) { return fp && readMagic(fp) ? 1 : 0; }

int isLassoFile(const char* path) {
  FILE* fp = path ? std::fopen(path, "rb") : nullptr;
  if (!fp) return 0;
  const int ok = isLassoStream(fp);
  std::fclose(fp);
  return ok;
}

PointList* readLassoStream(FILE* fp, int32_t* status) {
  int32_t dummy;
  if (!status) status = &dummy;
  *status = LASSO_FILE_INVALID;
  if (!fp) return nullptr;
  const int64_t length = streamLength(fp);
  if (length < static_cast<int64_t>(kLassoFileMagicSize) || !readMagic(fp)) return nullptr;
  // Division drops a partial record: 45 bytes give (45 - 20) / 8 = 3 records.
  const int64_t records = (length - static_cast<int64_t>(kLassoFileMagicSize)) / 8;
  // The header must name exactly the records that follow; checking it before allocating keeps a
  // wrong count from asking for memory the file does not back.
  unsigned char header[8];
  if (records < 1 || std::fread(header, 1, sizeof header, fp) != sizeof header) return nullptr;
  const int32_t count = readInt32(header), capacity = readInt32(header + 4);
  // The comparison is made in 64 bits, so a file with more records than an int32_t can count is
  // refused.
  if (count != records || capacity < count) return nullptr;
  const size_t bytes = checkedBlockSize(static_cast<uint64_t>(count), sizeof(POINTL));
  auto* list = bytes ? static_cast<PointList*>(memoryManager().alloc(bytes, true)) : nullptr;
  if (!list) {
    *status = LASSO_FILE_NO_MEMORY;
    return nullptr;
  }
  list->count = count;
  // The block has room for count records only; keeping the file's larger capacity would let
  // pointListAppend write past its end.
  list->capacity = count;
  POINTL* points = pointRecords(list);
  std::vector<unsigned char> chunk(8 * 8192);
  // Record 0 was the header, so points start at 1; the inner loop advances i. A count of 10000
  // reads 8192 points, then 1807.
  for (int32_t i = 1; i < count;) {
    const int32_t n = std::min<int32_t>(count - i, 8192);
    const size_t size = static_cast<size_t>(n) * 8;
    if (std::fread(chunk.data(), 1, size, fp) != size) {
      // The list is still owned here, and *status still says invalid.
      memoryManager().release(list);
      return nullptr;
    }
    for (int32_t k = 0; k < n; ++k, ++i)
      points[i] = POINTL{readInt32(&chunk[8 * k]), readInt32(&chunk[8 * k + 4])};
  }
  *status = LASSO_FILE_OK;
  return list;
}

PointList* readLassoFile(const char* path, int32_t* status) {
  // Set before opening, so a file that cannot be opened also reports invalid.
  if (status) *status = LASSO_FILE_INVALID;
  FILE* fp = path ? std::fopen(path, "rb") : nullptr;
  if (!fp) return nullptr;
  PointList* list = readLassoStream(fp, status);
  std::fclose(fp);
  return list;
}

int writeLassoFile(const char* path, const PointList* list) {
  if (!path || !list || list->count < 1) return 0;
  SafeFile file;
  if (!safeFileOpen(file, path)) return 0;
  bool ok = safeFileWrite(file, kLassoFileMagic, kLassoFileMagicSize);
  const POINTL* records = pointRecords(list);
  std::vector<unsigned char> chunk(8 * 8192);
  size_t used = 0;
  for (int32_t i = 0; ok && i < list->count; ++i) {
    // The header record is {count, capacity}, the others {x, y}.
    putInt32(&chunk[used], i == 0 ? list->count : records[i].x);
    putInt32(&chunk[used + 4], i == 0 ? list->capacity : records[i].y);
    used += 8;
    // The buffer size is a multiple of 8, so records fill it exactly and never straddle two
    // writes.
    if (used == chunk.size()) {
      ok = safeFileWrite(file, chunk.data(), used);
      used = 0;
    }
  }
  if (ok && used) ok = safeFileWrite(file, chunk.data(), used);
  if (!ok) {
    safeFileAbort(file);
    return 0;
  }
  return safeFileCommit(file) ? 1 : 0;
}
