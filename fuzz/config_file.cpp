// The configuration file reader on any bytes, with the readers of the typed values a setting may
// hold (numbers, colours, window rectangles, fonts, shortcut tables): none may read or write out
// of bounds, and a font or shortcut table read back from what the writer made is the same.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/config_file.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "platform/pm.h"

namespace {

// The keys the target asks for; the value readers do not depend on the key, and the seeds hold
// each of them.
constexpr const char* kLongKey = "CONFIG_PANELFONTSIZE";
constexpr const char* kDoubleKey = "CONFIG_FONT_textAngle";
constexpr const char* kColourKey = "COLORPANEL_COLORS_1";
constexpr const char* kRectKey = "MAIN_WINDOW";
constexpr const char* kFontKey = "CONFIG_FONT1";
constexpr const char* kAccelKey = "ACCEL_MAINMENU";

void checkFont(KeyValueStore& store) {
  FATTRS fallback;
  std::memset(&fallback, 0, sizeof fallback);
  fallback.usRecordLength = 1;
  const FATTRS f = store.getFontAttrs(kFontKey, fallback);
  store.setFontAttrs("FUZZ_FONT_BACK", f);
  const FATTRS b = store.getFontAttrs("FUZZ_FONT_BACK", fallback);
  if (b.usRecordLength != f.usRecordLength || b.fsSelection != f.fsSelection ||
      b.lMatch != f.lMatch || b.idRegistry != f.idRegistry || b.usCodePage != f.usCodePage ||
      b.lMaxBaselineExt != f.lMaxBaselineExt || b.lAveCharWidth != f.lAveCharWidth ||
      b.fsType != f.fsType || b.fsFontUse != f.fsFontUse ||
      std::strcmp(b.szFacename, f.szFacename) != 0)
    abort();
}

void checkAccel(KeyValueStore& store) {
  ACCELTABLE* table = store.getAccelTable(kAccelKey, nullptr);
  if (!table) return;
  store.setAccelTable("FUZZ_ACCEL_BACK", table);
  ACCELTABLE* back = store.getAccelTable("FUZZ_ACCEL_BACK", nullptr);
  // An empty table is written as the empty text, which reads back as no entries.
  const USHORT count = table->cAccel;
  if (!back || back->cAccel != count) abort();
  for (USHORT i = 0; i < count; ++i) {
    const ACCEL& a = table->aaccel[i];
    const ACCEL& c = back->aaccel[i];
    if (a.fs != c.fs || a.key != c.key || a.cmd != c.cmd) abort();
  }
  memoryManager().release(back);
  memoryManager().release(table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("fuzz-config", 0);
  if (fd < 0) abort();
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) abort();
  KeyValueStore::setScreenSize(1280, 800);
  KeyValueStore store("/proc/self/fd/" + std::to_string(fd));

  long n = 0;
  (void)store.queryLong(kLongKey, n);
  (void)store.getLong(kLongKey, 9, 1, 100);
  double x = 0;
  (void)store.queryDouble(kDoubleKey, x);
  (void)store.getRgb(kColourKey, 0x00FFFFFF);
  int32_t rx = 0, ry = 0, rcx = 0, rcy = 0;
  if (store.getWindowRect(kRectKey, rx, ry, rcx, rcy) &&
      (rcx < 10 || rcy < 10 || rx < 0 || ry < 0 || rx + rcx > 1280 || ry + rcy > 800))
    abort();
  checkFont(store);
  checkAccel(store);

  // The writer's escapes read back as the text they were made from.
  const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  const std::string escaped = escapeConfigText(text.c_str());
  if (unescapeConfigText(escaped.data(), escaped.size()) != text) abort();
  return 0;
}
