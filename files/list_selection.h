// What the dialogs that list and lay out pictures share: the selected lines of a multiple-
// selection list box, selecting all of them, the selected entries moved to the top or removed,
// one entry for each open picture window, and the slider of the tiles per row.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pm_types.h"

class NamedList;
class SliderView;
class ValueFormatter;

// The selected lines in list order.
std::vector<SHORT> selectedListLines(HWND dialog, USHORT listId);
// Selects every line of the list.
void selectAllListLines(HWND dialog, USHORT listId);
// The k-th selected line goes to index k: the selected entries come first in their order, the
// others follow in theirs.
void moveSelectedEntriesUp(HWND dialog, USHORT listId, NamedList& list);
// Removes (and releases) the entries of the selected lines.
void removeSelectedEntries(HWND dialog, USHORT listId, NamedList& list);
// Appends a picture entry for each open picture window, in the order of the window list:
// " 1: " and the window's file name (the name it was made with when never saved), at most 255
// characters; the entries share the windows' pictures.
void addOpenPictureEntries(NamedList& list);
// The slider of the tiles per row (1 to 999) over its frame, with its step buttons and value
// text, reporting to the dialog; null on a shortage.
SliderView* createColumnsSlider(HWND dialog, int32_t columns, USHORT frameId, USHORT sliderId, USHORT plusId,
                                USHORT minusId, USHORT textId, ValueFormatter* listener);
