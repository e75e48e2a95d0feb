/*
 * Draws the tools' mouse pointers by code and registers them under their resource numbers. Each
 * table entry names a function that inks strokes and areas on a 32 x 32 grid; the grid is then
 * turned into pixels with a white rim and passed on together with its hot spot. Shapes and hot
 * spots share coordinates counted from the top left, so moving a drawing means moving its hot spot
 * too.
 */
#include "resources/pointers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/pm.h"

namespace {

constexpr int kSize = 32;

// A shape is drawn as a set of black pixels; a white rim around it keeps it visible on any
// picture.
class Shape {
 public:
  // Points outside the grid are dropped, so the drawing methods may run over the edge.
  void dot(int x, int y) {
    if (x >= 0 && y >= 0 && x < kSize && y < kSize) ink_[static_cast<size_t>(y * kSize + x)] = true;
  }
  void line(int x0, int y0, int x1, int y1) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      dot(x0, y0);
      if (x0 == x1 && y0 == y1) break;
      // Both tests use the error from before the step, so one pass can move in x and y together:
      // from (9,21) to (3,28) the first step goes to (8,22).
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
  // The extra lines lie one pixel to the right and one below, so the stroke grows only in those
  // directions.
  void thickLine(int x0, int y0, int x1, int y1) {
    line(x0, y0, x1, y1);
    line(x0 + 1, y0, x1 + 1, y1);
    line(x0, y0 + 1, x1, y1 + 1);
  }
  // Inks a ring with r in the middle of its width: r = 8 and width = 2 cover distances 7 to 9 from
  // the centre.
  void circle(double cx, double cy, double r, double width = 1.0) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const double d = std::hypot(x - cx, y - cy);
        if (d <= r + width / 2 && d >= r - width / 2) dot(x, y);
      }
  }
  void disc(double cx, double cy, double r) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (std::hypot(x - cx, y - cy) <= r) dot(x, y);
  }
  // Both corners belong to the box: 9 to 13 is five pixels.
  void box(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) dot(x, y);
  }
  // 0xAARRGGBB, row 0 at the top.
  std::vector<uint32_t> image() const {
    // Zero leaves a pixel fully transparent unless it is ink or rim.
    std::vector<uint32_t> px(static_cast<size_t>(kSize * kSize), 0);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        if (inked(x, y)) {
          px[static_cast<size_t>(y * kSize + x)] = 0xFF000000u;
          continue;
        }
        // One inked neighbour among the eight around it makes the pixel white; inked() answers
        // false beyond the edge, so border pixels need no special case.
        for (int ny = y - 1; ny <= y + 1; ++ny)
          for (int nx = x - 1; nx <= x + 1; ++nx)
            if (inked(nx, ny)) px[static_cast<size_t>(y * kSize + x)] = 0xFFFFFFFFu;
      }
    return px;
  }

 private:
  bool inked(int x, int y) const {
    return x >= 0 && y >= 0 && x < kSize && y < kSize && ink_[static_cast<size_t>(y * kSize + x)];
  }
  std::vector<bool> ink_ = std::vector<bool>(static_cast<size_t>(kSize * kSize), false);
};

Shape brush() {
  Shape s;
  s.thickLine(27, 2, 12, 17);  // handle
  s.box(9, 16, 13, 20);        // ferrule
  s.line(9, 21, 3, 28);        // bristles to the tip
  s.line(10, 21, 5, 28);
  s.line(11, 21, 2, 29);
  s.line(12, 21, 4, 29);
  return s;
}

Shape magnifier(bool plus) {
  Shape s;
  s.circle(12, 12, 8, 2);
  s.thickLine(18, 18, 28, 28);
  s.line(8, 12, 16, 12);
  if (plus) s.line(12, 8, 12, 16);
  return s;
}

Shape pipette() {
  Shape s;
  s.disc(25, 6, 4);           // bulb
  s.thickLine(22, 9, 6, 25);  // glass
  s.line(6, 25, 1, 30);       // tip
  return s;
}

Shape stamp() {
  Shape s;
  s.disc(16, 5, 4);       // knob
  s.box(14, 8, 18, 17);   // handle
  s.box(6, 18, 26, 22);   // block
  s.line(4, 26, 28, 26);  // the print below
  return s;
}

Shape bucket() {
  Shape s;
  // The halved i lowers the slanted strokes by one row every two columns, which tilts the bucket.
  for (int i = 0; i < 12; ++i) s.line(8 + i, 8 + i / 2, 2 + i, 20 + i / 2);  // tilted bucket
  s.circle(16, 8, 7, 1.5);                                                   // handle
  s.disc(4, 28, 2.5);  // the drop at the hot spot
  return s;
}

Shape cross() {
  Shape s;
  s.line(15, 1, 15, 12);
  s.line(15, 18, 15, 30);
  s.line(1, 15, 12, 15);
  s.line(18, 15, 30, 15);
  s.dot(15, 15);
  return s;
}

Shape hand() {
  Shape s;
  s.box(8, 14, 23, 27);  // palm
  // Fingers are three pixels wide with one free column between them; the outer two start at row 7,
  // the inner two at row 4.
  for (int f = 0; f < 4; ++f) s.box(8 + f * 4, 4 + (f == 0 || f == 3 ? 3 : 0), 10 + f * 4, 13);
  s.thickLine(23, 19, 28, 12);  // thumb
  return s;
}

Shape rotation() {
  Shape s;
  // Rows count downwards, so the sine is subtracted and the angle runs anticlockwise. At 30
  // degrees the outer point is (26,11), where the arrow head joins.
  for (int a = 30; a <= 320; ++a) {
    const double t = a * 3.14159265358979 / 180.0;
    s.dot(static_cast<int>(16 + 11 * std::cos(t) + 0.5),
          static_cast<int>(16 - 11 * std::sin(t) + 0.5));
    s.dot(static_cast<int>(16 + 10 * std::cos(t) + 0.5),
          static_cast<int>(16 - 10 * std::sin(t) + 0.5));
  }
  s.line(26, 10, 27, 3);  // arrow head at the start of the arc
  s.line(26, 10, 20, 7);
  s.dot(16, 16);
  return s;
}

Shape link() {
  Shape s;
  s.circle(10, 10, 6, 2);
  s.circle(20, 20, 6, 2);
  s.thickLine(13, 13, 17, 17);
  return s;
}

struct PointerDef {
  unsigned id;
  Shape (*shape)();
  int hotX, hotY;
};

// The table holds functions without parameters, so these two fix the magnifier's argument.
Shape zoomIn() { return magnifier(true); }
Shape zoomOut() { return magnifier(false); }

const PointerDef kPointers[] = {
    {2001, brush, 2, 29},   {2002, zoomIn, 12, 12}, {2003, zoomOut, 12, 12},
    {2004, pipette, 1, 30}, {2005, stamp, 16, 26},  {2006, bucket, 4, 28},
    {2008, cross, 15, 15},  {2009, hand, 15, 16},   {2010, rotation, 16, 16},
    {2011, link, 5, 5},
};

}  // namespace

void registerProgramPointers() {
  for (const PointerDef& p : kPointers) {
    const std::vector<uint32_t> px = p.shape().image();
    WinRegisterPointerImage(p.id, px.data(), kSize, kSize, p.hotX, p.hotY);
  }
}
