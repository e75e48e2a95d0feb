#include "window/tool_window.h"

// Not built yet: tool window (its controls follow no picture window).
void ToolWindow::enableControls() {}

// Not built yet: tool window (no zoom display).
void ToolWindow::updateZoomDisplay() {}
