/*
 * Draws the pictures of the tool buttons in code and hands them to the window system as 32 x 32
 * pixel images. registerToolIcons walks the table kIcons, gives each drawing function a fresh
 * Canvas and registers the finished pixels under the id of that entry. The drawing functions are
 * built from the simple shapes of Canvas and a few shared parts such as stampBody, letterA and
 * paintBrush. A later shape replaces the pixels of an earlier one, so the order of the calls in a
 * drawing decides what lies on top.
 */
#include "resources/tool_icons.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/pm.h"

namespace {

// Both the width and the height; the shapes that scan the whole surface and the final registration
// rely on it being square.
constexpr int kSize = 32;
constexpr double kPi = 3.14159265358979;

// Colours of the drawings, 0xAARRGGBB.
constexpr uint32_t kInk = 0xFF202020;
constexpr uint32_t kWood = 0xFFA0622D;
constexpr uint32_t kMetal = 0xFF9098A0;
constexpr uint32_t kRed = 0xFFD02828;
constexpr uint32_t kBlue = 0xFF2850C8;
constexpr uint32_t kGreen = 0xFF2A9A3A;
constexpr uint32_t kGrey = 0xFF808080;
constexpr uint32_t kPaper = 0xFFF4F4F4;
constexpr uint32_t kGlass = 0xFFB8D8F0;

// A drawing surface with row 0 at the top, transparent where nothing is drawn.
class Canvas {
 public:
  // The one place that writes pixels. Points outside the surface are dropped, so shapes may run
  // over the edge without a check of their own. The colour replaces what was there, with no
  // blending.
  void dot(int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < kSize && y < kSize) px_[static_cast<size_t>(y * kSize + x)] = c;
  }
  // Both end points are drawn. A width above 1 grows to the right and downwards from the path and
  // is not centred on it: the zoom handle from (18, 18) to (28, 28) with width 3 reaches (30, 30).
  void line(int x0, int y0, int x1, int y1, uint32_t c, int width = 1) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      for (int i = 0; i < width; ++i)
        for (int j = 0; j < width; ++j) dot(x0 + i, y0 + j, c);
      if (x0 == x1 && y0 == y1) break;
      // Taken once, so that both tests below see the error from before the step. From (0, 0) to
      // (3, 1) the error starts at 3 - 1 = 2 and the pixels are (0, 0), (1, 0), (2, 1) and (3, 1).
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
  // Both corners belong to the box, so 6 to 26 is 21 pixels wide. The first corner must be the
  // upper left one, or nothing is drawn.
  void box(int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) dot(x, y, c);
  }
  void frame(int x0, int y0, int x1, int y1, uint32_t c) {
    line(x0, y0, x1, y0, c);
    line(x0, y1, x1, y1, c);
    line(x0, y0, x0, y1, c);
    line(x1, y0, x1, y1, c);
  }
  // A dashed rectangle: the lasso's marching outline.
  void dashedFrame(int x0, int y0, int x1, int y1, uint32_t c) {
    // Dashes are three pixels on and three off, counted from the edge of the surface and not from
    // the corner. Two frames one inside the other, as in rectLasso, thus have their dashes side by
    // side and look like one thicker outline.
    for (int x = x0; x <= x1; ++x)
      if ((x / 3) % 2 == 0) dot(x, y0, c), dot(x, y1, c);
    for (int y = y0; y <= y1; ++y)
      if ((y / 3) % 2 == 0) dot(x0, y, c), dot(x1, y, c);
  }
  void ellipse(double cx, double cy, double rx, double ry, uint32_t c, bool dashed = false, double width = 1.2) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const double nx = (x - cx) / rx, ny = (y - cy) / ry;
        const double d = std::sqrt(nx * nx + ny * ny);
        const double r = (rx + ry) / 2;
        // The distance from the curve, scaled by the mean radius, is exact for circles and near
        // enough for flat ellipses. With radius 8 and width 2, a pixel 9 from the centre gives
        // 0.125 * 8 = 1 and is drawn; one at 10 gives 2 and is not.
        if (std::fabs(d - 1) * r > width / 2) continue;
        // The angle times the radius is the length along the curve; it is cut into pieces of three
        // pixels and the odd ones are left out.
        if (dashed && static_cast<int>((std::atan2(ny, nx) + kPi) * r / 3) % 2) continue;
        dot(x, y, c);
      }
  }
  void disc(double cx, double cy, double r, uint32_t c) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (std::hypot(x - cx, y - cy) <= r) dot(x, y, c);
  }
  // A filled triangle.
  void triangle(int x0, int y0, int x1, int y1, int x2, int y2, uint32_t c) {
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const long a = static_cast<long>(x1 - x0) * (y - y0) - static_cast<long>(y1 - y0) * (x - x0);
        const long b = static_cast<long>(x2 - x1) * (y - y1) - static_cast<long>(y2 - y1) * (x - x1);
        const long d = static_cast<long>(x0 - x2) * (y - y2) - static_cast<long>(y0 - y2) * (x - x2);
        // Each value tells on which side of one edge the pixel lies. Accepting both signs lets the
        // corners be given in either direction, and counting zero as inside leaves no gap between
        // two triangles that share an edge.
        if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0)) dot(x, y, c);
      }
  }
  const std::vector<uint32_t>& pixels() const { return px_; }

 private:
  std::vector<uint32_t> px_ = std::vector<uint32_t>(static_cast<size_t>(kSize * kSize), 0u);
};

// The letter A of the text tools, its strokes `width` pixels wide.
void letterA(Canvas& c, int left, int top, int height, uint32_t colour, int width) {
  // Half the width of the letter. At height 26 it is 10, so with left at 4 and top at 3 the apex
  // is at x = 14, the right foot at 24 and the crossbar runs from 9 to 19 at y = 18.
  const int half = height * 2 / 5;
  c.line(left, top + height, left + half, top, colour, width);
  c.line(left + half, top, left + 2 * half, top + height, colour, width);
  c.line(left + half / 2, top + height * 3 / 5, left + half * 3 / 2, top + height * 3 / 5, colour, width);
}

// A rubber stamp: knob, handle and block, with what it prints below.
void stampBody(Canvas& c, uint32_t print) {
  c.disc(16, 5, 3.5, kWood);
  c.box(14, 8, 18, 15, kWood);
  // The grey box is one pixel smaller on each side than the dark one below it, which leaves a dark
  // border.
  c.box(6, 16, 26, 20, kInk);
  c.box(7, 17, 25, 19, kGrey);
  c.box(5, 23, 27, 27, kPaper);
  c.box(8, 24, 24, 26, print);
}

// All parts are placed from the tip, with the handle running up and to the right, so the tip needs
// about 20 free pixels in both directions.
void paintBrush(Canvas& c, int tipX, int tipY) {
  c.line(tipX + 20, tipY - 20, tipX + 9, tipY - 9, kWood, 3);
  c.box(tipX + 5, tipY - 9, tipX + 9, tipY - 5, kMetal);
  c.triangle(tipX, tipY, tipX + 6, tipY - 7, tipX + 7, tipY - 2, kInk);
}

void brushStamp(Canvas& c) {
  stampBody(c, kGrey);
  c.disc(16, 25, 3, kBlue);
}

// The paint comes first so that the tip of the brush lies on top of it.
void colorBrush(Canvas& c) {
  c.disc(8, 25, 5, kRed);
  paintBrush(c, 5, 26);
}

void textStamp(Canvas& c) {
  stampBody(c, kGrey);
  letterA(c, 11, 1, 13, kInk, 1);
}

void colorText(Canvas& c) { letterA(c, 4, 3, 26, kRed, 3); }

void zoom(Canvas& c) {
  c.disc(12, 12, 8, kGlass);
  c.ellipse(12, 12, 8, 8, kInk, false, 2);
  c.line(18, 18, 28, 28, kWood, 3);
  c.line(8, 12, 16, 12, kInk);
  c.line(12, 8, 12, 16, kInk);
}

void freeLasso(Canvas& c) {
  c.ellipse(16, 12, 13, 8, kInk, true, 1.6);
  c.line(8, 19, 6, 24, kWood, 2);
  c.line(6, 24, 9, 29, kWood, 2);
}

void rectLasso(Canvas& c) {
  c.dashedFrame(3, 6, 28, 25, kInk);
  c.dashedFrame(4, 7, 27, 24, kInk);
}

void freeStamp(Canvas& c) {
  stampBody(c, kPaper);
  c.triangle(9, 24, 16, 27, 13, 24, kGreen);
  c.triangle(13, 24, 24, 25, 19, 27, kGreen);
}

// Two triangles sharing the edge from (6, 10) to (24, 16) make up the four-sided bucket.
void floodFill(Canvas& c) {
  c.triangle(6, 10, 20, 4, 24, 16, kMetal);
  c.triangle(6, 10, 24, 16, 12, 22, kMetal);
  c.line(6, 10, 12, 22, kInk);
  c.line(12, 22, 24, 16, kInk);
  c.line(20, 4, 24, 16, kInk);
  c.ellipse(15, 8, 6, 6, kInk);
  c.line(6, 10, 4, 20, kBlue, 2);
  c.disc(5, 25, 4, kBlue);
}

void colorLine(Canvas& c) {
  c.line(4, 27, 26, 5, kRed, 3);
  c.disc(4, 27, 3, kRed);
  c.disc(26, 5, 3, kRed);
}

void circleLasso(Canvas& c) {
  c.ellipse(16, 16, 12, 12, kInk, true, 1.6);
  c.dot(16, 16, kInk);
}

void lassoMover(Canvas& c) {
  c.dashedFrame(2, 2, 29, 29, kGrey);
  c.line(16, 5, 16, 27, kInk, 2);
  c.line(5, 16, 27, 16, kInk, 2);
  c.triangle(16, 3, 12, 8, 20, 8, kInk);
  c.triangle(16, 29, 12, 24, 20, 24, kInk);
  c.triangle(3, 16, 8, 12, 8, 20, kInk);
  c.triangle(29, 16, 24, 12, 24, 20, kInk);
}

void stampLine(Canvas& c) {
  for (int i = 0; i < 5; ++i) {
    const double x = 5 + i * 5.5, y = 26 - i * 5.25;
    c.disc(x, y, 3.2, kGrey);
    c.ellipse(x, y, 3.2, 3.2, kInk, false, 1);
  }
}

void freeStampLine(Canvas& c) {
  for (int i = 0; i < 4; ++i) {
    const int x = 3 + i * 7, y = 26 - i * 7;
    c.triangle(x, y, x + 6, y - 1, x + 2, y - 5, kGreen);
  }
  c.line(3, 28, 28, 3, kInk);
}

void rotationLine(Canvas& c) {
  for (int a = 20; a <= 300; ++a) {
    const double t = a * kPi / 180.0;
    // The sine is subtracted because rows count downwards, so the arc runs counterclockwise.
    // Adding 0.5 before the cast rounds to the nearest pixel, which works because no coordinate
    // here is negative. Steps of one degree move less than a pixel at radius 11, so the arc has no
    // holes.
    c.dot(static_cast<int>(16 + 11 * std::cos(t) + 0.5), static_cast<int>(16 - 11 * std::sin(t) + 0.5), kBlue);
    c.dot(static_cast<int>(16 + 10 * std::cos(t) + 0.5), static_cast<int>(16 - 10 * std::sin(t) + 0.5), kBlue);
  }
  c.triangle(25, 13, 31, 8, 22, 6, kBlue);
  c.line(9, 23, 23, 9, kInk, 2);
}

void linkTool(Canvas& c) {
  c.ellipse(11, 20, 8, 5, kInk, false, 2.2);
  c.ellipse(21, 12, 8, 5, kInk, false, 2.2);
  c.line(13, 16, 19, 16, kBlue, 2);
}

struct IconDef {
  ULONG id;
  void (*draw)(Canvas&);
};

// The id, not the position in the table, ties a drawing to its button, so entries may change
// places but not ids.
const IconDef kIcons[] = {
    {1001, brushStamp},  {1002, colorBrush}, {1003, textStamp},   {1004, colorText},
    {1005, zoom},        {1006, freeLasso},  {1007, rectLasso},   {1008, freeStamp},
    {1009, floodFill},   {1010, colorLine},  {1011, circleLasso}, {1012, lassoMover},
    {1013, stampLine},   {1014, freeStampLine}, {1015, rotationLine}, {1016, linkTool},
};

}  // namespace

void registerToolIcons() {
  for (const IconDef& d : kIcons) {
    // A new surface for each picture: the drawings do not clear what is there, so a shared one
    // would show the earlier pictures through.
    Canvas c;
    d.draw(c);
    WinRegisterIconImage(d.id, c.pixels().data(), kSize, kSize);
  }
}
