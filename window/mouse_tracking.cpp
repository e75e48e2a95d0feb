// Pointer moves over a paintable picture (status line, pointer outline and pointer shape, the
// rubber line of an unfinished free-form lasso, the link target), button 2, and the zoom, lasso
// and link branches of the dispatcher.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/application_record.h"
#include "app/debug_log.h"
#include "app/main_window.h"
#include "files/file_driver.h"
#include "files/map_dialog.h"
#include "platform/pm.h"
#include "window/brush_set.h"
#include "window/font_panel.h"
#include "window/free_stamp.h"
#include "window/info_bar.h"
#include "window/lasso.h"
#include "window/mouse_tools.h"
#include "window/picture_window.h"
#include "window/tool_loop.h"

namespace {

ApplicationRecord& app() { return applicationRecord(); }

void outlineAt(PictureWindow* w, POINTL p, const PointList* outline, int32_t width,
               int32_t height) {
  if (outline) PictureWindow::drawShapeOutline(w, p.x, p.y, outline, SIZEL{width, height});
}

// The brush tools: the brush's outline, and the pointer of the colour pick or stamp fill with
// Ctrl while button 1 is up.
void brushPointer(PictureWindow* w, POINTL p, int32_t tool, bool ctrl, bool button1) {
  ApplicationRecord& a = app();
  const bool colorTool = tool == TOOL_COLOR_BRUSH || tool == TOOL_COLOR_LINE;
  // With Ctrl a colour tool picks a colour instead of painting, so no outline is drawn for it. The
  // stamp tools keep theirs, since a Ctrl-click fills the stamp at that place.
  if (a.brushSet && !(ctrl && colorTool))
    outlineAt(w, p, a.brushSet->currentOutline(), a.brushSet->stampWidth(), a.brushSet->stampHeight());
  if (ctrl && !button1)
    showToolPointer(colorTool ? a.pointer2004 : a.pointer2005, SPTR_ARROW);
  else
    showToolPointer(a.pointer2001, SPTR_ARROW);
}

void textOutline(PictureWindow* w, POINTL p) {
  if (FontPanel* text = app().fontPanel)
    outlineAt(w, p, text->outline(), text->textRasterWidth(), text->textRasterHeight());
}

// Without a closed lasso the pointer shape is left as it is. The box is tested only after
// boundingBox has succeeded, and both it and p are in picture coordinates.
void moverPointer(PictureWindow* w, POINTL p) {
  if (!w->lasso || !w->lasso->isClosed()) return;
  RECTL box;
  const bool over = w->lasso->boundingBox(&box) && WinPtInRect(app().anchorBlock, &box, &p);
  showToolPointer(over ? app().movePointer : app().arrowPointer, over ? SPTR_MOVE : SPTR_ARROW);
}

// The tile's file name without any directory part: names come from the picture file.
std::string tileFileName(const std::string& name) {
  // "maps/a/b.jpg" gives "b.jpg", a name without a slash comes back whole, and one that ends in a
  // slash gives an empty string.
  const size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The name stays empty unless the pointer is over a named tile of the current picture. It is
// handed to the map dialog in either case, so moving off a tile also replaces the target text
// shown before.
void linkTarget(PictureWindow* w, POINTL p) {
  ApplicationRecord& a = app();
  std::string name;
  if (w->linkMap.count >= 1) {
    showToolPointer(a.pointer2011, SPTR_ARROW);
    if (w == a.settings.currentPicture) {
      const int32_t tile = linkTileAt(w, p);
      if (tile >= 0 && !w->linkMap.names[static_cast<size_t>(tile)].empty()) {
        name = tileFileName(w->linkMap.names[static_cast<size_t>(tile)]);
        if (a.mapDialog) a.mapDialog->showPicture(w);
      }
    }
  } else {
    showToolPointer(a.illegalPointer, SPTR_ILLEGAL);
  }
  if (a.mapDialog) a.mapDialog->setTargetText(name.c_str());
}

// The rubber line from the last point of an unfinished free-form lasso to the pointer, until the
// pointer leaves the window, a button or key arrives, or the window scrolls.
struct RubberLine {
  // Both end points are window coordinates, so they hold only until the window scrolls. The drawn
  // flag tells whether the line is on the screen at the moment.
  PictureWindow* w;
  POINTL last, cur;
  bool drawn = false;
  // Inverting the same pixels twice restores them, so one routine both draws and removes the line.
  // The end points must therefore not change while drawn is true. Without a presentation space
  // nothing is drawn and the flag stays as it was.
  void toggle() {
    if (!w->presSpace) return;
    GpiSetMix(w->presSpace, FM_INVERT);
    GpiMove(w->presSpace, &last);
    GpiLine(w->presSpace, &cur);
    drawn = !drawn;
  }
  void draw() {
    if (!drawn) toggle();
  }
  void erase() {
    if (drawn) toggle();
  }
};

// During a drag with dragging set the pointer may go anywhere. Otherwise the loop has to give up
// when the pointer leaves, another picture becomes current or a modal dialog opens.
bool leavesWindow(const PictureWindow* w, const QMSG& q) {
  if (w->dragging) return false;
  return pointerLeftWindow(w, q) || app().settings.currentPicture != w || app().modalDialogWindow;
}

void lassoRubberLine(PictureWindow* w, POINTL pointer) {
  const PointList* points = w->lasso->points();
  // The lasso tools read the first point at index 1, so a count below 2 means there is no point to
  // start the line from.
  if (!points || points->count < 2) return;
  const POINTL lastPoint = pointRecords(points)[points->count - 1];
  RubberLine line{w, windowAt(w, lastPoint), windowAt(w, pointer)};
  line.draw();
  debugLog(3, "TOOL_LASSO\n");
  // The callbacks may come in any order: draw and erase check the drawn flag, so neither can
  // invert the line twice by mistake.
  ToolLoop loop(w, [&line] { line.erase(); }, [&line] { line.draw(); });
  QMSG q;
  while (loop.next(&q)) {
    showToolPointer(app().arrowPointer, SPTR_ARROW);
    if (w->presSpace) GpiSetMix(w->presSpace, FM_INVERT);
    if (q.msg == WM_ACTIVATE) {
      line.erase();
      if (!loop.takeActivation(q)) break;
      line.draw();
      continue;
    }
    if (q.msg == WM_MOUSEMOVE) {
      const POINTL m = messagePoint(q);
      const POINTL at = pictureAt(w, m.x, m.y);
      InfoBar::showLine(at.x, at.y, lastPoint.x, lastPoint.y, w);
      if (leavesWindow(w, q)) {
        debugLog(3, "TOOL_LASSO fenster verlassen\n");
        // The line has to go before the message is dispatched, because the handler may paint or
        // scroll and the inversion would then no longer cancel out.
        line.erase();
        WinDispatchMsg(app().anchorBlock, &q);
        break;
      }
      if (m.x != line.cur.x || m.y != line.cur.y) {
        line.erase();
        line.cur = m;
        line.draw();
        // After a scroll the stored window point of the last lasso point is out of date. The loop
        // ends here, and the next move starts a new one that converts the point again.
        if (autoScroll(w, m)) {
          line.erase();
          PictureWindow::updateScrollBars(w);
          break;
        }
      }
      continue;
    }
    if (q.msg == WM_BUTTON1DOWN || q.msg == WM_BUTTON1UP || q.msg == WM_BUTTON2DOWN ||
        q.msg == WM_BUTTON2UP || q.msg == WM_CHAR) {
      line.erase();
      WinDispatchMsg(app().anchorBlock, &q);
      break;
    }
    if (!loop.dispatch(&q)) break;
  }
  line.erase();
}

}  // namespace

// Finds the link tile under a picture point, counted row by row from the top left, or -1. For a
// 100 x 50 picture with 3 columns and 2 rows the tiles are 34 x 25; the point (70, 10) is 39 rows
// from the top, so it lies in row 1, column 2, which is index 5.
int32_t linkTileAt(const PictureWindow* w, POINTL p) {
  const MapTable& map = w->linkMap;
  const int32_t width = w->picture.width, height = w->picture.height;
  // These checks also keep the divisions below valid: a point inside the picture implies a width
  // and height of at least 1, so no tile size is 0. A result other than -1 is a valid index into
  // names, which callers rely on. The product is taken in 64 bits so that large tables cannot
  // overflow it.
  if (map.columns < 1 || map.rows < 1 || map.count < 1 ||
      map.count > static_cast<int64_t>(map.columns) * map.rows ||
      map.names.size() < static_cast<size_t>(map.count) || p.x < 0 || p.y < 0 || p.x >= width ||
      p.y >= height)
    return -1;
  // Rows count from the top: the top pixel row is row 0 of the first tile row.
  const int64_t fromTop = static_cast<int64_t>(height) - 1 - p.y;
  // Rounding up keeps the last pixels inside the grid: with width 100 and 3 columns, x = 99 gives
  // 99 / 34 = 2, whereas a tile width of 33 would give column 3.
  const int64_t tileWidth = static_cast<int64_t>(std::ceil(static_cast<double>(width) / map.columns));
  const int64_t tileHeight = static_cast<int64_t>(std::ceil(static_cast<double>(height) / map.rows));
  const int64_t index = (fromTop / tileHeight) * map.columns + p.x / tileWidth;
  // The table may hold fewer tiles than the grid has cells; the cells beyond count have no link.
  return index >= 0 && index < map.count ? static_cast<int32_t>(index) : -1;
}

void toolMouseMove(PictureWindow* w, LONG x, LONG y) {
  if (!w) return;
  ApplicationRecord& a = app();
  const bool ctrl = keyIsDown(VK_CTRL), button1 = keyIsDown(VK_BUTTON1);
  const POINTL p = pictureAt(w, x, y);
  InfoBar::showPixel(p.x, p.y, w);
  // The old outline is removed before the tool is looked at, so that it also disappears after a
  // change to a tool that draws none.
  eraseShapeOutline();
  const int32_t tool = currentToolId();
  switch (tool) {
    case TOOL_BRUSH_STAMP:
    case TOOL_COLOR_BRUSH:
    case TOOL_COLOR_LINE:
    case TOOL_STAMP_LINE:
      brushPointer(w, p, tool, ctrl, button1);
      break;
    case TOOL_TEXT_STAMP:
      // The outline is hidden only while button 1 is down without Ctrl, that is, while stamping;
      // during a Ctrl fill it stays visible.
      if (!(button1 && !ctrl)) textOutline(w, p);
      showToolPointer(ctrl ? a.pointer2005 : a.arrowPointer, SPTR_ARROW);
      break;
    case TOOL_COLOR_TEXT:
      if (!button1 && !ctrl) textOutline(w, p);
      showToolPointer(ctrl && !button1 ? a.pointer2004 : a.arrowPointer, SPTR_ARROW);
      break;
    case TOOL_FREE_STAMP:
    case TOOL_FREE_STAMP_LINE:
      if (a.freeStamp) outlineAt(w, p, a.freeStamp->shape(), a.freeStamp->width(), a.freeStamp->height());
      showToolPointer(ctrl ? a.pointer2005 : a.arrowPointer, SPTR_ARROW);
      break;
    case TOOL_ZOOM: showToolPointer(ctrl ? a.pointer2003 : a.pointer2002, SPTR_ARROW); break;
    case TOOL_FLOOD_FILL:
      showToolPointer(ctrl && !button1 ? a.pointer2004 : a.pointer2006, SPTR_ARROW);
      break;
    case TOOL_ROTATION_LINE: showToolPointer(a.pointer2010, SPTR_ARROW); break;
    case TOOL_LASSO_MOVER: moverPointer(w, p); break;
    case TOOL_FREE_LASSO:
      showToolPointer(a.arrowPointer, SPTR_ARROW);
      // The rubber line needs the current picture and no modal dialog; otherwise its loop would
      // end at once and hand the move back to this handler, one level deeper for every move.
      if (w->lasso && !w->lasso->isClosed() && w == a.settings.currentPicture && !a.modalDialogWindow)
        lassoRubberLine(w, p);
      break;
    case TOOL_LINK: linkTarget(w, p); break;
    default: showToolPointer(a.arrowPointer, SPTR_ARROW); break;
  }
}

void toolMouseButton2DOWN(PictureWindow* w, LONG x, LONG y) {
  if (!w) return;
  switch (currentToolId()) {
    case TOOL_COLOR_BRUSH:
    case TOOL_COLOR_TEXT:
    case TOOL_FLOOD_FILL:
    case TOOL_COLOR_LINE:
    case TOOL_STAMP_LINE:
      // The press runs through the button-1 dispatcher, where choosePaintColor sees button 2 down
      // and takes the background colour.
      toolMouseButton1DOWN(w, x, y);
      break;
    case TOOL_FREE_LASSO:
    case TOOL_RECT_LASSO:
    case TOOL_CIRCLE_LASSO:
      // Button 2 finishes an open lasso; a closed one is left alone.
      if (w->lasso && !w->lasso->isClosed()) w->lasso->setClosed(1);
      break;
    default: break;
  }
}

void zoomTool(PictureWindow* w, POINTL p, POINTL windowPoint, bool zoomOut) {
  const double z = w->zoom;
  // The limit is tested on the zoom before the step: at 64 zooming in does nothing, at 1/64
  // zooming out does nothing. The negated comparisons also reject a zoom that is not a number.
  if (zoomOut ? !(z > 1.0 / 64) : !(z < 64)) return;
  PictureWindow::setZoom(w, zoomOut ? nextSmallerZoom(z) : nextLargerZoom(z), &p, &windowPoint);
}

// Draws a free-form lasso or, as the mover, shifts an existing one until button 1 is released.
// Releasing does not close a drawn lasso, so a later press adds points to it, and toolMouseMove
// shows the rubber line meanwhile.
void freeLassoTool(PictureWindow* w, POINTL p, bool mover) {
  POINTL grab{0, 0};
  if (mover) {
    if (!w->lasso || !w->lasso->hasArea()) return;
    const POINTL first = pointRecords(w->lasso->points())[1];
    // The distance from the lasso's first point to the pointer is kept during the whole move, so
    // the lasso does not jump to the pointer.
    grab = POINTL{p.x - first.x, p.y - first.y};
  } else {
    if (!w->lasso) w->lasso = new (std::nothrow) Lasso(w);
    if (!w->lasso) return;
    // Only a closed lasso is discarded for a new one; an unfinished one is continued with the new
    // point.
    if (w->lasso->isClosed()) {
      w->lasso->eraseOutline();
      w->lasso->clear();
      w->lasso->setClosed(0);
      refreshLassoPanel();
    }
    w->lasso->addPointDrawn(p.x, p.y);
  }
  ToolLoop loop(w);
  QMSG q;
  while (loop.next(&q)) {
    if (q.msg == WM_BUTTON1UP || loop.released()) break;
    if (q.msg == WM_MOUSEMOVE) {
      const POINTL m = messagePoint(q);
      const POINTL at = pictureAt(w, m.x, m.y);
      // Fetched anew for each move, since the paint and timer messages dispatched below run other
      // code between two moves.
      Lasso* lasso = w->lasso;
      if (!lasso || !lasso->points()) break;
      if (!mover) {
        InfoBar::showPixel(at.x, at.y, w);
        lasso->addPointDrawn(at.x, at.y);
        continue;
      }
      const POINTL first = pointRecords(lasso->points())[1];
      // With the first point at (45, 42) and a press at (50, 40), grab is (5, -2). A move to (53,
      // 40) gives a shift of (3, 0); the first point is then (48, 42), and the same position gives
      // (0, 0).
      const POINTL d{at.x - first.x - grab.x, at.y - first.y - grab.y};
      if (d.x == 0 && d.y == 0) continue;
      lasso->eraseOutline();
      lasso->translate(d.x, d.y);
      lasso->drawOutline();
      PictureWindow::setChangeFlags(w, 1, 1);
      continue;
    }
    if (q.msg == WM_CHAR) {
      // Only the key going down counts, so that pressing and releasing the key does not remove two
      // points.
      const USHORT flags = SHORT1FROMMP(q.mp1), vk = SHORT2FROMMP(q.mp2);
      if (!mover && w->lasso && (flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP) &&
          (vk == VK_BACKSPACE || vk == VK_DELETE))
        w->lasso->removeLastPoint();
      continue;
    }
    // Repaints (which erase and redraw the lasso themselves) and timers go on; other input is
    // dropped until the release.
    if (q.msg == WM_PAINT || q.msg == WM_TIMER) {
      if (!loop.dispatch(&q) || loop.released()) break;
      continue;
    }
    if (loop.lostActivation()) break;
  }
}

void shapeLassoTool(PictureWindow* w, POINTL p, bool circle) {
  RECTL rect{p.x, p.y, p.x, p.y};
  // These tell which edges follow the pointer; the opposite ones stay at the press. After a press
  // at x = 10, a move to 4 makes the right edge 4, the swap gives 4 to 10, and from then on the
  // left edge follows. The vertical edges work the same way.
  bool followRight = true, followBottom = true;
  if (!w->lasso) {
    w->lasso = new (std::nothrow) Lasso(w);
    if (!w->lasso) return;
  } else {
    w->lasso->eraseOutline();
    w->lasso->clear();
  }
  if (w->lasso->isClosed()) {
    w->lasso->setClosed(0);
    if (circle)
      w->lasso->setCircle(0, p.x, p.y);
    else
      w->lasso->setRectangle(rect);
    w->lasso->drawOutline();
    // The flag keeps the drag from being cancelled when the pointer leaves the window, and the
    // capture brings the moves from outside it to this window.
    w->dragging = 1;
    WinSetCapture(HWND_DESKTOP, w->clientWindow);
  }
  ToolLoop loop(w);
  QMSG q;
  while (loop.next(&q)) {
    if (q.msg == WM_ACTIVATE) {
      if (!loop.takeActivation(q)) break;
      continue;
    }
    if (q.msg == WM_BUTTON1DOWN || q.msg == WM_BUTTON1UP || q.msg == WM_BUTTON2DOWN ||
        q.msg == WM_BUTTON2UP)
      break;
    if (q.msg != WM_MOUSEMOVE) {
      if (!loop.dispatch(&q) || loop.released()) break;
      continue;
    }
    if (loop.released()) break;
    const POINTL m = messagePoint(q);
    const POINTL at = pictureAt(w, m.x, m.y);
    showToolPointer(app().arrowPointer, SPTR_ARROW);
    Lasso* lasso = w->lasso;
    if (!lasso || lasso->isClosed()) continue;
    if (circle) {
      // The distance is 64 bits wide and can exceed the 32-bit radius for points far apart, so it
      // is capped before the cast.
      const int64_t r = std::min<int64_t>(pointDistance(at, p), INT32_MAX);
      lasso->setCircle(static_cast<int32_t>(r), p.x, p.y);
      InfoBar::showCircle(p.x, p.y, static_cast<int32_t>(r));
    } else {
      RECTL box;
      // A lasso without a bounding box starts from the empty rectangle at the press point.
      if (!lasso->boundingBox(&box)) box = rect;
      (followRight ? box.xRight : box.xLeft) = at.x;
      (followBottom ? box.yBottom : box.yTop) = at.y;
      if (box.xLeft > box.xRight) {
        std::swap(box.xLeft, box.xRight);
        followRight = !followRight;
      }
      if (box.yBottom > box.yTop) {
        std::swap(box.yBottom, box.yTop);
        followBottom = !followBottom;
      }
      lasso->setRectangle(box);
      InfoBar::showRect(box);
    }
    lasso->drawOutline();
    if (autoScroll(w, windowAt(w, at))) PictureWindow::updateScrollBars(w);
  }
  // However the drag ended, the shape is finished and the capture goes back.
  if (w->lasso && !w->lasso->isClosed()) w->lasso->setClosed(1);
  w->dragging = 0;
  WinSetCapture(HWND_DESKTOP, 0);
}

void linkTool(PictureWindow* w, POINTL p) {
  ApplicationRecord& a = app();
  if (w != a.settings.currentPicture) return;
  const int32_t tile = linkTileAt(w, p);
  if (tile < 0) return;
  const std::string& name = w->linkMap.names[static_cast<size_t>(tile)];
  if (name.empty()) return;
  std::string path = a.mapDialog ? a.mapDialog->linkDirectory(w) : w->linkMap.directory;
  // An empty directory gets no slash, as that would turn the name into a path from the root.
  if (!path.empty() && path.back() != '/') path += '/';
  path += tileFileName(name);
  // A link whose file does not exist is ignored without a message.
  if (!fileExists(path.c_str())) return;
  raisePictureSoon(loadPicture(a.mainClient, path.c_str(), 0, 1));
}
