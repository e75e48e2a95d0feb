// Templates of the picture operations with dialogs of their own: colour replace (1230),
// brightness and contrast (1550), kind conversion (1150), the rotation panel (1170), resize
// (1500) and canvas border (1160). The first two were laid out in dialog units (9/4 pixels
// across, 5/2 up, inside the 3-pixel frame); the others in pixels.
#include "resources/templates/template_tables.h"

namespace {

// Lays out six dialogs as constant rows and returns them as one list through operationTemplates.
// DU and PX each expand to four values of a row, x, y, width and height, and move the place past
// the border; DU also converts from dialog units through ux and uy. frameX and frameY go the other
// way and add the frame to the size of the contents, so that the window fits around the moved
// rows. A change to kBorder, ux or uy therefore shifts rows and windows together, while the plain
// numbers in the rows stay as they are.
constexpr ULONG kText = SS_TEXT | DT_LEFT | DT_VCENTER;
// The rotation panel is the one dialog here that does not use these flags; it passes 0 because its
// host brings the frame.
constexpr ULONG kFrame = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
// SPBS_MASTER gives the spin button an entry field of its own, and SPBS_NUMERICONLY limits what
// can be typed there. Ranges and start values are not part of the rows.
constexpr ULONG kSpin = SPBS_NUMERICONLY | SPBS_MASTER | SPBS_JUSTRIGHT;
// Counted once in a control's place, for the left or lower edge, and twice in a window's size, for
// both edges.
constexpr LONG kBorder = 3;     // the dialog border
// Goes into the height alone. Places are measured from the bottom, so the title bar at the top
// moves no control.
constexpr LONG kTitleBar = 22;  // the title bar

// Adding 2 before dividing by 4 rounds to the nearest pixel: 46 units are 103.5 pixels and give
// 416 / 4 = 104. This holds for zero and above, as in the tables here; a negative value would be
// cut towards zero instead. Place and width are rounded separately, so a right edge can be a pixel
// off the converted sum: OK in the colour dialog has 104 + 124 = 228, while ux(101) is 227.
constexpr LONG ux(LONG units) { return (units * 9 + 2) / 4; }
// The same rounding for halves: 1 unit is 2.5 pixels and gives 6 / 2 = 3, and 12 units give 61 / 2
// = 30.
constexpr LONG uy(LONG units) { return (units * 5 + 1) / 2; }
// Takes pixels, so a width in dialog units has to go through ux first. 360 becomes 366.
constexpr LONG frameX(LONG width) { return width + 2 * kBorder; }
// Adds 28 in all, 6 for the two borders and 22 for the title bar, so 164 becomes 192.
constexpr LONG frameY(LONG height) { return height + 2 * kBorder + kTitleBar; }

// In dialog units.
#define DU(x, y, cx, cy) kBorder + ux(x), kBorder + uy(y), ux(cx), uy(cy)
// In pixels inside the border.
#define PX(x, y, cx, cy) kBorder + (x), kBorder + (y), (cx), (cy)

// ---- Colour replace ----

const DlgItemTemplate kColorReplaceItems[] = {
    {WC_BUTTON, 1231, BS_PUSHBUTTON, "OK", DU(46, 1, 55, 12), DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, 1232, BS_PUSHBUTTON, "Cancel", DU(105, 0, 55, 13), DLGI_TABSTOP | DLGI_CANCEL, nullptr},
    {WC_STATIC, 1249, SS_GROUPBOX, "± Tolerance:", DU(0, 107, 56, 23), 0, nullptr},
    {WC_BUTTON, 1266, BS_AUTOCHECKBOX, "New Window", DU(2, 16, 155, 9), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1281, SS_GROUPBOX, "Preview", DU(57, 27, 157, 103), 0, nullptr},
    {WC_STATIC, 1267, kText, "Search Color:", DU(9, 150, 85, 8), 0, nullptr},
    {WC_STATIC, 1251, kText, "Replacing Color:", DU(117, 150, 85, 8), 0, nullptr},
    {WC_STATIC, 1246, SS_GROUPBOX, "Brightness", DU(0, 83, 56, 20), 0, nullptr},
    {WC_BUTTON, 1236, BS_AUTOCHECKBOX, "Keep", DU(2, 85, 52, 9), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_SPINBUTTON, 1235, kSpin, "", DU(4, 110, 48, 12), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1240, SS_GROUPBOX, "Watch", DU(0, 27, 56, 19), 0, nullptr},
    {WC_BUTTON, 1239, BS_AUTOCHECKBOX, "Mask", DU(2, 29, 52, 9), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1244, kText, "", DU(116, 132, 85, 8), 0, nullptr},
    {WC_STATIC, 1241, kText, "", DU(9, 132, 85, 8), 0, nullptr},
    {WC_BUTTON, 1233, BS_PUSHBUTTON, "+", DU(114, 29, 12, 12), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1238, BS_PUSHBUTTON, "1:1", DU(126, 29, 19, 12), DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1237, BS_PUSHBUTTON, "-", DU(145, 29, 12, 12), DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1242, SS_GROUPBOX, "Modify", DU(0, 51, 56, 27), 0, nullptr},
    {WC_BUTTON, 1243, BS_AUTORADIOBUTTON, "Picture", DU(2, 61, 52, 9), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1245, BS_AUTORADIOBUTTON, "Mask", DU(2, 52, 52, 9), 0, nullptr},
    // The places of the two colour fields and of the preview.
    {WC_STATIC, 1234, SS_HALFTONEFRAME, "", DU(9, 141, 85, 9), DLGI_HIDDEN, nullptr},
    {WC_STATIC, 1252, SS_HALFTONEFRAME, "", DU(116, 141, 85, 9), DLGI_HIDDEN, nullptr},
    {WC_STATIC, 1259, SS_HALFTONEFRAME, "", DU(60, 43, 150, 78), DLGI_HIDDEN, nullptr},
};

// The size comes from the furthest rows: the two colour labels end at 150 + 8 = 158 units, the
// height given here. The window becomes 486 + 6 = 492 by 395 + 28 = 423 pixels. Rows placed beyond
// 216 by 158 units need larger numbers here.
const DlgTemplate kColorReplaceDialog = {
    1230, "Replace Color", 0, 0, frameX(ux(216)), frameY(uy(158)), kFrame, FS_DLGBORDER, kColorReplaceItems,
    sizeof kColorReplaceItems / sizeof kColorReplaceItems[0], nullptr};

// ---- Brightness and contrast ----

const DlgItemTemplate kKontrastItems[] = {
    {WC_STATIC, 1551, kText, "Brightness", DU(1, 131, 59, 9), 0, nullptr},
    {WC_SPINBUTTON, 1552, kSpin, "", DU(1, 120, 57, 12), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1555, kText, "Contrast", DU(1, 104, 59, 9), 0, nullptr},
    {WC_SPINBUTTON, 1554, kSpin, "", DU(1, 93, 57, 12), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1556, SS_GROUPBOX, "Modify", DU(0, 53, 60, 32), 0, nullptr},
    {WC_BUTTON, 1557, BS_AUTORADIOBUTTON, "Picture", DU(2, 67, 56, 9), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1558, BS_AUTORADIOBUTTON, "Mask", DU(2, 56, 56, 9), 0, nullptr},
    {WC_STATIC, 1559, SS_GROUPBOX, "Respect", DU(0, 27, 60, 23), 0, nullptr},
    {WC_BUTTON, 1553, BS_AUTOCHECKBOX, "Mask", DU(2, 31, 56, 10), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1560, SS_GROUPBOX, "Preview", DU(62, 27, 177, 123), 0, nullptr},
    {WC_STATIC, 1561, SS_HALFTONEFRAME, "", DU(66, 43, 168, 97), DLGI_HIDDEN, nullptr},
    {WC_BUTTON, 1563, BS_PUSHBUTTON, "+", DU(131, 29, 10, 12), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1564, BS_PUSHBUTTON, "1:1", DU(141, 29, 19, 12), DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1565, BS_PUSHBUTTON, "-", DU(160, 29, 10, 12), DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1566, BS_AUTOCHECKBOX, "New Window", DU(63, 15, 169, 10), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1568, BS_PUSHBUTTON, "OK", DU(36, 1, 63, 12), DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, 1567, BS_PUSHBUTTON, "Cancel", DU(111, 1, 74, 12), DLGI_TABSTOP | DLGI_CANCEL, nullptr},
};

// The preview box sets the height, since it ends at 27 + 123 = 150 units, and the window becomes
// 548 by 403 pixels. The hidden frame 1561 lies inside that box, above the three buttons at 29, so
// moving the box means moving the frame and those buttons too.
const DlgTemplate kKontrastDialog = {1550, "Brightness & Contrast", 0, 0, frameX(ux(241)), frameY(uy(150)), kFrame,
                                     FS_DLGBORDER, kKontrastItems,
                                     sizeof kKontrastItems / sizeof kKontrastItems[0], nullptr};

// ---- Kind conversion ----

const DlgItemTemplate kConvertItems[] = {
    {WC_STATIC, 1152, kText, "New picture type", PX(12, 132, 336, 22), 0, nullptr},
    // The height holds the dropped list; the closed box shows its top 24 pixels.
    {WC_COMBOBOX, 1151, CBS_DROPDOWNLIST, "", PX(12, 14, 336, 116), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1156, BS_AUTOCHECKBOX, "New window", PX(12, 74, 336, 22), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1153, BS_PUSHBUTTON, "OK", PX(12, 10, 110, 30), DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, 1154, BS_PUSHBUTTON, "Cancel", PX(132, 10, 110, 30), DLGI_TABSTOP | DLGI_CANCEL, nullptr},
};

// The combo box reaches from 14 to 130, and its closed part takes 106 to 130. The opened list thus
// lies over the check box and the buttons for a while, which is why their rectangles overlap in
// the table. Making the box less high to avoid that would shorten the list.
const DlgTemplate kConvertDialog = {1150, "Convert picture", 0, 0, frameX(360), frameY(164), kFrame, FS_DLGBORDER,
                                    kConvertItems, sizeof kConvertItems / sizeof kConvertItems[0], nullptr};

// ---- The rotation panel (inside the tool dialog host: no frame of its own) ----

const DlgItemTemplate kRotateItems[] = {
    {WC_STATIC, 1176, kText, "winkel:", PX(10, 100, 80, 24), 0, nullptr},
    {WC_BUTTON, 1177, BS_PUSHBUTTON, "ok", PX(10, 6, 212, 30), DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, 1171, BS_AUTOCHECKBOX, "inNeuesFenster", PX(10, 42, 212, 22), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1173, BS_PUSHBUTTON, "90°", PX(10, 68, 68, 28), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1174, BS_PUSHBUTTON, "180°", PX(82, 68, 68, 28), DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1175, BS_PUSHBUTTON, "270°", PX(154, 68, 68, 28), DLGI_TABSTOP, nullptr},
    {WC_ENTRYFIELD, 1172, ES_MARGIN | ES_RIGHT, "", PX(96, 100, 126, 24), DLGI_GROUP | DLGI_TABSTOP, nullptr},
};

// The size is written out because frameY would add a title bar that the panel does not have. PX
// still moves the rows by the border, so both borders are added here: 238 by 136 pixels. The rows
// end at 222 on the right, for example 154 + 68 for the third angle button, which leaves 10 of the
// 232 pixels as on the left.
const DlgTemplate kRotatePanel = {1170, "bildDrehen", 0, 0, 232 + 2 * kBorder, 130 + 2 * kBorder, 0, 0, kRotateItems,
                                  sizeof kRotateItems / sizeof kRotateItems[0], nullptr};

// ---- Resize ----

const DlgItemTemplate kSizeItems[] = {
    {WC_STATIC, 1503, kText, "momentane bildgroesse in pixel:", PX(12, 262, 336, 22), 0, nullptr},
    {WC_STATIC, 1504, kText, "breite:99999  hoehe:99999", PX(12, 240, 336, 22), 0, nullptr},
    {WC_STATIC, 1508, SS_GROUPBOX, "in pixel", PX(16, 128, 160, 90), 0, nullptr},
    {WC_SPINBUTTON, 1516, kSpin, "", PX(26, 170, 140, 26), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_SPINBUTTON, 1517, kSpin, "", PX(26, 136, 140, 26), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1509, SS_GROUPBOX, "in prozent", PX(184, 128, 160, 90), 0, nullptr},
    {WC_SPINBUTTON, 1512, kSpin, "", PX(194, 170, 140, 26), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_SPINBUTTON, 1513, kSpin, "", PX(194, 136, 140, 26), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    // Group boxes go under what they surround in template order: the outer one after the inner.
    {WC_STATIC, 1507, SS_GROUPBOX, "neue bildgroesse", PX(6, 84, 348, 150), 0, nullptr},
    {WC_BUTTON, 1520, BS_PUSHBUTTON, "25%", PX(16, 92, 76, 28), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1521, BS_PUSHBUTTON, "50%", PX(100, 92, 76, 28), DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1522, BS_PUSHBUTTON, "150%", PX(184, 92, 76, 28), DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1523, BS_PUSHBUTTON, "200%", PX(268, 92, 76, 28), DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1511, BS_AUTOCHECKBOX, "proportional", PX(12, 52, 160, 22), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1505, BS_AUTOCHECKBOX, "in neues fenster", PX(184, 52, 164, 22), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1501, BS_PUSHBUTTON, "ok", PX(12, 10, 110, 30), DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, 1502, BS_PUSHBUTTON, "abbruch", PX(132, 10, 110, 30), DLGI_TABSTOP | DLGI_CANCEL, nullptr},
};

// The window is 366 by 322 pixels. The pixel and percent fields stand side by side in two shared
// rows, at 170 and 136, so a field moved in one box needs its neighbour moved as well. The four
// percent buttons are 84 pixels apart, 76 for the button and 8 for the gap.
const DlgTemplate kSizeDialog = {1500, "Scale Picture", 0, 0, frameX(360), frameY(294), kFrame, FS_DLGBORDER,
                                 kSizeItems, sizeof kSizeItems / sizeof kSizeItems[0], nullptr};

// ---- Canvas border: the four margins around the picture's place ----

const DlgItemTemplate kBorderItems[] = {
    {WC_STATIC, 1181, kText, "Add or remove a border to the picture.", PX(12, 226, 316, 22), 0, nullptr},
    {WC_STATIC, 1161, kText, "Up:", PX(116, 196, 110, 22), 0, nullptr},
    {WC_SPINBUTTON, 1162, kSpin, "", PX(116, 170, 110, 26), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1180, kText, "Left:", PX(12, 144, 110, 22), 0, nullptr},
    {WC_SPINBUTTON, 1167, kSpin, "", PX(12, 118, 110, 26), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1165, kText, "Down:", PX(116, 92, 110, 22), 0, nullptr},
    {WC_SPINBUTTON, 1166, kSpin, "", PX(116, 66, 110, 26), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1169, kText, "Right:", PX(220, 144, 110, 22), 0, nullptr},
    {WC_SPINBUTTON, 1168, kSpin, "", PX(220, 118, 110, 26), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1163, BS_AUTOCHECKBOX, "New Window", PX(12, 38, 316, 22), DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1182, BS_PUSHBUTTON, "OK", PX(12, 4, 110, 30), DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, 1183, BS_PUSHBUTTON, "Cancel", PX(132, 4, 110, 30), DLGI_TABSTOP | DLGI_CANCEL, nullptr},
};

// The four fields form a cross, with 1162 at the top, 1167 and 1168 at the sides and 1166 at the
// bottom, and each label stands directly above its field: 170 + 26 = 196 for the upper one. The
// right column ends at 220 + 110 = 330, so a width of 342 leaves 12 pixels on both sides.
const DlgTemplate kBorderDialog = {1160, "Border", 0, 0, frameX(342), frameY(254), kFrame, FS_DLGBORDER,
                                   kBorderItems, sizeof kBorderItems / sizeof kBorderItems[0], nullptr};

#undef DU
#undef PX

// The rotation panel is listed like the others although it appears inside the tool dialog host. A
// template left out here is not returned by operationTemplates.
const DlgTemplate* const kTemplates[] = {&kColorReplaceDialog, &kKontrastDialog, &kConvertDialog,
                                         &kRotatePanel,        &kSizeDialog,     &kBorderDialog};

}  // namespace

// Hands out a pointer to constant data and the count, six, taken from the array. The caller has
// nothing to free.
TemplateTable operationTemplates() { return {kTemplates, sizeof kTemplates / sizeof kTemplates[0]}; }
