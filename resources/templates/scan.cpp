// Templates of scanning: the scan dialog (1950) with its preview frame, and the scanner
// settings (2500) with the help text.
#include "resources/templates/template_tables.h"

namespace {

// Unlike the print templates, these are written directly in pixels. Positions start at the outer
// lower left corner of the dialog, so they must leave room for the border themselves.
constexpr ULONG kFrame = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
constexpr ULONG kLabel = SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG kSpin = SPBS_NUMERICONLY | SPBS_MASTER | SPBS_JUSTRIGHT | SPBS_FASTSPIN;
// ES_RIGHT only aligns the text. Unlike the spin buttons with SPBS_NUMERICONLY, these fields
// accept letters as well, so the code that reads them cannot count on a number.
constexpr ULONG kNumber = ES_MARGIN | ES_RIGHT;

// The list order is also the Tab order, which runs down the left column and ends at the preview
// button 1990. The scan modes 1971 to 1974 form one radio set and the units 1984 to 1986 another;
// without DLGI_GROUP on 1984, choosing a unit would clear the scan mode. 1989 is a check box
// standing where the label of the second spin button would be. The boxes are stacked with gaps of
// 8 pixels (60 + 138 = 198, next at 206), so a taller one pushes up everything above it.
const DlgItemTemplate kScanItems[] = {
    {WC_STATIC, 1961, SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK,
     "Virelmanta does not have own scanning routines.", 10, 408, 330, 126, 0, nullptr},
    {WC_BUTTON, 1991, BS_PUSHBUTTON, "Settings...", 10, 374, 130, 30, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1962, SS_HALFTONERECT, "", 10, 368, 330, 2, 0, nullptr},
    {WC_STATIC, 1966, SS_GROUPBOX, "Resolution", 10, 296, 330, 68, 0, nullptr},
    {WC_STATIC, 1968, kLabel, "X:", 22, 312, 28, 24, 0, nullptr},
    {WC_SPINBUTTON, 1965, kSpin, "", 50, 312, 100, 24, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1989, BS_AUTOCHECKBOX, "Y:", 168, 312, 52, 24, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_SPINBUTTON, 1967, kSpin, "", 222, 312, 100, 24, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1970, SS_GROUPBOX, "Scan-Mode", 10, 206, 330, 82, 0, nullptr},
    {WC_BUTTON, 1971, BS_AUTORADIOBUTTON, "1 Bit B/W", 22, 242, 150, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1973, BS_AUTORADIOBUTTON, "8 Bit Gray", 178, 242, 150, 22, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1972, BS_AUTORADIOBUTTON, "8 Bit Color", 22, 216, 150, 22, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1974, BS_AUTORADIOBUTTON, "24Bit Color", 178, 216, 150, 22, DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1975, SS_GROUPBOX, "Scanning Area", 10, 60, 330, 138, 0, nullptr},
    {WC_BUTTON, 1984, BS_AUTORADIOBUTTON, "mm", 22, 152, 90, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1985, BS_AUTORADIOBUTTON, "Inch", 118, 152, 90, 22, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1986, BS_AUTORADIOBUTTON, "Pixel", 214, 152, 90, 22, DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1978, kLabel, "X:", 22, 112, 28, 24, 0, nullptr},
    {WC_ENTRYFIELD, 1976, kNumber, "", 50, 112, 100, 24, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1979, kLabel, "Y:", 176, 112, 28, 24, 0, nullptr},
    {WC_ENTRYFIELD, 1977, kNumber, "", 204, 112, 100, 24, DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1982, kLabel, "W:", 22, 76, 28, 24, 0, nullptr},
    {WC_ENTRYFIELD, 1980, kNumber, "", 50, 76, 100, 24, DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1983, kLabel, "H:", 176, 76, 28, 24, 0, nullptr},
    {WC_ENTRYFIELD, 1981, kNumber, "", 204, 76, 100, 24, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1959, BS_PUSHBUTTON | BS_DEFAULT, "Start Scanning", 10, 12, 160, 32,
     DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, 1960, BS_PUSHBUTTON, "Close Dialog", 180, 12, 160, 32, DLGI_TABSTOP | DLGI_CANCEL, nullptr},
    {WC_STATIC, 1988, SS_GROUPBOX, "Preview", 352, 12, 278, 522, 0, nullptr},
    {WC_STATIC, 1987, SS_HALFTONEFRAME, "", 364, 62, 254, 446, 0, nullptr},
    {WC_BUTTON, 1990, BS_PUSHBUTTON, "Scan Preview", 364, 22, 254, 32, DLGI_GROUP | DLGI_TABSTOP, nullptr},
};

// Both columns end at the same height, 408 + 126 = 534 on the left and 12 + 522 = 534 on the
// right. The rest of the 572 pixels is for the title bar, the border and a margin.
const DlgTemplate kScanDialog = {1950, "Scanning", 0, 0, 640, 572, kFrame, FS_DLGBORDER, kScanItems,
                                 sizeof kScanItems / sizeof kScanItems[0], nullptr};

// The field column starts 6 pixels after the labels (12 + 196 = 208) and ends at 214 + 476 = 690,
// inside the group boxes that end at 696. The first radio button, 2525, repeats the 214 as a
// literal and has to move along with it.
constexpr LONG kEntryX = 214, kEntryW = 476;
// One row yields two array elements, the label and right after it its field. The label's id comes
// first in the arguments and the field's id third; swapped, the code would read the label instead
// of the input. The last element has no comma, since the caller writes it.
#define ROW(labelId, label, entryId, y) \
  {WC_STATIC, labelId, kLabel, label, 12, y, 196, 24, 0, nullptr}, \
  {WC_ENTRYFIELD, entryId, ES_MARGIN, "", kEntryX, y, kEntryW, 24, DLGI_TABSTOP, nullptr}

// Rows follow each other every 32 pixels, 24 for the field and 8 for the gap: 628, 596, 564 and so
// on. A row put in between shifts all those above it and the dialog height. The program types 2525
// to 2528 and the units 2511 and 2512 are separate radio sets, divided by the DLGI_GROUP marks on
// 2510 and 2511. The help text 2506 is read-only but keeps its Tab stop, so that it can be
// scrolled from the keyboard.
const DlgItemTemplate kSettingsItems[] = {
    {WC_STATIC, 2529, kLabel, "Program Type", 12, 662, 196, 24, 0, nullptr},
    {WC_BUTTON, 2525, BS_AUTORADIOBUTTON, "OS/2 PM", 214, 662, 112, 24, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 2526, BS_AUTORADIOBUTTON, "OS/2 CMD", 334, 662, 112, 24, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 2527, BS_AUTORADIOBUTTON, "Win 3.1", 454, 662, 112, 24, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 2528, BS_AUTORADIOBUTTON, "DOS", 574, 662, 112, 24, DLGI_TABSTOP, nullptr},
    ROW(1952, "Program", 1951, 628),
    ROW(1954, "Startup Directory:", 1953, 596),
    ROW(2523, "Parameter 1 Bit B/W", 2524, 564),
    ROW(2501, "Parameter 8 Bit Gray", 2518, 532),
    ROW(2519, "Parameter 8 Bit Color", 2520, 500),
    ROW(2521, "Parameter 24 Bit Color", 2522, 468),
    ROW(1963, "Picture Path", 1958, 436),
    {WC_STATIC, 2502, SS_GROUPBOX, "Preview", 6, 340, 690, 88, 0, nullptr},
    ROW(2504, "Parameter", 2503, 382),
    ROW(2517, "Picture Path", 2516, 350),
    {WC_STATIC, 2509, SS_GROUPBOX, "Max. Scanning Area", 6, 262, 690, 70, 0, nullptr},
    {WC_STATIC, 2514, kLabel, "W:", 22, 276, 30, 24, 0, nullptr},
    {WC_ENTRYFIELD, 2510, kNumber, "", 54, 276, 110, 24, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 2515, kLabel, "H:", 184, 276, 30, 24, 0, nullptr},
    {WC_ENTRYFIELD, 2513, kNumber, "", 216, 276, 110, 24, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 2511, BS_AUTORADIOBUTTON, "Inch", 360, 276, 90, 24, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 2512, BS_AUTORADIOBUTTON, "mm", 460, 276, 90, 24, DLGI_TABSTOP, nullptr},
    {WC_STATIC, 2505, SS_GROUPBOX, "Help: (Please read first)", 6, 54, 690, 200, 0, nullptr},
    {WC_MLE, 2506, MLS_BORDER | MLS_WORDWRAP | MLS_VSCROLL | MLS_READONLY, "", 16, 62, 670, 170,
     DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 2507, BS_PUSHBUTTON | BS_DEFAULT, "Ok", 10, 12, 110, 32,
     DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, 2508, BS_PUSHBUTTON, "Cancel", 130, 12, 110, 32, DLGI_TABSTOP | DLGI_CANCEL, nullptr},
};

#undef ROW

// The group boxes run from 6 to 696, which leaves the same 6 pixels on both sides of the 702.
const DlgTemplate kSettingsDialog = {2500, "Scanner Settings", 0, 0, 702, 718, kFrame, FS_DLGBORDER,
                                     kSettingsItems, sizeof kSettingsItems / sizeof kSettingsItems[0],
                                     nullptr};

const DlgTemplate* const kTemplates[] = {&kScanDialog, &kSettingsDialog};

}  // namespace

// The names kTemplates, kFrame and kLabel occur in other topic files too; the unnamed namespace
// keeps them apart, and this function is the one name the linker sees from here.
TemplateTable scanTemplates() { return {kTemplates, sizeof kTemplates / sizeof kTemplates[0]}; }
