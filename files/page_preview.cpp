// The page preview of the print dialog: drawing the page and the picture, and moving and
// resizing the picture with mouse button 1 through the mouse capture.
#include "files/page_preview.h"

#include <algorithm>
#include <cstdlib>

#include "app/application_record.h"
#include "files/print_dialog.h"
#include "files/printer_output.h"
#include "picture/gamma.h"
#include "window/picture_window.h"

namespace {

// The one preview of the program (there is one print dialog).
struct PreviewState {
  // Zero while no preview is attached; pageViewProc then leaves messages to the default procedure.
  HWND window = 0;
  PrintDialog* dialog = nullptr;
  // HIT_NONE, HIT_INSIDE for moving, or the handle 1 to 8, counted clockwise from the lower left
  // corner: odd numbers are corners, even ones sides.
  LONG dragMode = HIT_NONE;
  // While moving, the mouse's offset from the picture's lower left corner; while resizing, the
  // last mouse position.
  LONG anchorX = 0;
  LONG anchorY = 0;
  double scale = 0.0;  // milli-pixels of the page per preview pixel
  // The picture's rectangle in preview pixels of the window. The last paint or drag step leaves it
  // here for the next hit test.
  RECTL pictureRect{0, 0, 0, 0};
  // The scaled picture of the last paint, drawn again while nothing it depends on changed.
  Raster shown;
  // This and the fields below record what the kept raster was made from; drawShownPicture compares
  // them before using it again.
  const BYTE* shownData = nullptr;
  LONG shownWidth = 0, shownHeight = 0;
  PictureCrop shownCrop{};
  double shownGamma = 0.0;
};

PreviewState& preview() {
  static PreviewState s;
  return s;
}

void dropShownPicture() {
  PreviewState& p = preview();
  // The raster is replaced by an empty one after its release, so a second call has nothing to
  // release.
  if (p.shown.data) releaseRaster(p.shown);
  p.shown = Raster();
  p.shownData = nullptr;
}

// The target position tx, ty is left out on purpose: a picture that was merely shifted can reuse
// the scaled raster, which is drawn at the new position.
bool sameCrop(const PictureCrop& a, const PictureCrop& b) {
  return a.sx0 == b.sx0 && a.sy0 == b.sy0 && a.sx1 == b.sx1 && a.sy1 == b.sy1 && a.tw == b.tw && a.th == b.th;
}

bool gammaKind(PictureKind kind) { return kind == PIC_KIND_COLOR24 || kind == PIC_KIND_GRAY8; }

bool isEmpty(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }

// Lower left inclusive, upper right exclusive.
bool inRect(const RECTL& r, LONG x, LONG y) {
  return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

RECTL square(LONG x, LONG y, LONG t) { return RECTL{x - t, y - t, x + t, y + t}; }

// Opposite handles share a pointer, for example 1 at the lower left and 5 at the upper right.
// HIT_NONE falls through to the arrow.
void showPointer(LONG code) {
  LONG id = SPTR_ARROW;
  switch (code) {
    case 1: case 5: id = SPTR_SIZENESW; break;
    case 2: case 6: id = SPTR_SIZEWE; break;
    case 3: case 7: id = SPTR_SIZENWSE; break;
    case 4: case 8: id = SPTR_SIZENS; break;
    case HIT_INSIDE: id = SPTR_MOVE; break;
    default: break;
  }
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, id, FALSE));
}

void takeCapture(HWND window) {
  if (WinQueryCapture(HWND_DESKTOP) != window) WinSetCapture(HWND_DESKTOP, window);
}

void dropCapture(HWND window) {
  // Gives up the capture only if this window holds it, so another window's capture is left alone.
  if (WinQueryCapture(HWND_DESKTOP) == window) WinSetCapture(HWND_DESKTOP, 0);
}

// Erases what of the rectangle lies on the page.
void erase(HPS ps, const RECTL& rect, const RECTL& page) {
  RECTL r;
  if (WinIntersectRect(applicationRecord().anchorBlock, &r, &rect, &page)) WinFillRect(ps, &r, CLR_WHITE);
}

}  // namespace

void attachPageView(HWND window, PrintDialog* dialog) {
  PreviewState& p = preview();
  dropShownPicture();
  // The state is filled before the window is subclassed, so pageViewProc finds the dialog from its
  // first message on.
  p.window = window;
  p.dialog = dialog;
  p.dragMode = HIT_NONE;
  WinSubclassWindow(window, pageViewProc);
}

void detachPageView(HWND window) {
  PreviewState& p = preview();
  // A call for a window that is not the attached one must not tear down the current preview.
  if (p.window != window) return;
  dropCapture(window);
  dropShownPicture();
  p.window = 0;
  p.dialog = nullptr;
  p.dragMode = HIT_NONE;
}

MRESULT pageViewProc(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PreviewState& p = preview();
  if (window == p.window && p.dialog) return p.dialog->pageViewHandler(window, msg, mp1, mp2);
  return WinDefWindowProc(window, msg, mp1, mp2);
}

MRESULT PrintDialog::pageViewHandler(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The casts to SHORT keep the sign, as captured mouse positions can lie left of or below the
  // window: 0xFFF6 is -10, not 65526.
  const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  if (!picture_) return WinDefWindowProc(window, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT: return onPreviewPaint(window), WinDefWindowProc(window, msg, mp1, mp2);
    case WM_BUTTON1DOWN: return onPreviewButtonDown(window, x, y), WinDefWindowProc(window, msg, mp1, mp2);
    // Answered here without the default procedure, which would replace the pointer set by
    // showPointer.
    case WM_MOUSEMOVE: return onPreviewMouseMove(window, x, y), MRFROMLONG(TRUE);
    case WM_BUTTON1UP: return onPreviewButtonUp(window), WinDefWindowProc(window, msg, mp1, mp2);
    default: return WinDefWindowProc(window, msg, mp1, mp2);
  }
}

void PrintDialog::onPreviewPaint(HWND window) {
  PreviewState& p = preview();
  HPS ps = WinBeginPaint(window, 0, nullptr);
  RECTL all;
  WinQueryWindowRect(window, &all);
  WinFillRect(ps, &all, SYSCLR_DIALOGBACKGROUND);
  const LONG side = pageViewSide;
  const bool wide = pageWidth_ >= pageHeight_;
  const LONG longer = wide ? pageWidth_ : pageHeight_;
  // A printer reporting no page size leaves nothing to show (and nothing to drag).
  if (longer <= 0 || side <= 0) {
    p.scale = 0.0;
    pageRect = RECTL{0, 0, 0, 0};
    p.pictureRect = pageRect;
    WinEndPaint(ps);
    return;
  }
  // The longer side of the page fills the view. A page of 210000 by 297000 in a view of 300 gives
  // a scale of 990 and a page 212 pixels wide, centred from x 44 to 256.
  p.scale = static_cast<double>(longer) / side;
  const LONG shorter = clampToLong((wide ? pageHeight_ : pageWidth_) / p.scale);
  const LONG pw = wide ? side : shorter, ph = wide ? shorter : side;
  pageRect.xLeft = (side - pw) / 2;
  pageRect.yBottom = (side - ph) / 2;
  pageRect.xRight = pageRect.xLeft + pw;
  pageRect.yTop = pageRect.yBottom + ph;
  WinFillRect(ps, &pageRect, CLR_WHITE);
  RECTL& r = p.pictureRect;
  // Position and size are scaled separately and then added, so the rectangle keeps its pixel size
  // wherever it stands. The sums run in double and are clamped, which avoids integer overflow at
  // extreme values.
  r.xLeft = clampToLong(pageRect.xLeft + static_cast<double>(clampToLong(printX_ / p.scale)));
  r.yBottom = clampToLong(pageRect.yBottom + static_cast<double>(clampToLong(printY_ / p.scale)));
  r.xRight = clampToLong(r.xLeft + static_cast<double>(clampToLong(printWidth_ / p.scale)));
  r.yTop = clampToLong(r.yBottom + static_cast<double>(clampToLong(printHeight_ / p.scale)));
  drawPictureRect(ps, showPicture, r);
  WinEndPaint(ps);
}

void PrintDialog::drawPictureRect(HPS ps, int show, const RECTL& rect) {
  // Clips to the page, so a picture that hangs over its edge does not paint the dialog background.
  HRGN clip = GpiCreateRegion(ps, 1, &pageRect);
  HRGN old = 0;
  GpiSetClipRegion(ps, clip, &old);
  if (old && old != HRGN_ERROR) GpiDestroyRegion(ps, old);
  if (!isEmpty(rect)) {
    // Dragging passes 0 and gets a plain blue block, which spares scaling the picture at each
    // mouse move.
    if (!show)
      WinFillRect(ps, &rect, CLR_BLUE);
    else
      drawShownPicture(ps, rect);
    WinDrawBorder(ps, &rect, 1, 1, CLR_BLACK, CLR_BLACK, 0);
  }
  // The region has to be deselected before it is destroyed, since a region in use as clip region
  // cannot be.
  GpiSetClipRegion(ps, 0, &old);
  if (clip && clip != HRGN_ERROR) GpiDestroyRegion(ps, clip);
}

// Only the part of the picture inside the page is scaled: at large zooms the whole rectangle
// would be far larger than the window.
void PrintDialog::drawShownPicture(HPS ps, const RECTL& rect) {
  PreviewState& p = preview();
  const Raster& pic = picture_->picture;
  const LONG w = rect.xRight - rect.xLeft, h = rect.yTop - rect.yBottom;
  // Other kinds and depths are drawn whole from the original bits, without gamma and without the
  // kept raster.
  if (!gammaKind(picture_->kind) || !isDepth8or24(&pic)) {
    drawBitsInto(ps, pic.data, picture_->displayHeader, rect.xLeft, rect.yBottom, w, h, pic.width, pic.height);
    return;
  }
  PictureCrop c;
  // A failed crop leaves nothing to draw.
  if (!cropToArea(rect.xLeft, rect.yBottom, w, h, pageRect, pic.width, pic.height, &c)) return;
  // Compared as the effective value: with useGamma off it is 1.0, so changing printGamma then does
  // not cause a new scaling.
  const double gamma = printGamma != 1.0 && useGamma ? printGamma : 1.0;
  if (!p.shown.data || p.shownData != pic.data || p.shownWidth != pic.width || p.shownHeight != pic.height ||
      !sameCrop(p.shownCrop, c) || p.shownGamma != gamma) {
    dropShownPicture();
    p.shown = copyVisiblePart(pic, c);
    // The old raster is already dropped, so after a failed copy the next paint tries again.
    if (!p.shown.data) return;
    if (gamma != 1.0) applyGammaToRaster(gamma, p.shown);
    p.shownData = pic.data;
    p.shownWidth = pic.width;
    p.shownHeight = pic.height;
    p.shownCrop = c;
    p.shownGamma = gamma;
  }
  BitsHeader header(picture_->displayHeader, p.shown.width, p.shown.height, p.shown.bitsPerPixel);
  drawBitsInto(ps, p.shown.data, header.info(), c.tx, c.ty, c.tw, c.th, p.shown.width, p.shown.height);
}

LONG PrintDialog::hitTestPicture(POINTL point, const RECTL& r) {
  const LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
  // The reach of the handles grows with the smaller side: 30 by 12 gives 3, while 30 by 25 gives
  // 5. At 3 pixels or less it is 0, the handle areas are empty, and the picture can just be moved.
  LONG t = 0;
  if (w > 3 && h > 3) t = 1;
  if (w > 10 && h > 10) t = 3;
  if (w > 20 && h > 20) t = 5;
  const RECTL grown{r.xLeft - t, r.yBottom - t, r.xRight + t, r.yTop + t};
  if (!inRect(grown, point.x, point.y)) return HIT_NONE;
  const RECTL ll = square(r.xLeft, r.yBottom, t), ul = square(r.xLeft, r.yTop, t);
  const RECTL ur = square(r.xRight, r.yTop, t), lr = square(r.xRight, r.yBottom, t);
  const RECTL left{ll.xLeft, ll.yTop, ll.xRight, ul.yBottom};
  const RECTL top{ul.xRight, ul.yBottom, ur.xLeft, ul.yTop};
  const RECTL right{lr.xLeft, lr.yTop, lr.xRight, ur.yBottom};
  const RECTL bottom{ll.xRight, ll.yBottom, lr.xLeft, ll.yTop};
  // The order fixes the handle numbers used by showPointer and previewResize, so it must not
  // change on its own.
  const RECTL* order[8] = {&ll, &left, &ul, &top, &ur, &right, &lr, &bottom};
  for (LONG i = 0; i < 8; ++i)
    if (inRect(*order[i], point.x, point.y)) return i + 1;
  return HIT_INSIDE;
}

void PrintDialog::onPreviewButtonDown(HWND window, LONG x, LONG y) {
  PreviewState& p = preview();
  // No page has been laid out yet, and the drag code divides by scale.
  if (p.scale <= 0.0) return;
  p.dragMode = hitTestPicture(POINTL{x, y}, p.pictureRect);
  if (p.dragMode == HIT_INSIDE) {
    p.anchorX = x - p.pictureRect.xLeft;
    p.anchorY = y - p.pictureRect.yBottom;
  } else if (p.dragMode != HIT_NONE) {
    p.anchorX = x;
    p.anchorY = y;
  }
  if (p.dragMode != HIT_NONE) takeCapture(window);
}

void PrintDialog::onPreviewMouseMove(HWND window, LONG x, LONG y) {
  PreviewState& p = preview();
  if (p.dragMode == HIT_INSIDE)
    previewMove(window, x, y);
  else if (p.dragMode != HIT_NONE)
    previewResize(window, x, y);
  // Read after the drag step, because previewResize may have turned the handle into another one.
  LONG code = p.dragMode;
  if (code == HIT_NONE) {
    code = p.scale > 0.0 ? hitTestPicture(POINTL{x, y}, p.pictureRect) : HIT_NONE;
    // The capture is taken on mere hovering, so the move that leaves the picture still arrives and
    // sets the arrow back.
    if (code != HIT_NONE) takeCapture(window);
  }
  if (code == HIT_NONE) dropCapture(window);
  showPointer(code);
}

void PrintDialog::previewMove(HWND window, LONG x, LONG y) {
  PreviewState& p = preview();
  HPS ps = WinGetPS(window);
  // Erased before the rectangle changes, as the old place is not kept elsewhere.
  erase(ps, p.pictureRect, pageRect);
  RECTL& r = p.pictureRect;
  // With the mouse at 120 and an anchor of 15 the left edge is 105; on a page starting at 44 with
  // scale 990, printX_ becomes 61 * 990 = 60390.
  r.xLeft = x - p.anchorX;
  r.yBottom = y - p.anchorY;
  r.xRight = clampToLong(r.xLeft + static_cast<double>(clampToLong(printWidth_ / p.scale)));
  r.yTop = clampToLong(r.yBottom + static_cast<double>(clampToLong(printHeight_ / p.scale)));
  printX_ = clampToLong((r.xLeft - pageRect.xLeft) * p.scale);
  printY_ = clampToLong((r.yBottom - pageRect.yBottom) * p.scale);
  if (!isEmpty(r)) drawPictureRect(ps, 0, r);
  setSpinValue(PRT_ID_POS_X, toShownUnit(printX_, xResolution));
  setSpinValue(PRT_ID_POS_Y, toShownUnit(printY_, yResolution));
  WinReleasePS(ps);
}

void PrintDialog::previewResize(HWND window, LONG x, LONG y) {
  PreviewState& p = preview();
  HPS ps = WinGetPS(window);
  // Kept for erasing at the end and for telling which edges moved.
  const RECTL old = p.pictureRect;
  LONG &L = p.pictureRect.xLeft, &B = p.pictureRect.yBottom, &R = p.pictureRect.xRight, &T = p.pictureRect.yTop;
  const LONG dx = x - p.anchorX, dy = y - p.anchorY;
  LONG& mode = p.dragMode;
  LONG acting = mode;
  const bool corner = mode == 1 || mode == 3 || mode == 5 || mode == 7;
  // A proportional corner drag follows the larger mouse movement: handle 5 with dx 12 and dy -5
  // acts as the right side, with dx 5 and dy 12 as the top.
  if (proportional != 0 && corner) {
    if (std::labs(dx) > std::labs(dy))
      acting = mode == 1 || mode == 3 ? 2 : 6;
    else
      acting = mode == 1 || mode == 7 ? 8 : 4;
  }
  if (proportional == 0) {
    // Free handles follow the mouse; crossing the opposite side turns the handle over.
    switch (mode) {
      case 1:
        // With L 50, R 100 and the mouse at x 110 below the top, the rectangle becomes 100 to 110
        // and the drag goes on as handle 7.
        if (x > R) { L = R; R = x; if (y > T) { B = T; T = y; mode = 5; } else { B = y; mode = 7; } }
        else { L = x; if (y > T) { B = T; T = y; mode = 3; } else B = y; }
        break;
      case 3:
        if (x > R) { L = R; R = x; if (y < B) { T = B; B = y; mode = 7; } else { T = y; mode = 5; } }
        else { L = x; if (y < B) { T = B; B = y; mode = 1; } else T = y; }
        break;
      case 5:
        if (x < L) { R = L; L = x; if (y < B) { T = B; B = y; mode = 1; } else { T = y; mode = 3; } }
        else { R = x; if (y < B) { T = B; B = y; mode = 7; } else T = y; }
        break;
      case 7:
        if (x < L) { R = L; L = x; if (y > T) { B = T; T = y; mode = 3; } else { B = y; mode = 1; } }
        else { R = x; if (y > T) { B = T; T = y; mode = 5; } else B = y; }
        break;
      case 2: if (x > R) { L = R; R = x; mode = 6; } else L = x; break;
      case 4: if (y < B) { T = B; B = y; mode = 8; } else T = y; break;
      case 6: if (x < L) { R = L; L = x; mode = 2; } else R = x; break;
      case 8: if (y > T) { B = T; T = y; mode = 4; } else B = y; break;
      default: break;
    }
    printWidth_ = clampToLong((R - L) * p.scale);
    printHeight_ = clampToLong((T - B) * p.scale);
    zoomX_ = printWidth_ / (pictureWidth * 1000.0);
    zoomY_ = printHeight_ / (pictureHeight * 1000.0);
  } else if (acting == 2 || acting == 6) {
    // Moves the side by the step since the last event; L and R are swapped if they cross, and the
    // drag goes on with the opposite handle.
    if (acting == 2) L += dx; else R += dx;
    if (L > R) {
      std::swap(L, R);
      if (acting == 2) mode = mode == 1 ? 5 : mode == 3 ? 7 : 6;
      else mode = mode == 5 ? 1 : mode == 7 ? 3 : 2;
    }
    // 1 records that the width led and the height was derived from it; the branch below sets 2 for
    // the reverse.
    proportional = 1;
    printWidth_ = clampToLong((R - L) * p.scale);
    // A picture 500 by 400 pixels, drawn 100 preview pixels wide at scale 990, has a printWidth_
    // of 99000, a zoom of 0.198 and a printHeight_ of 79200.
    zoomX_ = zoomY_ = printWidth_ / (pictureWidth * 1000.0);
    printHeight_ = clampToLong(pictureHeight * 1000.0 * zoomY_);
    const LONG side = clampToLong(printHeight_ / p.scale);
    // Tests the handle after a possible turnover: the lower corners keep the top edge, the others
    // keep the bottom edge.
    if (mode == 1 || mode == 7) B = T - side; else T = B + side;
  } else {
    if (acting == 4) T += dy; else B += dy;
    if (T < B) {
      std::swap(T, B);
      if (acting == 4) mode = mode == 3 ? 7 : mode == 5 ? 1 : 8;
      else mode = mode == 1 ? 5 : mode == 7 ? 3 : 4;
    }
    proportional = 2;
    printHeight_ = clampToLong((T - B) * p.scale);
    zoomY_ = zoomX_ = printHeight_ / (pictureHeight * 1000.0);
    printWidth_ = clampToLong(pictureWidth * 1000.0 * zoomX_);
    const LONG side = clampToLong(printWidth_ / p.scale);
    if (mode == 1 || mode == 3) L = R - side; else R = L + side;
  }
  // An edge that did not move keeps its exact print position instead of one rounded to a preview
  // pixel.
  if (L != old.xLeft) printX_ = clampToLong((L - pageRect.xLeft) * p.scale);
  if (B != old.yBottom) printY_ = clampToLong((B - pageRect.yBottom) * p.scale);
  updatePageSizeText();
  erase(ps, old, pageRect);
  if (!isEmpty(p.pictureRect)) drawPictureRect(ps, 0, p.pictureRect);
  WinReleasePS(ps);
  // Makes the next dx and dy a single step, as the edges have already taken this one.
  p.anchorX = x;
  p.anchorY = y;
}

void PrintDialog::onPreviewButtonUp(HWND window) {
  PreviewState& p = preview();
  if (p.dragMode == HIT_NONE) return;
  dropCapture(window);
  showPointer(HIT_NONE);
  p.dragMode = HIT_NONE;
  // The paint that follows puts the picture back in place of the blue block and lays the rectangle
  // out again from the print values.
  WinInvalidateRect(window, nullptr, FALSE);
}
