/*
 * Creates picture window records, copies parts between them and keeps the title, menus, display
 * header and palette handle in step with what a record holds. createUntitled supplies a name and a
 * size to createNew, which runs init, then makes the header, the palette handle and the pixels,
 * and ends in createFrame when there is an owner. Pixel blocks come from the memory manager with
 * reference counts, so several records can hold one block. The application record carries the
 * shared state: the window list, which activate keeps with the latest window in front, and the
 * current picture window. Edits are reported through setChangeFlags, which refreshes menu and
 * title.
 */
#include "window/picture_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "app/application_record.h"
#include "app/command_ids.h"
#include "app/main_window.h"
#include "app/menu.h"
#include "app/message_box.h"
#include "app/picture_window_list.h"
#include "app/tool_dialog.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "base/utf8.h"
#include "platform/pm.h"
#include "window/lasso.h"
#include "window/lasso_dialog.h"
#include "window/tool_window.h"
#include "window/undo_history.h"

namespace {

BYTE* headerBytes(BITMAPINFO2* header) { return reinterpret_cast<BYTE*>(header); }

ColorValue* headerColors(BITMAPINFO2* header) {
  // The offset is added to a byte pointer; added to a BITMAPINFO2 pointer it would step over 64
  // whole structures instead of 64 bytes.
  return reinterpret_cast<ColorValue*>(headerBytes(header) + kDisplayHeaderFixedSize);
}

void showOutOfMemory() {
  showMessage("FEHLER_KEIN_SPEICHER", "ZU_WENIG_SPEICHER_AKTUELLE_BEARBEITUNG_MUSS_ABGEBROCHEN_WERDEN",
              kMessageError);
}

// A memory-manager copy of the text (the empty text for null), or null.
char* copyName(const char* text) {
  if (!text) text = "";
  const size_t n = std::strlen(text);
  // One byte more than the text is asked for, and the block comes zeroed, so copying only the n
  // characters leaves the terminator in place.
  const size_t size = checkedBlockSize(n + 1);
  char* block = static_cast<char*>(memoryManager().alloc(size, true));
  if (block) std::memcpy(block, text, n);
  return block;
}

// Gives the raster a block of its own of bytesPerLine x height, reusing the present one when it
// already has that size. The pixels are not kept. False (raster unchanged) on a shortage.
bool sizeBlock(Raster& raster, const Raster& like) {
  // Negative dimensions count as 0 before the conversion to unsigned, where they would turn into
  // huge values. A size of 0 is reported as a failure.
  const size_t size = checkedBlockSize(static_cast<uint64_t>(std::max(0, like.bytesPerLine)),
                                       static_cast<uint64_t>(std::max(0, like.height)));
  if (size == 0) return false;
  // The present block is reused only with a reference count of 1. A block that another holder
  // shares would have its pixels overwritten there too, so the raster then gets a new one.
  if (raster.data && memoryManager().recordedSize(raster.data) == size &&
      memoryManager().referenceCount(raster.data) == 1)
    return true;
  // The new block is obtained before the old one is released, which is what leaves the raster
  // unchanged on a shortage.
  void* block = memoryManager().alloc(size, false);
  if (!block) return false;
  if (raster.data) memoryManager().release(raster.data);
  raster.data = static_cast<BYTE*>(block);
  return true;
}

// Copies a raster with its pixels into dest's block (steps 2 and 3 of copyFrom).
bool copyRasterInto(Raster& dest, const Raster& source) {
  // A source without pixels counts as success and leaves dest as it was; the same holds when both
  // already use one block.
  if (!source.data || source.data == dest.data) return true;
  if (!sizeBlock(dest, source)) return false;
  BYTE* block = dest.data;
  // The assignment takes over size and depth but also the source's data pointer, so dest's own
  // block is saved before and put back after. Without that both rasters would point to one block
  // with no reference counted for it.
  dest = source;
  dest.data = block;
  std::memcpy(dest.data, source.data, rasterByteSize(source));
  return true;
}

// A raster of the picture's size at 8 bits in place of one missing or of another size; false
// when no block could be had (the out-of-memory message is shown, the raster is left empty).
bool sizePlaneToPicture(Raster& plane, const Raster& picture, bool& resized) {
  // resized tells the caller whether the block is new. Its contents are then undefined and must be
  // filled, while a plane that already fits is returned with its pixels untouched.
  resized = false;
  if (plane.data && plane.width == picture.width && plane.height == picture.height &&
      plane.bitsPerPixel == 8)
    return true;
  Raster want;
  want.width = picture.width;
  want.height = picture.height;
  want.bitsPerPixel = 8;
  want.bytesPerLine = bytesPerLineFor(want.width, 8);
  const size_t size = checkedBlockSize(static_cast<uint64_t>(want.bytesPerLine),
                                        static_cast<uint64_t>(std::max(0, want.height)));
  void* block = nullptr;
  if (size != 0) {
    block = plane.data ? memoryManager().realloc(plane.data, size)
                       : memoryManager().alloc(size, false);
    // A failed reallocation gives the old block up.
    if (!block && plane.data) memoryManager().release(plane.data);
  }
  if (!block) {
    plane = Raster();
    showOutOfMemory();
    return false;
  }
  want.data = static_cast<BYTE*>(block);
  plane = want;
  resized = true;
  return true;
}

// Gamma 1.0 goes with the identity table, in which entry i holds i, so that 0 stays 0 and 255
// stays 255.
void resetGamma(PictureWindow* w) {
  w->gamma = 1.0;
  w->gammaTableCount = 256;
  for (int i = 0; i < 256; ++i) w->gammaTable[i] = static_cast<uint8_t>(i);
}

}  // namespace

BITMAPINFO2* makeBitmapInfo(PictureKind kind, int32_t width, int32_t height) {
  auto* h = static_cast<BITMAPINFO2*>(memoryManager().alloc(kDisplayHeaderBlockSize, true));
  if (!h) return nullptr;
  h->cbFix = kDisplayHeaderFixedSize;
  h->cx = static_cast<ULONG>(width);
  h->cy = static_cast<ULONG>(height);
  ULONG used = 0;
  // Another kind gets no planes, depth or palette, and its colour counts stay 0. The palette is
  // built in a local array of 256 entries and only the used ones are copied, for example 2 for
  // black and white.
  if (kind >= PIC_KIND_BW && kind <= PIC_KIND_COLOR24) {
    h->cPlanes = 1;
    h->cBitCount = static_cast<USHORT>(bitsForKind(kind));
    ColorValue palette[256];
    used = static_cast<ULONG>(setDefaultPalette(palette, kind));
    std::memcpy(headerColors(h), palette, used * sizeof(ColorValue));
  }
  h->cclrUsed = h->cclrImportant = used;
  return h;
}

// Each size is the 64-byte fixed part, 4 bytes for each colour and 4 bytes more: 64 + 2 * 4 + 4 =
// 76, 64 + 256 * 4 + 4 = 1092, and 64 + 4 = 68 without colours. copyFrom copies this many bytes of
// a header, so a smaller value would cut off palette entries.
int32_t bitmapInfoSize(PictureKind kind) {
  if (kind == PIC_KIND_BW) return 76;
  if (kind == PIC_KIND_GRAY8 || kind == PIC_KIND_COLOR8) return 1092;
  return 68;
}

// The record is overwritten without releasing what it held, so this is for new records only; on
// one in use the blocks, lasso and history would be lost.
int PictureWindow::init(PictureWindow* w) {
  *w = PictureWindow();
  const SettingsBlock& s = applicationRecord().settings;
  w->animation.setDefaults();
  w->undo = new (std::nothrow) UndoHistory();
  w->printScaleX = w->printScaleY = 1.0;
  w->fileType = w->maskFileType = -1;
  // Bit 1 is set whatever the stored setting says, so a new window shows its picture: a setting of
  // 2 becomes 3, a setting of 0 becomes 1.
  w->showFlags = static_cast<uint8_t>(s.showMask | 1);
  w->useTempMask = s.useTempMask;
  w->useMask = s.useMask;
  w->maskIntensity = s.maskIntensity;
  w->maskColor = s.maskColor;
  w->zoom = 1.0;
  resetGamma(w);
  return w->undo ? 1 : 0;
}

void PictureWindow::renewPaletteHandle(PictureWindow* w, int realize) {
  // Selecting and realising need a presentation space. Without one, or with realize 0, only the
  // handle itself is renewed, as createNew does before the window exists.
  const bool live = realize && w->presSpace;
  if (w->paletteHandle) {
    // The old palette is taken out of the presentation space before it is deleted, so that the
    // space does not go on referring to a deleted palette.
    if (live) GpiSelectPalette(w->presSpace, NULLHANDLE);
    GpiDeletePalette(w->paletteHandle);
    w->paletteHandle = NULLHANDLE;
  }
  // Only black-and-white and palette pictures are drawn through a palette of their own; grey
  // and true-colour ones through the shared display palette of a 256-colour screen.
  const int32_t used = displayPaletteCount(w);
  // On this path the record keeps no palette handle. The shared cube palette is merely selected,
  // never stored in the record, because the next renewal would delete it as if it were the
  // record's own.
  if (used <= 0 || (w->kind != PIC_KIND_BW && w->kind != PIC_KIND_COLOR8)) {
    const HPAL cube = applicationRecord().cubePalette;
    if (live && cube && w->clientWindow) {
      GpiSelectPalette(w->presSpace, cube);
      ULONG changed = 0;
      WinRealizePalette(w->clientWindow, w->presSpace, &changed);
    }
    return;
  }
  w->paletteHandle =
      GpiCreatePalette(applicationRecord().anchorBlock, 0, LCOLF_CONSECRGB,
                       static_cast<ULONG>(used), reinterpret_cast<const ULONG*>(displayPalette(w)));
  if (live && w->paletteHandle && w->clientWindow) {
    GpiSelectPalette(w->presSpace, w->paletteHandle);
    ULONG changed = 0;
    WinRealizePalette(w->clientWindow, w->presSpace, &changed);
  }
}

void PictureWindow::setMask(PictureWindow* w, const Raster& mask) {
  if (!w) return;
  const Raster m = mask;
  // When the descriptor carries the block the record already holds, that block is kept; releasing
  // it would take away the pixels being set. No reference is added, so the caller hands its own
  // over.
  if (w->mask.data && w->mask.data != m.data) memoryManager().release(w->mask.data);
  w->mask = m;
}

void PictureWindow::allocMasks(PictureWindow* w, int32_t which) {
  if (!w) return;
  bool resized = false;
  // Only a newly sized mask is filled with 255; one that already fits keeps what was painted in
  // it. The temporary mask below is cleared on each call, new or not.
  if ((which & ALLOC_MASK) && w->picture.data && sizePlaneToPicture(w->mask, w->picture, resized) &&
      resized)
    std::memset(w->mask.data, 255, rasterByteSize(w->mask));
  // Without a picture there is nothing to size a temporary mask to, and no shortage to report;
  // a failed allocation has shown its message.
  if (which & ALLOC_TEMP_MASK) {
    if (w->picture.data) sizePlaneToPicture(w->tempMask, w->picture, resized);
    if (w->tempMask.data) std::memset(w->tempMask.data, 0, rasterByteSize(w->tempMask));
  }
}

// The parts run in a fixed order, each only while ok still holds. The picture comes first because
// the mask, the temporary mask and the new header take their size from it. Settings copied before
// a failure stay copied.
int PictureWindow::copyFrom(PictureWindow* d, const PictureWindow* s, PartFlags flags,
                            int realize) {
  if (!d || !s) return 0;
  const bool copySettings = !(flags & PART_KEEP_SETTINGS);
  // Remembered before the settings or the picture can change the kind, for the gamma test at the
  // end.
  const PictureKind kindBefore = d->kind;
  int ok = 1;
  if (copySettings) {
    d->fileType = s->fileType;
    d->hasPicture = s->hasPicture;
    d->paintable = s->paintable;
    d->kind = s->kind;
  }
  if ((flags & PART_PICTURE) && s->picture.data && s->picture.data != d->picture.data) {
    // The descriptive fields follow only after the pixels have arrived, so a failed copy with
    // PART_KEEP_SETTINGS leaves kind and picture still matching.
    ok = copyRasterInto(d->picture, s->picture) ? 1 : 0;
    if (ok) {
      d->kind = s->kind;
      d->hasPicture = s->hasPicture;
      d->paintable = s->paintable;
      // The display header describes the picture for painting and pictureDescriptor.
      if (d->displayHeader) {
        d->displayHeader->cx = static_cast<ULONG>(d->picture.width);
        d->displayHeader->cy = static_cast<ULONG>(d->picture.height);
        d->displayHeader->cBitCount = static_cast<USHORT>(d->picture.bitsPerPixel);
      }
    }
  }
  if (ok && (flags & PART_MASK)) {
    ok = copyRasterInto(d->mask, s->mask) ? 1 : 0;
    if (ok) {
      // Gives the destination a mask of 255 when the source had none, and replaces one whose size
      // differs from the picture. Without picture pixels nothing can be sized, and the copy fails
      // if no mask is there.
      allocMasks(d, ALLOC_MASK);
      ok = d->mask.data ? 1 : 0;
    }
  }
  if (ok && copySettings) {
    d->useMask = s->useMask;
    d->editMask = s->editMask;
    d->showFlags = s->showFlags;
  }
  // The source's temporary mask is not read: the destination's is resized and cleared, and one
  // that does not exist is not created.
  if (ok && (flags & PART_TEMP_MASK) && d->tempMask.data) {
    allocMasks(d, ALLOC_TEMP_MASK);
    ok = d->tempMask.data ? 1 : 0;
  }
  if (ok && copySettings) d->useTempMask = s->useTempMask;
  if (ok && (flags & PART_PALETTE) && s->displayHeader) {
    // The new header is complete before the old one is released, so a shortage leaves the old
    // palette in use. The palette handle is made from the header's colours and therefore has to be
    // renewed after the exchange.
    BITMAPINFO2* h = makeBitmapInfo(s->kind, d->picture.width, d->picture.height);
    ok = h ? 1 : 0;
    if (ok) {
      std::memcpy(h, s->displayHeader, static_cast<size_t>(bitmapInfoSize(s->kind)));
      if (d->displayHeader) memoryManager().release(d->displayHeader);
      d->displayHeader = h;
      renewPaletteHandle(d, realize);
    }
  }
  // The paint header is dropped on success and on failure alike, because picture or palette may
  // already have changed by now; setPicture drops it for the same reason.
  if (d->paintHeader) {
    memoryManager().release(d->paintHeader);
    d->paintHeader = nullptr;
  }
  if (ok && copySettings) d->zoom = s->zoom;
  if (ok && (flags & PART_LASSO) && s->lasso) {
    Lasso* lasso = new (std::nothrow) Lasso(d, s->lasso);
    // A lasso object without its point list counts as a failure too. The old lasso is deleted only
    // once the copy is known to be complete.
    ok = (lasso && lasso->points()) ? 1 : 0;
    if (ok) {
      delete d->lasso;
      d->lasso = lasso;
    } else {
      delete lasso;
    }
  } else if (ok && (flags & PART_LASSO)) {
    // No lasso is copied as none.
    delete d->lasso;
    d->lasso = nullptr;
  }
  if (ok && realize) {
    updateTitle(d);
    setZoom(d, d->zoom, nullptr);
  }
  // Gamma is never copied; a value out of range, or a picture of another kind (a palette
  // picture's indices take no gamma), starts again from 1.0.
  if (d->gamma < 0.1 || d->gamma > 9.9 || d->kind != kindBefore) resetGamma(d);
  // Animation parameters are copied whatever the flags and the result. A source without any leaves
  // the destination's in place.
  if (s->animation.present()) d->animation = s->animation;
  return ok;
}

PictureWindow* PictureWindow::createNew(HWND owner, PictureKind kind, const Raster& raster,
                                        const char* name, const ColorValue* palette,
                                        int32_t paletteCount, const BYTE* fillBgr) {
  PictureWindow* w = new (std::nothrow) PictureWindow();
  if (!w) {
    showOutOfMemory();
    return nullptr;
  }
  const KeyValueStore* dictionary = applicationRecord().dictionary;
  const char* maskName = dictionary ? dictionary->getOr("MASKFILENAME", "maske") : "maske";
  // Each step below runs only while ok holds, and a failure at any of them leads to the one
  // cleanup at the end. init clears the record first, so parts not yet made are null there.
  bool ok = init(w) != 0;
  if (ok) {
    w->fileName = copyName(name);
    w->maskFileName = copyName(maskName);
    ok = w->fileName && w->maskFileName;
  }
  int32_t count = 0;
  if (kind == PIC_KIND_BW) count = 2;
  if (kind == PIC_KIND_GRAY8) count = 256;
  // A palette of 300 colours is cut to the 256 that the header has room for; without a palette the
  // 216 standard colours count.
  if (kind == PIC_KIND_COLOR8) count = (palette && paletteCount > 0) ? std::min(paletteCount, 256) : 216;
  const bool known = kind >= PIC_KIND_BW && kind <= PIC_KIND_COLOR24;
  if (ok) {
    w->displayHeader = makeBitmapInfo(known ? kind : static_cast<PictureKind>(PIC_KIND_UNKNOWN), raster.width, raster.height);
    ok = w->displayHeader != nullptr;
  }
  if (ok && !known) {
    // An unknown kind keeps an all-zero header, so displayPaletteCount gives 0 and no palette
    // handle is made; kind, hasPicture and paintable stay 0 as well.
    std::memset(w->displayHeader, 0, kDisplayHeaderBlockSize);
  } else if (ok) {
    BITMAPINFO2* h = w->displayHeader;
    if (kind == PIC_KIND_COLOR8 && palette && paletteCount > 0)
      std::memcpy(headerColors(h), palette, static_cast<size_t>(count) * sizeof(ColorValue));
    // The count is set anew because makeBitmapInfo entered that of the standard palette. With 16
    // colours given, entries 0 to 15 are replaced and the standard ones behind them no longer
    // count.
    h->cclrUsed = h->cclrImportant = static_cast<ULONG>(count);
    w->kind = kind;
    w->hasPicture = 1;
    w->paintable = (kind == PIC_KIND_GRAY8 || kind == PIC_KIND_COLOR24) ? 1 : 0;
    renewPaletteHandle(w, 0);
    // These two kinds are drawn through a palette of their own, so a missing handle fails the
    // creation; grey and true-colour pictures go without one.
    if (kind == PIC_KIND_BW || kind == PIC_KIND_COLOR8) ok = w->paletteHandle != NULLHANDLE;
  }
  if (ok) {
    Raster& p = w->picture;
    p.width = raster.width;
    p.height = raster.height;
    p.bitsPerPixel = bitsForKind(kind);
    p.bytesPerLine = bytesPerLineFor(p.width, p.bitsPerPixel);
    if (raster.data) {
      // The rows are read with the kind's depth and padding: a descriptor of another layout
      // would be read past its end.
      ok = raster.bitsPerPixel == p.bitsPerPixel && raster.bytesPerLine == p.bytesPerLine &&
           p.width >= 1 && p.height >= 1;
      if (ok) {
        // The pixels are shared with the caller, not copied. The added reference lets each side
        // release the block on its own.
        memoryManager().addRef(raster.data);
        p.data = raster.data;
      }
    } else {
      Raster fresh;
      ok = allocRaster(fresh, p.width, p.height, p.bitsPerPixel, true);
      if (ok) p.data = fresh.data;
      if (!ok) showOutOfMemory();
    }
    if (!ok) p = Raster();
  }
  if (ok && fillBgr && known) {
    const Raster& p = w->picture;
    const ColorValue c = colorFromBytes(fillBgr);
    const size_t bytes = rasterByteSize(p);
    // One byte holds eight pixels, so 0xFF sets all of them to 1 and 0x00 to 0. A dark colour,
    // with a luminance of 127 or less, gives 1.
    if (kind == PIC_KIND_BW) std::memset(p.data, luminance(c) < 128 ? 0xFF : 0x00, bytes);
    if (kind == PIC_KIND_GRAY8) std::memset(p.data, luminance(c), bytes);
    if (kind == PIC_KIND_COLOR8)
      std::memset(p.data, std::max(0, nearestPaletteIndex(c, displayPalette(w), count)), bytes);
    if (kind == PIC_KIND_COLOR24) {
      // The first row is built pixel by pixel and then copied to the others; only the 3 * width
      // pixel bytes are written, not the padding at the end of a row.
      BYTE* row0 = rowAt(p, 0);
      for (int32_t x = 0; x < p.width; ++x) std::memcpy(row0 + 3 * x, fillBgr, 3);
      for (int32_t y = 1; y < p.height; ++y)
        std::memcpy(rowAt(p, y), row0, static_cast<size_t>(p.width) * 3);
    }
  }
  if (ok && owner) ok = createFrame(owner, w) != 0;
  if (!ok) {
    destroyPictureWindow(w);
    delete w;
    return nullptr;
  }
  w->fileType = -1;
  return w;
}

// ---- The window side of the record -------------------------------------------------------------

namespace {

void checkMenuItem(HWND frame, USHORT id, bool on) {
  // The menu is found through the frame, and TRUE in the message makes the search include
  // submenus. Without a frame or menu nothing happens.
  HWND menu = frame ? WinWindowFromID(frame, FID_MENU) : 0;
  if (menu)
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
               MPFROM2SHORT(MIA_CHECKED, on ? MIA_CHECKED : 0));
}

}  // namespace

PictureWindow* PictureWindow::createUntitled(HWND owner, PictureKind kind, int32_t width,
                                             int32_t height, const char* name,
                                             const ColorValue* palette, int32_t paletteCount,
                                             const BYTE* fillBgr) {
  SettingsBlock& s = applicationRecord().settings;
  char untitled[300];
  if (!name) {
    // A prefix of "Bild" and a counter of 3 give "Bild3", and the counter moves on even if the
    // creation fails afterwards. The local buffer is sufficient since createNew copies the name.
    std::snprintf(untitled, sizeof untitled, "%s%ld", s.newNamePrefix ? s.newNamePrefix : "",
                  static_cast<long>(s.newNameCounter));
    // snprintf cuts a long name at 299 bytes, possibly inside a UTF-8 character; this shortens it
    // to whole characters.
    untitled[utf8PrefixLength(untitled, sizeof untitled - 1)] = '\0';
    ++s.newNameCounter;
    name = untitled;
  }
  // The raster carries no data, which makes createNew allocate the pixels itself.
  Raster raster;
  raster.width = width;
  raster.height = height;
  raster.bitsPerPixel = kind == PIC_KIND_BW ? 1 : (kind == PIC_KIND_GRAY8 || kind == PIC_KIND_COLOR8) ? 8 : 24;
  raster.bytesPerLine = bytesPerLineFor(width, raster.bitsPerPixel);
  return createNew(owner, kind, raster, name, palette, paletteCount, fillBgr);
}

int PictureWindow::createFrame(HWND parent, PictureWindow* w) {
  ApplicationRecord& app = applicationRecord();
  if (!w) return 0;
  // Listed first before the frame exists: its client's creation message looks the record up
  // as the entry still without a client window.
  app.pictureWindows.insertAt(w, 0);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                FCF_MAXBUTTON | FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_TASKLIST;
  // The frame is created without the visible style; placeNew shows it once it has its title and
  // position.
  w->frameWindow = WinCreateStdWindow(parent, 0, &flags, kPictureWindowClass, nullptr, 0, 0, 2,
                                      &w->clientWindow);
  if (!w->frameWindow || !w->clientWindow || !WinSetOwner(w->frameWindow, parent)) return 0;
  updateTitle(w);
  const int ok = placeNew(w, 0, 1);
  if (app.pictureMenu) app.pictureMenu->enableForPicture(w);
  return ok;
}

void PictureWindow::updateTitle(PictureWindow* w) {
  if (!w) return;
  const char* name = w->fileName ? w->fileName : "";
  std::string text;
  if (w->minimized) {
    // "/a/b.bmp" becomes "b.bmp". A name that ends in a slash, or has none, is shown whole.
    const char* slash = std::strrchr(name, '/');
    text = (slash && slash[1]) ? slash + 1 : name;
  } else {
    char marks[4] = {w->pictureChanged ? '*' : '.', w->maskChanged ? '*' : '.',
                     w->lassoChanged ? '*' : '.', '\0'};
    // The zoom is written as a ratio: 2.0 gives 2:1 and 0.25 gives 1:4. Adding 0.001 keeps a value
    // such as 1 / 0.3333..., which may come out just below 3, from being cut to 2. A zoom of 0 or
    // less shows 1:1.
    long zoomIn = 1, zoomOut = 1;
    if (w->zoom >= 1)
      zoomIn = static_cast<long>(w->zoom + 0.001);
    else if (w->zoom > 0)
      zoomOut = static_cast<long>(1 / w->zoom + 0.001);
    const BITMAPINFO2* h = w->displayHeader;
    // Only the short numeric parts use fixed buffers. The name is joined on as a string, so its
    // length is not limited; a result reads "*.. 2:1 - a.bmp 640*480*24".
    char head[64], size[64];
    std::snprintf(head, sizeof head, "%s %ld:%ld - ", marks, zoomIn, zoomOut);
    std::snprintf(size, sizeof size, " %d*%d*%d", h ? static_cast<int>(h->cx) : 0,
                  h ? static_cast<int>(h->cy) : 0, h ? static_cast<int>(h->cBitCount) : 0);
    text = std::string(head) + name + size;
  }
  if (w->frameWindow) WinSetWindowText(w->frameWindow, text.c_str());
  // The Window menu names the file too (after Save As a new one): it follows the title.
  if (applicationRecord().pictureWindows.indexOf(w) >= 0) updateWindowMenu();
}

void enablePictureMenuFor(PictureWindow* w) {
  if (Menu* menu = applicationRecord().pictureMenu) menu->enableForPicture(w);
}

void refreshLassoPanel() {
  if (LassoDialog* panel = applicationRecord().lassoDialog) panel->refresh();
}

void PictureWindow::setChangeFlags(PictureWindow* w, int32_t value, int32_t bits) {
  if (!w || !bits) return;
  bool changed = false;
  // Stores the value only if it differs and notes the change. Repeated calls with the same value,
  // as during painting, then cost no menu or title update.
  auto store = [&](int32_t& flag) {
    if (flag == value) return false;
    flag = value;
    changed = true;
    return true;
  };
  // The panel is refreshed only when the lasso flag really flipped. A call with value 1 and bits 6
  // marks mask and picture and leaves the panel alone.
  if ((bits & 1) && store(w->lassoChanged)) refreshLassoPanel();
  if (bits & 2) store(w->maskChanged);
  if (bits & 4) store(w->pictureChanged);
  if (!changed) return;
  enablePictureMenuFor(w);
  updateTitle(w);
}

int32_t PictureWindow::setViewMode(PictureWindow* w, int32_t show, int32_t edit, int32_t use,
                                   int32_t useTemp) {
  if (!w) return 0;
  int32_t bits = 0;
  if (edit >= 0 && edit != w->editMask) {
    w->editMask = edit;
    bits |= 1;
    // Whatever is edited is shown.
    const uint8_t need = edit ? 2 : 1;
    if (!(w->showFlags & need)) {
      w->showFlags = static_cast<uint8_t>(w->showFlags | need);
      bits |= 2;
    }
  }
  // show is handled after edit and wins over it. Showing the picture alone (1) ends mask editing
  // and showing the mask alone (2) starts it, so what is edited stays visible; 3 leaves the edit
  // mask as it is.
  if (show >= 0 && show != w->showFlags) {
    w->showFlags = static_cast<uint8_t>(show);
    bits |= 2;
    if (show == 1 && w->editMask == 1) {
      w->editMask = 0;
      bits |= 1;
    } else if (show == 2 && w->editMask == 0) {
      w->editMask = 1;
      bits |= 1;
    }
  }
  if (use >= 0 && use != w->useMask) {
    w->useMask = use;
    bits |= 4;
  }
  if (useTemp >= 0 && useTemp != w->useTempMask) {
    w->useTempMask = useTemp;
    bits |= 8;
  }
  // Only a change of the show flags repaints here; callers learn of the other changes from the
  // returned bits.
  if ((bits & 2) && w->clientWindow) WinInvalidateRect(w->clientWindow, nullptr, FALSE);
  return bits;
}

namespace {

// A count rather than a flag, so that with nested OpenLassoKept objects the lasso stays open until
// the last one is gone.
int32_t openLassosKept = 0;

}  // namespace

OpenLassoKept::OpenLassoKept() { ++openLassosKept; }
OpenLassoKept::~OpenLassoKept() { --openLassosKept; }

void PictureWindow::activate(PictureWindow* w) {
  ApplicationRecord& app = applicationRecord();
  SettingsBlock& s = app.settings;
  // Activating the window that is already current skips all of this; only the tool window further
  // down is brought up to date.
  if (w != s.currentPicture) {
    // The lasso of the window being left is closed while currentPicture still points to it, so
    // this has to come before the assignment.
    if (s.currentPicture && s.currentPicture->lasso && !openLassosKept)
      s.currentPicture->lasso->setClosed(1);
    s.currentPicture = w;
    if (s.toolDialogHost)
      if (ToolDialog* panel = s.toolDialogHost->hostedDialog()) panel->refresh();
    if (w) {
      checkMenuItem(w->frameWindow, IDM_USETMPMASK, w->useTempMask != 0);
      const int32_t index = app.pictureWindows.indexOf(w);
      // Moves the window to the front of the list. Index 0 is there already and -1 is not listed.
      // While all windows are being placed the order stays, as a move would shift the entries.
      if (index > 0 && !app.placingAll) {
        app.pictureWindows.baseRemove(index);
        app.pictureWindows.insertAt(w, 0);
      }
      if (app.pictureMenu) app.pictureMenu->enableMenu(0, w);
    }
    // Runs for a null window too, so the main menu also learns that no picture is current.
    HWND bar = app.mainFrame ? WinWindowFromID(app.mainFrame, FID_MENU) : 0;
    if (app.frameMenu && bar) app.frameMenu->enableMenu(bar, s.currentPicture);
  }
  if (app.toolWindow) {
    app.toolWindow->enableControls();
    app.toolWindow->updateZoomDisplay();
  }
}

void PictureWindow::pictureDescriptor(Raster* out, const PictureWindow* w) {
  *out = Raster();
  if (!w) return;
  // No reference is added: the pointer is good only while the record keeps this block, and the
  // receiver must not release it.
  out->data = w->picture.data;
  if (const BITMAPINFO2* h = w->displayHeader) {
    out->width = static_cast<int32_t>(h->cx);
    out->height = static_cast<int32_t>(h->cy);
    out->bitsPerPixel = h->cPlanes * h->cBitCount;
  } else {
    out->width = w->picture.width;
    out->height = w->picture.height;
    out->bitsPerPixel = w->picture.bitsPerPixel;
  }
  // Computed last, from the width and depth just filled in, since the display header holds no row
  // length.
  out->bytesPerLine = bytesPerLine(*out);
}

void PictureWindow::setPicture(PictureWindow* w, const Raster& raster) {
  if (!w) return;
  const Raster picture = raster;
  // A raster with the block already held is accepted, for instance with a changed descriptor; the
  // block is then not released.
  if (w->picture.data && w->picture.data != picture.data) memoryManager().release(w->picture.data);
  w->picture = picture;
  if (w->paintHeader) {
    memoryManager().release(w->paintHeader);
    w->paintHeader = nullptr;
  }
  // Only the size is updated. The depth in the header stays, and pictureDescriptor reads it from
  // there, so the new raster must have the depth of the present kind.
  if (w->displayHeader) {
    w->displayHeader->cx = static_cast<ULONG>(picture.width);
    w->displayHeader->cy = static_cast<ULONG>(picture.height);
  }
  // The zoom factor stays the same, but the view has to be laid out again for the new picture
  // size.
  setZoom(w, w->zoom, nullptr);
  updateTitle(w);
  // A temporary mask of another size no longer matches the picture pixel for pixel and is dropped;
  // allocMasks makes a new one on request. The ordinary mask is not touched, so after a change of
  // size the caller has to renew it with setMask or allocMasks.
  if (w->tempMask.data && !sameSize(w->tempMask, w->picture)) releaseRaster(w->tempMask);
}
