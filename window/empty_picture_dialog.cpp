/*
 * Asks for the kind and size of a new picture and then opens its window. The controls start from
 * the stored configuration, and a change in them recomputes the memory text. OK stores the choice
 * in the configuration and in the object's members and closes the dialog with 1; Cancel or a zero
 * side closes it with 0. The window itself is made in run, after the modal loop has ended, from
 * those members.
 */
#include "window/empty_picture_dialog.h"

#include <cstdio>

#include "app/application_record.h"
#include "app/message_box.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "base/utf8.h"
#include "window/picture_window.h"

namespace {

const ControlKeyEntry kKeys[] = {
    {1350, "EP_PANEL"}, {1351, "EP_TEXT_1"}, {1352, "EP_KIND"}, {1353, "EP_TEXT_2"},
    {1354, "EP_TXT_X"}, {1355, "EP_TXT_Y"},  {1356, "EP_XRES"}, {1357, "EP_YRES"},
    {1358, "EP_SIZE"},  {1359, "EP_OK"},     {1360, "EP_CANCEL"}, {0, nullptr}};

enum : ULONG {
  ID_KIND = 1352,
  ID_WIDTH = 1356,
  ID_HEIGHT = 1357,
  ID_SIZE = 1358,
  ID_OK = 1359,
  ID_CANCEL = 1360,
};

constexpr LONG kMaxSide = 30000;
// List positions and their kinds.
const PictureKind kKinds[2] = {PIC_KIND_GRAY8, PIC_KIND_COLOR24};
// Same order as kKinds: init appends these texts one by one, so the index of a text is the list
// position that later selects the kind.
const char* const kKindKeys[2] = {"STR_GRAUBILD", "STR_ECHTFARBBILD"};

KeyValueStore* config() { return applicationRecord().config; }

// Falls back to the key itself when there is no dictionary or no entry, so callers get a printable
// text either way.
const char* textOr(const char* key) {
  const KeyValueStore* dictionary = applicationRecord().dictionary;
  const char* text = dictionary ? dictionary->get(key) : nullptr;
  return text ? text : key;
}

}  // namespace

EmptyPictureDialog::EmptyPictureDialog() : ModalDialog(kTemplateId, kKeys) {}

// The product in floating point: 3 x 30000 x 30000 bytes do not fit 32 bits.
double EmptyPictureDialog::megabytes(int32_t width, int32_t height, int32_t position) {
  if (position != 0 && position != 1) return 0.0;
  const double pixels = static_cast<double>(width) * static_cast<double>(height);
  // One byte a pixel for grey, three for true colour: 640 x 480 gives about 0.29 MB at position 0
  // and 0.88 MB at position 1.
  return (position == 0 ? pixels : 3.0 * pixels) / 1048576.0;
}

void EmptyPictureDialog::init() {
  const KeyValueStore* c = config();
  for (const char* key : kKindKeys) {
    char item[64];
    utf8CopyTruncated(item, 51, textOr(key));
    WinSendDlgItemMsg(window_, ID_KIND, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
  }
  const long position = c ? c->getLong("EMPTYWINDOW_PICKIND", 1, 0, 1) : 1;
  WinSendDlgItemMsg(window_, ID_KIND, LM_SELECTITEM, MPFROMSHORT(position), MPFROMSHORT(TRUE));
  WinSendDlgItemMsg(window_, ID_KIND, CBM_HILITE, MPFROMSHORT(FALSE), 0);
  // The spin buttons go down to 0 although the fallback sizes are 640 and 480; a 0 entered here is
  // refused when OK is pressed.
  spinSet(ID_WIDTH, kMaxSide, 0, c ? c->getLong("EMPTYWINDOW_XRES", 640, 1, kMaxSide) : 640);
  spinSet(ID_HEIGHT, kMaxSide, 0, c ? c->getLong("EMPTYWINDOW_YRES", 480, 1, kMaxSide) : 480);
  // Must come after the list and both spin buttons are set, because the text is computed from what
  // they hold.
  showMemory();
}

int32_t EmptyPictureDialog::selectedPosition() {
  // The cast to SHORT keeps the sign: with nothing selected the list answers LIT_NONE (-1), which
  // would otherwise arrive as 65535.
  return static_cast<SHORT>(SHORT1FROMMR(
      WinSendDlgItemMsg(window_, ID_KIND, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)));
}

void EmptyPictureDialog::showMemory() {
  const int32_t w = spinClamp(ID_WIDTH, kMaxSide, 0), h = spinClamp(ID_HEIGHT, kMaxSide, 0);
  char text[128];
  // The precision of 60 keeps a long translation from crowding out the number; the largest picture
  // prints as 2574.92 MB.
  std::snprintf(text, sizeof text, "%.60s%4.2f MB", textOr("speicherbedarf: "), megabytes(w, h, selectedPosition()));
  WinSetDlgItemText(window_, ID_SIZE, text);
}

int EmptyPictureDialog::onCommand(HWND window, ULONG, MPARAM mp1, MPARAM) {
  switch (SHORT1FROMMP(mp1)) {
    case ID_OK: {
      showMemory();
      const int32_t w = spinClamp(ID_WIDTH, kMaxSide, 0), h = spinClamp(ID_HEIGHT, kMaxSide, 0);
      const int32_t position = selectedPosition();
      // The entries are stored before the size is checked, so they are remembered even when the
      // size is refused. A side of 0 is stored as 1, and a missing selection (-1) as position 0.
      if (KeyValueStore* c = config()) {
        c->setLong("EMPTYWINDOW_XRES", w < 1 ? 1 : w);
        c->setLong("EMPTYWINDOW_YRES", h < 1 ? 1 : h);
        c->setLong("EMPTYWINDOW_PICKIND", position < 0 ? 0 : position >= 2 ? 1 : position);
      }
      if (w == 0 || h == 0) {
        showMessage("ungueltige bildgroesse", "leeres bild kann nicht erzeugt werden!", kMessageError);
        WinDismissDlg(window, 0);
        return 1;
      }
      // The members are set on this path alone; run reads them once the dialog has been dismissed
      // with 1.
      width_ = w;
      height_ = h;
      position_ = position;
      WinDismissDlg(window, 1);
      return 1;
    }
    case ID_CANCEL: WinDismissDlg(window, 0); return 1;
    default: return 0;
  }
}

int EmptyPictureDialog::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
  if ((id == ID_KIND && (code == CBN_LBSELECT || code == CBN_ENTER)) ||
      ((id == ID_WIDTH || id == ID_HEIGHT) && code == SPBN_CHANGE)) {
    showMemory();
    return 1;
  }
  return 0;
}

// The picture is made once the dialog has gone; a picture too large for the memory is refused
// by the memory manager with its message, and the dialog reports that nothing was made.
ULONG EmptyPictureDialog::run() {
  // Clears the choice of an earlier run of the same object. It also stays negative when OK is
  // pressed with no kind selected, and then no window is made.
  position_ = -1;
  if (ModalDialog::run() != 1 || position_ < 0 || position_ > 1) return 0;
  // The pixels are asked for first, quietly, so that a shortage gives one message here and
  // none on the way through the window's making. The block goes back only to be handed on to
  // the window's request of the same size.
  BlockRecycling recycling;
  Raster pixels;
  void (*const shortageHook)() = memoryHooks().showOutOfMemory;
  memoryHooks().showOutOfMemory = [] {};
  const bool got = allocRaster(pixels, width_, height_, bitsForKind(kKinds[position_]), false);
  // The hook is put back before the result is looked at, so both the failing and the succeeding
  // path go on with the normal shortage message.
  memoryHooks().showOutOfMemory = shortageHook;
  if (!got) {
    showMessage("FEHLER_KEIN_SPEICHER", "ZU_WENIG_SPEICHER_AKTUELLE_BEARBEITUNG_MUSS_ABGEBROCHEN_WERDEN",
                kMessageError);
    return 0;
  }
  releaseRaster(pixels);
  ApplicationRecord& a = applicationRecord();
  const ColorValue back = a.settings.backColor;
  // Blue comes first, the order in which the 24-bit rasters hold their pixels.
  const BYTE fill[3] = {static_cast<BYTE>(colorBlue(back)), static_cast<BYTE>(colorGreen(back)),
                        static_cast<BYTE>(colorRed(back))};
  return PictureWindow::createUntitled(a.mainClient, kKinds[position_], width_, height_, nullptr, nullptr, 0,
                                       fill) ? 1 : 0;
}
