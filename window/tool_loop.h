// The local message loop of a tool's drag, shared by the mouse tools: it ends on WM_QUIT (posted
// again for the loop outside), when the picture window loses the activation and when the button
// of the drag is up, and it hides the tool's inverted drawing while it dispatches a message that
// might paint.
#pragma once

#include <functional>

#include "platform/pm.h"

struct PictureWindow;

class ToolLoop {
 public:
  // hide and show, when given, remove and redraw what the tool has drawn inverted.
  ToolLoop(PictureWindow* window, std::function<void()> hide = nullptr,
           std::function<void()> show = nullptr);
  // The next message; false at WM_QUIT, which is posted again.
  bool next(QMSG* q);
  // Dispatches with the inverted drawing hidden; false when the window has lost the activation
  // meanwhile.
  bool dispatch(QMSG* q);
  // A WM_ACTIVATE the loop took itself: the record follows it; false when it deactivates.
  bool takeActivation(const QMSG& q);
  // The window's activation dropped since the loop began (its record or its frame).
  bool lostActivation() const;
  // A mouse button was down when the loop began and both are up now: the release was taken
  // elsewhere (a loop the drag dispatched into) or never came, and the drag is over.
  bool released() const;

 private:
  PictureWindow* window_;
  std::function<void()> hide_, show_;
  bool wasActive_, frameWasActive_, pressed_;
};

// Window point of a mouse message as signed 16-bit values.
POINTL messagePoint(const QMSG& q);
// The pointer counts as leaving the window: the message is for another window, its point lies
// outside the client, or another window is under the pointer.
bool pointerLeftWindow(const PictureWindow* window, const QMSG& q);
// Scrolls the window by a tenth of its client when the window point is within 10 pixels of an
// edge, in each direction in which the picture can scroll. True when the origin changed.
bool autoScroll(PictureWindow* window, POINTL windowPoint);
bool keyIsDown(LONG virtualKey);

// The branches of the dispatcher for the zoom, lasso and link tools.
// The zoom tool: the picture point stays at the window point where it was clicked.
void zoomTool(PictureWindow* window, POINTL point, POINTL windowPoint, bool zoomOut);
// The free-form lasso (points added while dragging) and the lasso mover.
void freeLassoTool(PictureWindow* window, POINTL point, bool mover);
// The rectangular and the circular lasso, drawn, shaped and closed in one drag.
void shapeLassoTool(PictureWindow* window, POINTL point, bool circle);
// Opens the file of the overview tile under the point.
void linkTool(PictureWindow* window, POINTL point);
// The index of the overview tile at the picture point, or -1 for none: the link map must have
// columns, rows and a name for each of its tiles.
int32_t linkTileAt(const PictureWindow* window, POINTL point);
