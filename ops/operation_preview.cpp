/*
 * Builds an operation dialog's preview in the rectangle of a placeholder control. The
 * placeholder's position gives the size of a 24-bit display raster, the view is set up on that
 * raster and the source, and it is rendered before it is shown. Pointers and listener are attached
 * last, and the caller owns the view returned.
 */
#include "ops/operation_preview.h"

#include <new>

#include "app/application_record.h"
#include "base/memory.h"

SWP dialogItemPos(HWND dialog, ULONG id) {
  SWP swp{};
  WinQueryWindowPos(WinWindowFromID(dialog, id), &swp);
  return swp;
}

Raster previewDisplayRaster(const SWP& frame) {
  Raster display;
  display.width = frame.cx;
  display.height = frame.cy;
  display.bitsPerPixel = 24;
  display.bytesPerLine = bytesPerLine(display);
  // Zero or negative sides count as 0, and a size of 0 skips the allocation. The raster then has
  // its dimensions but null data, which callers must test.
  const size_t bytes = checkedBlockSize(static_cast<uint64_t>(display.height > 0 ? display.height : 0),
                                        static_cast<uint64_t>(display.bytesPerLine > 0 ? display.bytesPerLine : 0));
  display.data = bytes ? static_cast<BYTE*>(memoryManager().alloc(bytes, true)) : nullptr;
  return display;
}

PreviewView* makeOperationPreview(HWND dialog, ULONG placeholder, const Raster& source, PictureKind kind,
                                  ULONG viewId, ControlListener* listener) {
  const SWP frame = dialogItemPos(dialog, placeholder);
  Raster display = previewDisplayRaster(frame);
  if (!display.data) return nullptr;
  auto* preview = new (std::nothrow) PreviewView();
  if (!preview) {
    // No view exists yet to take the display block over, so it is released here.
    memoryManager().release(display.data);
    return nullptr;
  }
  // The display is always 24-bit colour, while the source keeps its own kind, so a grey picture or
  // a mask needs no conversion beforehand.
  preview->setup(display, PIC_KIND_COLOR24, source, kind, nullptr, dialog, frame.x, frame.y, 1, 1, viewId);
  preview->render();
  preview->show();
  preview->setBorderColours(CLR_DARKGRAY, CLR_WHITE, CLR_WHITE, CLR_DARKGRAY);
  preview->setChangeListener(listener);
  preview->setDragEnabled(1);
  preview->setZoomEnabled(1);
  const ApplicationRecord& app = applicationRecord();
  preview->setPointer(app.movePointer, 2);
  preview->setPointer(app.pointer2004, 3);
  return preview;
}
