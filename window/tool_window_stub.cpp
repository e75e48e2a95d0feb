#include "window/tool_window.h"

namespace {

// The tool the stand-in keeps; the tool window starts with the colour brush.
int32_t gCurrentTool = 9102;

}  // namespace

// Not built yet: tool window (its controls follow no picture window).
void ToolWindow::enableControls() {}

// Not built yet: tool window (no zoom display).
void ToolWindow::updateZoomDisplay() {}

// Not built yet: tool window (no window: the object only keeps the current tool, so that the
// Tools menu chooses what the mouse tools run)
ToolWindow::ToolWindow() { gCurrentTool = 9102; }
ToolWindow::~ToolWindow() {}
HWND ToolWindow::window() const { return 0; }
int32_t ToolWindow::width() const { return 0; }
void ToolWindow::selectTool(int32_t tool) {
  if (tool >= 9101 && tool <= 9116) gCurrentTool = tool;
}
void ToolWindow::setKeepHsv(int32_t) {}
int32_t ToolWindow::currentTool() const { return gCurrentTool; }
