// The mouse tools of a paintable picture window: the dispatcher of button-1 presses, pointer
// moves, button 2 and the release of button 1. Positions are window coordinates of the client.
#pragma once

#include <cstdint>

#include "picture/raster.h"
#include "platform/pm_types.h"

struct PictureWindow;

// The tools of the tool window.
enum : int32_t {
  TOOL_BRUSH_STAMP = 9101,
  TOOL_COLOR_BRUSH = 9102,
  TOOL_TEXT_STAMP = 9103,
  TOOL_COLOR_TEXT = 9104,
  TOOL_ZOOM = 9105,
  TOOL_FREE_LASSO = 9106,
  TOOL_RECT_LASSO = 9107,
  TOOL_FREE_STAMP = 9108,
  TOOL_FLOOD_FILL = 9109,
  TOOL_COLOR_LINE = 9110,
  TOOL_CIRCLE_LASSO = 9111,
  TOOL_LASSO_MOVER = 9112,
  TOOL_STAMP_LINE = 9113,
  TOOL_FREE_STAMP_LINE = 9114,
  TOOL_ROTATION_LINE = 9115,
  TOOL_LINK = 9116,
};

// Runs the tool selected in the tool window for a button-1 press (also for button-2 presses
// of the colour tools); the picture window has just begun a new undo step.
void toolMouseButton1DOWN(PictureWindow* record, LONG x, LONG y);
// Status line, pointer outline and pointer shape for a move that no drag loop took.
void toolMouseMove(PictureWindow* record, LONG x, LONG y);
void toolMouseButton2DOWN(PictureWindow* record, LONG x, LONG y);
// The tools end their drags in their own loops: a release reaching the window does nothing.
void toolMouseButton1UP(PictureWindow* record, LONG x, LONG y);

// ---- Helpers the tools share ----

// The tool the mouse tools run: the tool window's current tool, else the first one (9102).
int32_t currentToolId();
// The paint colour of a press: the background with checkKeys and button 2 or Shift down, or
// with forceBackground; on the mask with the black-and-white setting white (background) or
// black, else the settings' colours.
ColorValue choosePaintColor(int editMask, int checkKeys, int forceBackground);
// The rubber line: width 2, white, exclusive-or mix; drawing it twice removes it.
void drawInvertedLine(HPS hps, POINTL from, POINTL to, LONG lineType);
// The angle of to - from, counter-clockwise from the positive x axis, in radians or degrees.
double lineAngle(POINTL from, POINTL to, int degrees);
// The distance of two points as the tools measure it: trunc(sqrt(dx^2 + dy^2)), in 64 bits.
int64_t pointDistance(POINTL a, POINTL b);
// The program's pointer, or the system pointer when it is missing.
void showToolPointer(HPOINTER own, LONG systemPointer);
// Saves the undo tiles of the plane that a paint of the rectangle touches, in the window's undo
// history (made when missing), in the open step.
void saveUndoTiles(PictureWindow* window, const RECTL& rect, int32_t plane);
// Invalidates the window rectangle of a picture rectangle, widened on every side.
void invalidatePictureRect(PictureWindow* window, RECTL rect, int32_t widen);
// The flood fill tool at a picture point: marks the region, saves the plane's tiles and paints
// the colour through the marks. Nonzero when the shown plane changed; rect gets the region.
int floodFillTool(PictureWindow* window, POINTL p, ColorValue color, RECTL* rect);
// The picture point of a window point.
POINTL pictureAt(const PictureWindow* window, LONG x, LONG y);
// The window point of a picture point.
POINTL windowAt(const PictureWindow* window, POINTL picturePoint);
