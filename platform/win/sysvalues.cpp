// System values and rectangle arithmetic.
#include <algorithm>

#include "platform/host/host.h"
#include "platform/win/wm.h"

using namespace wm;

// Answers queries for system metrics and does the rectangle arithmetic of the window API. Apart
// from the screen size, the system values are fixed numbers, and an index without a case gives 0.
// The rectangle calls share one pattern: they check their pointers, work on the values with the wm
// helpers or RectSet, and report failure or an empty result as FALSE. Right and top edges are
// exclusive.
LONG WinQuerySysValue(HWND, LONG iSysValue) {
  switch (iSysValue) {
    case SV_SWAPBUTTON: return 0;
    case SV_DBLCLKTIME: return 500;
    case SV_CXDBLCLK: case SV_CYDBLCLK: return 4;
    case SV_CXSIZEBORDER: case SV_CYSIZEBORDER: return 4;
    case SV_ALARM: return 1;
    case SV_CURSORRATE: return 500;
    case SV_FIRSTSCROLLRATE: return 200;
    case SV_SCROLLRATE: return 50;
    // The desktop record has no size until initDesktop runs; until then the host's size is used.
    case SV_CXSCREEN: case SV_CXFULLSCREEN: return desktop()->cx ? desktop()->cx : host().width();
    case SV_CYSCREEN: case SV_CYFULLSCREEN: return desktop()->cy ? desktop()->cy : host().height();
    case SV_CXVSCROLL: case SV_CYHSCROLL: return 16;
    case SV_CYVSCROLLARROW: case SV_CXHSCROLLARROW: return 16;
    case SV_CXBORDER: case SV_CYBORDER: return 1;
    case SV_CXDLGFRAME: case SV_CYDLGFRAME: return 3;
    case SV_CYTITLEBAR: return 22;
    case SV_CYVSLIDER: case SV_CXHSLIDER: return 16;
    case SV_CXMINMAXBUTTON: case SV_CYMINMAXBUTTON: return 20;
    case SV_CYMENU: return 20;
    case SV_CXICON: case SV_CYICON: return 32;
    case SV_CXPOINTER: case SV_CYPOINTER: return 32;
    case SV_CMOUSEBUTTONS: return 3;
    default: return 0;
  }
}

BOOL WinSetRect(HAB, PRECTL prcl, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop) {
  if (!prcl) return FALSE;
  *prcl = RECTL{xLeft, yBottom, xRight, yTop};
  return TRUE;
}

BOOL WinSetRectEmpty(HAB, PRECTL prcl) {
  if (!prcl) return FALSE;
  *prcl = RECTL{0, 0, 0, 0};
  return TRUE;
}

BOOL WinCopyRect(HAB, PRECTL prclDst, const RECTL* prclSrc) {
  if (!prclDst || !prclSrc) return FALSE;
  *prclDst = *prclSrc;
  return TRUE;
}

// A null pointer counts as an empty rectangle here, not as an error.
BOOL WinIsRectEmpty(HAB, const RECTL* prcl) { return !prcl || rectEmpty(*prcl); }

BOOL WinUnionRect(HAB, PRECTL prclDst, const RECTL* prcl1, const RECTL* prcl2) {
  if (!prclDst || !prcl1 || !prcl2) return FALSE;
  // An empty rectangle counts as absent.
  RECTL r = rectUnion(*prcl1, *prcl2);
  // An empty result is stored as all zeros.
  if (rectEmpty(r)) r = RECTL{0, 0, 0, 0};
  *prclDst = r;
  return !rectEmpty(r);
}

BOOL WinIntersectRect(HAB, PRECTL prclDst, const RECTL* prcl1, const RECTL* prcl2) {
  if (!prclDst || !prcl1 || !prcl2) return FALSE;
  // The result goes through a local, so the destination may be one of the sources.
  RECTL r = rectIntersect(*prcl1, *prcl2);
  *prclDst = r;
  return !rectEmpty(r);
}

BOOL WinSubtractRect(HAB, PRECTL prclDst, const RECTL* prcl1, const RECTL* prcl2) {
  if (!prclDst || !prcl1 || !prcl2) return FALSE;
  // Taking {0,0,10,4} from {0,0,10,10} leaves {0,4,10,10}. Taking {4,4,6,6} leaves a ring, which
  // is no single rectangle, so the source is returned whole.
  RectSet s(*prcl1);
  s.subtract(*prcl2);
  // Only a result that is still one rectangle is exact; otherwise the source stays.
  *prclDst = s.rects().size() == 1 ? s.rects()[0] : (s.empty() ? RECTL{0, 0, 0, 0} : *prcl1);
  return !rectEmpty(*prclDst);
}

BOOL WinInflateRect(HAB, PRECTL prcl, LONG cx, LONG cy) {
  if (!prcl) return FALSE;
  // Negative amounts shrink the rectangle, and nothing stops the edges from crossing: {0,0,4,4}
  // inflated by -3 becomes {3,3,1,1}.
  prcl->xLeft -= cx;
  prcl->xRight += cx;
  prcl->yBottom -= cy;
  prcl->yTop += cy;
  return TRUE;
}

BOOL WinOffsetRect(HAB, PRECTL prcl, LONG cx, LONG cy) {
  if (!prcl) return FALSE;
  *prcl = rectOffset(*prcl, cx, cy);
  return TRUE;
}

BOOL WinPtInRect(HAB, const RECTL* prcl, const POINTL* pptl) {
  if (!prcl || !pptl) return FALSE;
  // In {0,0,10,10} the point (0,0) is inside and (10,5) is outside.
  return pptl->x >= prcl->xLeft && pptl->x < prcl->xRight && pptl->y >= prcl->yBottom && pptl->y < prcl->yTop;
}

BOOL WinEqualRect(HAB, const RECTL* a, const RECTL* b) {
  if (!a || !b) return FALSE;
  // Coordinates are compared, so two empty rectangles at different places are not equal.
  return a->xLeft == b->xLeft && a->yBottom == b->yBottom && a->xRight == b->xRight && a->yTop == b->yTop;
}
