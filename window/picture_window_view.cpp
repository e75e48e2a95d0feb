// The view of a picture window: window and picture coordinates under the zoom and the scroll
// origin, zoom steps and zoom to fit, sizing and placing frames, the Window menu's helpers and
// the inverted outline of a stamp shape under the pointer.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/application_record.h"
#include "base/memory.h"
#include "picture/point_list.h"
#include "platform/pm.h"
#include "window/picture_window.h"
#include "window/tool_window.h"

namespace {

// The one shape outline of the program: the window coordinates of what is drawn now live in a
// scratch block that only grows.
PointList* gOutlineScratch = nullptr;
size_t gOutlineScratchSize = 0;
bool gOutlineDrawn = false;

LONG truncToLong(double v) { return static_cast<LONG>(v); }

LONG headerWidth(const PictureWindow* w) {
  return w->displayHeader ? static_cast<LONG>(w->displayHeader->cx) : w->picture.width;
}
LONG headerHeight(const PictureWindow* w) {
  return w->displayHeader ? static_cast<LONG>(w->displayHeader->cy) : w->picture.height;
}

// Origin of one direction for a zoomed length in a client length, centred when it fits.
LONG centredOrigin(LONG zoomed, LONG client, double centre, double zoom) {
  if (client >= zoomed) return (zoomed - client) / 2;
  const double want = std::max(0.0, centre * zoom - client / 2);
  return truncToLong(std::min(static_cast<double>(zoomed - client), want));
}

// Origin of one direction that keeps picture pixel p at window position `at`, clamped like the
// centred one. Above 1:1 it falls on a whole picture pixel, as the scroll bars keep it.
LONG keptOrigin(LONG zoomed, LONG client, LONG p, LONG at, double zoom) {
  if (client >= zoomed) return (zoomed - client) / 2;
  auto floorDiv = [](LONG a, LONG n) { return a >= 0 ? a / n : -((-a + n - 1) / n); };
  LONG want;
  if (zoom >= 1) {
    const LONG n = std::max<LONG>(1, truncToLong(zoom));
    want = (p - floorDiv(at, n)) * n;
  } else {
    const LONG n = std::max<LONG>(1, truncToLong(1 / zoom + 0.001));
    want = floorDiv(p, n) - at;
  }
  return std::min(zoomed - client, std::max<LONG>(0, want));
}

bool queryPos(HWND hwnd, SWP* swp) { return hwnd && WinQueryWindowPos(hwnd, swp); }

// Draws the paths of a list of window points (index 1 on) once in the inverting mix.
void invertPaths(HPS hps, PointList* list) {
  POINTL* p = pointRecords(list);
  const LONG count = list->count;
  GpiSetMix(hps, FM_INVERT);
  LONG first = 1;
  for (LONG i = 1; i <= count; ++i) {
    const bool end = i == count || isSeparator(p[i]);
    if (!end) continue;
    const LONG last = i - 1;
    if (last > first) {
      GpiMove(hps, &p[first]);
      drawPolylineChunked(hps, last - first, &p[first + 1]);
    }
    first = i + 1;
  }
}

}  // namespace

// ---- Coordinates -------------------------------------------------------------------------------

void PictureWindow::toPicturePoint(LONG wx, LONG wy, LONG* px, LONG* py, const PictureWindow* w) {
  *px = truncToLong((wx + w->originX) / w->zoom);
  *py = truncToLong((wy + w->originY) / w->zoom);
}

void PictureWindow::toWindowPoint(LONG px, LONG py, LONG* wx, LONG* wy, const PictureWindow* w) {
  *wx = truncToLong(px * w->zoom - w->originX);
  *wy = truncToLong(py * w->zoom - w->originY);
}

void PictureWindow::toWindowRect(RECTL* r, const PictureWindow* w) {
  // Below zoom 1 the right and top edges fall inside a window pixel: rounding them down would
  // leave the last column or row of a change stale.
  r->xLeft = static_cast<LONG>(std::floor(r->xLeft * w->zoom - w->originX));
  r->yBottom = static_cast<LONG>(std::floor(r->yBottom * w->zoom - w->originY));
  r->xRight = static_cast<LONG>(std::ceil(r->xRight * w->zoom - w->originX));
  r->yTop = static_cast<LONG>(std::ceil(r->yTop * w->zoom - w->originY));
}

void PictureWindow::toPictureRect(RECTL* r, const PictureWindow* w) {
  r->xLeft = truncToLong((r->xLeft + w->originX) / w->zoom + 0.5);
  r->yBottom = truncToLong((r->yBottom + w->originY) / w->zoom + 0.5);
  r->xRight = truncToLong((r->xRight + w->originX) / w->zoom + 0.5);
  r->yTop = truncToLong((r->yTop + w->originY) / w->zoom + 0.5);
}

// ---- Zoom --------------------------------------------------------------------------------------

double nextLargerZoom(double z) {
  if (z >= 1) return z + 1;
  const int32_t n = static_cast<int32_t>(1 / z + 0.001);
  return n <= 2 ? 1.0 : 1.0 / (n - 1);
}

double nextSmallerZoom(double z) {
  if (z > 1) return z - 1;
  const int32_t n = static_cast<int32_t>(1 / z + 0.001);
  return 1.0 / (n + 1);
}

double PictureWindow::setZoom(PictureWindow* w, double zoom, const POINTL* centre,
                              const POINTL* windowPoint) {
  if (!w) return zoom;
  if (w->hasPicture) {
    LONG mx = 0, my = 0;
    toPicturePoint(w->clientWidth / 2, w->clientHeight / 2, &mx, &my, w);
    const double cx = (centre && centre->x >= 0) ? centre->x : mx;
    const double cy = (centre && centre->y >= 0) ? centre->y : my;
    w->zoom = zoom;
    w->zoomedWidth = truncToLong(headerWidth(w) * zoom);
    w->zoomedHeight = truncToLong(headerHeight(w) * zoom);
    if (windowPoint && centre && centre->x >= 0 && centre->y >= 0) {
      w->originX = keptOrigin(w->zoomedWidth, w->clientWidth, centre->x, windowPoint->x, zoom);
      w->originY = keptOrigin(w->zoomedHeight, w->clientHeight, centre->y, windowPoint->y, zoom);
    } else {
      w->originX = centredOrigin(w->zoomedWidth, w->clientWidth, cx, zoom);
      w->originY = centredOrigin(w->zoomedHeight, w->clientHeight, cy, zoom);
    }
    w->lastClientWidth = w->lastClientHeight = 0;
    updateScrollBars(w);
    if (w->clientWindow) WinInvalidateRect(w->clientWindow, nullptr, FALSE);
  }
  updateTitle(w);
  ApplicationRecord& app = applicationRecord();
  if (app.toolWindow && w == app.settings.currentPicture) app.toolWindow->updateZoomDisplay();
  return w->zoom;
}

int PictureWindow::zoomToFit(PictureWindow* w, int grow) {
  RECTL client;
  if (!w || !w->clientWindow || !WinQueryWindowRect(w->clientWindow, &client)) return 0;
  const LONG cw = client.xRight - client.xLeft, ch = client.yTop - client.yBottom;
  // A client not laid out yet, or minimised, has nothing to fit into.
  if (cw <= 0 || ch <= 0) return 0;
  const double width = w->picture.width, height = w->picture.height;
  // An empty picture fits at every zoom: growing would never end.
  if (width <= 0 || height <= 0) return 0;
  auto fits = [&](double z) { return truncToLong(width * z) <= cw && truncToLong(height * z) <= ch; };
  double z = w->zoom;
  while (!fits(z)) z = nextSmallerZoom(z);
  if (grow)
    for (double larger = nextLargerZoom(z); fits(larger); larger = nextLargerZoom(z)) z = larger;
  if (z != w->zoom) setZoom(w, z, nullptr);
  return 1;
}

// ---- Frames ------------------------------------------------------------------------------------

LONG titleBarHeight(HWND frame) {
  SWP swp;
  HWND title = frame ? WinWindowFromID(frame, FID_TITLEBAR) : 0;
  if (title && WinQueryWindowPos(title, &swp) && swp.cy > 0) return swp.cy;
  return WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
}

int PictureWindow::fitFrame(PictureWindow* w, const POINTL* position, int keep) {
  SWP m, c, f;
  if (!w || !queryPos(applicationRecord().mainClient, &m) || !queryPos(w->clientWindow, &c))
    return 0;
  const POINTL pos = position ? *position : POINTL{-WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER), 0};
  BOOL result = TRUE;
  if (c.cx == 0 || c.cy == 0) {
    const LONG w0 = std::min<LONG>(m.cx - pos.x, 100), h0 = std::min<LONG>(m.cy - pos.y, 150);
    result = WinSetWindowPos(w->frameWindow, 0, pos.x, m.cy - (pos.y + h0), w0, h0,
                             SWP_SIZE | SWP_MOVE);
    if (!queryPos(w->clientWindow, &c)) return 0;
  }
  if (c.cx == w->zoomedWidth && c.cy == w->zoomedHeight) return 1;
  if (!queryPos(w->frameWindow, &f)) return 0;
  const LONG availW = keep ? m.cx - f.x : m.cx;
  const LONG availH = keep ? f.y + f.cy : m.cy;
  const LONG width = std::min(w->zoomedWidth + (f.cx - c.cx), availW);
  LONG height = std::min(w->zoomedHeight + (f.cy - c.cy), availH);
  // A frame that would pass the right or upper edge moves in by its new size.
  const LONG x = f.x + width > m.cx ? m.cx - width : f.x;
  auto place = [&](const SWP& frame) {
    LONG top = m.cy - frame.y - frame.cy;
    if (top + height > m.cy) top = m.cy - height;
    return WinSetWindowPos(w->frameWindow, 0, x, m.cy - (top + height), width, height,
                           SWP_SIZE | SWP_MOVE);
  };
  result = place(f);
  // A menu bar that wrapped onto a second line takes client height: once more for the height.
  if (queryPos(w->clientWindow, &c) && c.cy != w->zoomedHeight && height < availH &&
      queryPos(w->frameWindow, &f)) {
    height = std::min(w->zoomedHeight + (f.cy - c.cy), availH);
    result = place(f);
  }
  return result ? 1 : 0;
}

int32_t PictureWindow::placeNew(PictureWindow* w, int32_t cascadeResize, int32_t fit) {
  ApplicationRecord& app = applicationRecord();
  SWP m;
  if (!w || !w->clientWindow || !w->frameWindow || !queryPos(app.mainClient, &m)) return 0;
  const LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  if (app.pictureWindows.count() == 1 || app.cascadeOffsetX > m.cx / 3 ||
      app.cascadeOffsetY > m.cy / 3) {
    app.cascadeOffsetX = -border;
    app.cascadeOffsetY = 0;
  }
  const POINTL cascade{app.cascadeOffsetX, app.cascadeOffsetY};
  int ok = 0;
  if (cascadeResize) {
    SWP f;
    if (queryPos(w->frameWindow, &f)) {
      const LONG width = std::max<LONG>(100, std::min<LONG>(m.cx - cascade.x, f.cx));
      const LONG height = std::max<LONG>(100, std::min<LONG>(m.cy - cascade.y, f.cy));
      ok = WinSetWindowPos(w->frameWindow, 0, cascade.x, m.cy - height - cascade.y, width, height,
                           SWP_SIZE | SWP_MOVE)
               ? 1
               : 0;
    }
  } else {
    ok = fitFrame(w, &cascade, 1);
    if (ok && app.settings.zoomNewPictures && fit && zoomToFit(w, 0)) ok = fitFrame(w, &cascade, 1);
  }
  if (!ok) return 0;
  WinSetWindowPos(w->frameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE | SWP_SHOW | SWP_ZORDER);
  app.cascadeOffsetX += 16;
  app.cascadeOffsetY += titleBarHeight(w->frameWindow);
  return 1;
}

void PictureWindow::arrangeMinimized() {
  ApplicationRecord& app = applicationRecord();
  SWP m;
  if (!queryPos(app.mainClient, &m)) return;
  const LONG cell = 80;
  // The rows start above the client's text line, which would otherwise show between them.
  const LONG textLine = 30;
  LONG margin = 15, x = margin, y = margin + textLine;
  for (PictureWindow* w : app.pictureWindows) {
    if (!w || !w->minimized || !w->frameWindow) continue;
    if (x + cell > m.cx) {
      x = margin;
      y += cell;
    }
    if (y + cell > m.cy) {
      margin += 10;
      x = margin;
      y = margin + textLine;
    }
    WinSetWindowPos(w->frameWindow, 0, x, y, 0, 0, SWP_MOVE);
    x += cell;
  }
}

void PictureWindow::minimizeAll() {
  // A minimised window is activated, which moves it to the front of the list: walk a copy.
  PictureWindowList& list = applicationRecord().pictureWindows;
  std::vector<PictureWindow*> windows;
  for (PictureWindow* w : list) windows.push_back(w);
  for (PictureWindow* w : windows)
    if (list.indexOf(w) >= 0 && w->frameWindow)
      WinSetWindowPos(w->frameWindow, 0, 0, 0, 0, 0, SWP_MINIMIZE);
}

// ---- Shape outline -----------------------------------------------------------------------------

void drawPolylineChunked(HPS hps, LONG count, POINTL* points) {
  for (LONG i = 0; i < count; i += 1000) GpiPolyLine(hps, std::min<LONG>(1000, count - i), points + i);
}

void PictureWindow::drawShapeOutline(PictureWindow* w, LONG px, LONG py, const PointList* outline,
                                     SIZEL size) {
  if (!w || !outline || outline->count < 2 || gOutlineDrawn || !w->presSpace) return;
  LONG wx = 0, wy = 0;
  toWindowPoint(px, py, &wx, &wy, w);
  const double step = w->zoom > 1 ? w->zoom : 0;
  wx = truncToLong(wx + ((size.cx & 1) ? step : step * 0.5)) - truncToLong(size.cx * w->zoom * 0.5);
  wy = truncToLong(wy + ((size.cy & 1) ? step : step * 0.5)) - truncToLong(size.cy * w->zoom * 0.5);
  ApplicationRecord& app = applicationRecord();
  app.outlineWindow = w;
  const size_t bytes = checkedBlockSize(static_cast<uint64_t>(outline->count), sizeof(POINTL));
  rrmem& mm = memoryManager();
  if (!gOutlineScratch) {
    gOutlineScratch = bytes ? static_cast<PointList*>(mm.alloc(bytes + 10000, true)) : nullptr;
    gOutlineScratchSize = gOutlineScratch ? bytes + 10000 : 0;
  } else if (gOutlineScratchSize < bytes) {
    void* grown = mm.realloc(gOutlineScratch, bytes);
    if (grown) {
      gOutlineScratch = static_cast<PointList*>(grown);
      gOutlineScratchSize = bytes;
    }
  }
  if (!gOutlineScratch || gOutlineScratchSize < bytes) {
    // The memory manager has shown its message.
    app.outlineWindow = nullptr;
    return;
  }
  std::memset(gOutlineScratch, 0, gOutlineScratchSize);
  std::memcpy(gOutlineScratch, outline, bytes);
  POINTL* p = pointRecords(gOutlineScratch);
  for (LONG i = 1; i < gOutlineScratch->count; ++i) {
    if (isSeparator(p[i])) continue;
    p[i].x = truncToLong(p[i].x * w->zoom + 0.5) + wx;
    p[i].y = truncToLong(p[i].y * w->zoom + 0.5) + wy;
  }
  invertPaths(w->presSpace, gOutlineScratch);
  gOutlineDrawn = true;
}

void eraseShapeOutline() {
  ApplicationRecord& app = applicationRecord();
  PictureWindow* w = app.outlineWindow;
  if (gOutlineDrawn && w && app.pictureWindows.indexOf(w) >= 0 && w->presSpace)
    invertPaths(w->presSpace, gOutlineScratch);
  app.outlineWindow = nullptr;
  gOutlineDrawn = false;
}
