// Logging through the debug panel when it exists; nothing otherwise (before it is built and
// once shutdown has deleted it).
#pragma once

void debugLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
