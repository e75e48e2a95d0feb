// Templates of printing: the print dialog of one picture (900) and the page print dialog of
// several pictures (2200). Both were laid out in dialog units; here a unit is kUnitX by kUnitY
// pixels, placed inside the dialog border. The texts are the templates' own; the dictionary
// replaces them by key.
#include "resources/templates/template_tables.h"

namespace {

constexpr LONG kBorder = 3;     // the dialog border (SV_CXDLGFRAME)
constexpr LONG kTitleBar = 22;  // SV_CYTITLEBAR
constexpr LONG kUnitX = 2;
// The factor stays doubled to keep the arithmetic in whole numbers, so py and cy multiply first
// and halve last. A y of 174 gives 870 / 2 = 435; halving the 5 first would give 174 * 2 = 348.
constexpr LONG kUnitY = 5;  // per two units: 2.5 pixels
constexpr LONG px(LONG x) { return kBorder + x * kUnitX; }
// Presentation Manager counts y upwards from the lower edge, so only the lower border is added and
// the title bar plays no part. Odd values lose half a pixel: py(1) is 3 + 5 / 2 = 5.
constexpr LONG py(LONG y) { return kBorder + y * kUnitY / 2; }
constexpr LONG cx(LONG x) { return x * kUnitX; }
// Position and height are cut to whole pixels separately, so an item can end a pixel below the
// place its units suggest: y 1 with height 11 ends at 5 + 27 = 32, while py(12) is 33.
constexpr LONG cy(LONG y) { return y * kUnitY / 2; }
constexpr LONG frameX(LONG x) { return cx(x) + 2 * kBorder; }
// The outer size holds both borders and, in height only, the title bar. The 196 by 185 units of
// the print dialog become 392 + 6 = 398 by 462 + 6 + 22 = 490 pixels.
constexpr LONG frameY(LONG y) { return cy(y) + 2 * kBorder + kTitleBar; }

constexpr ULONG kFrame = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
// SPBS_FASTSPIN speeds up the count while an arrow is held down. Item 927 spells out its own
// style, which goes without that.
constexpr ULONG kSpin = SPBS_NUMERICONLY | SPBS_MASTER | SPBS_FASTSPIN;
constexpr ULONG kLabel = SS_TEXT | DT_BOTTOM;

// The order of the values must match the fields of DlgItemTemplate. Only the position gets the
// border offset; adding it to the size as well would make each item 3 pixels too large in both
// directions.
#define ITEM(cls, id, style, text, x, y, w, h, marks) \
  { cls, id, style, text, px(x), py(y), cx(w), cy(h), marks, nullptr }

// DLGI_GROUP decides which radio buttons exclude each other: 914 and 908 form one set, 929 and 930
// another. 926 and 931 are plain BS_CHECKBOX, which do not toggle by themselves, so the dialog's
// code has to set their mark, unlike 941. The hidden frame 944 fills the gap between the arrows
// exactly, from 3 + 9 = 12 to 12 + 38 = 50 units. Some literals are split because a hex escape
// swallows every hex digit after it: unsplit, the "e" after \x9F would become part of the number.
const DlgItemTemplate kPrintItems[] = {
    ITEM(WC_STATIC, 903, kLabel, "Druckerauswahl", 0, 174, 66, 7, DLGI_GROUP),
    ITEM(WC_LISTBOX, 905, LS_NOADJUSTPOS, "", 0, 123, 68, 50, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 901, BS_PUSHBUTTON | BS_DEFAULT, "Drucken", 8, 1, 47, 11, DLGI_TABSTOP | DLGI_DEFAULT),
    ITEM(WC_BUTTON, 902, BS_PUSHBUTTON, "Abbruch", 59, 1, 48, 11, DLGI_TABSTOP | DLGI_CANCEL),
    ITEM(WC_BUTTON, 904, BS_PUSHBUTTON, "Einstellungen...", 110, 1, 78, 11, DLGI_TABSTOP),
    ITEM(WC_STATIC, 909, SS_TEXT | DT_CENTER | DT_VCENTER, "Seitengr\xC3\xB6\xC3\x9F" "e x:9999 y:9999", 70, 165, 125,
         8, 0),
    ITEM(WC_BUTTON, 914, BS_AUTORADIOBUTTON, "mm", 123, 174, 31, 8, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_BUTTON, 908, BS_AUTORADIOBUTTON, "Pixel", 156, 174, 36, 8, DLGI_TABSTOP),
    ITEM(WC_STATIC, 919, SS_FGNDFRAME, "", 0, 44, 68, 66, DLGI_GROUP),
    ITEM(WC_STATIC, 928, kLabel, "Seiten\xC3\xBC" "bersicht", 0, 112, 65, 9, DLGI_GROUP),
    ITEM(WC_STATIC, 920, SS_TEXT | DT_RIGHT | DT_BOTTOM, "Ma\xC3\x9F" "einheit", 69, 174, 52, 9, 0),
    ITEM(WC_STATIC, 925, SS_GROUPBOX, "Ausgabeposition", 70, 116, 124, 48, 0),
    ITEM(WC_STATIC, 936, SS_GROUPBOX, "Ausgabegr\xC3\xB6\xC3\x9F" "e", 70, 35, 124, 79, DLGI_GROUP),
    ITEM(WC_STATIC, 940, SS_FGNDFRAME, "", 0, 35, 68, 9, 0),
    ITEM(WC_STATIC, 921, kLabel, "x:", 73, 145, 8, 8, DLGI_GROUP),
    ITEM(WC_SPINBUTTON, 922, kSpin, "", 82, 144, 45, 12, DLGI_TABSTOP),
    ITEM(WC_STATIC, 924, kLabel, "y:", 137, 145, 8, 8, 0),
    ITEM(WC_SPINBUTTON, 923, kSpin, "", 146, 144, 43, 12, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 932, BS_PUSHBUTTON, "oben", 72, 130, 42, 12, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 933, BS_PUSHBUTTON, "unten", 72, 118, 42, 12, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 937, BS_PUSHBUTTON, "mitte", 115, 118, 33, 24, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 935, BS_PUSHBUTTON, "rechts", 149, 130, 42, 12, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 934, BS_PUSHBUTTON, "links", 149, 118, 42, 12, DLGI_TABSTOP),
    ITEM(WC_STATIC, 915, kLabel, "x:", 72, 38, 8, 7, 0),
    ITEM(WC_SPINBUTTON, 916, kSpin, "", 81, 37, 48, 12, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_SPINBUTTON, 917, kSpin, "", 143, 37, 48, 12, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_STATIC, 918, kLabel, "y:", 134, 38, 8, 7, 0),
    ITEM(WC_STATIC, 910, kLabel, "x:", 72, 61, 8, 7, 0),
    ITEM(WC_SPINBUTTON, 911, kSpin, "", 81, 60, 48, 12, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_SPINBUTTON, 912, kSpin, "", 143, 60, 48, 12, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_STATIC, 913, kLabel, "y:", 134, 61, 8, 7, 0),
    ITEM(WC_BUTTON, 929, BS_AUTORADIOBUTTON, "Gr\xC3\xB6\xC3\x9F" "e", 73, 72, 108, 9, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_BUTTON, 930, BS_AUTORADIOBUTTON, "Zoom (%)", 73, 49, 108, 9, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 931, BS_CHECKBOX, "proportional", 73, 82, 109, 9, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 938, BS_PUSHBUTTON, "100 %", 74, 93, 56, 12, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 906, BS_PUSHBUTTON, "ganze Seite", 131, 93, 60, 12, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 926, BS_CHECKBOX, "Bild anzeigen", 4, 36, 62, 7, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_STATIC, 946, SS_GROUPBOX, "gamma", 0, 14, 123, 20, DLGI_GROUP),
    ITEM(WC_STATIC, 944, SS_FGNDFRAME, "", 12, 17, 38, 8, DLGI_GROUP | DLGI_HIDDEN),
    ITEM(WC_BUTTON, 943, BS_PUSHBUTTON | BS_NOPOINTERFOCUS, ">", 50, 16, 9, 10, 0),
    ITEM(WC_BUTTON, 945, BS_PUSHBUTTON | BS_NOPOINTERFOCUS, "<", 3, 16, 9, 10, 0),
    ITEM(WC_BUTTON, 942, BS_PUSHBUTTON | BS_NOPOINTERFOCUS, "1.0", 59, 16, 16, 10, DLGI_TABSTOP),
    ITEM(WC_STATIC, 939, SS_GROUPBOX, "anzahl kopien", 125, 14, 69, 20, DLGI_GROUP),
    ITEM(WC_SPINBUTTON, 927, SPBS_NUMERICONLY | SPBS_MASTER, "", 136, 16, 48, 12, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_BUTTON, 941, BS_AUTOCHECKBOX, "verwende", 75, 16, 46, 10, DLGI_TABSTOP),
};

const DlgTemplate kPrintDialog = {900, "Drucken", 0, 0, frameX(196), frameY(185), kFrame, FS_DLGBORDER,
                                  kPrintItems, sizeof kPrintItems / sizeof kPrintItems[0], nullptr};

// LS_NOADJUSTPOS keeps the list at the height given here instead of shrinking it to whole lines,
// so it still meets the buttons placed at its edges. The printer list 2213 has no LS_MULTIPLESEL
// and so takes one selection.
constexpr ULONG kPageList = LS_MULTIPLESEL | LS_NOADJUSTPOS | LS_HORZSCROLL;

// The two lists end at 116 + 82 = 198 units, just where the "alle" buttons 2201 and 2203 begin, so
// a change of list height moves that row too. 2222 and 2223 exclude each other within the group
// opened by 2221. The position boxes 2227 to 2231 are plain BS_CHECKBOX: a click only notifies the
// owner, which must set and clear the marks itself.
const DlgItemTemplate kPagePrintItems[] = {
    ITEM(WC_LISTBOX, 2205, kPageList, "", 1, 116, 108, 82, DLGI_TABSTOP),
    ITEM(WC_LISTBOX, 2206, kPageList, "", 115, 116, 108, 82, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2207, BS_PUSHBUTTON, "hinzufuegen -->", 0, 101, 110, 12, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2208, BS_PUSHBUTTON, "entfernen", 114, 101, 50, 12, DLGI_TABSTOP),
    ITEM(WC_STATIC, 2202, kLabel, "moegliche quellbilder:", 21, 199, 89, 8, DLGI_GROUP),
    ITEM(WC_STATIC, 2204, kLabel, "seiten:", 135, 199, 87, 8, DLGI_GROUP),
    ITEM(WC_BUTTON, 2210, BS_PUSHBUTTON, "cancel", 8, 1, 90, 12, DLGI_TABSTOP | DLGI_CANCEL),
    ITEM(WC_BUTTON, 2211, BS_PUSHBUTTON, "seiten drucken", 114, 1, 103, 12, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2209, BS_PUSHBUTTON, "nach oben", 166, 101, 58, 12, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2201, BS_PUSHBUTTON, "alle", 0, 198, 20, 12, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2203, BS_PUSHBUTTON, "alle", 114, 198, 20, 12, DLGI_TABSTOP),
    ITEM(WC_STATIC, 2214, SS_GROUPBOX, "einstellungen (gueltig fuer alle seiten)", 1, 15, 221, 84, DLGI_GROUP),
    ITEM(WC_STATIC, 2215, SS_GROUPBOX, "bildposition auf der seite", 93, 59, 124, 31, DLGI_GROUP),
    ITEM(WC_STATIC, 2221, SS_GROUPBOX, "bildgroesse auf der seite", 93, 29, 124, 29, DLGI_GROUP),
    ITEM(WC_BUTTON, 2226, BS_AUTOCHECKBOX, "proportional", 142, 30, 69, 9, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2222, BS_AUTORADIOBUTTON, "100%", 98, 39, 39, 10, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2223, BS_AUTORADIOBUTTON, "ganze seite", 142, 39, 70, 10, DLGI_TABSTOP),
    ITEM(WC_STATIC, 2224, SS_GROUPBOX, "drucker", 4, 18, 84, 72, DLGI_GROUP),
    ITEM(WC_LISTBOX, 2213, LS_NOADJUSTPOS, "", 8, 32, 76, 50, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2225, BS_PUSHBUTTON, "einstellungen...", 7, 20, 78, 11, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2227, BS_CHECKBOX, "oben", 96, 72, 35, 9, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2228, BS_CHECKBOX, "unten", 96, 61, 35, 9, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2229, BS_CHECKBOX, "rechts", 174, 72, 41, 9, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2230, BS_CHECKBOX, "links", 174, 61, 35, 9, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2231, BS_CHECKBOX, "mitte", 134, 67, 35, 9, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2212, BS_AUTOCHECKBOX, "usegamma", 93, 19, 125, 9, DLGI_TABSTOP),
};

// The size comes to 448 + 6 = 454 by 527 + 28 = 555 pixels. The item count is taken from the
// array, so an added item needs no change here.
const DlgTemplate kPagePrintDialog = {2200, "seitendruck", 0, 0, frameX(224), frameY(211), kFrame, FS_DLGBORDER,
                                      kPagePrintItems, sizeof kPagePrintItems / sizeof kPagePrintItems[0], nullptr};

#undef ITEM

const DlgTemplate* const kTemplates[] = {&kPrintDialog, &kPagePrintDialog};

}  // namespace

// The result only points at the static arrays above, which live as long as the program; nothing is
// copied and the caller frees nothing. A new dialog is found only once its address stands in
// kTemplates.
TemplateTable printTemplates() { return {kTemplates, sizeof kTemplates / sizeof kTemplates[0]}; }
