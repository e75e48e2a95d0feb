/*
 * Edits 256-entry level curves and applies a set of up to four to raster pixels or palette
 * entries. A set is first flattened into ClutTables; values then go through the master table and
 * after it through their channel's table. For 24-bit rasters this chain is composed into one table
 * per channel for the byte lookup kernels, whereas palette entries are chained directly.
 */
#include "ops/kernels/clut_curve.h"

#include <algorithm>
#include <cstring>

#include "ops/kernels/byte_lookup.h"

namespace {
inline BYTE clampLevel(int64_t v) {
  return static_cast<BYTE>(std::min<int64_t>(255, std::max<int64_t>(0, v)));
}
}  // namespace

ClutCurve::ClutCurve() { setLine(0, 0, 255, 255); }

ClutCurve::~ClutCurve() = default;

void ClutCurve::setEntry(int32_t input, int32_t output) {
  // Both arguments wrap to their low eight bits: input -1 addresses entry 255, and output 300
  // stores 44.
  table_[input & 255] = static_cast<BYTE>(output);
}

void ClutCurve::setLine(BYTE x0, BYTE y0, BYTE x1, BYTE y1) {
  // Each level moves with its input, so the loop below can run upwards.
  if (x1 < x0) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  // Equal inputs would divide by zero; such a segment sets just its one entry, to y1.
  if (x1 != x0) {
    const double slope = static_cast<double>(y1 - y0) / (x1 - x0);
    for (int i = x0; i <= x1; ++i)
      table_[i] = static_cast<BYTE>(static_cast<int>((i - x0) * slope + y0));
  }
  // Written directly because rounding in the slope followed by truncation could leave the end one
  // level short.
  table_[x1] = y1;
}

void ClutCurve::applyOperation(int32_t number, int32_t amount) {
  // Widened so that adding or subtracting extreme amounts cannot overflow before clampLevel.
  const int64_t a = amount;
  BYTE* t = table_;
  switch (static_cast<uint8_t>(number)) {
    case CLUT_OP_RAISE:
      for (int i = 0; i < 256; ++i) t[i] = clampLevel(t[i] + a);
      break;
    case CLUT_OP_LOWER:
      for (int i = 0; i < 256; ++i) t[i] = clampLevel(t[i] - a);
      break;
    case CLUT_OP_SHIFT_LEFT:
      // For a non-negative amount, ascending order reads entries not yet overwritten. With 10,
      // entry 0 takes old entry 10, and entries 245 to 255 take old entry 255.
      for (int i = 0; i < 256; ++i) t[i] = t[clampLevel(i + a)];
      break;
    case CLUT_OP_SHIFT_RIGHT:
      // Descending for the same reason, with old entry 0 filling the low end.
      for (int i = 255; i >= 0; --i) t[i] = t[clampLevel(i - a)];
      break;
    case CLUT_OP_THRESHOLD:
      for (int i = 0; i < 256; ++i) t[i] = i < a ? 0 : 255;
      break;
    case CLUT_OP_STEPS: {
      const int64_t k = std::min<int64_t>(127, std::max<int64_t>(1, a - 1));
      const double s = 256.0 / static_cast<double>(k);
      for (int i = 0; i < 256; ++i) {
        // Adding half a step rounds to the nearest step. Amount 4 gives k = 3 and s = 85.33, so
        // input 100 yields q = 1 and level 85.
        const int q = static_cast<int>((s * 0.5 + i) / s);
        // The top step, k * s, is 256 and would wrap to 0 as a byte without the limit.
        const double v = std::min(255.0, std::max(0.0, q * s));
        t[i] = static_cast<BYTE>(static_cast<int>(v));
      }
      break;
    }
    case CLUT_OP_INVERT:
      for (int i = 0; i < 256; ++i) t[i] = static_cast<BYTE>(255 - t[i]);
      break;
    case CLUT_OP_REVERSE:
      // Stops halfway, since going on would swap each pair back.
      for (int i = 0; i < 128; ++i) std::swap(t[i], t[255 - i]);
      break;
    case CLUT_OP_IDENTITY: setLine(0, 0, 255, 255); break;
    default: break;
  }
}

void ClutCurve::assign(const ClutCurve* other) {
  if (other) std::memcpy(table_, other->table_, sizeof table_);
}

void ClutCurve::copyTable(BYTE* destination) const {
  if (destination) std::memcpy(destination, table_, sizeof table_);
}

// The segments join from 0 to 255, so no earlier entry survives. With levels 50, 150 and 200,
// input 175 becomes 128 + 25 * 2.54, truncated to 191.
void setCurveFromLevels(ClutCurve& curve, BYTE shadow, BYTE middle, BYTE highlight) {
  curve.setLine(0, 0, shadow, 0);
  curve.setLine(shadow, 0, middle, 128);
  curve.setLine(middle, 128, highlight, 255);
  curve.setLine(highlight, 255, 255, 255);
}

void clutTablesFromSet(ClutCurve* const* curves, int32_t count, ClutTables& tables) {
  BYTE* const order[4] = {tables.master, tables.red, tables.green, tables.blue};
  // Filled before the null check, so callers get usable tables even without a set.
  for (BYTE* t : order)
    for (int i = 0; i < 256; ++i) t[i] = static_cast<BYTE>(i);
  if (!curves) return;
  // Stops at the first null: with red missing, green and blue stay the identity even if their
  // curves are present.
  for (int32_t pos = 0; pos < 4 && pos < count && curves[pos]; ++pos)
    curves[pos]->copyTable(order[pos]);
}

int applyClutTables(Raster target, const Raster* mask, int useMask, const ClutTables& tables) {
  if (!target.data || !isDepth8or24(&target)) return 0;
  const bool weighting = useMask && mask && mask->data;
  // A mask that does not cover the raster cannot say what to protect: nothing is changed.
  if (weighting && !fitsAsMask(mask, target)) return 0;
  // tables3 points into this array, so it has to outlive the lookup calls below.
  BYTE composed[3][256];
  const BYTE* tables3[3];
  if (target.bitsPerPixel == 8) {
    tables3[0] = tables3[1] = tables3[2] = tables.master;
  } else {
    // Blue B[M[b]], green G[M[g]], red R[M[r]]: one composed table per channel.
    for (int v = 0; v < 256; ++v) {
      // If master maps 10 to 20 and red maps 20 to 35, a red value of 10 becomes 35.
      const BYTE m = tables.master[v];
      composed[0][v] = tables.blue[m];
      composed[1][v] = tables.green[m];
      composed[2][v] = tables.red[m];
    }
    for (int k = 0; k < 3; ++k) tables3[k] = composed[k];
  }
  if (weighting)
    lookupBytesBlended(target, *mask, tables3);
  else
    lookupBytes(target, tables3);
  return 1;
}

int applyClutToPixels(Raster target, const Raster* mask, int useMask, ClutCurve* const* curves,
                      int32_t count) {
  ClutTables tables;
  clutTablesFromSet(curves, count, tables);
  return applyClutTables(target, mask, useMask, tables);
}

void applyClutToPalette(ColorValue* table, int32_t entries, ClutCurve* const* curves,
                        int32_t count) {
  if (!table) return;
  ClutTables t;
  clutTablesFromSet(curves, count, t);
  for (int32_t i = 0; i < entries; ++i) {
    const ColorValue c = table[i];
    table[i] = (c & 0xFF000000u) |
               makeColor(t.red[t.master[colorRed(c)]], t.green[t.master[colorGreen(c)]],
                         t.blue[t.master[colorBlue(c)]]);
  }
}
