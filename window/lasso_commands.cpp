// What the lasso does to its picture window: filling its area, cropping to it, stroking its path
// with the brush, the free stamp made from it, lasso files, and the Lasso menu's commands.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "app/application_record.h"
#include "app/command_ids.h"
#include "app/message_box.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "base/utf8.h"
#include "files/file_dialogs.h"
#include "files/file_driver.h"
#include "picture/blit.h"
#include "picture/lasso_file.h"
#include "platform/pm.h"
#include "window/brush_set.h"
#include "window/free_stamp.h"
#include "window/lasso.h"
#include "window/mouse_tools.h"
#include "window/picture_window.h"
#include "window/undo_history.h"

namespace {

constexpr BYTE kWhite[3] = {255, 255, 255};
constexpr BYTE kHalf[3] = {128, 128, 128};

ApplicationRecord& app() { return applicationRecord(); }

void bgrOf(ColorValue c, BYTE bgr[3]) {
  bgr[0] = static_cast<BYTE>(colorBlue(c));
  bgr[1] = static_cast<BYTE>(colorGreen(c));
  bgr[2] = static_cast<BYTE>(colorRed(c));
}

bool isEmpty(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }


// ---- Lasso files ----

// The directory of the last lasso file, up to and including its last '/'.
std::string lassoDirectory() {
  const KeyValueStore* config = app().config;
  std::string path = config ? config->getOr("DICT_LASSOPATH", "") : "";
  const size_t slash = path.find_last_of('/');
  path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  utf8Truncate(path, 254);
  return path;
}

void rememberLassoDirectory(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  if (KeyValueStore* config = app().config)
    config->set("DICT_LASSOPATH", slash == std::string::npos ? "" : file.substr(0, slash + 1).c_str());
}

std::string dictionaryText(const char* key, size_t maxBytes) {
  const KeyValueStore* dictionary = app().dictionary;
  const char* text = dictionary ? dictionary->get(key) : nullptr;
  std::string s = text ? text : key;
  utf8Truncate(s, maxBytes);
  return s;
}

// The system file dialog in open style (it also takes names that do not exist yet). True with
// the chosen path.
bool askLassoFile(bool saving, std::string* path) {
  std::string title = dictionaryText(saving ? "TITLE_SAVE_LASSO" : "TITLE_LOAD_LASSO", 99);
  std::string button = dictionaryText(saving ? "OK_BUTTON_SAVE_LASSO" : "OK_BUTTON_LOAD_LASSO", 15);
  std::string directory = lassoDirectory();
  if (saving && !directory.empty() && !isDirectory(directory.c_str())) directory.clear();
  FILEDLG dialog;
  std::memset(&dialog, 0, sizeof dialog);
  dialog.cbSize = sizeof dialog;
  dialog.fl = FDS_OPEN_DIALOG | FDS_CENTER;
  dialog.pszTitle = &title[0];
  dialog.pszOKButton = &button[0];
  utf8CopyTruncated(dialog.szFullFile, sizeof dialog.szFullFile, directory + "*.LAS");
  HWND ran;
  {
    const SystemDialogOwner owner(app().mainFrame);
    ran = WinFileDlg(HWND_DESKTOP, owner.window(), &dialog);
  }
  if (!ran || dialog.lReturn != DID_OK) return false;
  *path = dialog.szFullFile;
  return true;
}

// Points far outside any picture make no sense and would overflow the sizes and window
// coordinates worked out from them: they are drawn in to a margin of a raster side around it.
void clampLoadedPoints(PointList* list, const PictureWindow* owner) {
  if (!owner || !list) return;
  const int64_t mx = static_cast<int64_t>(owner->picture.width) + kMaxRasterSide;
  const int64_t my = static_cast<int64_t>(owner->picture.height) + kMaxRasterSide;
  POINTL* p = pointRecords(list);
  for (int32_t i = 1; i < list->count; ++i) {
    if (isSeparator(p[i])) continue;
    p[i].x = static_cast<LONG>(std::max<int64_t>(-mx, std::min<int64_t>(mx, p[i].x)));
    p[i].y = static_cast<LONG>(std::max<int64_t>(-my, std::min<int64_t>(my, p[i].y)));
  }
}

}  // namespace

void Lasso::drawInFarPoints() { clampLoadedPoints(points_, owner_); }

PointList* Lasso::load() {
  std::string path;
  if (!askLassoFile(false, &path)) return nullptr;
  int32_t status = LASSO_FILE_INVALID;
  PointList* list = isLassoFile(path.c_str()) ? readLassoFile(path.c_str(), &status) : nullptr;
  if (!list) {
    // A shortage has been reported by the memory manager.
    if (status != LASSO_FILE_NO_MEMORY)
      showMessage("FEHLER_LASSOLADEN", "LASSO_KONNTE_NICHT_GELADEN_WERDEN", kMessageError);
    return nullptr;
  }
  // A header alone, or a single point, outlines nothing: the lasso stays as it was.
  int32_t points = 0;
  for (int32_t i = 1; i < list->count && points < 2; ++i)
    if (!isSeparator(pointRecords(list)[i])) ++points;
  if (points < 2) {
    pointListRelease(list);
    showMessage("FEHLER_LASSOLADEN", "LASSO_DATEI_OHNE_LASSO", kMessageError);
    return nullptr;
  }
  clampLoadedPoints(list, owner_);
  rememberLassoDirectory(path);
  return list;
}

int32_t Lasso::save() {
  std::string path;
  if (!points_ || !askLassoFile(true, &path)) return 0;
  if (fileExists(path.c_str()) &&
      showMessageF(MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE, "Lasso_Speichern", "OVERWRITE_FILE",
                   path.c_str()) != MBID_YES)
    return 0;
  if (!writeLassoFile(path.c_str(), points_)) {
    showMessage("FEHLER_LASSOSPEICHERN", "LASSO_KONNTE_NICHT_GESPEICHERT_WERDEN", kMessageError);
    return 0;
  }
  rememberLassoDirectory(path);
  return 1;
}

// ---- Fill and crop ----

int Lasso::fill(int32_t target, int saveUndo, int invalidate, int32_t intensity, int32_t keepFlags) {
  PictureWindow* w = owner_;
  RECTL r;
  if (!w || !points_ || !boundingBox(&r)) return 1;
  r.xRight += 1;
  r.yTop += 1;
  const bool onMask = target == 1;
  const ColorValue color = choosePaintColor(onMask, 0, 0);
  BYTE bgr[3];
  bgrOf(color, bgr);
  if (saveUndo && !w->undo) w->undo = new (std::nothrow) UndoHistory();
  UndoHistory* undo = saveUndo ? w->undo : nullptr;
  const SettingsBlock& s = app().settings;
  const Raster* targetMask = nullptr;
  const Raster* raster;
  if (onMask) {
    PictureWindow::allocMasks(w, ALLOC_MASK);
    if (!w->mask.data) return 0;
    if (s.deleteMask) {
      if (undo && !undo->saveSnapshot(w, PART_MASK, 1)) return 0;  // stopped, as the message says
      std::memset(w->mask.data, 255, rasterByteSize(w->mask));
    } else if (undo) {
      undo->saveTiles(w->mask, UNDO_PLANE_MASK, r, 1);
    }
    raster = &w->mask;
    keepFlags = 0;
  } else {
    if (undo) undo->saveTiles(w->picture, UNDO_PLANE_PICTURE, r, 1);
    raster = &w->picture;
    if (w->useMask && w->mask.data) targetMask = &w->mask;
  }
  if (isRectangle()) {
    RECTL rect = r;
    paintColorMasked(color, nullptr, nullptr, raster, targetMask, &rect, nullptr, intensity, keepFlags);
  } else if (onMask || !(keepFlags & 7)) {
    // The outline is painted too, so that the boundary points belong to the area.
    fillInto(raster, color, targetMask, intensity);
    strokeInto(raster, color, targetMask, intensity);
  } else {
    PictureWindow::allocMasks(w, ALLOC_TEMP_MASK);
    if (!w->tempMask.data) return 0;  // the shortage has been reported
    // The area goes into the temporary mask at full strength: the intensity is applied once,
    // by the paint through it, as for a fill without the keep flags.
    fillInto(&w->tempMask, 0x00FFFFFFu, targetMask, 100);
    strokeInto(&w->tempMask, 0x00FFFFFFu, targetMask, 100);
    RECTL rect = r;
    paintColorMasked(color, nullptr, nullptr, raster, &w->tempMask, &rect, nullptr, intensity, keepFlags);
  }
  if (invalidate && (w->showFlags & (onMask ? 2 : 1)) && w->clientWindow) {
    if (s.deleteMask) {
      WinInvalidateRect(w->clientWindow, nullptr, FALSE);
    } else {
      invalidatePictureRect(w, r, 0);
    }
  }
  PictureWindow::setChangeFlags(w, 1, onMask ? 2 : 4);
  return 1;
}

int Lasso::crop(int newWindow, int withMask, int softBorder) {
  PictureWindow* w = owner_;
  ApplicationRecord& a = app();
  RECTL r;
  if (!w || !points_ || !boundingBox(&r) || !w->picture.data) return 1;
  const int64_t width = static_cast<int64_t>(r.xRight) - r.xLeft + 1;
  const int64_t height = static_cast<int64_t>(r.yTop) - r.yBottom + 1;
  // A box beyond what a picture may have is no shortage of memory: the result is too large.
  if (width > kMaxRasterSide || height > kMaxRasterSide) {
    showMessage("BILD_ZU_GROSS", "ERGEBNIS_GROESSER_30000", kMessageError);
    return 1;
  }
  showToolPointer(a.waitPointer, SPTR_WAIT);
  const bool mask = withMask && w->mask.data;
  Raster picture, newMask;
  bool ok = allocRaster(picture, static_cast<int32_t>(width), static_cast<int32_t>(height),
                        w->picture.bitsPerPixel, false);
  ok = ok && (!mask || allocRaster(newMask, picture.width, picture.height, 8, false));
  if (ok) {
    PictureWindow::allocMasks(w, ALLOC_TEMP_MASK);
    ok = w->tempMask.data != nullptr;
  }
  if (!ok) {
    releaseRaster(picture);
    releaseRaster(newMask);
    showToolPointer(a.arrowPointer, SPTR_ARROW);
    return 1;
  }
  r.xRight += 1;
  r.yTop += 1;
  fillPolygon(points_, &w->tempMask, kWhite);
  drawPolyline(points_, &w->tempMask, softBorder ? kHalf : kWhite);
  BYTE bgr[3];
  bgrOf(choosePaintColor(0, 0, 1), bgr);
  RECTL all{0, 0, picture.width, picture.height};
  fillRectWithColor(&all, &picture, nullptr, nullptr, bgr);
  blitMasked(&w->picture, &w->tempMask, r, &picture, nullptr, 0, 0, nullptr, 100, 0);
  if (mask) {
    bgrOf(choosePaintColor(1, 0, 1), bgr);
    all = RECTL{0, 0, newMask.width, newMask.height};
    fillRectWithColor(&all, &newMask, nullptr, nullptr, bgr);
    blitMasked(&w->mask, &w->tempMask, r, &newMask, nullptr, 0, 0, nullptr, 100, 0);
  }
  const int32_t dx = -r.xLeft, dy = -r.yBottom;
  const int32_t flags = mask ? 1 | 2 | 4 : 1 | 4;
  if (newWindow) {
    char name[300];
    std::snprintf(name, sizeof name, "%s%ld", a.settings.newNamePrefix ? a.settings.newNamePrefix : "",
                  static_cast<long>(a.settings.newNameCounter++));
    PictureWindow* n = PictureWindow::createNew(a.mainClient, w->kind, picture, name,
                                                displayPalette(w), displayPaletteCount(w), nullptr);
    releaseRaster(picture);
    if (n) {
      n->fileType = w->fileType;
      if (mask) {
        PictureWindow::setMask(n, newMask);
        newMask = Raster{};
      }
      if (Lasso* copy = new (std::nothrow) Lasso(n, this)) {
        delete n->lasso;
        n->lasso = copy;
        copy->translate(dx, dy);
      }
      enablePictureMenuFor(n);
      PictureWindow::setChangeFlags(n, 1, flags);
    }
    releaseRaster(newMask);
  } else {
    if (!w->undo) w->undo = new (std::nothrow) UndoHistory();
    // The crop replaces the picture and the mask: the step keeps their old blocks rather than
    // copies. A window without a mask records none (the step would hand undo a mask of 255).
    PartFlags parts = PART_PICTURE | PART_PALETTE | PART_LASSO;
    if (w->mask.data) parts |= PART_MASK;
    if (w->undo && !w->undo->saveSnapshot(w, parts | PART_SHARE_PIXELS, 1)) {
      // Stopped, as the message says.
      releaseRaster(picture);
      releaseRaster(newMask);
      showToolPointer(a.arrowPointer, SPTR_ARROW);
      return 1;
    }
    translate(dx, dy);
    PictureWindow::setMask(w, newMask);
    PictureWindow::setPicture(w, picture);
    PictureWindow::setChangeFlags(w, 1, flags);
    if (w->clientWindow) WinInvalidateRect(w->clientWindow, nullptr, FALSE);
  }
  showToolPointer(a.arrowPointer, SPTR_ARROW);
  return 1;
}

// ---- Commands ----

void Lasso::strokePath(int32_t id) {
  PictureWindow* w = owner_;
  ApplicationRecord& a = app();
  BrushSet* brushes = a.brushSet;
  if (!hasArea() || !brushes) return;
  const bool onMask = id == IDM_LASSO_DRAWPATHINMASK || id == IDM_LASSO_STAMPPATHINMASK;
  const bool pickUp = id == IDM_LASSO_STAMPPATHINPIC || id == IDM_LASSO_STAMPPATHINMASK;
  RECTL rect{0, 0, 0, 0};
  showToolPointer(a.waitPointer, SPTR_WAIT);
  PictureWindow::allocMasks(w, ALLOC_TEMP_MASK);
  const int32_t editMask = w->editMask;
  if (onMask) {
    PictureWindow::allocMasks(w, ALLOC_MASK);
    w->editMask = 1;
  }
  brushes->paintPointList(pickUp ? BRUSH_PAINT_PICKUP : BRUSH_PAINT_COLOR, w, points_,
                          a.settings.foreColor, &rect, a.settings.keepHsv);
  if (!isEmpty(rect)) {
    PictureWindow::setChangeFlags(w, 1, onMask ? 2 : 4);
    if (w->clientWindow) {
      PictureWindow::toWindowRect(&rect, w);
      RECTL client{0, 0, w->clientWidth, w->clientHeight};
      if (WinIntersectRect(a.anchorBlock, &rect, &rect, &client))
        WinInvalidateRect(w->clientWindow, &rect, FALSE);
    }
  }
  if (onMask) {
    w->editMask = editMask;
    PictureWindow::setViewMode(w, w->showFlags | 2, -1, -1, -1);
  }
  showToolPointer(a.arrowPointer, SPTR_ARROW);
}

int32_t Lasso::handleCommand(USHORT id) {
  PictureWindow* w = owner_;
  if (!w) return 1;
  if (w->undo) w->undo->beginStep();
  ApplicationRecord& a = app();
  const SettingsBlock& s = a.settings;
  // The shortcuts reach these commands whatever the menu shows: all but select all and load
  // need a lasso with an area.
  if (id != IDM_LASSO_SELECTALL && id != IDM_LASSO_LOAD && !hasArea()) return 1;
  switch (id) {
    case IDM_LASSO_REMOVE:
      eraseOutline();
      clear();
      break;
    case IDM_LASSO_SELECTALL:
      eraseOutline();
      clear();
      setRectangle(RECTL{0, 0, w->picture.width - 1, w->picture.height - 1});
      drawOutline();
      enablePictureMenuFor(w);
      PictureWindow::setChangeFlags(w, 0, 1);
      refreshLassoPanel();
      enablePictureMenuFor(w);
      break;
    case IDM_LASSO_FILLPIC: fill(0, 1, 1, s.lassoFillIntensity, s.keepHsv); break;
    case IDM_LASSO_FILLMASK: fill(1, 1, 1, s.lassoFillIntensity, 0); break;
    case IDM_LASSO_CREATESTAMP:
      if (a.freeStamp) a.freeStamp->createFromLasso(w, 0, 1);
      break;
    case IDM_LASSO_CREATESTAMP_M:
      if (a.freeStamp) a.freeStamp->createFromLasso(w, 1, 0);
      break;
    case IDM_LASSO_CROP_OLDWIN: crop(0, 1, s.lassoAntialias); break;
    case IDM_LASSO_CROP_NEWWIN: crop(1, 1, s.lassoAntialias); break;
    case IDM_LASSO_DRAWPATHINPIC:
    case IDM_LASSO_DRAWPATHINMASK:
    case IDM_LASSO_STAMPPATHINPIC:
    case IDM_LASSO_STAMPPATHINMASK:
      strokePath(id);
      break;
    case IDM_LASSO_LOAD:
      if (PointList* list = load()) {
        eraseOutline();
        clear();
        replacePoints(list);
        drawOutline();
        enablePictureMenuFor(w);
        PictureWindow::setChangeFlags(w, 0, 1);
      }
      break;
    case IDM_LASSO_SAVE:
      if (save()) PictureWindow::setChangeFlags(w, 0, 1);
      break;
    default: break;
  }
  return 1;
}
