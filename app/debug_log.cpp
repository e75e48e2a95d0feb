/*
 * Passes a message to the debug panel if one exists and takes the level, which is clamped so that
 * 256 counts as 255 rather than wrapping to 0.
 */
#include "app/debug_log.h"

#include <cstdarg>
#include <cstdio>

#include "app/application_record.h"
#include "app/debug_panel.h"

void debugLog(int level, const char* format, ...) {
  DebugPanel* panel = applicationRecord().debugPanel;
  if (!panel || !format) return;
  const uint8_t shown = static_cast<uint8_t>(level < 0 ? 0 : level > 255 ? 255 : level);
  if (!panel->takes(shown)) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  panel->print(shown, text);
}
