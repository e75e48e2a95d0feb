// Why a reader refused a file. The readers tell it through an optional out-parameter (the codec
// table through its read result), so that the file driver can name the reason with the file.
#pragma once

#include <cstdint>

enum ReadFailure : int32_t {
  READ_FAILURE_NONE = 0,
  READ_FAILURE_FORMAT,       // no picture format the program reads
  READ_FAILURE_UNSUPPORTED,  // a form of its format that the program does not read
  READ_FAILURE_DAMAGED,      // the header or data is impossible, or the file ends too early
  READ_FAILURE_TOO_LARGE,    // more than kMaxPictureSide pixels a side
  READ_FAILURE_MEMORY,       // more than the memory there is
  READ_FAILURE_EMPTY,        // the file holds no byte
  READ_FAILURE_UNREADABLE,   // the file cannot be opened or read
};

// Sets *failure to the reason unless it is null or holds one already: the first cause found is
// the one told.
inline void noteReadFailure(ReadFailure* failure, ReadFailure reason) {
  if (failure && *failure == READ_FAILURE_NONE) *failure = reason;
}
