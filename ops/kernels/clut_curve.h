// Colour lookup curves: a curve maps each input level 0..255 to an output level. A curve set
// is an array of curve pointers, position 0 the master curve, 1 red, 2 green, 3 blue; a
// position at or beyond the count, or a null pointer, is a missing curve, and the first missing
// curve ends the set. The curve file holds one curve as text (see clut_file.h).
#pragma once

#include <cstdint>

#include "base/ref_counted.h"
#include "picture/raster.h"

// The operations of ClutCurve::applyOperation, with what their amount means.
enum ClutOperation : uint8_t {
  CLUT_OP_RAISE = 0,        // levels added to every entry
  CLUT_OP_LOWER = 1,        // levels subtracted
  CLUT_OP_SHIFT_LEFT = 2,   // input offset
  CLUT_OP_SHIFT_RIGHT = 3,  // input offset
  CLUT_OP_THRESHOLD = 4,    // 0 below the level, 255 from it on
  CLUT_OP_STEPS = 5,        // number of output levels (2..128)
  CLUT_OP_INVERT = 6,       // mirror at the horizontal axis; no amount
  CLUT_OP_REVERSE = 7,      // mirror at the vertical axis; no amount
  CLUT_OP_IDENTITY = 8,     // no amount
};

// The colour index a new curve is drawn in (the system's black, CLR_BLACK).
constexpr LONG kClutDefaultColour = -1;

// One curve, shared by reference counting (created with count 1). The curve editor draws it
// from table(); drawing needs the window system and lives with the editor.
class ClutCurve : public RefCounted {
 public:
  ClutCurve();  // the identity
  ~ClutCurve() override;

  void setEntry(int32_t input, int32_t output);  // entry[input & 255] = output as a byte
  BYTE entry(int32_t input) const { return table_[input & 255]; }
  // A straight segment from (x0, y0) to (x1, y1), truncating toward zero; entry x1 = y1.
  void setLine(BYTE x0, BYTE y0, BYTE x1, BYTE y1);
  // One of the ClutOperation numbers (taken as an unsigned byte); any other leaves the curve.
  void applyOperation(int32_t number, int32_t amount);
  // Copies the other curve's 256 entries (not its colour); nothing for null.
  void assign(const ClutCurve* other);
  // Copies the 256 entries into a caller's table; nothing for null.
  void copyTable(BYTE* destination) const;
  void setColour(LONG colour) { colour_ = colour; }
  LONG colour() const { return colour_; }
  const BYTE* table() const { return table_; }

 private:
  BYTE table_[256];
  LONG colour_ = kClutDefaultColour;
};

// The curve that the curve editor builds from a shadow, a middle and a highlight level: the
// segments (0, 0)-(s, 0), (s, 0)-(m, 128), (m, 128)-(h, 255) and (h, 255)-(255, 255) of
// ClutCurve::setLine, in this order (a later segment wins where two meet or cross).
void setCurveFromLevels(ClutCurve& curve, BYTE shadow, BYTE middle, BYTE highlight);

// The four tables of a curve set: master, red, green, blue; each the identity unless its curve
// is present.
struct ClutTables {
  BYTE master[256];
  BYTE red[256];
  BYTE green[256];
  BYTE blue[256];
};
void clutTablesFromSet(ClutCurve* const* curves, int32_t count, ClutTables& tables);

// Changes an 8- or 24-bit raster in place: 8 bits p = M[p]; 24 bits blue B[M[b]], green
// G[M[g]], red R[M[r]]. Weighting is on when useMask is set and the mask has data (an 8-bit
// mask of the raster's size); mask value 0 leaves the pixel, else each value becomes
// min(255, (lookup * m + old * (255 - m)) / 255). 1 when applied, 0 for other depths or no
// data (nothing changed).
int applyClutToPixels(Raster target, const Raster* mask, int useMask, ClutCurve* const* curves,
                      int32_t count);
// Changes `entries` colour values (blue, green, red, 0) of a table in place the same way; the
// fourth byte is kept. Nothing for a null table.
void applyClutToPalette(ColorValue* table, int32_t entries, ClutCurve* const* curves,
                        int32_t count);

// The lookup of four composed tables applied directly: what applyClutToPixels does once the
// set is composed (also the preview's path).
int applyClutTables(Raster target, const Raster* mask, int useMask, const ClutTables& tables);
