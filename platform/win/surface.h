// The desktop framebuffer and the hooks between the window manager and the graphics engine.
// Internal to platform/: the program never includes this.
//
// Coordinates are desktop coordinates: pixels, origin at the lower left, y upwards, rectangles
// exclusive at the right and top. The framebuffer rows are stored top row first (as the host
// uploads them), so desktop y maps to row (height - 1 - y).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pm_types.h"

// The one 32-bit surface of the desktop. Pixels are 0x00RRGGBB (the high byte is ignored).
struct DesktopSurface {
  uint32_t* pixels = nullptr;  // row 0 is the top row of the desktop
  LONG width = 0;
  LONG height = 0;
  ptrdiff_t stride = 0;  // pixels per row
};

// The surface; its pointer and size change only when the host window is resized
// (then winVisSerial() changes too).
const DesktopSurface& winDesktopSurface();

// Marks a rectangle (desktop coordinates) as changed so the host presents it. Drawing code calls
// this once per drawing call with the bounding box it touched, not per pixel.
void winSurfaceDirty(const RECTL& desktopRect);
// Hands the rectangles marked so far to the host to present.
void winPresentDirty();

// A window's visible region on the desktop: its rectangle cut by its ancestors, by overlapping
// siblings above it (and its ancestors' siblings above them) and, with WS_CLIPCHILDREN, by its
// visible children. Rectangles are disjoint, in desktop coordinates. A hidden window (or one
// with a hidden ancestor) has an empty region. HWND_DESKTOP gives the desktop minus its visible
// top-level windows. Returns FALSE for a window that does not exist.
// The result is cached per window; the cache is dropped whenever winVisSerial() changes.
BOOL winQueryVisibleRects(HWND hwnd, std::vector<RECTL>& out);

// The lower-left corner of a window on the desktop (its window coordinate (0,0)), and its size.
BOOL winQueryDesktopOrigin(HWND hwnd, POINTL* origin, SIZEL* size);

// Changes whenever any window's visible region may have changed (create, destroy, move, size,
// z-order, show, hide, parent change, desktop resize). A PS may cache its clip rectangles and
// compare this serial before drawing.
uint32_t winVisSerial();

// The window's own or inherited PP_FONTNAMESIZE ("9.WarpSans"), empty if none is set up to the
// desktop. Also available through WinQueryPresParam.
BOOL winQueryFontNameSize(HWND hwnd, char* buf, ULONG cb);

// ---------------------------------------------------------------------------------------------
// Implemented by the graphics engine (platform/gpi/); the window manager calls these.

// Creates a presentation space that draws on a window: device origin at the window's lower-left
// corner on the desktop, clipped to winQueryVisibleRects(hwnd), font from the window's
// PP_FONTNAMESIZE, default attributes. `cached` PSs are those of WinGetPS/WinBeginPaint(0):
// they are destroyed by gpiWindowPSDestroy at WinReleasePS/WinEndPaint. For hwnd ==
// HWND_DESKTOP with `screen` TRUE (WinGetScreenPS) the clip is the whole desktop, over every
// window. Returns NULLHANDLE on failure.
HPS gpiWindowPSCreate(HWND hwnd, BOOL screen);

// Frees a PS made by gpiWindowPSCreate.
BOOL gpiWindowPSDestroy(HPS hps);

// Whether `hps` is a valid PS drawing on a window, and which (for WinBeginPaint with the
// window's own PS). Returns NULLHANDLE for memory/printer PSs and invalid handles.
HWND gpiWindowFromPS(HPS hps);

// While painting, the window's clip is further restricted to `rects` (desktop coordinates,
// disjoint). count < 0 removes the restriction (WinEndPaint).
BOOL gpiSetPaintClip(HPS hps, const RECTL* rects, LONG count);

// Solid fill of a rectangle in the PS's window coordinates (right/top exclusive) with a colour
// index (CLR_*, SYSCLR_*) or, in RGB mode, an RGB value: WinFillRect.
BOOL gpiFillRect(HPS hps, const RECTL* rect, LONG colour);

// Called by the window manager after a window is destroyed: PSs on it become invalid (every
// later call on them fails safely).
void gpiWindowDestroyed(HWND hwnd);

// Draws one line of text as WinDrawText does (DT_* flags: alignment, DT_VCENTER, DT_MNEMONIC,
// DT_ERASERECT, DT_QUERYEXTENT fills *rect with the text box), in the PS's font, rect in window
// coordinates. Returns the number of bytes drawn, or 0 on failure.
LONG gpiDrawText(HPS hps, LONG cchText, const char* text, RECTL* rect, LONG clrFore, LONG clrBack,
                 ULONG flags);
