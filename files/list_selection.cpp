/*
 * Bridges list box selections and owning entry lists. The selection is first read whole into a
 * vector, and the move and remove helpers then walk that snapshot while they change the NamedList.
 * They leave the control as it was, so the caller refills it afterwards; until then its lines no
 * longer match the list. The other helpers build picture entries from the open windows and set up
 * the columns slider.
 */
#include "files/list_selection.h"

#include <cstdio>
#include <new>
#include <string>

#include "app/application_record.h"
#include "app/slider_view.h"
#include "base/utf8.h"
#include "files/named_list.h"
#include "files/picture_composer.h"
#include "files/picture_entry.h"
#include "platform/pm.h"
#include "window/picture_window.h"

std::vector<SHORT> selectedListLines(HWND dialog, USHORT listId) {
  std::vector<SHORT> lines;
  SHORT from = LIT_FIRST;
  // Each answer is the start of the next query. The bound equals the number of lines a SHORT can
  // name, so a control that keeps giving the same line cannot hold the loop forever.
  for (int guard = 0; guard < 32768; ++guard) {
    SHORT line = SHORT1FROMMR(WinSendDlgItemMsg(dialog, listId, LM_QUERYSELECTION, MPFROMSHORT(from), 0));
    if (line == LIT_NONE || line < 0) break;
    lines.push_back(line);
    from = line;
  }
  return lines;
}

void selectAllListLines(HWND dialog, USHORT listId) {
  const SHORT count = SHORT1FROMMR(WinSendDlgItemMsg(dialog, listId, LM_QUERYITEMCOUNT, 0, 0));
  for (SHORT i = 0; i < count; ++i) WinSendDlgItemMsg(dialog, listId, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(TRUE));
}

void moveSelectedEntriesUp(HWND dialog, USHORT listId, NamedList& list) {
  int32_t k = 0;
  for (SHORT line : selectedListLines(dialog, listId)) {
    // Out through the base list the entry keeps its reference for the insertion.
    NamedEntry* entry = list.PtrList<NamedEntry*>::removeAt(line);
    if (!entry) continue;
    list.PtrList<NamedEntry*>::insertAt(entry, k++);
  }
}

void removeSelectedEntries(HWND dialog, USHORT listId, NamedList& list) {
  int32_t removed = 0;
  for (SHORT line : selectedListLines(dialog, listId))
    if (list.removeAt(line - removed)) ++removed;
}

void addOpenPictureEntries(NamedList& list) {
  PictureWindowList& windows = applicationRecord().pictureWindows;
  for (int32_t i = 0; i < windows.count(); ++i) {
    PictureWindow* w = windows.at(i);
    if (!w) continue;
    char number[16];
    // The number is the place in the window list, so a skipped null slot leaves a gap in the
    // numbering.
    std::snprintf(number, sizeof number, "%2d: ", static_cast<int>(i + 1));
    std::string name = number;
    name += w->fileName ? w->fileName : "";
    utf8Truncate(name, 255);
    auto* entry = new (std::nothrow)
        PictureEntry(name.c_str(), w->picture, w->mask, w->kind, displayPalette(w), displayPaletteCount(w), w->gamma);
    if (!entry) continue;
    list.add(entry);
    // The list took its own reference in add; this gives up the one held here.
    entry->releaseNow();
  }
}

SliderView* createColumnsSlider(HWND dialog, int32_t columns, USHORT frameId, USHORT sliderId, USHORT plusId,
                                USHORT minusId, USHORT textId, ValueFormatter* listener) {
  auto* slider = new (std::nothrow) SliderView(1, kMaxComposeColumns, columns, 0, dialog, frameId, sliderId);
  if (!slider) return nullptr;
  slider->show();
  slider->attachPlusButton(dialog, plusId);
  slider->attachMinusButton(dialog, minusId);
  slider->attachValueText(dialog, textId);
  // A modal dialog keeps the activation.
  slider->setReturnsFocus(0);
  // Set last, so the calls above cannot report to a dialog that is still being set up. The caller
  // owns the returned slider.
  slider->setListener(listener);
  return slider;
}
