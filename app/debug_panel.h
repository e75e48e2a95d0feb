// The debug log: text lines with a level from 1 to 5, shown in the debug panel and, when
// enabled, appended to "DEBUB.LOG". The application record holds the one panel; callers test
// the pointer (or use debugLog, which does).
#pragma once

#include <cstdint>

class DebugPanel {
 public:
  DebugPanel();
  virtual ~DebugPanel();
  DebugPanel(const DebugPanel&) = delete;
  DebugPanel& operator=(const DebugPanel&) = delete;
  // Logs one text when the level reaches the panel's minimum; 5 and more also show a box.
  void print(uint8_t level, const char* text);
  // Formats into 1024 characters (longer output is cut) and prints the result.
  void printf(uint8_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));
};
