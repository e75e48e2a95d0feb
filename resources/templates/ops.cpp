// Templates of the picture operations: the new-window options and the gradation dialog.
#include "resources/templates/template_tables.h"

namespace {

// Lays out two dialogs, the choice of actions that open a new window and the gradation curve, and
// returns both through opsTemplates. The first is given in plain pixels; the second goes through
// CLUT_AT, which converts layout units with ux and uy and moves each place past the 3-pixel frame.
// The sizes of the second are a start only, since its init still enlarges it.
constexpr ULONG kText = SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG kFrame = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
// For values that the program shows and the user cannot type over. The rows with this style start
// as "--" and are no tab stops, so the focus passes them by.
constexpr ULONG kReadout = ES_READONLY | ES_CENTER;
constexpr ULONG kSpin = SPBS_NUMERICONLY | SPBS_MASTER | SPBS_JUSTRIGHT;

// The ids do not follow the order on screen: 1607 comes first and 1604 last, so go by the id and
// not by the position. The visible rows keep a step of 26 pixels, and the hidden 1605 still holds
// its place at 128, which leaves a gap between 154 and 102.
const DlgItemTemplate kNewWindowItems[] = {
    {WC_STATIC, 1601, SS_TEXT | DT_LEFT | DT_WORDBREAK,
     "Here you can choose, which action causes the creation of a new window.", 13, 238, 330, 40, 0, nullptr},
    {WC_BUTTON, 1607, BS_AUTOCHECKBOX, "Scale Picture", 23, 206, 300, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1602, BS_AUTOCHECKBOX, "Rotate Picture", 23, 180, 300, 22, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1603, BS_AUTOCHECKBOX, "Mirror Picture", 23, 154, 300, 22, DLGI_TABSTOP, nullptr},
    // The lasso fill's flag is kept but cannot be reached.
    {WC_BUTTON, 1605, BS_AUTOCHECKBOX | WS_DISABLED, "Fill Lasso", 23, 128, 300, 22, DLGI_HIDDEN, nullptr},
    {WC_BUTTON, 1606, BS_AUTOCHECKBOX, "Brightness & Contrast", 23, 102, 300, 22, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1604, BS_AUTOCHECKBOX, "Convert Picture", 23, 76, 300, 22, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1608, BS_PUSHBUTTON, "OK", 13, 15, 100, 30, DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, 1609, BS_PUSHBUTTON, "Cancel", 123, 15, 100, 30, DLGI_TABSTOP | DLGI_CANCEL, nullptr},
};

// The text at the top ends at 238 + 40 = 278, so 32 of the 310 pixels remain for the title bar,
// the frame and a gap.
const DlgTemplate kNewWindowDialog = {1600, "Settings: Create new windows.", 0, 0, 356, 310, kFrame,
                                      FS_DLGBORDER, kNewWindowItems,
                                      sizeof kNewWindowItems / sizeof kNewWindowItems[0], nullptr};

// The gradation dialog in layout units of 9/4 pixels across and 5/2 pixels up, inside the
// 3-pixel frame. Its init grows the dialog so that the curve view's place (2303) becomes
// exactly 258 x 258 pixels.
constexpr LONG ux(LONG units) { return (units * 9 + 2) / 4; }
// Rounds halves up. The curve's place shows the effect: 93 units up are 232.5 pixels and give 466
// / 2 = 233, and 115 across give 1037 / 4 = 259. So the table alone yields 259 by 233, and the
// square is reached only by the later change of size.
constexpr LONG uy(LONG units) { return (units * 5 + 1) / 2; }
#define CLUT_AT(x, y, cx, cy) 3 + ux(x), 3 + uy(y), ux(cx), uy(cy)

// The four arrow buttons surround the entry field 2309: left ends at 159 + 10 = 169, where up and
// down begin, and right begins at 169 + 17 = 186. Move the five together. The height of the combo
// box 2353 includes its dropped list, so its rectangle, from 20 to 53 units, also covers the
// readout 2330 and the closed box shows just at the top.
const DlgItemTemplate kClutItems[] = {
    {WC_BUTTON, 2301, BS_PUSHBUTTON, "Ok", CLUT_AT(218, 2, 48, 13), DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, 2302, BS_PUSHBUTTON, "Cancel", CLUT_AT(218, 17, 48, 13), DLGI_TABSTOP | DLGI_CANCEL, nullptr},
    {WC_BUTTON, 2304, BS_PUSHBUTTON, "\u25B2", CLUT_AT(169, 45, 17, 11), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 2314, BS_PUSHBUTTON, "\u2195", CLUT_AT(197, 34, 18, 11), DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 2311, BS_PUSHBUTTON, "Threshold", CLUT_AT(111, 39, 47, 13), DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 2313, BS_PUSHBUTTON, "Posterize", CLUT_AT(111, 26, 47, 13), DLGI_TABSTOP, nullptr},
    {WC_STATIC, 2305, SS_GROUPBOX, "Modify Curve", CLUT_AT(76, 21, 141, 41), 0, nullptr},
    {WC_BUTTON, 2315, BS_PUSHBUTTON, "\u2194", CLUT_AT(197, 23, 18, 11), DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 2316, BS_PUSHBUTTON, "1:1", CLUT_AT(197, 45, 18, 11), DLGI_TABSTOP, nullptr},
    {WC_STATIC, 2317, SS_GROUPBOX, "Curve", CLUT_AT(1, 39, 73, 23), 0, nullptr},
    {WC_STATIC, 2321, SS_GROUPBOX, "Preview", CLUT_AT(135, 60, 129, 107), 0, nullptr},
    {WC_STATIC, 2303, SS_HALFTONEFRAME, "", CLUT_AT(15, 70, 115, 93), DLGI_HIDDEN, nullptr},
    {WC_BUTTON, 2306, BS_PUSHBUTTON, "\u25BC", CLUT_AT(169, 23, 17, 11), DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 2307, BS_PUSHBUTTON, "\u25C4", CLUT_AT(159, 34, 10, 11), DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 2308, BS_PUSHBUTTON, "\u25BA", CLUT_AT(186, 34, 10, 11), DLGI_TABSTOP, nullptr},
    {WC_SPINBUTTON, 2310, kSpin, "", CLUT_AT(78, 40, 32, 12), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_SPINBUTTON, 2312, kSpin, "", CLUT_AT(78, 27, 32, 12), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 2322, BS_PUSHBUTTON, "+", CLUT_AT(178, 73, 12, 12), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 2323, BS_PUSHBUTTON, "1:1", CLUT_AT(190, 73, 19, 12), DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 2325, BS_PUSHBUTTON, "-", CLUT_AT(209, 73, 12, 12), DLGI_TABSTOP, nullptr},
    {WC_STATIC, 2326, SS_HALFTONEFRAME, "", CLUT_AT(138, 86, 122, 72), DLGI_HIDDEN, nullptr},
    {WC_STATIC, 2329, SS_GROUPBOX, "Values", CLUT_AT(1, 2, 73, 36), 0, nullptr},
    {WC_ENTRYFIELD, 2330, kReadout, "--", CLUT_AT(31, 20, 17, 7), 0, nullptr},
    {WC_ENTRYFIELD, 2331, kReadout, "--", CLUT_AT(13, 8, 17, 7), 0, nullptr},
    {WC_BUTTON, 2336, BS_AUTOCHECKBOX, "Respect mask", CLUT_AT(125, 0, 80, 10), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 2337, BS_AUTOCHECKBOX, "New window", CLUT_AT(125, 10, 80, 10), DLGI_TABSTOP, nullptr},
    {WC_STATIC, 2333, kText, "0", CLUT_AT(7, 65, 7, 8), 0, nullptr},
    {WC_STATIC, 2334, kText, "255", CLUT_AT(0, 159, 14, 7), 0, nullptr},
    {WC_STATIC, 2338, kText, "255", CLUT_AT(116, 63, 15, 7), 0, nullptr},
    {WC_ENTRYFIELD, 2309, ES_CENTER, "", CLUT_AT(171, 36, 13, 7), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_COMBOBOX, 2353, CBS_DROPDOWNLIST, "", CLUT_AT(12, 20, 51, 33), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_ENTRYFIELD, 2360, kReadout, "--", CLUT_AT(48, 8, 17, 7), 0, nullptr},
    {WC_ENTRYFIELD, 2362, kReadout, "--", CLUT_AT(136, 63, 57, 7), 0, nullptr},
    {WC_ENTRYFIELD, 2363, kReadout, "--", CLUT_AT(205, 63, 57, 7), 0, nullptr},
    {WC_BUTTON, 2358, BS_PUSHBUTTON, "Save...", CLUT_AT(218, 46, 48, 13), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 2359, BS_PUSHBUTTON, "Load...", CLUT_AT(218, 32, 48, 13), DLGI_TABSTOP, nullptr},
    {WC_STATIC, 2354, kText, "x", CLUT_AT(22, 19, 6, 8), 0, nullptr},
    {WC_STATIC, 2355, kText, "y", CLUT_AT(4, 8, 6, 8), 0, nullptr},
    {WC_STATIC, 2361, kText, "y", CLUT_AT(39, 8, 6, 8), 0, nullptr},
    {WC_STATIC, 2364, SS_TEXT | DT_CENTER | DT_VCENTER, ">>", CLUT_AT(193, 63, 12, 8), 0, nullptr},
};

#undef CLUT_AT

// The outermost rows set the size: the buttons on the right end at 218 + 48 = 266 units and the
// preview box at 60 + 107 = 167. With 6 pixels for the two borders and 22 for the title bar this
// gives 605 by 446 pixels before the init enlarges the dialog.
const DlgTemplate kClutDialog = {2300, "Gradation", 0, 0, ux(266) + 6, uy(167) + 6 + 22, kFrame, FS_DLGBORDER,
                                 kClutItems, sizeof kClutItems / sizeof kClutItems[0], nullptr};

// Holds addresses and not copies, so a change to a record above needs no change here.
const DlgTemplate* const kTemplates[] = {&kNewWindowDialog, &kClutDialog};

}  // namespace

// Pointer and count refer to constant data that lasts for the whole run.
TemplateTable opsTemplates() { return {kTemplates, sizeof kTemplates / sizeof kTemplates[0]}; }
