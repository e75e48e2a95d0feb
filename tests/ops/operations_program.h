// The real program with picture windows for the operations of the picture menu and their
// dialogs: message boxes recorded instead of shown (each answered with OK), pictures and masks
// compared byte by byte, undo and redo through the menu.
#pragma once

#include <string>
#include <vector>

#include "app/message_box.h"
#include "ops_program.h"
#include "window/lasso.h"
#include "window/undo_history.h"

namespace opstest {

// Title and text of the boxes shown since the fixture began, "title|text". Questions are
// answered yes, the other boxes with OK.
inline std::vector<std::string>& shownMessages() {
  static std::vector<std::string> boxes;
  return boxes;
}

inline ULONG recordMessage(HWND, HWND, PCSZ text, PCSZ title, ULONG, ULONG style) {
  shownMessages().push_back(std::string(title ? title : "") + "|" + (text ? text : ""));
  return (style & 0x0F) == MB_YESNO ? MBID_YES : MBID_OK;
}

// Bytes of a raster's rows (without padding), comparable between rasters of one geometry.
inline std::vector<BYTE> rowBytes(const Raster& r) {
  std::vector<BYTE> out;
  if (!r.data) return out;
  const size_t n = static_cast<size_t>((static_cast<int64_t>(r.width) * r.bitsPerPixel + 7) / 8);
  for (int32_t y = 0; y < r.height; ++y) out.insert(out.end(), rowAt(r, y), rowAt(r, y) + n);
  return out;
}

inline std::vector<POINTL> lassoPoints(const Lasso* lasso) {
  std::vector<POINTL> out;
  if (!lasso || !lasso->points()) return out;
  const POINTL* p = reinterpret_cast<const POINTL*>(lasso->points() + 1);
  for (int32_t i = 0; i + 1 < lasso->points()->count; ++i) out.push_back(p[i]);
  return out;
}

// What a picture window holds, to compare before and after.
struct WindowState {
  std::vector<BYTE> picture, mask;
  int32_t width = 0, height = 0, bits = 0;
  PictureKind kind = 0;
  std::vector<ColorValue> palette;
  std::vector<POINTL> lasso;
  // The names of the parts that differ, empty when none does.
  std::string differences(const WindowState& o) const {
    std::string d;
    bool lassoSame = lasso.size() == o.lasso.size();
    for (size_t i = 0; lassoSame && i < lasso.size(); ++i)
      lassoSame = lasso[i].x == o.lasso[i].x && lasso[i].y == o.lasso[i].y;
    if (picture != o.picture) d += " picture";
    if (mask != o.mask) d += " mask";
    if (width != o.width || height != o.height || bits != o.bits) d += " geometry";
    if (kind != o.kind) d += " kind";
    if (palette != o.palette) d += " palette";
    if (!lassoSame) d += " lasso";
    return d;
  }
  bool operator==(const WindowState& o) const { return differences(o).empty(); }
};

inline WindowState stateOf(const PictureWindow* w) {
  WindowState s;
  s.picture = rowBytes(w->picture);
  s.mask = rowBytes(w->mask);
  s.width = w->picture.width;
  s.height = w->picture.height;
  s.bits = w->picture.bitsPerPixel;
  s.kind = w->kind;
  const ColorValue* p = displayPalette(w);
  for (int32_t i = 0; p && i < displayPaletteCount(w); ++i) s.palette.push_back(p[i] & 0xFFFFFF);
  s.lasso = lassoPoints(w->lasso);
  return s;
}

// The window's state after undo or redo, compared with one that had no mask: undoing a step
// that recorded the mask gives a window without one a mask of 255, which changes nothing.
inline WindowState stateLike(const PictureWindow* w, const WindowState& other) {
  WindowState s = stateOf(w);
  bool all255 = true;
  for (BYTE b : s.mask) all255 = all255 && b == 255;
  if (other.mask.empty() && all255) s.mask.clear();
  return s;
}

struct OperationsTest : OpsProgram {
  MessageBoxHooks savedHooks;

  void SetUp() override {
    OpsProgram::SetUp();
    savedHooks = messageBoxHooks();
    messageBoxHooks().messageBox = recordMessage;
    shownMessages().clear();
    SettingsBlock& s = rec().settings;
    s.newWindowSizing = s.newWindowRotating = s.newWindowMirroring = 0;
    s.newWindowBrightness = s.newWindowConverting = 0;
    s.backColor = makeColor(255, 255, 255);
  }
  // Changed pictures would ask before closing; the tests keep nothing.
  void TearDown() override {
    if (running)
      for (PictureWindow* w : rec().pictureWindows) PictureWindow::setChangeFlags(w, 0, 7);
    messageBoxHooks() = savedHooks;
    OpsProgram::TearDown();
  }

  // A window of the pattern; palette pictures index the 216-colour cube.
  PictureWindow* openKind(PictureKind kind, int32_t width, int32_t height) {
    ColorValue cube[256];
    const int32_t n = setDefaultPalette(cube, kind);
    PictureWindow* w = open(kind, width, height, "/pictures/test.bmp", kind == PIC_KIND_COLOR8 ? cube : nullptr,
                            kind == PIC_KIND_COLOR8 ? n : 0);
    EXPECT_NE(w, nullptr);
    if (w) PictureWindow::activate(w);
    return w;
  }
  // Gives the window a mask of a diagonal ramp and a rectangular lasso, and shows them.
  void addMaskAndLasso(PictureWindow* w, RECTL lasso = RECTL{10, 8, 40, 30}) {
    PictureWindow::allocMasks(w, ALLOC_MASK);
    for (int32_t y = 0; y < w->mask.height; ++y)
      for (int32_t x = 0; x < w->mask.width; ++x) rowAt(w->mask, y)[x] = static_cast<BYTE>((x * 3 + y * 5) & 255);
    if (!w->lasso) w->lasso = new Lasso(w);
    w->lasso->setRectangle(lasso);
    WinInvalidateRect(w->clientWindow, nullptr, FALSE);
    drv.pump();
  }
  // Client pixels that differ from the picture after the window has repainted; the lasso's
  // outline, drawn inverted over the picture, is taken away for the count and drawn again.
  int wrongPixels(PictureWindow* w) {
    drv.pump();
    if (w->lasso) w->lasso->eraseOutline();
    const int n = mismatches(w);
    if (w->lasso) w->lasso->drawOutline();
    return n;
  }
  int32_t undoCount(const PictureWindow* w) const { return w->undo ? w->undo->count() : 0; }
  // The picture window the last operation made (the first in the list).
  PictureWindow* newest() const { return rec().pictureWindows.count() ? rec().pictureWindows.itemAt(0) : nullptr; }
};

// A raster descriptor's own copy of the window's plane, for the kernels applied directly.
inline Raster copyOf(const Raster& r) { return copyRaster(r); }

}  // namespace opstest
