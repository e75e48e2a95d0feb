// Internals of the graphics engine: surfaces, regions, device contexts, presentation spaces.
// Internal to platform/: the program never includes this.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/pm.h"
#include "platform/win/rectset.h"

// The window manager's system colours (SYSCLR_*) as 0x00RRGGBB.
LONG WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved);

namespace gpi {

// Checked handles: ids are never reused, so a stale handle finds nothing.
template <class T>
struct Table {
  std::unordered_map<uint32_t, std::unique_ptr<T>> items;
  uint32_t next;
  explicit Table(uint32_t base) : next(base) {}
  uint32_t add(std::unique_ptr<T> p) {
    uint32_t h = ++next;
    items[h] = std::move(p);
    return h;
  }
  T* get(uint32_t h) {
    auto it = items.find(h);
    return it == items.end() ? nullptr : it->second.get();
  }
  bool remove(uint32_t h) { return items.erase(h) > 0; }
};

// A 32-bit pixel target: 0x00RRGGBB, row 0 is the top row, device y maps to row height-1-y.
// Memory bitmaps, the desktop framebuffer and printer pages (a cairo RGB24 image surface has
// this layout) are all surfaces.
struct Surface {
  uint32_t* pixels = nullptr;
  LONG width = 0;
  LONG height = 0;
  ptrdiff_t stride = 0;  // pixels per row
  virtual ~Surface() = default;
  // Called once per drawing call with the device rectangle it touched.
  virtual void changed(const RECTL&) {}
  uint32_t* row(LONG y) const { return pixels + (height - 1 - y) * stride; }
};

// A printer (or other outside) device behind a DC, supplied by the printer layer.
class Device {
 public:
  virtual ~Device() = default;
  // The page being drawn, or null between pages.
  virtual Surface* surface() = 0;
  virtual LONG caps(LONG index) = 0;
};
typedef Device* (*DeviceFactory)(LONG type, PCSZ token, LONG count, PDEVOPENDATA data);
// The printer layer registers how OD_QUEUED and OD_INFO contexts are made.
void setDeviceFactory(DeviceFactory f);
// The device behind a DC opened through the factory, or null.
Device* deviceOf(HDC hdc);

// ----- Regions: disjoint rectangles, right/top exclusive --------------------------------------

typedef std::vector<RECTL> Rects;
using wm::rectEmpty;
using wm::rectIntersect;
// The union of any rectangles as disjoint rectangles.
Rects normalise(const Rects& in);
// Intersection of two disjoint sets.
Rects intersect(const Rects& a, const Rects& b);
Rects intersect(const Rects& a, const RECTL& b);
RECTL bounds(const Rects& r);

// ----- Palettes --------------------------------------------------------------------------------

struct Palette {
  std::vector<uint32_t> colours;  // 0x00RRGGBB
  std::vector<uint8_t> lut15;     // nearest entry per 5-5-5 colour, built on first use
  std::unordered_map<uint32_t, uint8_t> exact;
  LONG selections = 0;
  uint32_t nearest(uint32_t rgb);
};
// The palette of the 256-colour display when no palette is selected.
Palette& systemPalette();
LONG screenColours();
// The headless 256-colour display switch (also VIRELMANTA_COLORS=256): 256 or 0 for true colour.
void setScreenColours(LONG colours);

// ----- Drawing targets -------------------------------------------------------------------------

// Where a PS draws now: the surface, the device position of PS (0, 0) and the clip in device
// coordinates (disjoint, within the surface).
struct Target {
  Surface* surface = nullptr;
  POINTL origin{0, 0};
  Rects clip;
  RECTL clipBounds{0, 0, 0, 0};
  bool bilevelText = false;
  Palette* quantise = nullptr;  // 256-colour display: overpainted colours map to this palette
  RECTL touched{0, 0, 0, 0};
  void touch(LONG x0, LONG y0, LONG x1, LONG y1);  // device, exclusive
  void finish();                                   // reports the touched area
};

// ----- Presentation spaces ---------------------------------------------------------------------

struct Attrs {
  LONG colour = CLR_DEFAULT;
  LONG backColour = CLR_DEFAULT;
  LONG mix = FM_OVERPAINT;
  LONG backMix = BM_LEAVEALONE;
  LONG lineType = LINETYPE_SOLID;
  FIXED lineWidth = LINEWIDTH_NORMAL;
  LONG charSet = 0;
  SIZEF charBox{0, 0};
  GRADIENTL angle{1, 0};
};
enum AttrId { A_COLOUR, A_BACKCOLOUR, A_MIX, A_BACKMIX, A_LINETYPE, A_LINEWIDTH, A_CHARSET,
              A_CHARBOX, A_ANGLE };

enum class PSKind { None, Window, Screen, Memory, Device };

struct FontChoice {
  FATTRS attrs{};
  LONG pels = 0;  // the size a presentation parameter asked for (default font only)
};

struct PS {
  HDC hdc = NULLHANDLE;
  PSKind kind = PSKind::None;
  HWND hwnd = NULLHANDLE;
  bool cached = false;
  bool dead = false;  // its window was destroyed
  HBITMAP bitmap = NULLHANDLE;
  HRGN clipRegion = NULLHANDLE;
  bool paintClipOn = false;
  Rects paintClip;  // device coordinates
  Attrs a;
  LONG attrMode = AM_NOPRESERVE;
  std::vector<std::pair<AttrId, Attrs>> stack;
  POINTL pos{0, 0};
  bool posDrawn = false;  // the current position ends a drawn line
  POINTL figureStart{0, 0};
  bool rgbMode = false;
  std::vector<uint32_t> logColours;  // logical colour table (index -> RGB) when set
  HPAL palette = NULLHANDLE;
  FontChoice defaultFont;
  std::unordered_map<LONG, FATTRS> fonts;
  // cached target
  Target cache;
  uint32_t cacheSerial = 0;
  bool cacheValid = false;
};

Table<PS>& psTable();
// A PS whose window is gone answers every call with its error value.
inline PS* psOf(HPS hps) {
  PS* ps = psTable().get(hps);
  return ps && !ps->dead ? ps : nullptr;
}
// Fills `t` with where the PS draws; false when it cannot draw (no surface, dead window).
bool target(PS& ps, Target*& t);
void invalidateTarget(PS& ps);
// Saves an attribute before a change when the PS preserves attributes.
void preserve(PS& ps, AttrId id);
// Colour index (or RGB in RGB mode) to 0x00RRGGBB.
uint32_t resolveColour(const PS& ps, LONG colour, bool background);
// The colour an overpaint writes on this target.
inline uint32_t paintColour(Target& t, uint32_t rgb) { return t.quantise ? t.quantise->nearest(rgb) : rgb; }

struct Bitmap {
  LONG cx = 0, cy = 0;
  USHORT bitCount = 8;
  Surface surface;
  std::vector<uint32_t> pixels;
  HPS selectedIn = NULLHANDLE;
};
Table<Bitmap>& bitmapTable();
inline Bitmap* bitmapOf(HBITMAP hbm) { return bitmapTable().get(hbm); }

struct Region {
  Rects rects;  // PS coordinates
  HPS selectedIn = NULLHANDLE;
};
Table<Region>& regionTable();
inline Region* regionOf(HRGN hrgn) { return regionTable().get(hrgn); }

Table<Palette>& paletteTable();
inline Palette* paletteOf(HPAL hpal) { return paletteTable().get(hpal); }

// Selects object `h` of a table into a PS slot (0 deselects); false when it is unknown or
// selected in another PS.
template <class T>
bool selectInto(PS& ps, HPS hps, uint32_t& slot, Table<T>& table, uint32_t h, uint32_t& old) {
  T* obj = table.get(h);
  if (h != NULLHANDLE && (!obj || (obj->selectedIn && obj->selectedIn != hps))) return false;
  old = slot;
  if (T* o = table.get(old)) o->selectedIn = NULLHANDLE;
  slot = h;
  if (obj) obj->selectedIn = hps;
  invalidateTarget(ps);
  return true;
}

// Pixel operations of a mix on one device pixel.
inline void mixPixel(uint32_t& p, uint32_t c, LONG mix) {
  switch (mix) {
    case FM_XOR: p ^= c; break;
    case FM_INVERT: p ^= 0x00FFFFFFu; break;
    case FM_OR: p |= c; break;
    case FM_AND: p &= c; break;
    case FM_LEAVEALONE: break;
    default: p = c; break;
  }
}
// Fills a device rectangle (exclusive) with a mix, clipped.
void fillDevice(Target& t, RECTL r, uint32_t colour, LONG mix);

// The default 16 colours of the colour indices 0..15.
extern const uint32_t kDefaultColours[16];

}  // namespace gpi
