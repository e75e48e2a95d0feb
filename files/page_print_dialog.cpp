// The page print dialog: the page list built from the open pictures, one set of page settings,
// and the job that prints one picture to a page.
#include "files/page_print_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/application_record.h"
#include "app/message_box.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "base/utf8.h"
#include "files/list_selection.h"
#include "files/picture_entry.h"
#include "files/printer_layer.h"
#include "files/printer_output.h"
#include "window/picture_window.h"

namespace {

// Lets the user gather copies of open pictures into a page list and prints them as one job, a page
// to each entry. init() loads the stored settings and fills the lists; the handlers change fields
// or the page list, and updateControls() then brings the controls into line. onPrint() runs
// startPagePrintJob(), printPage() for each entry and endPagePrintJob(), in that order, sharing
// presSpace and the two page counters. listFilled records whether the printer selection is open:
// it is closed before a job starts and opened again when the job fails.
const ControlKeyTable kPagePrintKeys = {
    {PP_DIALOG, "DLG_PAGEPRINT"},
    {PP_ID_SOURCE, "PP_LIST_SOURCE"},
    {PP_ID_PAGES, "PP_LIST_DEST"},
    {PP_ID_ADD, "PP_TAKE"},
    {PP_ID_REMOVE, "PP_DELETE"},
    {PP_ID_LABEL_SOURCE, "PP_TXT_SOURCE"},
    {PP_ID_LABEL_PAGES, "PP_TXT_DEST"},
    {PP_ID_CANCEL, "PP_CLOSE"},
    {PP_ID_PRINT, "PP_PRINT"},
    {PP_ID_MOVE_UP, "PP_UP"},
    {PP_ID_SOURCE_ALL, "PP_SOURCE_ALL"},
    {PP_ID_PAGES_ALL, "PP_DEST_ALL"},
    {PP_ID_GROUP_SETTINGS, "PP_GRP_SETTINGS"},
    {PP_ID_GROUP_POSITION, "PP_GRP_PICPOS"},
    {PP_ID_GROUP_SIZE, "PP_GRP_SIZE"},
    {PP_ID_PROPORTIONAL, "PP_SWITCH_PROPORTIONAL"},
    {PP_ID_SIZE_100, "PP_RADIO_100"},
    {PP_ID_SIZE_PAGE, "PP_RADIO_PAGE"},
    {PP_ID_GROUP_PRINTER, "PP_GRP_PRT"},
    {PP_ID_PRINTERS, "PP_PRT_SELECT"},
    {PP_ID_SETTINGS, "PP_PRT_OPTIONS"},
    {PP_ID_TOP, "PP_SWITCH_OBEN"},
    {PP_ID_BOTTOM, "PP_SWITCH_UNTEN"},
    {PP_ID_RIGHT, "PP_SWITCH_RECHTS"},
    {PP_ID_LEFT, "PP_SWITCH_LINKS"},
    {PP_ID_CENTRE, "PP_SWITCH_MITTE"},
    {PP_ID_USE_GAMMA, "PP_SWITCH_USEGAMMA"},
    {0, nullptr},
};

void tellPrintFailure(const char* textKey) { showMessage("PRT_ERR_TITLE", textKey, kMessageError); }

}  // namespace

// Works on the bits alone: 5 (left and right) becomes 4, and 19 (centre, top, left) becomes 3.
// Centre beside a choice on one axis stays, so 18 remains 18.
int32_t normalizePosition(int32_t flags) {
  if ((flags & PP_POS_LEFT) && (flags & PP_POS_RIGHT)) flags &= ~PP_POS_LEFT;
  if ((flags & PP_POS_TOP) && (flags & PP_POS_BOTTOM)) flags &= ~PP_POS_TOP;
  if ((flags & PP_POS_CENTRE) && (flags & (PP_POS_TOP | PP_POS_BOTTOM)) && (flags & (PP_POS_LEFT | PP_POS_RIGHT)))
    flags &= ~PP_POS_CENTRE;
  return flags;
}

// The origin is the page's bottom left corner, so top means the largest y. At size mode 0 a
// picture larger than the page gets a negative offset when centred: width 3000 on a page of 2000
// gives x = -500.
PagePlacement pagePlacement(LONG pageWidth, LONG pageHeight, LONG width, LONG height, int32_t sizeMode,
                            int32_t proportional, int32_t flags) {
  PagePlacement p{0, 0, width, height};
  if (sizeMode == 1 && proportional) {
    // Full height is tried first, and full width when that comes out too wide. An 800 x 400
    // picture on a 2000 x 3000 page has aspect 2: height 3000 would need width 6000, so it becomes
    // 2000 x 1000. Centred, its y is 1000; at the top it is 2000. The max with 1 keeps an empty
    // picture from dividing by zero.
    const double aspect = static_cast<double>(std::max<LONG>(width, 1)) / std::max<LONG>(height, 1);
    p.height = pageHeight;
    p.width = clampToLong(pageHeight * aspect);
    if (p.width > pageWidth) {
      p.width = pageWidth;
      p.height = clampToLong(pageWidth / aspect);
    }
  } else if (sizeMode == 1) {
    p.width = pageWidth;
    p.height = pageHeight;
  }
  // An axis without a choice is centred; later flags win.
  const LONG centreX = clampToLong((static_cast<double>(pageWidth) - p.width) / 2);
  const LONG centreY = clampToLong((static_cast<double>(pageHeight) - p.height) / 2);
  p.x = centreX;
  p.y = centreY;
  if (flags & PP_POS_TOP) p.y = pageHeight - p.height;
  if (flags & PP_POS_BOTTOM) p.y = 0;
  if (flags & PP_POS_RIGHT) p.x = pageWidth - p.width;
  if (flags & PP_POS_LEFT) p.x = 0;
  return p;
}

PagePrintDialog::PagePrintDialog() : ModalDialog(PP_DIALOG, kPagePrintKeys) {}

PagePrintDialog::~PagePrintDialog() {
  // printPage() leaves the last page's header allocated; it is freed here.
  if (bitmapHeader) memoryManager().release(bitmapHeader);
  bitmapHeader = nullptr;
}

void PagePrintDialog::show() {
  if (window_) return;
  // Without a printer nothing could print: say so rather than open a dialog that cannot.
  if (applicationRecord().settings.noPrinter) {
    showMessage("KeinDrucker", "DruckenNichtMoeglich", kMessageError);
    return;
  }
  run();
}

void PagePrintDialog::readSettings() {
  const KeyValueStore* config = applicationRecord().config;
  // 31 is all five position flags together, so a stored value may still hold opposites;
  // updateControls() normalizes it before it is shown.
  position = config ? static_cast<int32_t>(config->getLong("PPP_pos", PP_POS_CENTRE, 0, 31)) : PP_POS_CENTRE;
  sizeMode = config ? static_cast<int32_t>(config->getLong("PPP_size", 1, 0, 1)) : 1;
  proportional = config ? static_cast<int32_t>(config->getLong("PPP_proportional", 1, 0, 1)) : 1;
  useGamma = config ? static_cast<int32_t>(config->getLong("PPP_useGamma", 1, 0, 1)) : 1;
}

void PagePrintDialog::init() {
  readSettings();
  sourceList.bind(window_, PP_ID_SOURCE, LIT_END, 0);
  pageList.bind(window_, PP_ID_PAGES, LIT_END, 0);
  addOpenPictureEntries(sourceList);
  sourceList.fillControl(-1);
  printerList = WinWindowFromID(window_, PP_ID_PRINTERS);
  if (!listFilled) listFilled = fillPrinterList(printerList);
  updateControls();
}

// Called after every change to the settings or the page list, since the check marks and the
// enabled state of the buttons are derived only here.
void PagePrintDialog::updateControls() {
  setChecks(sizeMode == 1 ? PP_ID_SIZE_PAGE : PP_ID_SIZE_100, PP_ID_SIZE_100, PP_ID_SIZE_PAGE, 0u);
  setCheck(PP_ID_PROPORTIONAL, static_cast<ULONG>(proportional != 0));
  setCheck(PP_ID_USE_GAMMA, static_cast<ULONG>(useGamma != 0));
  // Written back to the field, so the stored setting is the normalized one too.
  position = normalizePosition(position);
  setCheck(PP_ID_LEFT, (position & PP_POS_LEFT) != 0);
  setCheck(PP_ID_RIGHT, (position & PP_POS_RIGHT) != 0);
  setCheck(PP_ID_TOP, (position & PP_POS_TOP) != 0);
  setCheck(PP_ID_BOTTOM, (position & PP_POS_BOTTOM) != 0);
  setCheck(PP_ID_CENTRE, (position & PP_POS_CENTRE) != 0);
  WinEnableWindow(WinWindowFromID(window_, PP_ID_PRINT), pageList.count() > 0 ? TRUE : FALSE);
  // pagePlacement() looks at the proportional switch only in size mode 1.
  WinEnableWindow(WinWindowFromID(window_, PP_ID_PROPORTIONAL), sizeMode == 1 ? TRUE : FALSE);
}

int PagePrintDialog::onCommand(HWND, ULONG, MPARAM mp1, MPARAM) {
  switch (SHORT1FROMMP(mp1)) {
    case PP_ID_SOURCE_ALL: selectAll(PP_ID_SOURCE); return 1;
    case PP_ID_PAGES_ALL: selectAll(PP_ID_PAGES); return 1;
    case PP_ID_ADD: addPages(); return 1;
    case PP_ID_REMOVE: removePages(); return 1;
    case PP_ID_MOVE_UP: moveUp(); return 1;
    case PP_ID_CANCEL: WinDismissDlg(window_, 0); return 1;
    case PP_ID_PRINT: onPrint(); return 1;
    case PP_ID_SETTINGS: if (!printerJobProperties()) WinAlarm(HWND_DESKTOP, WA_ERROR); return 1;
    default: return 0;
  }
}

// Only button clicks count; any other notification returns 0 before a field is touched.
int PagePrintDialog::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  if (SHORT2FROMMP(mp1) != BN_CLICKED) return 0;
  const USHORT id = SHORT1FROMMP(mp1);
  switch (id) {
    case PP_ID_PROPORTIONAL: proportional = queryCheck(PP_ID_PROPORTIONAL); break;
    case PP_ID_USE_GAMMA: useGamma = queryCheck(PP_ID_USE_GAMMA); break;
    case PP_ID_SIZE_100: sizeMode = 0; break;
    case PP_ID_SIZE_PAGE: sizeMode = 1; break;
    case PP_ID_TOP:
      // The new choice replaces its opposite, and centre goes once both axes are chosen. From 17
      // (centre, left), top gives 19 and then 3. Clicking a choice that is already set leaves it
      // set, because updateControls() marks it again.
      position = (position | PP_POS_TOP) & ~PP_POS_BOTTOM;
      if (position & (PP_POS_LEFT | PP_POS_RIGHT)) position &= ~PP_POS_CENTRE;
      break;
    case PP_ID_BOTTOM:
      position = (position | PP_POS_BOTTOM) & ~PP_POS_TOP;
      if (position & (PP_POS_LEFT | PP_POS_RIGHT)) position &= ~PP_POS_CENTRE;
      break;
    case PP_ID_RIGHT:
      position = (position | PP_POS_RIGHT) & ~PP_POS_LEFT;
      if (position & (PP_POS_TOP | PP_POS_BOTTOM)) position &= ~PP_POS_CENTRE;
      break;
    case PP_ID_LEFT:
      position = (position | PP_POS_LEFT) & ~PP_POS_RIGHT;
      if (position & (PP_POS_TOP | PP_POS_BOTTOM)) position &= ~PP_POS_CENTRE;
      break;
    case PP_ID_CENTRE: position = PP_POS_CENTRE; break;
    default: return 0;
  }
  updateControls();
  return 1;
}

void PagePrintDialog::selectAll(USHORT listId) { selectAllListLines(window_, listId); }

// The page list gets copies, so one picture can be added several times and the source list stays
// as it is. A line without a picture entry, or a copy that cannot be allocated, is passed over.
void PagePrintDialog::addPages() {
  for (SHORT line : selectedListLines(window_, PP_ID_SOURCE)) {
    auto* source = dynamic_cast<PictureEntry*>(sourceList.at(line));
    if (!source) continue;
    auto* copy = new (std::nothrow) PictureEntry(*source);
    if (!copy) continue;
    pageList.add(copy);
    // The list holds its own reference; this gives up the one from creation.
    copy->releaseNow();
  }
  pageList.fillControl(-1);
  updateControls();
}

void PagePrintDialog::moveUp() {
  moveSelectedEntriesUp(window_, PP_ID_PAGES, pageList);
  pageList.fillControl(-1);
  updateControls();
}

void PagePrintDialog::removePages() {
  removeSelectedEntries(window_, PP_ID_PAGES, pageList);
  pageList.fillControl(-1);
  updateControls();
}

// Saves the settings without looking at the dialog's result, then empties both lists for the next
// run.
void PagePrintDialog::afterRun() {
  if (KeyValueStore* config = applicationRecord().config) {
    config->setLong("PPP_pos", position);
    config->setLong("PPP_size", sizeMode);
    config->setLong("PPP_proportional", proportional);
    config->setLong("PPP_useGamma", useGamma);
  }
  sourceList.clear();
  pageList.clear();
  // Already 0 when a job has closed the selection, which must not be ended twice.
  if (listFilled) {
    endPrinterSelection();
    listFilled = 0;
  }
}

// ---- The job ----

void PagePrintDialog::reenterSelection() {
  if (!listFilled) listFilled = fillPrinterList(printerList);
}

// On failure the dialog stays open with its page list intact, so printing can be tried again.
// Skipped pages do not fail the job; they are reported once it has ended.
void PagePrintDialog::onPrint() {
  if (!startPagePrintJob()) return;
  for (int32_t i = 0; i < pageList.count(); ++i) {
    // An entry that is not a picture arrives as null, which printPage() answers with 0, aborting
    // the whole job.
    if (!printPage(dynamic_cast<PictureEntry*>(pageList.at(i)))) {
      abortPrintJob();
      tellPrintFailure("PRT_ERR_PAGE");
      reenterSelection();
      return;
    }
  }
  if (!endPagePrintJob()) {
    reenterSelection();
    return;
  }
  if (pagesSkipped > 0) showMessageF(kMessageError, "PRT_ERR_TITLE", "PP_ERR_SKIPPED %d", pagesSkipped);
  WinDismissDlg(window_, 1);
}

int32_t PagePrintDialog::startPagePrintJob() {
  // Comes before the selection is closed: if it fails, the printer list is still filled and needs
  // no refill.
  if (!selectPrinter()) {
    tellPrintFailure("PRT_ERR_SELECT");
    return 0;
  }
  if (listFilled) {
    endPrinterSelection();
    listFilled = 0;
  }
  char params[16];
  std::snprintf(params, sizeof params, "COP=%d", 1);
  presSpace = 0;
  if (!startPrintJob("Virelmanta", "Virelmanta", params, 0, &presSpace)) {
    tellPrintFailure("PRT_ERR_START");
    reenterSelection();
    return 0;
  }
  // Reset for each job, because the same dialog may start another after a failure.
  pagesPrinted = 0;
  pagesSkipped = 0;
  return 1;
}

int32_t PagePrintDialog::printPage(PictureEntry* entry) {
  if (!entry) return 0;
  const Raster picture = entry->bitmapDescriptor();
  const PictureKind kind = entry->kind();
  const HCINFO& form = printerState().currentForm;
  // The first entry uses the page the job starts with; three entries call newPrintPage() twice.
  if (pagesPrinted != 0 && !newPrintPage()) return 0;
  const PagePlacement place =
      pagePlacement(form.xPels, form.yPels, picture.width, picture.height, sizeMode, proportional,
                    normalizePosition(position));
  if (bitmapHeader) memoryManager().release(bitmapHeader);
  const bool bw = kind == PIC_KIND_BW;
  // A black and white picture gets the header of an 8 bit one, whose colour table then needs just
  // two entries.
  bitmapHeader = makeBitmapInfo(bw ? PictureKind{PIC_KIND_GRAY8} : kind, picture.width, picture.height);
  if (bitmapHeader) {
    ColorValue* colours = reinterpret_cast<ColorValue*>(reinterpret_cast<BYTE*>(bitmapHeader) + kDisplayHeaderFixedSize);
    if (bw) {
      // Bytes 0 and 1 through the picture's two colours.
      std::memcpy(colours, entry->palette(), 2 * sizeof(ColorValue));
      bitmapHeader->cclrUsed = bitmapHeader->cclrImportant = 2;
    } else if (kind == PIC_KIND_COLOR8 && entry->paletteCount() > 0) {
      std::memcpy(colours, entry->palette(), 256 * sizeof(ColorValue));
      bitmapHeader->cclrUsed = static_cast<ULONG>(entry->paletteCount());
    }
  }
  // Palette and black and white pictures are drawn with gamma 1.0, whatever the switch says.
  const bool corrected = entry->gamma() != 1.0 && useGamma && (kind == PIC_KIND_GRAY8 || kind == PIC_KIND_COLOR24);
  // Without a header nothing is drawn, and the page counts as skipped.
  const int drawn = bitmapHeader && drawPictureOnPage(presSpace, picture, kind, bitmapHeader,
                                                      corrected ? entry->gamma() : 1.0, place.x, place.y,
                                                      place.width, place.height, form.xPels, form.yPels);
  if (!drawn) ++pagesSkipped;
  // Skipped pages count as well, so the next entry still moves on to a new page.
  ++pagesPrinted;
  return 1;
}

// Tells the failure itself, so onPrint() only has to reopen the printer selection.
int32_t PagePrintDialog::endPagePrintJob() {
  int32_t job = 0;
  if (endPrintJob(&job)) return 1;
  tellPrintFailure("PRT_ERR_END");
  return 0;
}
