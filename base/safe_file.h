// Replacing a file without ever destroying the old one. The new contents go to a temporary file
// beside the target; only when every write, the flush, fsync and the close succeeded is it
// renamed over the target, and the directory synced so that the rename survives a crash. On any
// failure the temporary file is removed and the old file stays as it was, byte for byte.
// The new file keeps the old one's mode; a file that did not exist gets newFileMode less the
// umask, as fopen gives a new file 0666 less the umask.
#pragma once

#include <cstddef>
#include <cstdio>

struct SafeFileState;

// Plain data, so that writer glue that long-jumps (libjpeg, libpng) may keep it outside its frame.
struct SafeFile {
  // A buffered stream into the temporary file for writers that want one. Every write through
  // it is checked and retried when interrupted or short; a failure sticks and fails the commit.
  FILE* fp = nullptr;
  SafeFileState* state = nullptr;  // private to safe_file.cpp
};

// Creates the temporary file. False, with errno telling why, when it cannot be made.
bool safeFileOpen(SafeFile& file, const char* target, unsigned newFileMode = 0666);
// Writes all bytes (through fp, in order with what was written there). After a failure every
// later write fails too. Returns whether all writes so far succeeded.
bool safeFileWrite(SafeFile& file, const void* data, size_t size);
// Finishes the file and renames it over the target. Returns success; on failure the temporary
// file is gone, the target untouched, and errno tells the first cause.
bool safeFileCommit(SafeFile& file);
// Removes the temporary file and leaves the target as it was.
void safeFileAbort(SafeFile& file);

// Replaces the file at path with size bytes of data, in the same way.
bool writeFileSafely(const char* path, const void* data, size_t size, unsigned newFileMode = 0666);
