// The debug log: text lines with a level from 1 to 5, shown in the debug panel and, when
// enabled, appended to "DEBUB.LOG". The application record holds the one panel; callers test
// the pointer (or use debugLog, which does).
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/tool_dialog.h"

// The panel: a small sizable window with a read-only text field of the logged lines, the
// minimum level shown, whether lines also go to the file, and the allocation count.
class DebugPanel : public PersistentDialog {
 public:
  static constexpr ULONG kTemplateId = 450;
  enum : ULONG {
    kClear = 452, kText = 451, kInfo = 453, kMallocs = 454, kLevel = 456, kWrite = 458,
    kTimeStamp = 459, kMem = 460,
  };
  // A logged text is cut to this many bytes (on a character boundary) for the panel, the file
  // and the box alike.
  static constexpr size_t kTextCut = 1024;
  // The text field never holds more; the oldest characters go first.
  static constexpr LONG kFieldLimit = 500000;
  // The line "%s\n " of a cut text fits whole: the field's transfer buffer.
  static constexpr size_t kLineBufferSize = 1034;
  // Timer 1 springs the panel back to its template size.
  static constexpr ULONG kTimerMinimumSize = 1;

  // Loads the panel hidden, places it, reads its settings, starts the file when writing is on.
  DebugPanel();
  // Stores the minimum level (after the configuration file has been written, so only for the
  // rest of the run) and, through the base, whether the panel was showing.
  ~DebugPanel() override;

  // Logs one text when the level reaches the panel's minimum; 5 and more also show a box.
  void print(uint8_t level, const char* text);
  // Whether a text of the level would be shown or boxed: callers skip formatting the others.
  bool takes(uint8_t level) const { return ready && (level >= minLevel || level >= 5); }
  // Formats into 1024 characters (longer output is cut) and prints the result.
  void printf(uint8_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // "mallocs:%ld" with the number of guarded allocations of the application record.
  void showMallocCount();
  // Empties the text field.
  void clear();
  // With writing on: empties "DEBUB.LOG" when truncate is set, then writes the two header lines.
  void startLog(int truncate);
  // With writing on: appends the text to "DEBUB.LOG", opening and closing it within the call.
  void appendLog(const char* text);

  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void onTimer(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void onAdjustFramePos(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  // Restores, shows, activates and raises the panel without changing its size.
  void raise() override;

 private:
  // Puts the line in the transfer buffer into the text field.
  void insertLine(size_t length);

  char* lineBuffer = nullptr;
  int16_t widthMargin = 0;
  int16_t heightMargin = 0;
  int16_t textMargin = 0;
  uint8_t minLevel = 1;
  int32_t ready = 0;
  int32_t writeToFile = 0;
  int32_t truncatePending = 1;
  int32_t boxShowing = 0;
};
