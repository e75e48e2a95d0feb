#include "app/debug_panel.h"

// Not built yet: debug panel and debug log file
DebugPanel::DebugPanel() {}
DebugPanel::~DebugPanel() {}
void DebugPanel::print(uint8_t, const char*) {}
void DebugPanel::printf(uint8_t, const char*, ...) {}
