// Lasso files ("*.LAS"): the 20 characters "VIRELMANTA_LASSO_100" without a terminating zero,
// then the point list as the lasso holds it, header record first: count (records including the
// header), capacity, then count - 1 points x, y. Every integer is 32-bit signed little-endian, so
// a file is 20 + 8 x count bytes long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "picture/point_list.h"

constexpr char kLassoFileMagic[] = "VIRELMANTA_LASSO_100";
constexpr size_t kLassoFileMagicSize = sizeof kLassoFileMagic - 1;

// Outcomes of reading a lasso file.
enum : int32_t { LASSO_FILE_OK = 0, LASSO_FILE_INVALID = 1, LASSO_FILE_NO_MEMORY = 2 };

// 1 when the stream (read from its start) holds at least the 20 characters of the text.
int isLassoStream(FILE* fp);
int isLassoFile(const char* path);

// Reads the point list of a lasso file: of the whole 8-byte records after the text (a partial
// record at the end is ignored) the first must be a header whose count equals the number of
// records and whose capacity is at least that count. The list returned has capacity = count; the
// caller releases it. Null, with *status telling why, when the stream is no lasso file, does
// not hold such a list, or the list could not be allocated.
PointList* readLassoStream(FILE* fp, int32_t* status);
PointList* readLassoFile(const char* path, int32_t* status);

// Writes the file through a temporary file renamed over the target: an old file stays as it was
// when anything fails. 1 when written.
int writeLassoFile(const char* path, const PointList* list);
