// Replacing a file without ever destroying the old one. The new contents go to a temporary file
// beside the target; only when every write, the flush, fsync and the close succeeded is it
// renamed over the target, and the directory synced so that the rename survives a crash. On any
// failure the temporary file is removed and the old file stays as it was, byte for byte.
// The new file keeps the old one's mode, and its owner and group where the process may give
// them; a file that did not exist gets newFileMode less the umask, as fopen gives a new file
// 0666 less the umask.
//
// The save reaches the file the user means:
// - A symbolic link is followed to the file it names (also a link to a file not there yet, when
//   the folder it names exists); that file is replaced and the link stays a link.
// - A file with several names (hard links) keeps its identity: the new contents are copied over
//   it in place once the temporary file holds them whole. The old contents are kept in a second
//   temporary file meanwhile and put back when the copy fails.
// - A file that refuses being opened for writing (write-protected, on a read-only file system)
//   is refused as a direct write would be, before anything is written.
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

// Creates the temporary file. False, with errno telling why, when it cannot be made or the
// target may not be written.
bool safeFileOpen(SafeFile& file, const char* target, unsigned newFileMode = 0666);
// Writes all bytes (through fp, in order with what was written there). After a failure every
// later write fails too. Returns whether all writes so far succeeded.
bool safeFileWrite(SafeFile& file, const void* data, size_t size);
// Finishes the file and puts it in place of the target. Returns success; on failure the
// temporary file is gone, the target as it was, and errno tells the first cause.
bool safeFileCommit(SafeFile& file);
// Removes the temporary file and leaves the target as it was. errno afterwards is the first
// failure of a write, or as it was before the call when none failed.
void safeFileAbort(SafeFile& file);

// Replaces the file at path with size bytes of data, in the same way.
bool writeFileSafely(const char* path, const void* data, size_t size, unsigned newFileMode = 0666);

// Whether the file a save to target would replace (links followed) exists and refuses being
// written for lack of permission: what tells a write-protected file from a folder that refuses
// new files when a save fails with EACCES or EPERM.
bool safeFileTargetWriteProtected(const char* target);
