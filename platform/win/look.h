// The layer's one look: bevelled edges and glyphs from the system colours, drawn in window
// coordinates straight into the desktop surface, clipped to the window. Every control, the
// frame and its parts draw their depth through these. Internal to platform/win.
#pragma once

#include <string>

#include "platform/pm_types.h"

namespace look {

// Raised, two pixels: light at the top and left, shadow and dark shadow at the bottom and right.
void raisedEdge(HWND hwnd, const RECTL& r);
// Sunken, two pixels: the opposite, for fields, lists and pressed buttons.
void sunkenEdge(HWND hwnd, const RECTL& r);
// A groove (group boxes) and a horizontal groove line (menu separators).
void etchedEdge(HWND hwnd, const RECTL& r);
void etchedLine(HWND hwnd, LONG x0, LONG x1, LONG y);
// A button: the face filled and raised, or sunk when pressed. Returns the inside, where its
// text or picture goes (moved down and right by a pixel when pressed).
RECTL buttonFace(HWND hwnd, const RECTL& r, bool pressed);
// A one-pixel frame, and the dotted one that marks the focus.
void frameRect(HWND hwnd, const RECTL& r, ULONG rgb);
void focusRect(HWND hwnd, const RECTL& r);
// A frame's border of width `b` in its activation colour, with a light outer and a dark inner
// edge at the top and left and the opposite at the bottom and right.
void frameBorder(HWND hwnd, const RECTL& r, LONG b, ULONG rgb);

// One line of text in rc (DT_* flags) in the window's font; a text wider than rc is drawn in
// a smaller size that fits, down to a least readable size, rather than cut at both ends.
void fittedText(HWND hwnd, const RECTL& rc, const std::string& s, ULONG rgb, ULONG flags);

enum class Glyph { Minimise, Maximise, Restore, Close, SystemMenu, Up, Down, Left, Right, Check };
// A glyph drawn pixel for pixel, centred in `cell`.
void glyph(HWND hwnd, const RECTL& cell, Glyph g, ULONG rgb);

}  // namespace look
