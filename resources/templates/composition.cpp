// Templates of composition: the multi-picture dialog (2100), the overview dialog of a folder
// (3350) and the panel of the link tool (3500). Positions are pixels inside the dialog border;
// the texts are the templates' own, the dictionary replaces them by key.
#include "resources/templates/template_tables.h"

namespace {

// A compile-time copy of the system value: it enters the item positions and the frame sizes alike,
// so it has to agree with the border the frame really draws.
constexpr LONG kBorder = 3;     // the dialog border (SV_CXDLGFRAME)
constexpr LONG kTitleBar = 22;  // SV_CYTITLEBAR
// Outer width for a given inner width, with the border counted on both sides: 566 becomes 572.
constexpr LONG frameX(LONG x) { return x + 2 * kBorder; }
// Outer height for a given inner height; the title bar comes on top of the two borders, so 442
// becomes 442 + 6 + 22 = 470.
constexpr LONG frameY(LONG y) { return y + 2 * kBorder + kTitleBar; }

// There is no sizing border among these flags, which suits items placed at fixed pixel positions.
constexpr ULONG kFrame = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
// Takes digits only and shows them at the right; SPBS_MASTER gives the control its own arrows.
constexpr ULONG kSpin = SPBS_NUMERICONLY | SPBS_MASTER | SPBS_JUSTRIGHT;
constexpr ULONG kText = SS_TEXT | DT_LEFT | DT_VCENTER;
// Right-aligned, so that changing numbers keep their last digit in place next to the unit or the
// following label.
constexpr ULONG kValue = SS_TEXT | DT_RIGHT | DT_VCENTER;
// LS_NOADJUSTPOS keeps the height given in the template instead of cutting it to whole rows, so
// the list stays level with its neighbours. Long entries are reached by the horizontal scroll bar.
constexpr ULONG kList = LS_MULTIPLESEL | LS_NOADJUSTPOS | LS_HORZSCROLL;
// A click with the mouse leaves the keyboard focus where it was. The items using this style carry
// no tab stop either.
constexpr ULONG kStep = BS_PUSHBUTTON | BS_NOPOINTERFOCUS;

// Positions are counted from the inside of the border, so the macro adds the border to x and y but
// leaves width and height alone: an item given as 10, 4 is placed at 13, 7. As in Presentation
// Manager generally, y counts upwards from the bottom edge.
#define ITEM(cls, id, style, text, x, y, w, h, marks) \
  { cls, id, style, text, kBorder + (x), kBorder + (y), w, h, marks, nullptr }

// The order of the entries matters, not that of their numbers: a group runs from one DLGI_GROUP
// mark to the next, so the radio buttons 2118, 2120 and 2119 must stay together, with the mark on
// the first alone. From the bottom the rows are the buttons (4 to 34), the result (36 to 86), the
// settings (94 to 208), the list commands (216 to 244), the lists (250 to 404) and their headings.
// The hidden frame 2137 fills the gap between the step buttons, 392 to 520, so it has to move with
// them.
const DlgItemTemplate kMultiPictureItems[] = {
    ITEM(WC_STATIC, 2106, kText, "Open pictures:", 10, 410, 200, 22, DLGI_GROUP),
    ITEM(WC_BUTTON, 2135, BS_PUSHBUTTON, "all", 214, 408, 50, 26, DLGI_TABSTOP),
    ITEM(WC_LISTBOX, 2101, kList, "", 10, 250, 254, 154, DLGI_TABSTOP),
    ITEM(WC_STATIC, 2107, kText, "Tiles:", 296, 410, 200, 22, DLGI_GROUP),
    ITEM(WC_BUTTON, 2136, BS_PUSHBUTTON, "all", 500, 408, 50, 26, DLGI_TABSTOP),
    ITEM(WC_LISTBOX, 2102, kList, "", 296, 250, 254, 154, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2103, BS_PUSHBUTTON, "add -->", 10, 216, 140, 28, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2105, BS_PUSHBUTTON, "remove", 296, 216, 110, 28, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2121, BS_PUSHBUTTON, "Move up", 414, 216, 136, 28, DLGI_TABSTOP),
    ITEM(WC_STATIC, 2110, SS_GROUPBOX, "Tile size", 10, 94, 170, 114, DLGI_GROUP),
    ITEM(WC_BUTTON, 2111, BS_AUTOCHECKBOX, "Same size", 20, 168, 154, 22, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2112, BS_AUTOCHECKBOX, "Proportional", 20, 146, 154, 22, DLGI_TABSTOP),
    ITEM(WC_STATIC, 2115, kText, "Width:", 20, 122, 64, 22, 0),
    ITEM(WC_SPINBUTTON, 2113, kSpin, "", 86, 122, 86, 22, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_STATIC, 2116, kText, "Height:", 20, 98, 64, 22, 0),
    ITEM(WC_SPINBUTTON, 2114, kSpin, "", 86, 98, 86, 22, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_STATIC, 2117, SS_GROUPBOX, "Format", 190, 94, 160, 114, DLGI_GROUP),
    ITEM(WC_BUTTON, 2118, BS_AUTORADIOBUTTON, "Unchanged", 200, 168, 144, 22, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2120, BS_AUTORADIOBUTTON, "Oblong", 200, 144, 144, 22, 0),
    ITEM(WC_BUTTON, 2119, BS_AUTORADIOBUTTON, "Upright", 200, 120, 144, 22, 0),
    ITEM(WC_STATIC, 2122, SS_GROUPBOX, "Tiles per row", 360, 94, 190, 114, DLGI_GROUP),
    ITEM(WC_BUTTON, 2124, BS_PUSHBUTTON, "1", 370, 164, 40, 26, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2125, BS_PUSHBUTTON, "2", 414, 164, 40, 26, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2126, BS_PUSHBUTTON, "4", 458, 164, 40, 26, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2127, BS_PUSHBUTTON, "8", 502, 164, 40, 26, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2128, kStep, "<", 370, 128, 20, 24, 0),
    ITEM(WC_STATIC, 2137, SS_FGNDFRAME, "", 392, 128, 128, 24, DLGI_HIDDEN),
    ITEM(WC_BUTTON, 2129, kStep, ">", 522, 128, 20, 24, 0),
    ITEM(WC_STATIC, 2130, SS_TEXT | DT_CENTER | DT_VCENTER, "", 370, 100, 172, 22, 0),
    ITEM(WC_STATIC, 2132, SS_GROUPBOX, "Result", 10, 36, 540, 50, DLGI_GROUP),
    ITEM(WC_STATIC, 2142, kText, "Width:", 18, 44, 52, 22, 0),
    ITEM(WC_STATIC, 2133, kValue, "", 70, 44, 50, 22, 0),
    ITEM(WC_STATIC, 2143, kText, "Height:", 128, 44, 52, 22, 0),
    ITEM(WC_STATIC, 2138, kValue, "", 180, 44, 50, 22, 0),
    ITEM(WC_STATIC, 2139, kText, "Tiles:", 238, 44, 46, 22, 0),
    ITEM(WC_STATIC, 2104, kValue, "", 284, 44, 36, 22, 0),
    ITEM(WC_STATIC, 2141, kText, "Size:", 328, 44, 40, 22, 0),
    ITEM(WC_STATIC, 2123, kValue, "", 368, 44, 44, 22, 0),
    ITEM(WC_STATIC, 2134, kText, "MB", 414, 44, 26, 22, 0),
    ITEM(WC_STATIC, 2140, kText, "", 442, 44, 104, 22, 0),
    ITEM(WC_BUTTON, 2108, BS_PUSHBUTTON, "Create tiled picture", 10, 4, 190, 30,
         DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT),
    ITEM(WC_BUTTON, 2109, BS_PUSHBUTTON, "Print tiled picture", 210, 4, 190, 30, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 2144, BS_PUSHBUTTON, "Cancel", 450, 4, 100, 30, DLGI_TABSTOP | DLGI_CANCEL),
};

// The inner height of 442 leaves 8 pixels above the highest item, which ends at 408 + 26 = 434.
// The item count is computed from the array, so an added entry is counted without a change here.
const DlgTemplate kMultiPictureDialog = {2100, "Tiled Picture", 0, 0, frameX(566), frameY(442), kFrame,
                                         FS_DLGBORDER, kMultiPictureItems,
                                         sizeof kMultiPictureItems / sizeof kMultiPictureItems[0], nullptr};

// Two columns share the space below the directory box: x = 10 to 360 for format, tile size, tiles
// per row and the text 3365, and 370 to 550 for options and result. The upper boxes of both end at
// y = 344, so a change of height in one column has to be balanced there. The radio buttons 3360,
// 3358 and 3359 form one group, which the following group box ends. The hidden frame 3373 lies
// between the step buttons, from 42 to 282.
const DlgItemTemplate kOverviewItems[] = {
    ITEM(WC_STATIC, 3356, SS_GROUPBOX, "Directory and files", 10, 352, 540, 62, DLGI_GROUP),
    ITEM(WC_STATIC, 3355, kText, "", 20, 362, 418, 24, 0),
    ITEM(WC_BUTTON, 3354, BS_PUSHBUTTON, "Change...", 444, 360, 98, 28, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_STATIC, 3357, SS_GROUPBOX, "Format", 10, 228, 170, 116, DLGI_GROUP),
    ITEM(WC_BUTTON, 3360, BS_AUTORADIOBUTTON, "Unchanged", 20, 292, 154, 22, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_BUTTON, 3358, BS_AUTORADIOBUTTON, "Oblong", 20, 268, 154, 22, 0),
    ITEM(WC_BUTTON, 3359, BS_AUTORADIOBUTTON, "Upright", 20, 244, 154, 22, 0),
    ITEM(WC_STATIC, 3361, SS_GROUPBOX, "Tile size", 190, 228, 170, 116, DLGI_GROUP),
    ITEM(WC_STATIC, 3375, kText, "Width:", 200, 292, 70, 22, 0),
    ITEM(WC_SPINBUTTON, 3377, kSpin, "", 272, 292, 80, 22, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_STATIC, 3376, kText, "Height:", 200, 266, 70, 22, 0),
    ITEM(WC_SPINBUTTON, 3378, kSpin, "", 272, 266, 80, 22, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_STATIC, 3395, kText, "Spacing:", 200, 240, 70, 22, 0),
    ITEM(WC_SPINBUTTON, 3396, kSpin, "", 272, 240, 80, 22, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_STATIC, 3362, SS_GROUPBOX, "Options", 370, 196, 180, 148, DLGI_GROUP),
    ITEM(WC_BUTTON, 3363, BS_AUTOCHECKBOX, "Sort by name", 380, 304, 164, 22, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_BUTTON, 3364, BS_AUTOCHECKBOX, "Captions", 380, 280, 164, 22, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 3391, BS_PUSHBUTTON, "Font", 380, 246, 164, 28, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 3392, BS_AUTOCHECKBOX, "Antialias", 380, 214, 164, 22, DLGI_TABSTOP),
    ITEM(WC_STATIC, 3366, SS_GROUPBOX, "Tiles per row", 10, 128, 350, 92, DLGI_GROUP),
    ITEM(WC_BUTTON, 3367, BS_PUSHBUTTON, "1", 20, 172, 40, 26, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_BUTTON, 3368, BS_PUSHBUTTON, "2", 64, 172, 40, 26, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 3369, BS_PUSHBUTTON, "4", 108, 172, 40, 26, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 3370, BS_PUSHBUTTON, "8", 152, 172, 40, 26, DLGI_TABSTOP),
    ITEM(WC_BUTTON, 3372, kStep, "<", 20, 136, 20, 24, 0),
    ITEM(WC_STATIC, 3373, SS_FGNDFRAME, "", 42, 136, 240, 24, DLGI_HIDDEN),
    ITEM(WC_BUTTON, 3374, kStep, ">", 284, 136, 20, 24, 0),
    ITEM(WC_STATIC, 3371, SS_TEXT | DT_CENTER | DT_VCENTER, "", 308, 136, 46, 24, 0),
    ITEM(WC_STATIC, 3379, SS_GROUPBOX, "Result", 370, 78, 180, 112, DLGI_GROUP),
    ITEM(WC_STATIC, 3380, kText, "Width:", 380, 150, 80, 22, 0),
    ITEM(WC_STATIC, 3383, kValue, "", 462, 150, 80, 22, 0),
    ITEM(WC_STATIC, 3381, kText, "Height:", 380, 128, 80, 22, 0),
    ITEM(WC_STATIC, 3384, kValue, "", 462, 128, 80, 22, 0),
    ITEM(WC_STATIC, 3382, kText, "Pictures:", 380, 106, 80, 22, 0),
    ITEM(WC_STATIC, 3385, kValue, "", 462, 106, 80, 22, 0),
    ITEM(WC_STATIC, 3387, kText, "Size:", 380, 84, 80, 22, 0),
    ITEM(WC_STATIC, 3388, kValue, "", 462, 84, 52, 22, 0),
    ITEM(WC_STATIC, 3389, kText, "MB", 516, 84, 28, 22, 0),
    ITEM(WC_STATIC, 3365, SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK, "", 10, 48, 350, 74, 0),
    ITEM(WC_BUTTON, 3351, BS_PUSHBUTTON, "Create", 10, 8, 130, 30, DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT),
    ITEM(WC_BUTTON, 3352, BS_PUSHBUTTON, "Cancel", 150, 8, 130, 30, DLGI_TABSTOP | DLGI_CANCEL),
};

// As wide as the tiled picture dialog but 20 pixels lower: the outer size is 572 x 450. The
// directory box ends at 352 + 62 = 414, 8 pixels below the inner top.
const DlgTemplate kOverviewDialog = {3350, "File Overview", 0, 0, frameX(566), frameY(422), kFrame, FS_DLGBORDER,
                                     kOverviewItems, sizeof kOverviewItems / sizeof kOverviewItems[0], nullptr};

// A panel of the tool dialog host: no frame of its own.
const DlgItemTemplate kMapItems[] = {
    ITEM(WC_STATIC, 3503, kText, "File:", 10, 188, 280, 20, DLGI_GROUP),
    ITEM(WC_ENTRYFIELD, 3501, ES_MARGIN | ES_READONLY, "", 10, 164, 280, 22, DLGI_TABSTOP),
    ITEM(WC_STATIC, 3502, kText, "Path:", 10, 138, 280, 20, DLGI_GROUP),
    ITEM(WC_ENTRYFIELD, 3504, ES_MARGIN | ES_READONLY, "", 10, 114, 280, 22, DLGI_TABSTOP),
    ITEM(WC_STATIC, 3505, SS_GROUPBOX, "Directory", 10, 36, 280, 72, DLGI_GROUP),
    ITEM(WC_BUTTON, 3506, BS_AUTORADIOBUTTON, "absolute", 20, 66, 120, 22, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_BUTTON, 3507, BS_AUTORADIOBUTTON, "relative", 146, 66, 120, 22, 0),
    ITEM(WC_BUTTON, 3508, BS_AUTORADIOBUTTON, "extra:", 20, 42, 76, 22, 0),
    ITEM(WC_ENTRYFIELD, 3509, ES_MARGIN, "", 98, 42, 184, 22, DLGI_GROUP | DLGI_TABSTOP),
    ITEM(WC_BUTTON, 3510, BS_PUSHBUTTON, "Remove all Links", 10, 4, 180, 28, DLGI_GROUP | DLGI_TABSTOP),
};

// Without a title bar frameY does not fit, so just the two borders are added, giving 306 x 220.
// They are needed although the panel has no frame flags, because ITEM shifts its items by the
// border: the widest run from 13 to 293 and leave 13 pixels on either side.
const DlgTemplate kMapPanel = {3500, "Link", 0, 0, 300 + 2 * kBorder, 214 + 2 * kBorder, 0, 0, kMapItems,
                               sizeof kMapItems / sizeof kMapItems[0], nullptr};

#undef ITEM

// A template takes effect only through this list; one that is defined above but not entered here
// would not reach registration.
const DlgTemplate* const kTemplates[] = {&kMultiPictureDialog, &kOverviewDialog, &kMapPanel};

}  // namespace

// Hands out a pointer to the constant array and its length, at present 3. The array lasts as long
// as the program, so the table may be kept and nothing has to be freed.
TemplateTable compositionTemplates() { return {kTemplates, sizeof kTemplates / sizeof kTemplates[0]}; }
