// The dispatcher of button-1 presses and the painting tools: brush strokes, text and free
// stamps, the flood fill, and the line drag of the line tools and the rotation tool.
#include "window/mouse_tools.h"

#include <cmath>
#include <new>

#include "app/application_record.h"
#include "app/debug_log.h"
#include "ops/rotate_dialog.h"
#include "picture/blit.h"
#include "platform/pm.h"
#include "window/brush_set.h"
#include "window/flood_fill.h"
#include "window/font_panel.h"
#include "window/free_stamp.h"
#include "window/info_bar.h"
#include "window/picture_window.h"
#include "window/tool_loop.h"
#include "window/tool_window.h"
#include "window/undo_history.h"

namespace {

ApplicationRecord& app() { return applicationRecord(); }

int32_t changedPlane(const PictureWindow* w) { return w->editMask ? 2 : 4; }

int32_t brushSpacing(const BrushSet* brushes) {
  const int32_t s = brushes->currentSize() * app().settings.brushStep / 100;
  return s <= 1 ? 1 : s;
}

// Ctrl-click with a colour tool: the colour under the pointer becomes the fore- or (with button
// 2 or Shift) the background colour; outside the picture nothing changes.
void pickColor(PictureWindow* w, POINTL p) {
  Raster picture;
  PictureWindow::pictureDescriptor(&picture, w);
  ColorValue c;
  if (!readPixel(&c, p, &picture)) return;
  SettingsBlock& s = app().settings;
  (keyIsDown(VK_BUTTON2) || keyIsDown(VK_SHIFT) ? s.backColor : s.foreColor) = c;
}

void fillStamp(PictureWindow* w, POINTL p, int32_t tool) {
  ApplicationRecord& a = app();
  if ((tool == TOOL_BRUSH_STAMP || tool == TOOL_STAMP_LINE) && a.brushSet) a.brushSet->pickUp(w, p);
  if (tool == TOOL_TEXT_STAMP && a.fontPanel) a.fontPanel->fillStamp(w, p);
  if ((tool == TOOL_FREE_STAMP || tool == TOOL_FREE_STAMP_LINE) && a.freeStamp)
    a.freeStamp->fillFromPicture(w, p);
}

// One stamp of a stroke, shown at once: the stamp's rectangle is invalidated (with the colour
// brush one pixel wider) and the window marked changed.
void strokeStamp(PictureWindow* w, BrushSet* brushes, bool pickUp, POINTL p, ColorValue color) {
  RECTL rect;
  const int32_t keep = app().settings.keepHsv;
  const int changed = pickUp ? brushes->stampPickUpAt(w, p, &rect, keep)
                             : brushes->paintColorAt(w, p, color, &rect, keep);
  if (!changed) return;
  PictureWindow::setChangeFlags(w, 1, changedPlane(w));
  invalidatePictureRect(w, rect, pickUp ? 0 : 1);
}

// The brush stamp (pick-up stamps at the pointer's jumps) and the colour brush (segments stamped
// at the spacing), until a button message or the loss of the activation.
void brushStroke(PictureWindow* w, POINTL p, ColorValue color, bool pickUp) {
  BrushSet* brushes = app().brushSet;
  if (!brushes) return;
  eraseShapeOutline();
  POINTL last = p;
  const int32_t spacing = brushSpacing(brushes);
  PictureWindow::allocMasks(w, ALLOC_TEMP_MASK);
  strokeStamp(w, brushes, pickUp, p, color);
  ToolLoop loop(w);
  QMSG q;
  while (loop.next(&q)) {
    if (q.msg == WM_ACTIVATE) {
      if (!loop.takeActivation(q)) break;
      continue;
    }
    if (q.msg == WM_BUTTON1DOWN || q.msg == WM_BUTTON1UP || q.msg == WM_BUTTON2DOWN ||
        q.msg == WM_BUTTON2UP) {
      WinDispatchMsg(app().anchorBlock, &q);
      break;
    }
    if (q.msg != WM_MOUSEMOVE) {
      if (!loop.dispatch(&q) || loop.released()) break;
      continue;
    }
    if (loop.released()) break;
    const POINTL m = messagePoint(q);
    const POINTL at = pictureAt(w, m.x, m.y);
    if (pointDistance(last, at) < spacing) continue;
    if (pickUp) {
      last = at;
      strokeStamp(w, brushes, true, at, 0);
      continue;
    }
    // Shift pressed during the stroke switches to the background colour.
    color = choosePaintColor(w->editMask, 1, 0);
    const int changed =
        brushes->paintStroke(BRUSH_PAINT_COLOR, w, at, last, color, nullptr, app().settings.keepHsv);
    last = at;
    if (changed) PictureWindow::setChangeFlags(w, 1, changedPlane(w));
  }
}

// Saves the undo tiles of the rectangle in a new step and paints it, one band of tile rows at a
// time, so that the paint finds the band's pixels still in the cache from their copy. The same
// tiles are saved in the same order as by one call for the whole rectangle; after a shortage no
// more are saved, and the paint goes on.
template <typename Paint>
void saveAndPaintByBands(UndoHistory* undo, const Raster& plane, int32_t planeId, const RECTL& rect,
                         Paint paint) {
  bool saving = undo != nullptr;
  bool first = true;
  for (int32_t y = rect.yBottom; y < rect.yTop;) {
    const int32_t band = y < 0 ? 0 : (y / kUndoTileSize + 1) * kUndoTileSize;
    const RECTL r{rect.xLeft, y, rect.xRight, std::min(rect.yTop, band)};
    if (saving) {
      // A band that saves nothing (outside the raster, nothing to record) is no shortage.
      RECTL clipped = r;
      clampRectToRaster(clipped, plane.width, plane.height);
      const bool empty = clipped.xRight <= clipped.xLeft || clipped.yTop <= clipped.yBottom;
      if (!empty && !undo->saveTiles(plane, planeId, r, first ? 1 : 0)) saving = false;
      if (!empty) first = false;
    }
    paint(r);
    y = r.yTop;
  }
}

}  // namespace

int floodFillTool(PictureWindow* w, POINTL p, ColorValue color, RECTL* rect) {
  ApplicationRecord& a = app();
  FloodFill* engine = a.floodFill;
  if (!engine) return 0;
  showToolPointer(a.waitPointer, SPTR_WAIT);
  if (!w->undo) w->undo = new (std::nothrow) UndoHistory();
  engine->fill(w, p, rect);
  int changed = 0;
  const bool filled = rect->xRight > rect->xLeft && w->tempMask.data;
  if (filled && w->editMask) {
    PictureWindow::allocMasks(w, ALLOC_MASK);
    saveAndPaintByBands(w->undo, w->mask, UNDO_PLANE_MASK, *rect, [&](RECTL r) {
      paintColorMasked(color, nullptr, nullptr, &w->mask, &w->tempMask, &r, nullptr,
                       engine->intensity(), 0);
    });
    changed = (w->showFlags & 2) != 0;
  } else if (filled) {
    saveAndPaintByBands(w->undo, w->picture, UNDO_PLANE_PICTURE, *rect, [&](RECTL r) {
      POINTL shapePoint{r.xLeft, r.yBottom};
      paintColorMasked(color, &w->tempMask, &shapePoint, &w->picture,
                       (w->useMask && w->mask.data) ? &w->mask : nullptr, &r, nullptr,
                       engine->intensity(), a.settings.keepHsv);
    });
    changed = (w->showFlags & 1) != 0;
  }
  // A fill that marked nothing (a seed outside the picture, a shortage) changes nothing.
  if (filled) PictureWindow::setChangeFlags(w, 1, changedPlane(w));
  showToolPointer(a.pointer2006, SPTR_ARROW);
  return changed;
}

namespace {

// ---- Line drag ----

struct LineDrag {
  PictureWindow* w;
  int32_t tool;
  POINTL anchor, end;       // picture points
  POINTL winAnchor, winEnd;  // window points
  bool drawn = false;

  void draw() {
    if (drawn) return;
    drawInvertedLine(w->presSpace, winAnchor, winEnd, LINETYPE_SOLID);
    drawn = true;
  }
  void erase() {
    if (!drawn) return;
    drawInvertedLine(w->presSpace, winAnchor, winEnd, LINETYPE_SOLID);
    drawn = false;
  }
  void showStatus(POINTL p) {
    if (tool == TOOL_ROTATION_LINE)
      InfoBar::showAngle(-lineAngle(anchor, p, 1));
    else
      InfoBar::showLine(p.x, p.y, anchor.x, anchor.y, w);
  }
  void restart(POINTL windowPoint) {
    const POINTL p = pictureAt(w, windowPoint.x, windowPoint.y);
    showStatus(p);
    anchor = end = p;
    winAnchor = winEnd = windowPoint;
    draw();
  }
  void move(POINTL windowPoint) {
    const POINTL p = pictureAt(w, windowPoint.x, windowPoint.y);
    showStatus(p);
    if (p.x == end.x && p.y == end.y) return;
    end = p;
    erase();
    winEnd = windowPoint;
    draw();
    if (!autoScroll(w, windowPoint)) return;
    erase();
    debugLog(3, "------------toolMouseButton1DOWN--vor scroll--------");
    PictureWindow::updateScrollBars(w);
    WinUpdateWindow(w->clientWindow);
    winAnchor = windowAt(w, anchor);
    winEnd = windowAt(w, end);
    draw();
    debugLog(3, "------------toolMouseButton1DOWN--nach scroll--------");
  }
  // Paints the line; whether anything changed.
  int apply(ColorValue color) {
    ApplicationRecord& a = app();
    const int32_t keep = a.settings.keepHsv;
    // The stroke's coverage starts afresh with each line.
    PictureWindow::allocMasks(w, ALLOC_TEMP_MASK);
    if (tool == TOOL_COLOR_LINE && a.brushSet)
      return a.brushSet->paintStroke(BRUSH_PAINT_COLOR, w, anchor, end, color, nullptr, keep);
    if (tool == TOOL_STAMP_LINE && a.brushSet)
      return a.brushSet->paintStroke(BRUSH_PAINT_PICKUP, w, anchor, end, color, nullptr, keep);
    if (tool == TOOL_FREE_STAMP_LINE && a.freeStamp)
      return a.freeStamp->stampLine(w, anchor, end, nullptr, a.settings.stampIntensity, keep);
    return 0;
  }
};

// A press that arrives while the pointer is outside this window, over another window, while
// this is not the current picture or a modal dialog runs, cancels the drag.
bool pressCancels(const PictureWindow* w, const QMSG& q) {
  if (w->dragging) return false;
  return pointerLeftWindow(w, q) || app().settings.currentPicture != w || app().modalDialogWindow;
}

// An angle of the rotation tool as the rotate dialog takes it: -180 < angle <= 180, so that a
// line just beside straight down gives about 90 like the line straight down.
double normalizedAngle(double degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees <= -180) degrees += 360;
  return degrees;
}

void lineDrag(PictureWindow* w, int32_t tool, POINTL p, POINTL windowPoint, ColorValue color) {
  eraseShapeOutline();
  LineDrag line{w, tool, p, p, windowPoint, windowPoint};
  line.draw();
  ToolLoop loop(w, [&line] { line.erase(); }, [&line] { line.draw(); });
  double angle = 0;
  bool running = true;
  // A line is being drawn: from the press (and each new press of an Alt series) to its release.
  bool pressed = true;
  QMSG q;
  while (running) {
    if (!loop.next(&q)) {
      line.erase();
      return;
    }
    showToolPointer(app().arrowPointer, SPTR_ARROW);
    bool ended = false, cancel = false;
    switch (q.msg) {
      case WM_ACTIVATE:
        line.erase();
        if (loop.takeActivation(q))
          line.draw();
        else
          ended = cancel = true;
        break;
      case WM_MOUSEMOVE:
        if (keyIsDown(VK_BUTTON1) || keyIsDown(VK_BUTTON2)) line.move(messagePoint(q));
        break;
      case WM_BUTTON1DOWN:
        if (pressCancels(w, q)) {
          line.erase();
          WinDispatchMsg(app().anchorBlock, &q);
          ended = cancel = true;
        } else {
          line.erase();
          line.restart(messagePoint(q));
          pressed = true;
        }
        break;
      case WM_BUTTON1UP:
      case WM_BUTTON2UP:
        if (q.msg == WM_BUTTON2UP && tool == TOOL_ROTATION_LINE) cancel = true;
        ended = true;
        line.erase();
        WinDispatchMsg(app().anchorBlock, &q);
        break;
      default:
        if (!loop.dispatch(&q)) ended = cancel = true;
        break;
    }
    // The buttons went up without a release reaching this loop: the line ends there all the same.
    if (!ended && pressed && loop.released()) {
      ended = true;
      line.erase();
    }
    if (ended && cancel) break;
    if (ended) {
      pressed = false;
      if (tool == TOOL_ROTATION_LINE) {
        angle = -lineAngle(line.anchor, line.end, 1);
        break;
      }
      if (line.apply(color)) PictureWindow::setChangeFlags(w, 1, changedPlane(w));
      running = keyIsDown(VK_ALT);
    }
    running = running && (keyIsDown(VK_BUTTON1) || keyIsDown(VK_BUTTON2) || keyIsDown(VK_ALT));
  }
  line.erase();
  if (tool == TOOL_ROTATION_LINE && angle != 0) {
    if (RotateDialog* dialog = app().rotateDialog) {
      const double handed = normalizedAngle(angle);
      dialog->setAngle(&handed);
    }
  }
}

}  // namespace

// ---- Shared helpers ----

int32_t currentToolId() {
  const ToolWindow* tools = app().toolWindow;
  return tools ? tools->currentTool() : TOOL_COLOR_BRUSH;
}

ColorValue choosePaintColor(int editMask, int checkKeys, int forceBackground) {
  const SettingsBlock& s = app().settings;
  const bool background =
      forceBackground || (checkKeys && (keyIsDown(VK_BUTTON2) || keyIsDown(VK_SHIFT)));
  if (editMask && s.maskPaintBlackWhite == 1) return background ? makeColor(255, 255, 255) : 0;
  return (background ? s.backColor : s.foreColor) & 0x00FFFFFFu;
}

void drawInvertedLine(HPS hps, POINTL from, POINTL to, LONG lineType) {
  if (!hps) return;
  GpiSetAttrMode(hps, AM_NOPRESERVE);
  GpiSetMix(hps, FM_XOR);
  GpiSetLineType(hps, lineType);
  GpiSetLineWidth(hps, 0x20000);
  GpiSetColor(hps, CLR_WHITE);
  GpiMove(hps, &from);
  GpiLine(hps, &to);
}

double lineAngle(POINTL from, POINTL to, int degrees) {
  const double pi = 3.141592654, twoPi = 6.283185308, halfPi = 1.570796327;
  const double dx = static_cast<double>(to.x) - from.x, dy = static_cast<double>(to.y) - from.y;
  double angle;
  if (dx != 0 && dy == 0) {
    angle = dx > 0 ? 0 : pi;
  } else if (dx != 0) {
    const double a = std::atan(std::fabs(dy) / std::fabs(dx));
    if (dx < 0 && dy > 0)
      angle = pi - a;
    else if (dx < 0)
      angle = a + pi;
    else if (dy < 0)
      angle = twoPi - a;
    else
      angle = a;
  } else {
    angle = dy > 0 ? halfPi : dy < 0 ? -halfPi : 0;
  }
  if (degrees && angle != 0) angle = angle * 0.31830988614222805 * 180;
  return angle;
}

int64_t pointDistance(POINTL a, POINTL b) {
  const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
  return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
}

void showToolPointer(HPOINTER own, LONG system) {
  WinSetPointer(HWND_DESKTOP, own ? own : WinQuerySysPointer(HWND_DESKTOP, system, FALSE));
}

void saveUndoTiles(PictureWindow* w, const RECTL& rect, int32_t plane) {
  if (!w->undo) w->undo = new (std::nothrow) UndoHistory();
  if (w->undo) w->undo->saveTiles(plane == UNDO_PLANE_MASK ? w->mask : w->picture, plane, rect, 0);
}

void invalidatePictureRect(PictureWindow* w, RECTL r, int32_t widen) {
  if (!w->clientWindow) return;
  PictureWindow::toWindowRect(&r, w);
  r.xLeft -= widen;
  r.yBottom -= widen;
  r.xRight += widen;
  r.yTop += widen;
  WinInvalidateRect(w->clientWindow, &r, FALSE);
}

POINTL pictureAt(const PictureWindow* w, LONG x, LONG y) {
  LONG px = 0, py = 0;
  PictureWindow::toPicturePoint(x, y, &px, &py, w);
  return POINTL{px, py};
}

POINTL windowAt(const PictureWindow* w, POINTL p) {
  LONG wx = 0, wy = 0;
  PictureWindow::toWindowPoint(p.x, p.y, &wx, &wy, w);
  return POINTL{wx, wy};
}

// ---- The dispatcher ----

void toolMouseButton1DOWN(PictureWindow* w, LONG x, LONG y) {
  if (!w) return;
  ApplicationRecord& a = app();
  const SettingsBlock& s = a.settings;
  const ColorValue color = choosePaintColor(w->editMask, 1, 0);
  const POINTL windowPoint{x, y};
  const POINTL p = pictureAt(w, x, y);
  const bool ctrl = keyIsDown(VK_CTRL);
  const int32_t tool = currentToolId();
  RECTL rect{0, 0, 0, 0};
  int changed = 0;
  switch (tool) {
    case TOOL_BRUSH_STAMP:
    case TOOL_STAMP_LINE:
    case TOOL_TEXT_STAMP:
    case TOOL_FREE_STAMP:
    case TOOL_FREE_STAMP_LINE:
      if (ctrl) {
        fillStamp(w, p, tool);
      } else if (tool == TOOL_BRUSH_STAMP) {
        brushStroke(w, p, color, true);
      } else if (tool == TOOL_TEXT_STAMP) {
        if (a.fontPanel) changed = a.fontPanel->stampText(w, p, &rect, s.keepHsv);
      } else if (tool == TOOL_FREE_STAMP) {
        showToolPointer(a.waitPointer, SPTR_WAIT);
        if (a.freeStamp) changed = a.freeStamp->stampAt(w, p, &rect, s.stampIntensity, s.keepHsv);
        showToolPointer(a.arrowPointer, SPTR_ARROW);
      } else {
        lineDrag(w, tool, p, windowPoint, color);
      }
      break;
    case TOOL_COLOR_BRUSH:
    case TOOL_COLOR_TEXT:
    case TOOL_FLOOD_FILL:
    case TOOL_COLOR_LINE:
      if (ctrl)
        pickColor(w, p);
      else if (tool == TOOL_COLOR_BRUSH)
        brushStroke(w, p, color, false);
      else if (tool == TOOL_COLOR_TEXT)
        changed = a.fontPanel ? a.fontPanel->paintText(w, p, color, &rect, s.keepHsv) : 0;
      else if (tool == TOOL_FLOOD_FILL)
        changed = floodFillTool(w, p, color, &rect);
      else
        lineDrag(w, tool, p, windowPoint, color);
      break;
    case TOOL_ROTATION_LINE:
      if (!ctrl) lineDrag(w, tool, p, windowPoint, color);
      break;
    case TOOL_ZOOM: zoomTool(w, p, windowPoint, ctrl); break;
    case TOOL_FREE_LASSO: freeLassoTool(w, p, false); break;
    case TOOL_LASSO_MOVER: freeLassoTool(w, p, true); break;
    case TOOL_RECT_LASSO: shapeLassoTool(w, p, false); break;
    case TOOL_CIRCLE_LASSO: shapeLassoTool(w, p, true); break;
    case TOOL_LINK: linkTool(w, p); break;
    default: break;
  }
  if (!changed) return;
  PictureWindow::setChangeFlags(w, 1, changedPlane(w));
  rect.xLeft -= 10;
  rect.yBottom -= 10;
  rect.xRight += 10;
  rect.yTop += 10;
  invalidatePictureRect(w, rect, 0);
}

void toolMouseButton1UP(PictureWindow*, LONG, LONG) {}
