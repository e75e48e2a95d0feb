// The commands of the picture-window menu: mask, view, zoom and undo commands act here; the
// others call the file, print, dialog, lasso and operation routines that do the work.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "app/application_record.h"
#include "app/command_ids.h"
#include "base/key_value_store.h"
#include "files/animation_dialog.h"
#include "files/file_driver.h"
#include "files/print_dialog.h"
#include "ops/border_dialog.h"
#include "ops/clut_dialog.h"
#include "ops/color_replace_dialog.h"
#include "ops/kernels/filter_kernels.h"
#include "ops/kontrast_dialog.h"
#include "ops/picture_operations.h"
#include "ops/size_dialog.h"
#include "picture/blit.h"
#include "platform/pm.h"
#include "window/color_chooser.h"
#include "window/lasso.h"
#include "window/picture_window.h"
#include "window/picture_window_proc.h"
#include "window/tool_window.h"
#include "window/undo_history.h"

namespace {

// Limits of the stepwise zoom commands. Each is compared with the current zoom before a step is
// taken, so at 64 the plus command finds no larger value and leaves the window alone, and at 1/64
// the minus command does the same.
constexpr double kMinZoom = 1.0 / 64;
constexpr double kMaxZoom = 64;
// Largest side, in pixels, that the resize commands ask for. It bounds the stored pixel sizes as
// they are read as well as the computed sizes before they are passed on.
constexpr int32_t kMaxSide = 30000;

ApplicationRecord& app() { return applicationRecord(); }
const SettingsBlock& settings() { return applicationRecord().settings; }

// Without a settings store the fallback is itself clamped to lo..hi, so callers get a value in
// range in that case too. With a store, the same limits go along to getLong.
long configLong(const char* key, long fallback, long lo, long hi) {
  const KeyValueStore* c = app().config;
  return c ? c->getLong(key, fallback, lo, hi) : std::clamp(fallback, lo, hi);
}

// The tool window may not exist, in which case there are no controls to update.
void enableToolControls() {
  if (ToolWindow* tools = app().toolWindow) tools->enableControls();
}

// Bit 2 of showFlags means the mask is on display. With only the picture shown (value 1) a change
// to the mask or its colour alters nothing visible, so no repaint is requested. The null rectangle
// invalidates the whole client area.
void invalidateWhenMaskShown(PictureWindow* w) {
  if ((w->showFlags & 2) && w->clientWindow) WinInvalidateRect(w->clientWindow, nullptr, FALSE);
}

// ---- Files, printing, dialogs ------------------------------------------------------------------

void save(PictureWindow* w, USHORT id) {
  // Four commands reduce to two choices, what is saved and whether to ask. For example
  // IDM_SAVEMASK_AS calls savePicture with 1, 2, 0, while IDM_SAVE gives 0, 1 and the configured
  // last value. For a mask that setting isn't read at all and 0 is passed.
  const bool mask = id == IDM_SAVEMASK || id == IDM_SAVEMASK_AS;
  const bool ask = id == IDM_SAVE_AS || id == IDM_SAVEMASK_AS;
  const int32_t recent = mask ? 0 : static_cast<int32_t>(configLong("CONFIG_RUF_SAVING", 1, 0, 1));
  savePicture(w, ask ? 1 : 0, mask ? 2 : 1, recent);
}

void fileIcon(PictureWindow* w, USHORT) { createFileIcon(w); }
void maskLoad(PictureWindow* w, USHORT) { loadMask(w, nullptr); }

// The window that received the command isn't handed on: the dialog object finds the active picture
// itself.
void print(PictureWindow*, USHORT) {
  if (PrintDialog* d = app().printDialog) d->printActivePicture();
}

void animate(PictureWindow*, USHORT) {
  if (AnimationDialog* d = app().animationDialog) d->openFor();
}

// Posted rather than sent, so the close is handled from the message queue after this command has
// returned, and the window isn't torn down while its own command is still running.
void closeWindow(PictureWindow*, HWND client) { WinPostMsg(client, WM_CLOSE, 0, 0); }

void dialog(PictureWindow* w, USHORT id) {
  ApplicationRecord& a = app();
  switch (id) {
    case IDM_BORDER: if (a.borderDialog) a.borderDialog->openFor(); break;
    case IDM_SIZEPIC: if (a.sizeDialog) a.sizeDialog->openForActivePicture(); break;
    case IDM_KONTRAST: if (a.kontrastDialog) a.kontrastDialog->openFor(); break;
    case IDM_COLORREPLACE: if (a.colorReplaceDialog) a.colorReplaceDialog->openFor(); break;
    // The only dialog here that is given something of this window: whether the mask or the picture
    // is being edited.
    case IDM_CLUTDIALOG: if (a.clutDialog) a.clutDialog->openFor(w->editMask); break;
    default: break;
  }
}

// ---- Undo and view -----------------------------------------------------------------------------

void undoRedo(PictureWindow* w, USHORT id) {
  // The history is made on demand, so a window without one has nothing to undo or redo.
  if (!w->undo) return;
  // Remembered so that the pointer in use before the command, whatever it was, can be put back
  // after the step.
  HPOINTER before = WinQueryPointer(HWND_DESKTOP);
  WinSetPointer(HWND_DESKTOP, app().waitPointer ? app().waitPointer
                                                 : WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  // Both calls return the rectangle they changed. If it is empty no repaint follows; otherwise it
  // is converted in place to window coordinates, so that only this part is invalidated.
  RECTL changed = id == IDM_UNDO ? w->undo->undo(w) : w->undo->redo(w);
  WinSetPointer(HWND_DESKTOP, before);
  if (WinIsRectEmpty(app().anchorBlock, &changed) || !w->clientWindow) return;
  PictureWindow::toWindowRect(&changed, w);
  WinInvalidateRect(w->clientWindow, &changed, FALSE);
}

// The arguments after the window are what is shown, whether the mask is edited, whether the mask
// is used, and whether the temporary mask is used. A -1 stands for a setting the command doesn't
// address. The shown value is a bit set: 1 picture, 2 mask, 3 both.
void viewMode(PictureWindow* w, USHORT id) {
  switch (id) {
    case IDM_EDIT_PIC: PictureWindow::setViewMode(w, -1, 0, -1, -1); break;
    case IDM_EDIT_MASK: PictureWindow::setViewMode(w, -1, 1, -1, -1); break;
    case IDM_USEMASK:
    // Two menu items share this toggle, which sends the opposite of the window's present state.
    case IDM_MASKUSEMASK: PictureWindow::setViewMode(w, -1, -1, w->useMask ? 0 : 1, -1); break;
    case IDM_USETMPMASK: {
      PictureWindow::setViewMode(w, -1, -1, -1, w->useTempMask ? 0 : 1);
      // The check mark is set after setViewMode and from the window's own field, so it shows the
      // state the window really has. The menu is a child of the frame, so without a frame this is
      // skipped.
      HWND menu = w->frameWindow ? WinWindowFromID(w->frameWindow, FID_MENU) : 0;
      if (menu)
        WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(IDM_USETMPMASK, TRUE),
                   MPFROM2SHORT(MIA_CHECKED, w->useTempMask ? MIA_CHECKED : 0));
      break;
    }
    case IDM_SHOWPIC: PictureWindow::setViewMode(w, 1, -1, -1, -1); break;
    case IDM_SHOWMASK: PictureWindow::setViewMode(w, 2, -1, -1, -1); break;
    case IDM_SHOW_PICANDMASK: PictureWindow::setViewMode(w, 3, -1, -1, -1); break;
    default: break;
  }
  // Comes last, so that the tool controls are refreshed when the new mode is already in place.
  enableToolControls();
}

// The zoom commands act on this window: the current picture window may be none, or another.
void zoom(PictureWindow* w, USHORT id) {
  const double z = w->zoom;
  double next = z;
  if (id == IDM_ZOOM_MINUS && z > kMinZoom) next = nextSmallerZoom(z);
  if (id == IDM_ZOOM_PLUS && z < kMaxZoom) next = nextLargerZoom(z);
  if (id == IDM_ZOOM_100) next = 1.0;
  // An unchanged zoom is skipped for the plus and minus commands, but the 100 % command goes
  // through even when the zoom is already 1.0.
  if (next != z || id == IDM_ZOOM_100) PictureWindow::setZoom(w, next, nullptr);
}

void fitWindow(PictureWindow* w, USHORT) { PictureWindow::fitFrame(w, nullptr, 0); }

void fitPicture(PictureWindow* w, USHORT) {
  // The zoom must be fitted before the tool window updates its display, or the display would be
  // refreshed too early.
  PictureWindow::zoomToFit(w, 1);
  if (ToolWindow* tools = app().toolWindow) tools->updateZoomDisplay();
}

// ---- Mask --------------------------------------------------------------------------------------

void maskEdit(PictureWindow* w, USHORT id) {
  // The first mask edit creates the history. A failed allocation gives null instead of throwing
  // and is caught by the test before the snapshot.
  if (!w->undo) w->undo = new (std::nothrow) UndoHistory();
  // Recorded before a missing mask is made, so that the step holds no copy of a new white one.
  // Without the step the command stops, as its message says.
  if (!w->undo || !w->undo->saveSnapshot(w, PART_MASK, 1)) return;
  PictureWindow::allocMasks(w, ALLOC_MASK);
  // Success of the allocation is read from the data pointer; the steps below write straight into
  // the raster and need it.
  if (!w->mask.data) return;
  const Raster& m = w->mask;
  // Deleting keeps the raster and fills it with 255, the white of a new mask; the memory isn't
  // released.
  if (id == IDM_DELETEMASK) {
    std::memset(m.data, 255, rasterByteSize(m));
  } else if (id == IDM_INVERTMASK) {
    invertRect8(m, nullptr);
  } else {
    // A true-colour picture arrives as the plain average of its channels.
    const RECTL all{0, 0, w->picture.width, w->picture.height};
    blitMasked(&w->picture, nullptr, all, &m, nullptr, 0, 0, nullptr, 0, 0);
  }
  // The mask was changed: closing the window asks about it.
  PictureWindow::setChangeFlags(w, 1, 2);
  invalidateWhenMaskShown(w);
}

void maskColor(PictureWindow* w, USHORT) {
  ColorChooser* chooser = app().colorChooser;
  if (!chooser) return;
  // The chooser is shared, so it is loaded with this window's colour before it opens. A result
  // other than 1 leaves the window unchanged.
  chooser->setColor(w->maskColor);
  if (chooser->choose() != 1) return;
  const ColorValue c = chooser->color();
  // Only the low 24 bits count as the colour: 0xFF102030 and 0x00102030 are equal here and cause
  // no repaint. The colour must be stored before the refresh calls, since painting reads it from
  // the window.
  if ((c & 0xFFFFFF) == (w->maskColor & 0xFFFFFF)) return;
  w->maskColor = c;
  enableToolControls();
  invalidateWhenMaskShown(w);
}

// ---- Lasso -------------------------------------------------------------------------------------

void lasso(PictureWindow* w, USHORT id) {
  // Only loading and selecting all can start without a lasso, so only they create one. Other lasso
  // commands do nothing when there is none, and the second test also covers a failed allocation.
  if (!w->lasso && (id == IDM_LASSO_LOAD || id == IDM_LASSO_SELECTALL))
    w->lasso = new (std::nothrow) Lasso(w);
  if (w->lasso) w->lasso->handleCommand(id);
}

// ---- Operations --------------------------------------------------------------------------------

void convert(PictureWindow* w, USHORT id) {
  // The setting is passed through to each conversion. The two black-and-white commands differ only
  // in the last argument, 0 or 1, and the default branch serves the 24-bit command.
  const int32_t newWindow = settings().newWindowConverting;
  switch (id) {
    case IDM_KONVERT2BIT1: convertPictureKind(w, newWindow, PIC_KIND_BW, 0); break;
    case IDM_KONVERT2BIT1FS: convertPictureKind(w, newWindow, PIC_KIND_BW, 1); break;
    case IDM_KONVERT2BIT8G: convertPictureKindDither(w, newWindow, PIC_KIND_GRAY8); break;
    case IDM_KONVERT2BIT8C: convertPictureKindDither(w, newWindow, PIC_KIND_COLOR8); break;
    default: convertPictureKindDither(w, newWindow, PIC_KIND_COLOR24); break;
  }
}

void rotate(PictureWindow* w, USHORT id) {
  // The starting value is the answer for IDM_ROTATE45, which has no case of its own.
  double angle = 45.0;
  switch (id) {
    // Stored in tenths of a degree: 450 becomes 45.0, and the limits correspond to -360 to 360
    // degrees.
    case IDM_ROTATE: angle = configLong("ROTATEDIALOG_FLOATWINKEL", 450, -3600, 3600) * 0.1; break;
    case IDM_ROTATE90: angle = 90.0; break;
    case IDM_ROTATE180: angle = 180.0; break;
    case IDM_ROTATE270: angle = 270.0; break;
    default: break;
  }
  rotatePicture(w, settings().newWindowRotating, angle);
}

void mirror(PictureWindow* w, USHORT id) {
  mirrorPicture(w, settings().newWindowMirroring, id == IDM_MIRRORHORIZ ? 1 : 0);
}

// Takes 64 bits so that a doubled side is limited before it is narrowed: 20000 doubled is 40000
// and becomes 30000, and 0 becomes 1.
int32_t clampSide(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 1, kMaxSide)); }

void resize(PictureWindow* w, USHORT id) {
  if (!w->picture.data) return;
  const int64_t width = w->picture.width, height = w->picture.height;
  int64_t x = width, y = height;
  switch (id) {
    case IDM_SIZEPIC_LASTVALUESZOOM: {
      // trunc(side x (percent x 0.01) + 0.5) in this order of rounding; any stored percentage
      // is taken as it is, the side then kept within 1 .. 30000.
      const auto relative = [](int64_t side, const char* key) {
        // The full 32-bit range is accepted because the result, not the percentage, is limited. A
        // side of 333 at 50 gives 166.5 + 0.5, so 167; a side of 200 at -10 gives -19 after
        // truncation and ends as 1.
        const double percent = static_cast<double>(configLong(key, 50, INT32_MIN, INT32_MAX));
        const double v = std::trunc(static_cast<double>(side) * (percent * 0.01) + 0.5);
        return static_cast<int64_t>(std::clamp(v, 1.0, static_cast<double>(kMaxSide)));
      };
      x = relative(width, "CONFIG_SD_ZOOMVALUE_X");
      y = relative(height, "CONFIG_SD_ZOOMVALUE_Y");
      break;
    }
    case IDM_SIZEPIC_LASTVALUESPIXEL:
      // Width and height are read independently, so the proportions of the picture aren't kept.
      x = configLong("CONFIG_SD_STARTVALUE_X", 640, 1, kMaxSide);
      y = configLong("CONFIG_SD_STARTVALUE_Y", 480, 1, kMaxSide);
      break;
    case IDM_SIZEPIC_WHHALF:
      // Integer division drops the odd pixel: 101 becomes 50. A side of 1 becomes 0 here and is
      // raised by clampSide below.
      x = width / 2;
      y = height / 2;
      break;
    default:
      x = width * 2;
      y = height * 2;
      break;
  }
  // Every size stays inside what a picture may have: a one-pixel side halves to 1, a large
  // one doubles to at most 30000.
  resizePicture(w, clampSide(x), clampSide(y), settings().newWindowSizing);
}

void brightness(PictureWindow* w, USHORT id) {
  // Both start at 0, so a fixed command changes one quantity and leaves the other neutral. Only
  // the last-values command can set both, each within -100 to 100.
  long contrast = 0, bright = 0;
  switch (id) {
    case IDM_KONTRAST_LASTVALUES:
      contrast = configLong("CONFIG_KH_KONTRAST", 0, -100, 100);
      bright = configLong("CONFIG_KH_HELLIGKEIT", 0, -100, 100);
      break;
    case IDM_KONTRAST_KPLUS25: contrast = 25; break;
    case IDM_KONTRAST_KPLUS100: contrast = 100; break;
    case IDM_KONTRAST_KMINUS25: contrast = -25; break;
    case IDM_KONTRAST_KMINUS100: contrast = -100; break;
    case IDM_KONTRAST_HPLUS25: bright = 25; break;
    case IDM_KONTRAST_HPLUS100: bright = 100; break;
    case IDM_KONTRAST_HMINUS25: bright = -25; break;
    default: bright = -100; break;
  }
  applyBrightnessContrast(w, settings().newWindowBrightness, w->useMask, w->editMask,
                          static_cast<int32_t>(contrast), static_cast<int32_t>(bright));
}

// Each kernel must go to the function of its own size: the first sharpen and smooth kernels are
// 3x3, the others 5x5. Noise has no case and takes the default, effect 0.
void filter(PictureWindow* w, USHORT id) {
  switch (id) {
    case IDM_FILTER_SHARP1: convolve3x3(w, kKernelSharpen1); break;
    case IDM_FILTER_SHARP2: convolve5x5(w, kKernelSharpen2); break;
    case IDM_FILTER_SMOOTH1: convolve3x3(w, kKernelSmooth1); break;
    case IDM_FILTER_SMOOTH2: convolve5x5(w, kKernelSmooth2); break;
    case IDM_FILTER_BLACKLIGHT1: convolve5x5(w, kKernelBlackLight1); break;
    case IDM_FILTER_BLACKLIGHT2: convolve5x5(w, kKernelBlackLight2); break;
    case IDM_FILTER_FRAKTAL1: convolve5x5(w, kKernelFractal1); break;
    case IDM_FILTER_FRAKTAL2: convolve5x5(w, kKernelFractal2); break;
    case IDM_FILTER_HIPHOP1: convolve5x5(w, kKernelHipHop1); break;
    case IDM_FILTER_HIPHOP2: convolve5x5(w, kKernelHipHop2); break;
    case IDM_FILTER_UV: convolve5x5(w, kKernelUv); break;
    case IDM_FILTER_RELIEF: applyEffectFilter(w, 1); break;
    case IDM_FILTER_STRIPES: applyEffectFilter(w, 2); break;
    default: applyEffectFilter(w, 0); break;
  }
}

// ---- The table ---------------------------------------------------------------------------------

struct Command {
  // The id is passed to the handler as well, because one handler serves several commands and tells
  // them apart by it.
  USHORT id;
  void (*run)(PictureWindow* w, USHORT id);
};

// Several handlers treat an id they don't list as their default case: another id mapped to
// brightness, for instance, would set brightness to -100. A new entry therefore needs its own case
// in the handler too.
const Command kCommands[] = {
    {IDM_SAVE, save},
    {IDM_SAVE_AS, save},
    {IDM_CREATE_FILEICON, fileIcon},
    {IDM_PRINTPICTURE, print},
    {IDM_ANIMATE, animate},
    {IDM_UNDO, undoRedo},
    {IDM_REDO, undoRedo},
    {IDM_EDIT_PIC, viewMode},
    {IDM_EDIT_MASK, viewMode},
    {IDM_USEMASK, viewMode},
    {IDM_USETMPMASK, viewMode},
    {IDM_KONVERT2BIT1, convert},
    {IDM_KONVERT2BIT1FS, convert},
    {IDM_KONVERT2BIT8G, convert},
    {IDM_KONVERT2BIT8C, convert},
    {IDM_KONVERT2BIT24, convert},
    {IDM_ROTATE, rotate},
    {IDM_ROTATE45, rotate},
    {IDM_ROTATE90, rotate},
    {IDM_ROTATE180, rotate},
    {IDM_ROTATE270, rotate},
    {IDM_MIRRORHORIZ, mirror},
    {IDM_MIRRORVERT, mirror},
    {IDM_BORDER, dialog},
    {IDM_SIZEPIC, dialog},
    {IDM_SIZEPIC_LASTVALUESPIXEL, resize},
    {IDM_SIZEPIC_LASTVALUESZOOM, resize},
    {IDM_SIZEPIC_WHHALF, resize},
    {IDM_SIZEPIC_WHDOUBLE, resize},
    {IDM_KONTRAST, dialog},
    {IDM_KONTRAST_LASTVALUES, brightness},
    {IDM_KONTRAST_KPLUS25, brightness},
    {IDM_KONTRAST_KPLUS100, brightness},
    {IDM_KONTRAST_KMINUS25, brightness},
    {IDM_KONTRAST_KMINUS100, brightness},
    {IDM_KONTRAST_HPLUS25, brightness},
    {IDM_KONTRAST_HPLUS100, brightness},
    {IDM_KONTRAST_HMINUS25, brightness},
    {IDM_KONTRAST_HMINUS100, brightness},
    {IDM_FILTER_SHARP1, filter},
    {IDM_FILTER_SHARP2, filter},
    {IDM_FILTER_SMOOTH1, filter},
    {IDM_FILTER_SMOOTH2, filter},
    {IDM_FILTER_BLACKLIGHT1, filter},
    {IDM_FILTER_BLACKLIGHT2, filter},
    {IDM_FILTER_FRAKTAL1, filter},
    {IDM_FILTER_FRAKTAL2, filter},
    {IDM_FILTER_HIPHOP1, filter},
    {IDM_FILTER_HIPHOP2, filter},
    {IDM_FILTER_UV, filter},
    {IDM_FILTER_RELIEF, filter},
    {IDM_FILTER_STRIPES, filter},
    {IDM_FILTER_NOISE, filter},
    {IDM_COLORREPLACE, dialog},
    {IDM_CLUTDIALOG, dialog},
    {IDM_ZOOM_MINUS, zoom},
    {IDM_ZOOM_100, zoom},
    {IDM_ZOOM_PLUS, zoom},
    {IDM_ZOOM_SIZEWINDOW, fitWindow},
    {IDM_ZOOM_SIZEPIC, fitPicture},
    {IDM_SHOWPIC, viewMode},
    {IDM_SHOWMASK, viewMode},
    {IDM_SHOW_PICANDMASK, viewMode},
    {IDM_DELETEMASK, maskEdit},
    {IDM_INVERTMASK, maskEdit},
    {IDM_SAVEMASK, save},
    {IDM_SAVEMASK_AS, save},
    {IDM_LOADMASK, maskLoad},
    {IDM_MASKUSEMASK, viewMode},
    {IDM_SETMASKCOLOR, maskColor},
    {IDM_PIC2MASK, maskEdit},
    {IDM_LASSO_REMOVE, lasso},
    {IDM_LASSO_SELECTALL, lasso},
    {IDM_LASSO_FILLPIC, lasso},
    {IDM_LASSO_FILLMASK, lasso},
    {IDM_LASSO_CREATESTAMP, lasso},
    {IDM_LASSO_CREATESTAMP_M, lasso},
    {IDM_LASSO_CROP_OLDWIN, lasso},
    {IDM_LASSO_CROP_NEWWIN, lasso},
    {IDM_LASSO_DRAWPATHINPIC, lasso},
    {IDM_LASSO_DRAWPATHINMASK, lasso},
    {IDM_LASSO_STAMPPATHINPIC, lasso},
    {IDM_LASSO_STAMPPATHINMASK, lasso},
    {IDM_LASSO_LOAD, lasso},
    {IDM_LASSO_SAVE, lasso},
};

}  // namespace

// The null test here lets the handlers use the window without testing it again. Close is dealt
// with before the table since it needs the client handle, which the handlers' signature doesn't
// carry. An id found in neither place is ignored.
void pictureWindowCommand(PictureWindow* w, HWND client, USHORT id) {
  if (!w) return;
  if (id == IDM_CLOSE) {
    closeWindow(w, client);
    return;
  }
  for (const Command& c : kCommands)
    if (c.id == id) {
      // The search ends with the first match, and the window isn't touched again once the handler
      // has run.
      c.run(w, id);
      return;
    }
}
