/*
 * Shows log messages in a dialog's text field, appends them to a log file if wanted, and raises a
 * message box for level 5 and above. printf formats and hands over to print, which sends the
 * finished line to appendLog and insertLine. One line buffer, registered with the text field for
 * import, serves them all, so it has to live as long as the panel. The ready flag is 0 while the
 * panel is being built or torn down, and print and the resizing do nothing then.
 */
#include "app/debug_panel.h"

#include <locale.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "app/application_record.h"
#include "app/message_box.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "base/utf8.h"

namespace {

// A relative name, so the log belongs to the directory that is current when it is opened.
const char kLogFile[] = "DEBUB.LOG";
const char kMinLevelKey[] = "DEBUGPANEL_MINLEVEL";
const char kWriteKey[] = "DEBUGPANEL_WRITETOFILE";
const char kName[] = "DEBUGTOOL_DICTIONARY";

// Gives 0 when the position can't be queried, because the structure starts zeroed.
LONG widthOf(HWND window) {
  SWP swp{};
  WinQueryWindowPos(window, &swp);
  return swp.cx;
}

// Sets the width (and with height >= 0 the height) of a control, keeping its place.
void sizeControl(HWND dialog, ULONG id, LONG width, LONG height) {
  // A negative height, such as the -1 passed for the one-line controls, keeps the present one. A
  // width below zero, as a very narrow frame can produce, becomes 0.
  HWND control = WinWindowFromID(dialog, id);
  SWP swp{};
  if (!control || !WinQueryWindowPos(control, &swp)) return;
  WinSetWindowPos(control, HWND_TOP, 0, 0, width > 0 ? width : 0, height >= 0 ? height : swp.cy, SWP_SIZE);
}

// "Today is Monday March 04, 2024 09:05:07" in the "C" locale, whatever the program's locale.
void formatToday(char* out, size_t size) {
  // Leaves an empty string on every failure. strftime_l returns 0 if the text doesn't fit, and the
  // buffer's content is then undefined, hence the reset.
  out[0] = '\0';
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return;
  locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (!c) return;
  if (strftime_l(out, size, "Today is %A %B %d, %Y %H:%M:%S\n", &local, c) == 0) out[0] = '\0';
  freelocale(c);
}

}  // namespace

// The order matters: the margins between frame and controls are measured before the stored size is
// set. That last step comes after ready is 1, so that onAdjustFramePos fits the controls to the
// new size.
DebugPanel::DebugPanel() : PersistentDialog(kTemplateId, nullptr, kName) {
  ApplicationRecord& app = applicationRecord();
  KeyValueStore* config = app.config;
  ready = 0;
  truncatePending = 1;
  restorePosition();
  // A stored level outside the spin button's range would hide every line, or show all.
  minLevel = static_cast<uint8_t>(config ? config->getLong(kMinLevelKey, 1, 1, 5) : 1);
  // The upper limit is the first parameter of this message, the lower one the second.
  WinSendDlgItemMsg(window_, kLevel, SPBM_SETLIMITS, MPFROMLONG(5), MPFROMLONG(1));
  WinSendDlgItemMsg(window_, kLevel, SPBM_SETCURRENTVALUE, MPFROMLONG(minLevel), 0);
  writeToFile = config ? (config->getLong(kWriteKey, 0) != 0) : 0;
  setCheck(kWrite, static_cast<ULONG>(writeToFile));
  // The log is emptied at most once for each panel. If writing is off now, truncatePending stays 1
  // until the box is first clicked.
  if (writeToFile) {
    startLog(truncatePending);
    truncatePending = 0;
  }
  // Without this buffer print writes neither to the field nor to the file, but its message box
  // still comes up.
  lineBuffer = static_cast<char*>(memoryManager().alloc(kLineBufferSize, true));
  WinSendDlgItemMsg(window_, kText, MLM_SETTEXTLIMIT, MPFROMLONG(kFieldLimit), 0);
  WinSendDlgItemMsg(window_, kText, MLM_FORMAT, MPFROMLONG(MLFIE_CFTEXT), 0);
  WinSendDlgItemMsg(window_, kText, MLM_SETIMPORTEXPORT, MPFROMP(lineBuffer),
                    MPFROMLONG(lineBuffer ? kLineBufferSize : 0));
  SWP frame{}, field{};
  WinQueryWindowPos(window_, &frame);
  WinQueryWindowPos(WinWindowFromID(window_, kText), &field);
  widthMargin = static_cast<int16_t>(frame.cx - field.cx);
  heightMargin = static_cast<int16_t>(frame.cy - field.cy);
  textMargin = static_cast<int16_t>(frame.cx - widthOf(WinWindowFromID(window_, kInfo)));
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  const bool stored = config && config->getWindowRect(kName, x, y, cx, cy);
  setItemText(kInfo, "");
  ready = 1;
  showMallocCount();
  if (stored && window_) WinSetWindowPos(window_, HWND_TOP, 0, 0, cx, cy, SWP_SIZE);
}

DebugPanel::~DebugPanel() {
  // Cleared first, so that messages arriving during the teardown no longer touch the buffer
  // released below.
  ready = 0;
  if (KeyValueStore* config = applicationRecord().config) config->setLong(kMinLevelKey, minLevel);
  if (lineBuffer) memoryManager().release(lineBuffer);
  lineBuffer = nullptr;
}

// ---- Logging ----

void DebugPanel::print(uint8_t level, const char* text) {
  if (!ready) return;
  if (!text) text = "";
  // The cut counts bytes but falls between characters, so no UTF-8 sequence is split in the line
  // or in the box.
  const size_t cut = utf8PrefixLength(text, kTextCut);
  if (level >= minLevel && lineBuffer) {
    // "abc" becomes "abc", a line feed and a blank, 5 bytes in all. With a field holding "x", line
    // feed, blank, insertLine removes that blank at position 2 and imports the 5 bytes there. The
    // log file gets the same bytes, blank included.
    std::snprintf(lineBuffer, kLineBufferSize, "%.*s\n ", static_cast<int>(cut), text);
    const size_t n = std::strlen(lineBuffer);
    appendLog(lineBuffer);
    insertLine(n);
  }
  // A box already waiting for the user takes no second one: an error logged while it paints
  // would otherwise stack boxes without end.
  if (level >= 5 && !boxShowing) {
    // The box needs a terminated string, and the cut may lie in the middle of the text, so that
    // part is copied.
    std::string shown(text, cut);
    boxShowing = 1;
    messageBoxPlain(shown.c_str());
    boxShowing = 0;
  }
}

// The line goes in just before the blank that ends the field's text and takes its place, so
// the field holds the lines, each ended by a line feed, and one blank after the last.
void DebugPanel::insertLine(size_t length) {
  HWND field = WinWindowFromID(window_, kText);
  if (!field) return;
  LONG total = LONGFROMMR(WinSendMsg(field, MLM_QUERYTEXTLENGTH, 0, 0));
  LONG at = total > 0 ? total - 1 : 0;
  const LONG n = static_cast<LONG>(length);
  if (at + n > kFieldLimit) {
    // If the insertion point is 10 below the limit and the line has 25 bytes, 15 have to go from
    // the front.
    LONG drop = at + n - kFieldLimit;
    // The oldest characters go, up to the start of a character.
    char probe[4] = {};
    WinSendMsg(field, MLM_SETIMPORTEXPORT, MPFROMP(probe), MPFROMLONG(sizeof probe));
    // Exports the bytes at the planned cut. Each continuation byte at their start moves the cut
    // one further; a UTF-8 character has at most three, so four bytes of probe are enough.
    IPT from = drop;
    ULONG count = sizeof probe;
    const LONG got = LONGFROMMR(WinSendMsg(field, MLM_EXPORT, MPFROMP(&from), MPFROMP(&count)));
    for (LONG i = 0; i < got && utf8IsContinuation(static_cast<unsigned char>(probe[i])); ++i) ++drop;
    // The field must get its line buffer back before the import below, which would otherwise read
    // from the local probe.
    WinSendMsg(field, MLM_SETIMPORTEXPORT, MPFROMP(lineBuffer), MPFROMLONG(kLineBufferSize));
    WinSendMsg(field, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(drop));
    total = LONGFROMMR(WinSendMsg(field, MLM_QUERYTEXTLENGTH, 0, 0));
    at = total > 0 ? total - 1 : 0;
  }
  // The blank goes first, so that the field never holds more than its limit.
  if (total > 0) WinSendMsg(field, MLM_DELETE, MPFROMLONG(at), MPFROMLONG(1));
  IPT point = at;
  WinSendMsg(field, MLM_IMPORT, MPFROMP(&point), MPFROMLONG(n));
}

// A level that isn't taken returns before any formatting, so filtered messages cost little.
void DebugPanel::printf(uint8_t level, const char* format, ...) {
  if (!takes(level) || !format) return;
  // A few bytes beyond the 1023 kept, so that the cut can tell where a character ends.
  char text[1024 + 4];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) text[0] = '\0';
  text[utf8PrefixLength(text, 1023)] = '\0';
  print(level, text);
}

// Shows the number at the moment of the call; it doesn't follow later allocations by itself.
void DebugPanel::showMallocCount() {
  if (!ready) return;
  char text[32];
  std::snprintf(text, sizeof text, "mallocs:%ld", static_cast<long>(applicationRecord().guardedAllocations.count()));
  setItemText(kMallocs, text);
}

void DebugPanel::clear() {
  // Removes the closing blank as well. insertLine copes with that: a length of 0 gives position 0
  // and nothing to delete. The log file isn't touched.
  if (!ready) return;
  const LONG length = LONGFROMMR(WinSendDlgItemMsg(window_, kText, MLM_QUERYTEXTLENGTH, 0, 0));
  WinSendDlgItemMsg(window_, kText, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(length));
}

// ---- The file ----

void DebugPanel::startLog(int truncate) {
  if (!writeToFile) return;
  // Opening for writing empties the file; the header is then appended like any other line. If the
  // file can't be opened, the header is left out.
  if (truncate) {
    std::FILE* file = std::fopen(kLogFile, "wb");
    if (!file) return;
    std::fclose(file);
  }
  char line[1100];
  const char* const* argv = applicationRecord().settings.argv;
  const char* program = argv && argv[0] ? argv[0] : "";
  std::snprintf(line, sizeof line, "DEBUG LOGFILE OF: %.1024s\n", program);
  appendLog(line);
  char today[81];
  formatToday(today, sizeof today);
  appendLog(today);
}

// Opens and closes the file for each call, so a line has left the program's buffers before the
// next one is logged. A file that can't be opened is passed over silently.
void DebugPanel::appendLog(const char* text) {
  if (!writeToFile || !text) return;
  std::FILE* file = std::fopen(kLogFile, "ab");
  if (!file) return;
  std::fseek(file, 0, SEEK_END);
  std::fwrite(text, 1, std::strlen(text), file);
  std::fclose(file);
}

// ---- Handlers ----

int DebugPanel::onCommand(HWND, ULONG, MPARAM mp1, MPARAM) {
  if (!ready) return 0;
  if (SHORT1FROMMP(mp1) == kClear) clear();
  return 1;
}

int DebugPanel::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
  KeyValueStore* config = applicationRecord().config;
  if (id == kLevel && (code == SPBN_KILLFOCUS || code == SPBN_ENDSPIN)) {
    // Starts from the present level, so a query that leaves the variable alone changes nothing.
    LONG value = minLevel;
    WinSendDlgItemMsg(window_, kLevel, SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_ALWAYSUPDATE));
    minLevel = static_cast<uint8_t>(value < 1 ? 1 : value > 5 ? 5 : value);
    if (config) config->setLong(kMinLevelKey, minLevel);
  } else if (id == kWrite && code == BN_CLICKED) {
    writeToFile = queryCheck(kWrite);
    if (config) config->setLong(kWriteKey, writeToFile);
    // Does nothing when the box was just cleared. Switched on again later, it adds a new header
    // below the old lines instead of emptying the file.
    startLog(truncatePending);
    truncatePending = 0;
  }
  return 0;
}

void DebugPanel::onTimer(HWND window, ULONG, MPARAM mp1, MPARAM) {
  if (SHORT1FROMMP(mp1) != kTimerMinimumSize) return;
  // A PM timer keeps firing until it is stopped, and one correction is enough.
  WinStopTimer(applicationRecord().anchorBlock, window, kTimerMinimumSize);
  SWP swp{};
  if (!WinQueryWindowPos(window, &swp)) return;
  // Five above the loaded size, so the new size passes the test in onAdjustFramePos: with a loaded
  // width of 300, 280 becomes 305 and 400 stays.
  const LONG cx = swp.cx > loadedWidth + 5 ? swp.cx : loadedWidth + 5;
  const LONG cy = swp.cy > loadedHeight + 5 ? swp.cy : loadedHeight + 5;
  WinSetWindowPos(window, HWND_TOP, 0, 0, cx, cy, SWP_SIZE);
}

void DebugPanel::onAdjustFramePos(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const SWP* swp = static_cast<const SWP*>(PVOIDFROMMP(mp1));
  if (!ready || !swp || window != window_ || swp->hwnd != window_ || !(swp->fl & (SWP_SIZE | SWP_MOVE))) return;
  if (swp->cx < loadedWidth || swp->cy < loadedHeight) {
    // A frame that is too small isn't changed during the drag. Each further call restarts the same
    // timer, so the correction comes about 100 ms after the last one.
    WinStartTimer(applicationRecord().anchorBlock, window_, kTimerMinimumSize, 100);
    return;
  }
  // The margins hold the distances of the first layout: a frame of 400 with a field of 380 gives
  // 20, so a frame of 500 gives a field of 480.
  sizeControl(window_, kText, swp->cx - widthMargin, swp->cy - heightMargin);
  // The button's right edge follows the text field's; its x counts from the field's left edge.
  SWP field{}, button{};
  WinQueryWindowPos(WinWindowFromID(window_, kText), &field);
  WinQueryWindowPos(WinWindowFromID(window_, kTimeStamp), &button);
  sizeControl(window_, kTimeStamp, swp->cx - widthMargin - (button.x - field.x), -1);
  sizeControl(window_, kInfo, swp->cx - textMargin, -1);
  sizeControl(window_, kMallocs, swp->cx - textMargin, -1);
  PersistentDialog::onAdjustFramePos(window, msg, mp1, mp2);
}

void DebugPanel::raise() {
  if (!ready || !window_) return;
  // No move or size flag is given, so the zeros are ignored; a minimised panel is restored at its
  // former place.
  WinSetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
}
