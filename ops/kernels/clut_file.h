// The curve file "*.VMC": text with single line feeds, "Virelmanta_CLUT", "19990830", then one
// line "%03d->%03d" per input level 0..255 with the curve's entry (2329 bytes in all).
#pragma once

#include <cstddef>
#include <string>

#include "ops/kernels/clut_curve.h"

// The file name filter of curve files (matched without regard to case).
extern const char* const kClutFileFilter;  // "*.VMC"

// Writes the curve through the safe writer: the old file stays whole unless every byte of the
// new one was written. 1 when written, 0 otherwise (no message).
int writeClutFile(const ClutCurve* curve, const std::string& path);
// Reads a curve file into the curve; 1 when the file was accepted, 0 when it could not be read
// or was refused (the curve is then unchanged). No message. A file is accepted with its two
// header lines and 256 mapping lines of which at least one is usable ("%03d->%03d" with both
// values within 0..255, read within its own line); inputs no usable line names keep the identity.
int readClutFile(ClutCurve* curve, const std::string& path);

// The text of a curve file (its first bytes as read, at most kClutFileReadLimit) parsed into
// a table that starts as the identity. 1 when accepted; on 0 the table may hold partial work.
constexpr size_t kClutFileReadLimit = 3000;
int parseClutText(const char* data, size_t size, BYTE table[256]);
// The 2329 bytes of a curve file for a table.
std::string formatClutText(const BYTE table[256]);
