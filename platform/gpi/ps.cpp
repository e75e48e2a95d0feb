// Device contexts and presentation spaces: handles, attributes, colours and where each one
// draws (window areas of the desktop, memory bitmaps, printer pages).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gpi/font.h"
#include "platform/gpi/gpi.h"
#include "platform/win/surface.h"

namespace gpi {

// Colour indices 0 to 15 as 0x00RRGGBB, so index 0 is white and index 7 is black. The order
// matters: resolveColour falls back to these entries, and GpiCreateLogColorTable fills gaps in a
// new table with them.
const uint32_t kDefaultColours[16] = {
    0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
    0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC,
};

Table<PS>& psTable() {
  // Table hands out base + 1 first, so the first PS handle is 0x01000001. The separate bases keep
  // a DC or region handle from matching a PS, and 0 is never a valid handle.
  static Table<PS> t(0x01000000u);
  return t;
}

namespace {

// What a DC stands for follows from its fields: a window if hwnd is set, an outside device if
// device is set, otherwise memory. GpiCreatePS tests them in that order to choose the kind of PS.
// The DC owns its device, which goes when the DC is removed.
struct DC {
  LONG type = OD_MEMORY;
  HWND hwnd = NULLHANDLE;  // window DCs
  std::unique_ptr<Device> device;
};

Table<DC>& dcTable() {
  static Table<DC> t(0x02000000u);
  return t;
}

DeviceFactory gFactory = nullptr;

// The desktop framebuffer seen as a surface; presenting goes through the window manager.
struct DesktopTarget : Surface {
  // Receives the rectangle that Target::finish collected, in device coordinates.
  void changed(const RECTL& r) override { winSurfaceDirty(r); }
};
DesktopTarget gDesktop;

// Copies the window manager's current framebuffer description into gDesktop. The object itself
// stays put, so cached targets that point to it see the new pixels and size. False means there is
// no usable framebuffer, and then gDesktop is left as it was.
bool refreshDesktop() {
  const DesktopSurface& d = winDesktopSurface();
  if (!d.pixels || d.width <= 0 || d.height <= 0) return false;
  gDesktop.pixels = d.pixels;
  gDesktop.width = d.width;
  gDesktop.height = d.height;
  gDesktop.stride = d.stride;
  return true;
}

// "9.WarpSans": a size in points (at 96 pels per inch) and a face. False for anything else.
bool parseFontNameSize(const char* s, FontChoice& out) {
  char* end = nullptr;
  long pt = std::strtol(s, &end, 10);
  // Rejects a missing number, a missing dot, a size outside 1 to 1000 and an empty face name.
  // Since out is written only after this test, callers keep their earlier font when parsing fails.
  if (end == s || *end != '.' || pt <= 0 || pt > 1000 || end[1] == 0) return false;
  FontChoice c;
  c.attrs.usRecordLength = sizeof(FATTRS);
  std::snprintf(c.attrs.szFacename, FACESIZE, "%s", end + 1);
  // Adding half the divisor rounds to the nearest pel: 9 points give (864 + 36) / 72 = 12, and 10
  // points give 996 / 72 = 13.
  c.pels = static_cast<LONG>((pt * 96 + 36) / 72);
  out = c;
  return true;
}

std::unique_ptr<PS> freshPS() {
  std::unique_ptr<PS> ps(new PS);
  if (!parseFontNameSize("9.WarpSans", ps->defaultFont)) ps->defaultFont.pels = 12;
  // The character box is a fixed-point square with the default font's pel size as its side, here
  // 12 by 12. Code that replaces defaultFont must set the box again, as GpiCreatePS and
  // gpiWindowPSCreate do.
  ps->a.charBox = SIZEF{MAKEFIXED(ps->defaultFont.pels, 0), MAKEFIXED(ps->defaultFont.pels, 0)};
  return ps;
}

void displayCaps(LONG* caps) {
  LONG w = 0, h = 0;
  if (refreshDesktop()) {
    w = gDesktop.width;
    h = gDesktop.height;
  }
  bool pal = screenColours() == 256;
  // Clearing first makes each capability that is not set below read as 0. Without a framebuffer
  // the width and height are 0 as well.
  for (LONG i = 0; i < CAPS_COUNT; ++i) caps[i] = 0;
  caps[CAPS_FAMILY] = 0;
  caps[CAPS_IO_CAPS] = 2;
  caps[CAPS_TECHNOLOGY] = CAPS_TECH_RASTER_DISPLAY;
  caps[CAPS_DRIVER_VERSION] = 1;
  caps[CAPS_HEIGHT] = h;
  caps[CAPS_WIDTH] = w;
  // Rows and columns follow from the 8 by 16 character cell reported below; a 1024 by 768 desktop
  // gives 48 rows and 128 columns.
  caps[CAPS_HEIGHT_IN_CHARS] = h / 16;
  caps[CAPS_WIDTH_IN_CHARS] = w / 8;
  caps[CAPS_VERTICAL_RESOLUTION] = 3780;  // 96 pels per inch, in pels per metre
  caps[CAPS_HORIZONTAL_RESOLUTION] = 3780;
  caps[CAPS_CHAR_HEIGHT] = 16;
  caps[CAPS_CHAR_WIDTH] = 8;
  caps[CAPS_SMALL_CHAR_HEIGHT] = 12;
  caps[CAPS_SMALL_CHAR_WIDTH] = 6;
  caps[CAPS_COLORS] = pal ? 256 : 16777216;
  caps[CAPS_COLOR_PLANES] = 1;
  caps[CAPS_COLOR_BITCOUNT] = pal ? 8 : 24;
  caps[CAPS_COLOR_TABLE_SUPPORT] = 1;
  caps[CAPS_MOUSE_BUTTONS] = 3;
  caps[CAPS_BITMAP_FORMATS] = 4;
  caps[CAPS_PHYS_COLORS] = pal ? 256 : 16777216;
  caps[CAPS_COLOR_INDEX] = pal ? 255 : 15;
  caps[CAPS_GRAPHICS_CHAR_WIDTH] = 8;
  caps[CAPS_GRAPHICS_CHAR_HEIGHT] = 16;
  caps[CAPS_HORIZONTAL_FONT_RES] = 96;
  caps[CAPS_VERTICAL_FONT_RES] = 96;
  caps[CAPS_LINEWIDTH_THICK] = 2;
}

}  // namespace

void setDeviceFactory(DeviceFactory f) { gFactory = f; }

Device* deviceOf(HDC hdc) {
  DC* dc = dcTable().get(hdc);
  return dc ? dc->device.get() : nullptr;
}

// Grows one bounding rectangle rather than keeping a list. Touching (0, 0, 10, 10) and then (20,
// 5, 30, 8) gives (0, 0, 30, 10), including the untouched gap between them. Empty input is dropped
// so that it cannot stretch the area.
void Target::touch(LONG x0, LONG y0, LONG x1, LONG y1) {
  if (x1 <= x0 || y1 <= y0) return;
  if (rectEmpty(touched)) {
    touched = RECTL{x0, y0, x1, y1};
    return;
  }
  touched.xLeft = std::min(touched.xLeft, x0);
  touched.yBottom = std::min(touched.yBottom, y0);
  touched.xRight = std::max(touched.xRight, x1);
  touched.yTop = std::max(touched.yTop, y1);
}

void Target::finish() {
  if (!rectEmpty(touched) && surface) surface->changed(touched);
  // The target lives on in the PS cache, so the area must be emptied here or the next drawing call
  // would report it again.
  touched = RECTL{0, 0, 0, 0};
}

void invalidateTarget(PS& ps) { ps.cacheValid = false; }

// Returns a pointer to the cache inside the PS, so it is valid only while the PS exists, and the
// next call may rewrite it. The clip is rebuilt when the surface, visibility serial or palette
// differs, or after invalidateTarget. Any change to the clip region or paint clip must therefore
// call invalidateTarget.
bool target(PS& ps, Target*& out) {
  if (ps.dead) return false;
  Target& t = ps.cache;
  Surface* s = nullptr;
  uint32_t serial = 0;
  switch (ps.kind) {
    case PSKind::Window:
    case PSKind::Screen:
      if (!refreshDesktop()) return false;
      s = &gDesktop;
      // The serial ties the cached clip to the window manager's visibility state: when it differs
      // from the stored one, origin and visible rectangles are queried again. Memory and device
      // targets leave it at 0.
      serial = winVisSerial();
      break;
    case PSKind::Memory: {
      Bitmap* b = bitmapOf(ps.bitmap);
      if (!b) return false;
      s = &b->surface;
      break;
    }
    case PSKind::Device: {
      Device* d = deviceOf(ps.hdc);
      s = d ? d->surface() : nullptr;
      if (!s || !s->pixels) return false;
      ps.cacheValid = false;  // pages come and go
      break;
    }
    default: return false;
  }
  // Only window and screen drawing is mapped to a palette; bitmaps and device pages keep full
  // colours. Because the cache test compares this pointer, switching the display between true
  // colour and 256 colours also forces a rebuild.
  Palette* q = nullptr;
  if (ps.kind == PSKind::Window || ps.kind == PSKind::Screen) {
    if (screenColours() == 256) {
      Palette* p = paletteOf(ps.palette);
      q = p ? p : &systemPalette();
    }
  }
  if (ps.cacheValid && t.surface == s && ps.cacheSerial == serial && t.quantise == q &&
      s->pixels == t.surface->pixels) {
    out = &t;
    return true;
  }
  t.surface = s;
  t.quantise = q;
  t.bilevelText = ps.kind == PSKind::Memory;
  t.origin = POINTL{0, 0};
  RECTL all{0, 0, s->width, s->height};
  if (ps.kind == PSKind::Window) {
    SIZEL size;
    Rects vis;
    if (!winQueryDesktopOrigin(ps.hwnd, &t.origin, &size) || !winQueryVisibleRects(ps.hwnd, vis)) {
      // A window that can no longer be located makes the PS dead for good, and psOf then refuses
      // its handle.
      ps.dead = true;
      return false;
    }
    t.clip = intersect(vis, all);
  } else {
    t.clip = Rects{all};
  }
  // The paint clip is already in device coordinates and is applied as it stands, unlike the clip
  // region below.
  if (ps.paintClipOn) t.clip = intersect(t.clip, ps.paintClip);
  if (Region* r = regionOf(ps.clipRegion)) {
    // Region rectangles are in PS coordinates, so a copy is shifted by the origin and the region
    // itself stays unchanged. With the origin at (100, 50), the rectangle (0, 0, 20, 10) clips to
    // (100, 50, 120, 60).
    Rects moved = r->rects;
    for (RECTL& m : moved) {
      m.xLeft += t.origin.x;
      m.xRight += t.origin.x;
      m.yBottom += t.origin.y;
      m.yTop += t.origin.y;
    }
    t.clip = intersect(t.clip, moved);
  }
  t.clipBounds = bounds(t.clip);
  t.touched = RECTL{0, 0, 0, 0};
  ps.cacheSerial = serial;
  ps.cacheValid = true;
  out = &t;
  return true;
}

void preserve(PS& ps, AttrId id) {
  // Stores all attributes along with the one about to change; GpiPop puts back just that one. It
  // must run before the new value is assigned.
  if (ps.attrMode == AM_PRESERVE) ps.stack.emplace_back(id, ps.a);
}

uint32_t resolveColour(const PS& ps, LONG c, bool background) {
  // The special values come before RGB mode and the table, so they mean the same in both. Values
  // below CLR_FALSE are system colours.
  if (c == CLR_DEFAULT) return background ? 0xFFFFFFu : 0u;
  if (c == CLR_WHITE || c == CLR_TRUE) return 0xFFFFFFu;
  if (c == CLR_BLACK || c == CLR_FALSE) return 0u;
  if (c < CLR_FALSE) return static_cast<uint32_t>(WinQuerySysColor(HWND_DESKTOP, c, 0)) & 0xFFFFFFu;
  if (ps.rgbMode) return static_cast<uint32_t>(c) & 0xFFFFFFu;
  // A table entry wins over the default colours. With a table of 4 entries, index 5 still gives
  // the default 0x00FFFF, and index 20 gives black.
  if (static_cast<size_t>(c) < ps.logColours.size()) return ps.logColours[c];
  if (c < 16) return kDefaultColours[c];
  return 0u;
}

}  // namespace gpi

using namespace gpi;

// ----- Device contexts -------------------------------------------------------------------------

HDC DevOpenDC(HAB, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC) {
  std::unique_ptr<DC> dc(new DC);
  dc->type = lType;
  if (lType == OD_QUEUED || lType == OD_INFO || lType == OD_DIRECT) {
    if (!gFactory) return NULLHANDLE;
    // The DC takes ownership of the device the factory returns. A null result, like a missing
    // factory, fails the open and no handle is created.
    dc->device.reset(gFactory(lType, pszToken, lCount, pdopData));
    if (!dc->device) return NULLHANDLE;
  } else if (lType != OD_MEMORY) {
    return NULLHANDLE;
  }
  return dcTable().add(std::move(dc));
}

HDC DevCloseDC(HDC hdc) {
  // Success is NULLHANDLE; an unknown handle is returned unchanged to signal the error.
  if (!dcTable().get(hdc)) return hdc;
  // Presentation spaces on the closed device are marked dead rather than removed, so their owners
  // can still pass the handles to GpiDestroyPS.
  for (auto& kv : psTable().items)
    if (kv.second->hdc == hdc && kv.second->kind == PSKind::Device) kv.second->dead = true;
  dcTable().remove(hdc);
  return NULLHANDLE;
}

BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray) {
  DC* dc = dcTable().get(hdc);
  if (!dc || !alArray || lStart < 0 || lCount < 0) return FALSE;
  LONG caps[CAPS_COUNT];
  if (dc->device) {
    for (LONG i = 0; i < CAPS_COUNT; ++i) caps[i] = dc->device->caps(i);
  } else {
    displayCaps(caps);
  }
  // Requests past the last known capability are filled with 0 instead of reading beyond the array.
  for (LONG i = 0; i < lCount; ++i) alArray[i] = lStart + i < CAPS_COUNT ? caps[lStart + i] : 0;
  return TRUE;
}

HDC WinOpenWindowDC(HWND hwnd) {
  POINTL o;
  SIZEL s;
  if (!winQueryDesktopOrigin(hwnd, &o, &s)) return NULLHANDLE;
  // A window has one DC at most: opening it again returns the existing handle, so closing that
  // handle closes it for every holder.
  for (auto& kv : dcTable().items)
    if (kv.second->hwnd == hwnd) return kv.first;
  std::unique_ptr<DC> dc(new DC);
  dc->type = OD_DIRECT;
  dc->hwnd = hwnd;
  return dcTable().add(std::move(dc));
}

// ----- Presentation spaces ---------------------------------------------------------------------

HPS GpiCreatePS(HAB, HDC hdc, PSIZEL, ULONG) {
  // Without a DC the kind stays None: attributes can be set and queried, but target returns false.
  std::unique_ptr<PS> ps = freshPS();
  if (hdc != NULLHANDLE) {
    DC* dc = dcTable().get(hdc);
    if (!dc) return NULLHANDLE;
    ps->hdc = hdc;
    if (dc->hwnd) {
      ps->kind = PSKind::Window;
      ps->hwnd = dc->hwnd;
      char buf[256];
      if (winQueryFontNameSize(dc->hwnd, buf, sizeof buf)) {
        if (parseFontNameSize(buf, ps->defaultFont))
          ps->a.charBox =
              SIZEF{MAKEFIXED(ps->defaultFont.pels, 0), MAKEFIXED(ps->defaultFont.pels, 0)};
      }
    } else if (dc->device) {
      ps->kind = PSKind::Device;
    } else {
      ps->kind = PSKind::Memory;
    }
  }
  return psTable().add(std::move(ps));
}

BOOL GpiDestroyPS(HPS hps) {
  // Looks in the table directly, because psOf hides dead entries and these must still be freed.
  PS* ps = psTable().get(hps);
  if (!ps) return FALSE;
  // Releases what was selected. Otherwise GpiDestroyRegion and GpiDeletePalette would go on
  // refusing objects held by a PS that no longer exists. The DC is not closed.
  if (Bitmap* b = bitmapOf(ps->bitmap)) b->selectedIn = NULLHANDLE;
  if (Region* r = regionOf(ps->clipRegion)) r->selectedIn = NULLHANDLE;
  if (Palette* p = paletteOf(ps->palette)) --p->selections;
  psTable().remove(hps);
  return TRUE;
}

HDC GpiQueryDevice(HPS hps) {
  PS* ps = psOf(hps);
  // NULLHANDLE is a valid answer for a PS without a DC, so the error needs a different value.
  return ps ? ps->hdc : static_cast<HDC>(0xFFFFFFFFu);
}

BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                            PLONG alTable) {
  PS* ps = psOf(hps);
  if (!ps) return FALSE;
  if (flOptions & LCOL_RESET) {
    ps->rgbMode = false;
    ps->logColours.clear();
  }
  if (lFormat == static_cast<LONG>(LCOLF_RGB)) {
    ps->rgbMode = true;
    return TRUE;
  }
  if (lFormat == static_cast<LONG>(LCOLF_DEFAULT)) {
    ps->rgbMode = false;
    ps->logColours.clear();
    return TRUE;
  }
  if (lFormat != static_cast<LONG>(LCOLF_CONSECRGB) || lStart < 0 || lCount < 0 ||
      lStart + lCount > 65536 || (lCount && !alTable))
    return FALSE;
  ps->rgbMode = false;
  // Grows the table without touching existing entries. Starting at 20 with 4 colours on an empty
  // table gives 24 entries: defaults in 0 to 15, black in 16 to 19, then the caller's four.
  if (ps->logColours.size() < static_cast<size_t>(lStart + lCount)) {
    size_t old = ps->logColours.size();
    ps->logColours.resize(lStart + lCount);
    for (size_t i = old; i < ps->logColours.size(); ++i)
      ps->logColours[i] = i < 16 ? kDefaultColours[i] : 0;
  }
  for (LONG i = 0; i < lCount; ++i)
    ps->logColours[lStart + i] = static_cast<uint32_t>(alTable[i]) & 0xFFFFFFu;
  return TRUE;
}

// Setters of single attributes, each saved first in the preserving mode.
#define GPI_SETTER(name, type, field, id, check) \
  BOOL name(HPS hps, type v) {                   \
    PS* ps = psOf(hps);                          \
    if (!ps || !(check)) return FALSE;           \
    preserve(*ps, id);                           \
    ps->a.field = v;                             \
    return TRUE;                                 \
  }

// A rejected value changes neither the attribute nor the stack. Colours are stored as given and
// turned into RGB by resolveColour.
GPI_SETTER(GpiSetColor, LONG, colour, A_COLOUR, true)
GPI_SETTER(GpiSetBackColor, LONG, backColour, A_BACKCOLOUR, true)
GPI_SETTER(GpiSetMix, LONG, mix, A_MIX, (v >= FM_DEFAULT && v <= 16))
GPI_SETTER(GpiSetBackMix, LONG, backMix, A_BACKMIX, (v >= BM_DEFAULT && v <= 16))
GPI_SETTER(GpiSetLineType, LONG, lineType, A_LINETYPE,
           (v >= LINETYPE_DEFAULT && v <= LINETYPE_ALTERNATE))
GPI_SETTER(GpiSetLineWidth, FIXED, lineWidth, A_LINEWIDTH, (v >= 0))
#undef GPI_SETTER

LONG GpiQueryColor(HPS hps) {
  PS* ps = psOf(hps);
  return ps ? ps->a.colour : CLR_ERROR;
}

LONG GpiQueryMix(HPS hps) {
  PS* ps = psOf(hps);
  return ps ? ps->a.mix : FM_ERROR;
}

LONG GpiSetAttrMode(HPS hps, LONG lMode) {
  PS* ps = psOf(hps);
  if (!ps || (lMode != AM_PRESERVE && lMode != AM_NOPRESERVE)) return AM_ERROR;
  LONG old = ps->attrMode;
  // Entries already saved stay on the stack after preserving is switched off, and GpiPop can still
  // restore them.
  ps->attrMode = lMode;
  return old;
}

BOOL GpiPop(HPS hps, LONG lCount) {
  PS* ps = psOf(hps);
  if (!ps || lCount < 0) return FALSE;
  // Undoes changes newest first. If the colour went from 1 to 2 to 3, one pop gives 2 and a second
  // gives 1. When the stack runs out the call fails, but the attributes restored so far keep their
  // restored values.
  for (LONG i = 0; i < lCount; ++i) {
    if (ps->stack.empty()) return FALSE;
    AttrId id = ps->stack.back().first;
    // This refers into the stack entry, so it must not be used after pop_back below.
    const Attrs& old = ps->stack.back().second;
    switch (id) {
      case A_COLOUR: ps->a.colour = old.colour; break;
      case A_BACKCOLOUR: ps->a.backColour = old.backColour; break;
      case A_MIX: ps->a.mix = old.mix; break;
      case A_BACKMIX: ps->a.backMix = old.backMix; break;
      case A_LINETYPE: ps->a.lineType = old.lineType; break;
      case A_LINEWIDTH: ps->a.lineWidth = old.lineWidth; break;
      case A_CHARSET: ps->a.charSet = old.charSet; break;
      case A_CHARBOX: ps->a.charBox = old.charBox; break;
      case A_ANGLE: ps->a.angle = old.angle; break;
    }
    ps->stack.pop_back();
  }
  return TRUE;
}

// ----- Regions ---------------------------------------------------------------------------------

namespace gpi {
Table<Region>& regionTable() {
  static Table<Region> t(0x04000000u);
  return t;
}
}  // namespace gpi

HRGN GpiCreateRegion(HPS hps, LONG lCount, const RECTL* arcl) {
  if (!psOf(hps) || lCount < 0 || (lCount > 0 && !arcl)) return NULLHANDLE;
  std::unique_ptr<Region> r(new Region);
  // Normalising makes the rectangles disjoint, which intersect expects and which lets callers pass
  // overlapping ones.
  r->rects = normalise(Rects(arcl, arcl + lCount));
  return regionTable().add(std::move(r));
}

BOOL GpiDestroyRegion(HPS hps, HRGN hrgn) {
  Region* r = regionOf(hrgn);
  // A selected region cannot be destroyed, because the PS holds only its handle and target looks
  // it up at each rebuild.
  if (!psOf(hps) || !r || r->selectedIn) return FALSE;
  regionTable().remove(hrgn);
  return TRUE;
}

LONG GpiSetClipRegion(HPS hps, HRGN hrgn, HRGN* phrgnOld) {
  PS* ps = psOf(hps);
  // Set before any check, so each failing path leaves the error value in the caller's variable.
  if (phrgnOld) *phrgnOld = HRGN_ERROR;
  if (!ps) return RGN_ERROR;
  HRGN old;
  if (!selectInto(*ps, hps, ps->clipRegion, regionTable(), hrgn, old)) return RGN_ERROR;
  Region* r = regionOf(hrgn);
  if (phrgnOld) *phrgnOld = old;
  // Handle 0 removes the clip region, and this is reported as a simple rectangle.
  if (!r) return RGN_RECT;
  return r->rects.empty() ? RGN_NULL : r->rects.size() == 1 ? RGN_RECT : RGN_COMPLEX;
}

LONG GpiQueryClipBox(HPS hps, PRECTL prcl) {
  PS* ps = psOf(hps);
  Target* t;
  if (!ps || !prcl) return RGN_ERROR;
  // A PS that cannot draw at the moment reports an empty box, not an error.
  if (!target(*ps, t)) {
    *prcl = RECTL{0, 0, 0, 0};
    return RGN_NULL;
  }
  // The clip is kept in device coordinates, so the origin is subtracted: with origin x at 100, a
  // left edge at 110 is returned as 10.
  RECTL b = t->clipBounds;
  *prcl = RECTL{b.xLeft - t->origin.x, b.yBottom - t->origin.y, b.xRight - t->origin.x,
                b.yTop - t->origin.y};
  return t->clip.empty() ? RGN_NULL : t->clip.size() == 1 ? RGN_RECT : RGN_COMPLEX;
}

// ----- The window manager's side ---------------------------------------------------------------

HPS gpiWindowPSCreate(HWND hwnd, BOOL screen) {
  std::unique_ptr<PS> ps = freshPS();
  ps->kind = screen ? PSKind::Screen : PSKind::Window;
  ps->hwnd = hwnd;
  // Marks the PS as the window manager's own; gpiWindowPSDestroy refuses any PS without this mark.
  ps->cached = true;
  if (!screen) {
    POINTL o;
    SIZEL s;
    if (!winQueryDesktopOrigin(hwnd, &o, &s)) return NULLHANDLE;
  }
  char buf[256];
  if (winQueryFontNameSize(hwnd, buf, sizeof buf) && parseFontNameSize(buf, ps->defaultFont))
    ps->a.charBox = SIZEF{MAKEFIXED(ps->defaultFont.pels, 0), MAKEFIXED(ps->defaultFont.pels, 0)};
  return psTable().add(std::move(ps));
}

BOOL gpiWindowPSDestroy(HPS hps) {
  PS* ps = psTable().get(hps);
  if (!ps || !ps->cached) return FALSE;
  return GpiDestroyPS(hps);
}

HWND gpiWindowFromPS(HPS hps) {
  PS* ps = psOf(hps);
  if (!ps || ps->dead || (ps->kind != PSKind::Window && ps->kind != PSKind::Screen))
    return NULLHANDLE;
  return ps->hwnd;
}

BOOL gpiSetPaintClip(HPS hps, const RECTL* rects, LONG count) {
  PS* ps = psOf(hps);
  if (!ps) return FALSE;
  // A negative count switches the paint clip off. A count of 0 keeps it on with no rectangles, so
  // nothing can be drawn.
  ps->paintClipOn = count >= 0;
  ps->paintClip = count > 0 && rects ? normalise(Rects(rects, rects + count)) : Rects();
  invalidateTarget(*ps);
  return TRUE;
}

// Presentation spaces are only marked dead, so their handles answer with error values until they
// are destroyed. The window's DCs are erased at once, and erase supplies the next iterator because
// the erased one is no longer valid.
void gpiWindowDestroyed(HWND hwnd) {
  for (auto& kv : psTable().items)
    if (kv.second->hwnd == hwnd &&
        (kv.second->kind == PSKind::Window || kv.second->kind == PSKind::Screen))
      kv.second->dead = true;
  for (auto it = dcTable().items.begin(); it != dcTable().items.end();) {
    if (it->second->hwnd == hwnd)
      it = dcTable().items.erase(it);
    else
      ++it;
  }
}
