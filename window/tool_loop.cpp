/*
 * Runs a mouse tool's drag as its own message loop, with the pointer and scrolling tests that go
 * with it. The constructor records the activation of window and frame and the state of the
 * buttons. Later tests compare against that record, so a ToolLoop has to be built as the drag
 * begins. A false from next or dispatch means the drag must end.
 */
#include "window/tool_loop.h"

#include <algorithm>
#include <utility>

#include "app/application_record.h"
#include "window/picture_window.h"

namespace {

bool frameActive(const PictureWindow* w) {
  return w->frameWindow && (WinQueryWindowUShort(w->frameWindow, QWS_FLAGS) & FF_ACTIVE) != 0;
}

}  // namespace

ToolLoop::ToolLoop(PictureWindow* w, std::function<void()> hide, std::function<void()> show)
    : window_(w), hide_(std::move(hide)), show_(std::move(show)), wasActive_(w->active != 0),
      frameWasActive_(frameActive(w)),
      pressed_(keyIsDown(VK_BUTTON1) || keyIsDown(VK_BUTTON2)) {}

bool ToolLoop::next(QMSG* q) {
  if (WinGetMsg(applicationRecord().anchorBlock, q, 0, 0, 0)) return true;
  WinPostMsg(0, WM_QUIT, 0, 0);
  return false;
}

bool ToolLoop::dispatch(QMSG* q) {
  if (hide_) hide_();
  WinDispatchMsg(applicationRecord().anchorBlock, q);
  // After a lost activation the drawing stays removed, because show_ is skipped.
  if (lostActivation()) return false;
  if (show_) show_();
  return true;
}

bool ToolLoop::takeActivation(const QMSG& q) {
  window_->active = SHORT1FROMMP(q.mp1);
  if (!window_->active) return false;
  PictureWindow::activate(window_);
  return true;
}

bool ToolLoop::lostActivation() const {
  // Only a drop counts: a window inactive from the start is not reported.
  return (wasActive_ && !window_->active) || (frameWasActive_ && !frameActive(window_));
}

bool ToolLoop::released() const {
  return pressed_ && !keyIsDown(VK_BUTTON1) && !keyIsDown(VK_BUTTON2);
}

POINTL messagePoint(const QMSG& q) {
  // The SHORT casts keep the sign: 0xFFFF becomes -1, not 65535.
  return POINTL{static_cast<SHORT>(SHORT1FROMMP(q.mp1)), static_cast<SHORT>(SHORT2FROMMP(q.mp1))};
}

bool pointerLeftWindow(const PictureWindow* w, const QMSG& q) {
  if (q.hwnd != w->clientWindow) return true;
  const POINTL p = messagePoint(q);
  if (p.x < 0 || p.y < 0 || p.x > w->clientWidth || p.y > w->clientHeight) return true;
  POINTL pos;
  WinQueryPointerPos(HWND_DESKTOP, &pos);
  const HWND under = WinWindowFromPoint(HWND_DESKTOP, &pos, TRUE);
  return under && under != w->clientWindow;
}

bool autoScroll(PictureWindow* w, POINTL p) {
  if (w->originX < 0 && w->originY < 0) return false;
  const int32_t oldX = w->originX, oldY = w->originY;
  auto along = [](int32_t& origin, LONG v, int32_t client, int32_t zoomed) {
    // A negative origin marks a direction that does not scroll and is left as it is.
    if (origin < 0) return;
    if (client - v < 10) origin += client / 10;
    if (v < 10) origin -= client / 10;
    // With client 500, zoomed 800 and origin 280, a pointer at 495 gives 330, cut to 300.
    origin = std::max(0, std::min(origin, zoomed - client));
  };
  along(w->originX, p.x, w->clientWidth, w->zoomedWidth);
  along(w->originY, p.y, w->clientHeight, w->zoomedHeight);
  return w->originX != oldX || w->originY != oldY;
}

bool keyIsDown(LONG vk) { return (WinGetKeyState(HWND_DESKTOP, vk) & 0x8000) != 0; }
