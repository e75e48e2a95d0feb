/*
 * Shows a modal box with the program's logo fitted into it. show() hands over to the base class's
 * run(). init() prepares the window: it copies the built-in logo, recolours its key pixels,
 * enlarges the box where the logo's place is too small and creates the view. afterRun() and the
 * destructor both delete that view and null the pointer, so whichever comes second deletes
 * nothing.
 */
#include "app/about_dialog.h"

#include <cstring>
#include <new>

#include "app/view.h"
#include "base/memory.h"
#include "resources/logo.h"

namespace {

const ControlKeyTable kKeys = {
    {AboutDialog::kTemplateId, "INFO_DIALOG"}, {AboutDialog::kInfoText, "ID_INFOTEXT"},
    {AboutDialog::kOk, "ID_OK"},               {AboutDialog::kCopyright, "ID_COPYRIGHT"},
    {AboutDialog::kVersion, "ID_VERSION"},     {0, nullptr},
};

}  // namespace

AboutDialog::AboutDialog() : ModalDialog(kTemplateId, kKeys) {}

AboutDialog::~AboutDialog() {
  delete logo;
  logo = nullptr;
}

void AboutDialog::show() { run(); }

void AboutDialog::init() {
  // The logo as it is built in, in a block the view then owns; its key colours take the
  // dialog's background, so that it stands on the dialog as it does on the main window.
  Raster raster;
  raster.width = kLogoWidth;
  raster.height = kLogoHeight;
  raster.bytesPerLine = kLogoBytesPerRow;
  raster.bitsPerPixel = 24;
  const size_t size = static_cast<size_t>(kLogoBytesPerRow) * kLogoHeight;
  raster.data = static_cast<BYTE*>(memoryManager().alloc(size, false));
  if (raster.data) {
    std::memcpy(raster.data, builtInLogo(), size);
    // The colour arrives as 0x00RRGGBB while the raster stores blue first, so the bytes are taken
    // from the low end: 0x00CCDDEE would be written as EE, DD, CC.
    const ULONG bg = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0));
    for (int32_t y = 0; y < kLogoHeight; ++y)
      for (int32_t x = 0; x < kLogoWidth; ++x) {
        BYTE* p = raster.data + static_cast<size_t>(y) * kLogoBytesPerRow + static_cast<size_t>(x) * 3;
        if (!isLogoKeyColor(p)) continue;
        p[0] = static_cast<BYTE>(bg & 0xFF);
        p[1] = static_cast<BYTE>((bg >> 8) & 0xFF);
        p[2] = static_cast<BYTE>((bg >> 16) & 0xFF);
      }
  }
  SWP place{};
  WinQueryWindowPos(WinWindowFromID(window_, kLogoPlace), &place);
  if (place.cx < kLogoWidth || place.cy < kLogoHeight) {
    SWP frame{};
    WinQueryWindowPos(window_, &frame);
    // Only the shortfall is added to the box: a place 80 wide for a logo 100 wide makes the box 20
    // wider, and a side that already fits adds 0. With SWP_SIZE alone, position and stacking order
    // stay as they are.
    const LONG wider = place.cx < kLogoWidth ? kLogoWidth - place.cx : 0;
    const LONG higher = place.cy < kLogoHeight ? kLogoHeight - place.cy : 0;
    WinSetWindowPos(window_, HWND_TOP, 0, 0, frame.cx + wider, frame.cy + higher, SWP_SIZE);
  }
  // Without the memory the logo's place stays empty.
  if (raster.data) logo = new (std::nothrow) View(raster, window_, kLogoPlace, kLogoView);
  if (!logo && raster.data) memoryManager().release(raster.data);
}

void AboutDialog::afterRun() {
  delete logo;
  logo = nullptr;
}

int AboutDialog::onCommand(HWND window, ULONG, MPARAM mp1, MPARAM) {
  if (SHORT1FROMMP(mp1) != kOk) return 0;
  WinDismissDlg(window, 1);
  return 1;
}
