#include "window/tool_window.h"

// Not built yet: tool window (its controls follow no picture window).
void ToolWindow::enableControls() {}

// Not built yet: tool window (no zoom display).
void ToolWindow::updateZoomDisplay() {}

// Not built yet: tool window
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
ToolWindow::~ToolWindow() {}
HWND ToolWindow::window() const { return 0; }
int32_t ToolWindow::width() const { return 0; }
void ToolWindow::selectTool(int32_t) {}
void ToolWindow::setKeepHsv(int32_t) {}

// Not built yet: tool window (the tool it starts with).
int32_t ToolWindow::currentTool() const { return 9102; }
