// The bevelled look: edges, button faces, frame borders and glyphs from the system colours.
#include "platform/win/look.h"

#include "platform/pm_gpi.h"
#include "platform/pm_win.h"
#include "platform/win/surface.h"
#include "platform/win/wm.h"

namespace look {
namespace {

// Draws bevels, frames and glyphs as solid rectangles in window coordinates, with y growing upward
// and the right and top sides exclusive. They all end in fill(), which drops empty or inverted
// rectangles and unknown windows and leaves the clipping to wm::fillDesktop(). Edges are rings one
// pixel wide, glyphs are runs cut from character masks. Only fittedText() goes another way,
// through a presentation space. No state is kept between calls, so what is drawn later lies on
// top.
void fill(HWND hwnd, const RECTL& r, ULONG rgb) {
  if (r.xRight <= r.xLeft || r.yTop <= r.yBottom) return;
  if (wm::Window* w = wm::find(hwnd)) wm::fillDesktop(w, r, rgb);
}

// One ring: `tl` along the top and left edges, `br` along the bottom and right.
void ring(HWND hwnd, const RECTL& r, ULONG tl, ULONG br) {
  fill(hwnd, RECTL{r.xLeft, r.yTop - 1, r.xRight, r.yTop}, tl);
  fill(hwnd, RECTL{r.xLeft, r.yBottom, r.xLeft + 1, r.yTop}, tl);
  // The `br` strips come last and take the two shared corners: in a ring from 0,0 to 10,10 the
  // pixels (0,0) and (9,9) end up in `br`, while (0,9) stays `tl`.
  fill(hwnd, RECTL{r.xLeft, r.yBottom, r.xRight, r.yBottom + 1}, br);
  fill(hwnd, RECTL{r.xRight - 1, r.yBottom, r.xRight, r.yTop}, br);
}

// A rectangle less than 2 * d wide or high comes out inverted, and fill() draws nothing for it.
RECTL inset(const RECTL& r, LONG d) { return RECTL{r.xLeft + d, r.yBottom + d, r.xRight - d, r.yTop - d}; }

ULONG light() { return wm::sysColour(SYSCLR_BUTTONLIGHT); }
ULONG face() { return wm::sysColour(SYSCLR_BUTTONMIDDLE); }
ULONG shadow() { return wm::sysColour(SYSCLR_BUTTONDARK); }
ULONG darkShadow() { return wm::sysColour(SYSCLR_SHADOW); }

// No width is kept: glyph() takes it from the first row, so the rows of one glyph must be equally
// long.
struct Mask {
  const char* const* rows;
  int height;
};

// The glyphs, top row first; 'X' is drawn.
const char* const kMinimise[] = {"XXXXXXXX", "XXXXXXXX"};
const char* const kMaximise[] = {"XXXXXXXXX", "XXXXXXXXX", "X.......X", "X.......X", "X.......X",
                                 "X.......X", "X.......X", "X.......X", "XXXXXXXXX"};
const char* const kRestore[] = {"..XXXXXXX", "..XXXXXXX", "..X.....X", "XXXXXXX.X", "XXXXXXX.X",
                                "X.....XXX", "X.....X..", "X.....X..", "XXXXXXX.."};
const char* const kClose[] = {"XX.....XX", ".XX...XX.", "..XX.XX..", "...XXX...",
                              "..XX.XX..", ".XX...XX.", "XX.....XX"};
const char* const kSystemMenu[] = {"XXXXXXXXXXX", "X.........X", "XXXXXXXXXXX"};
const char* const kUp[] = {"...X...", "..XXX..", ".XXXXX.", "XXXXXXX"};
const char* const kDown[] = {"XXXXXXX", ".XXXXX.", "..XXX..", "...X..."};
const char* const kLeft[] = {"...X", "..XX", ".XXX", "XXXX", ".XXX", "..XX", "...X"};
const char* const kRight[] = {"X...", "XX..", "XXX.", "XXXX", "XXX.", "XX..", "X..."};
const char* const kCheck[] = {".......XX", "......XX.", "XX...XX..", ".XX.XX...", "..XXX....",
                              "...X....."};

// N comes from the array itself, so the height can't disagree with the table.
template <size_t N>
Mask mask(const char* const (&rows)[N]) {
  return Mask{rows, static_cast<int>(N)};
}

Mask maskOf(Glyph g) {
  switch (g) {
    case Glyph::Minimise: return mask(kMinimise);
    case Glyph::Maximise: return mask(kMaximise);
    case Glyph::Restore: return mask(kRestore);
    case Glyph::Close: return mask(kClose);
    case Glyph::SystemMenu: return mask(kSystemMenu);
    case Glyph::Up: return mask(kUp);
    case Glyph::Down: return mask(kDown);
    case Glyph::Left: return mask(kLeft);
    case Glyph::Right: return mask(kRight);
    default: return mask(kCheck);
  }
}

// A pressed face is a little darker than the raised one: a quarter of the shadow in it.
ULONG pressedFace() {
  ULONG f = face(), d = shadow(), out = 0;
  // Works channel by channel: a face of 0xDC (220) and a shadow of 0x80 (128) give (660 + 128) / 4
  // = 197, so the pressed face is 0xC5C5C5.
  for (int sh = 0; sh < 24; sh += 8) out |= ((((f >> sh) & 0xFF) * 3 + ((d >> sh) & 0xFF)) / 4) << sh;
  return out;
}

}  // namespace

void raisedEdge(HWND hwnd, const RECTL& r) {
  ring(hwnd, r, light(), darkShadow());
  // The face colour in the inner ring keeps the highlight one pixel wide, while the shade opposite
  // is two.
  ring(hwnd, inset(r, 1), face(), shadow());
}

void sunkenEdge(HWND hwnd, const RECTL& r) {
  ring(hwnd, r, shadow(), light());
  ring(hwnd, inset(r, 1), darkShadow(), face());
}

void etchedEdge(HWND hwnd, const RECTL& r) {
  ring(hwnd, r, shadow(), light());
  // The inner ring swaps the colours, so a sunken outer step meets a raised inner one.
  ring(hwnd, inset(r, 1), light(), shadow());
}

void etchedLine(HWND hwnd, LONG x0, LONG x1, LONG y) {
  fill(hwnd, RECTL{x0, y, x1, y + 1}, shadow());
  // The light row lies just below the dark one, so the line takes up rows y - 1 and y.
  fill(hwnd, RECTL{x0, y - 1, x1, y}, light());
}

RECTL buttonFace(HWND hwnd, const RECTL& r, bool pressed) {
  fill(hwnd, inset(r, 2), pressed ? pressedFace() : face());
  if (pressed) {
    sunkenEdge(hwnd, r);
    RECTL in = inset(r, 2);
    // Down is minus one, as y grows upward. For a button from 0,0 to 40,20 the inside moves from
    // 2,2..38,18 to 3,1..39,17 and keeps its size.
    return RECTL{in.xLeft + 1, in.yBottom - 1, in.xRight + 1, in.yTop - 1};
  }
  raisedEdge(hwnd, r);
  return inset(r, 2);
}

void frameRect(HWND hwnd, const RECTL& r, ULONG rgb) { ring(hwnd, r, rgb, rgb); }

void focusRect(HWND hwnd, const RECTL& r) {
  ULONG c = wm::sysColour(SYSCLR_WINDOWTEXT);
  for (LONG x = r.xLeft; x < r.xRight; x += 2) {
    fill(hwnd, RECTL{x, r.yBottom, x + 1, r.yBottom + 1}, c);
    fill(hwnd, RECTL{x, r.yTop - 1, x + 1, r.yTop}, c);
  }
  for (LONG y = r.yBottom; y < r.yTop; y += 2) {
    fill(hwnd, RECTL{r.xLeft, y, r.xLeft + 1, y + 1}, c);
    fill(hwnd, RECTL{r.xRight - 1, y, r.xRight, y + 1}, c);
  }
}

void frameBorder(HWND hwnd, const RECTL& r, LONG b, ULONG rgb) {
  if (b <= 0) return;
  // The strips overlap in the corners, which does no harm in one colour. The rings must follow,
  // since they are drawn over them.
  fill(hwnd, RECTL{r.xLeft, r.yBottom, r.xRight, r.yBottom + b}, rgb);
  fill(hwnd, RECTL{r.xLeft, r.yTop - b, r.xRight, r.yTop}, rgb);
  fill(hwnd, RECTL{r.xLeft, r.yBottom, r.xLeft + b, r.yTop}, rgb);
  fill(hwnd, RECTL{r.xRight - b, r.yBottom, r.xRight, r.yTop}, rgb);
  ring(hwnd, r, light(), darkShadow());
  // The inner ring lies on the border's innermost pixel. With b = 4, pixels 1 and 2 keep the
  // colour between the rings; with b = 2 none would be left.
  if (b >= 3) ring(hwnd, inset(r, b - 1), darkShadow(), light());
}

void glyph(HWND hwnd, const RECTL& cell, Glyph g, ULONG rgb) {
  Mask m = maskOf(g);
  LONG w = 0;
  while (m.rows[0][w]) ++w;
  // An odd remainder goes to the right and the bottom: 9 columns in a cell 20 wide leave 5 pixels
  // at the left and 6 at the right.
  LONG x0 = cell.xLeft + (cell.xRight - cell.xLeft - w) / 2;
  LONG top = cell.yTop - (cell.yTop - cell.yBottom - m.height) / 2;  // exclusive
  for (int row = 0; row < m.height; ++row) {
    const char* p = m.rows[row];
    LONG y = top - 1 - row;
    for (LONG x = 0; x < w;) {
      if (p[x] != 'X') {
        ++x;
        continue;
      }
      // Each run of set pixels becomes one fill: "..XX.XX.." takes two, for columns 2 to 3 and 5
      // to 6.
      LONG run = x;
      while (run < w && p[run] == 'X') ++run;
      fill(hwnd, RECTL{x0 + x, y, x0 + run, y + 1}, rgb);
      x = run;
    }
  }
}

void fittedText(HWND hwnd, const RECTL& rc, const std::string& s, ULONG rgb, ULONG flags) {
  if (s.empty()) return;
  HPS hps = gpiWindowPSCreate(hwnd, FALSE);
  if (!hps) return;
  // Switches the space to RGB colours, so that `rgb` is not taken as a table index.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  // Measured in a rectangle far larger than a line of text, so that its size doesn't limit the
  // result.
  RECTL extent{0, 0, 10000, 1000};
  gpiDrawText(hps, static_cast<LONG>(s.size()), s.c_str(), &extent, 0, 0,
              DT_QUERYEXTENT | (flags & DT_MNEMONIC));
  // Two clear pels at either side, so that the text never meets the edge.
  const LONG room = rc.xRight - rc.xLeft - 4, width = extent.xRight - extent.xLeft;
  SIZEF box{};
  if (width > room && room > 0 && GpiQueryCharBox(hps, &box) && box.cy > 0) {
    // Smaller steps until the text fits; below 7 pels it would no longer be read.
    const LONG start = FIXEDINT(box.cy);
    // Ends at the first size that fits, or at 7 even if the text is still too wide. The box is in
    // 16.16 fixed point, hence the conversions.
    for (LONG pels = start - 1; pels >= 7; --pels) {
      const SIZEF smaller{MAKEFIXED(pels, 0), MAKEFIXED(pels, 0)};
      GpiSetCharBox(hps, &smaller);
      RECTL e{0, 0, 10000, 1000};
      gpiDrawText(hps, static_cast<LONG>(s.size()), s.c_str(), &e, 0, 0,
                  DT_QUERYEXTENT | (flags & DT_MNEMONIC));
      if (e.xRight - e.xLeft <= room) break;
    }
  }
  RECTL r = rc;
  // Erasing is masked out, so the background already drawn stays; the back colour passed here is
  // 0.
  gpiDrawText(hps, static_cast<LONG>(s.size()), s.c_str(), &r, static_cast<LONG>(rgb), 0,
              flags & ~DT_ERASERECT);
  gpiWindowPSDestroy(hps);
}

}  // namespace look
