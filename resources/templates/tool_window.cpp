// Templates of the tool window beside the main window's client (1000), the colour chooser
// (1010) and the new empty picture dialog (1350).
//
// The tool window's groups are laid out for a width of 93 pixels (two columns of tool
// buttons); the window moves each group above the colour swatch and widens it and its controls
// for three columns. The tool buttons are made by the window itself. Places of views and
// sliders are hidden frames.
#include "resources/templates/template_tables.h"

namespace {

// Text is set to the left and centred in height, so that a label lines up with the field beside it
// in a row of equal height.
constexpr ULONG kText = SS_TEXT | DT_LEFT | DT_VCENTER;
// Fields that take digits only, each its own master; holding an arrow down makes the counting go
// faster.
constexpr ULONG kSpin = SPBS_NUMERICONLY | SPBS_MASTER | SPBS_JUSTRIGHT | SPBS_FASTSPIN;
// Marks a rectangle and nothing more: each item of this style also carries DLGI_HIDDEN, so only
// its position and size matter. Without that flag the frame itself would be drawn on the screen.
constexpr ULONG kPlace = SS_FGNDFRAME;
// A click on such a button does not take the keyboard focus, so keys go on reaching whatever had
// it before.
constexpr ULONG kSmall = BS_PUSHBUTTON | BS_NOPOINTERFOCUS;
constexpr ULONG kFrame = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;

// ---- Tool window ----

const DlgItemTemplate kToolWindowItems[] = {
    // Show: at 43, height 90.
    {WC_STATIC, 5004, SS_GROUPBOX, "Zeigen", 1, 43, 93, 90, 0, nullptr},
    {WC_BUTTON, 5001, kSmall, "Bild", 5, 91, 35, 21, 0, nullptr},
    {WC_BUTTON, 5002, kSmall, "Maske", 41, 91, 49, 21, 0, nullptr},
    {WC_SPINBUTTON, 1003, SPBS_READONLY | SPBS_JUSTCENTER | SPBS_MASTER, "", 5, 69, 85, 21, 0, nullptr},
    {WC_BUTTON, 1004, kSmall, "1:1", 5, 47, 85, 21, 0, nullptr},
    // Modify: at 135, height 66.
    {WC_STATIC, 5005, SS_GROUPBOX, "Bearbeiten", 1, 135, 93, 66, 0, nullptr},
    {WC_BUTTON, 1002, kSmall, "H", 5, 159, 28, 21, 0, nullptr},
    {WC_BUTTON, 1005, kSmall, "S", 34, 159, 28, 21, 0, nullptr},
    {WC_BUTTON, 1006, kSmall, "H", 63, 159, 27, 21, 0, nullptr},
    {WC_BUTTON, 5006, kSmall, "Bild", 5, 137, 35, 21, 0, nullptr},
    {WC_BUTTON, 5007, kSmall, "Maske", 41, 137, 49, 21, 0, nullptr},
    // Gamma: at 203, height 66.
    {WC_STATIC, 1077, SS_GROUPBOX, "Gamma", 1, 203, 93, 66, 0, nullptr},
    {WC_BUTTON, 1069, kSmall, "<", 5, 227, 16, 21, 0, nullptr},
    {WC_STATIC, 1007, kPlace, "", 22, 227, 52, 21, DLGI_HIDDEN, nullptr},
    {WC_BUTTON, 1009, kSmall, ">", 75, 227, 16, 21, 0, nullptr},
    {WC_BUTTON, 1079, kSmall, "1.0", 5, 205, 28, 21, 0, nullptr},
    {WC_BUTTON, 1078, kSmall, "anwenden", 34, 205, 57, 21, 0, nullptr},
    // Mask: at 271, height 66.
    {WC_STATIC, 5008, SS_GROUPBOX, "Maske", 1, 271, 93, 66, 0, nullptr},
    {WC_STATIC, 5011, kPlace, "", 5, 295, 85, 21, DLGI_HIDDEN, nullptr},
    {WC_BUTTON, 5009, BS_AUTOCHECKBOX | BS_NOPOINTERFOCUS, "Beachten", 5, 273, 85, 21, 0, nullptr},
};

// Heights count from the bottom edge, and the groups are stacked with a gap of 2 pixels: 43 + 90 =
// 133, then 135 + 66 = 201, 203 + 66 = 269 and 271 + 66 = 337. A group that changes its height
// therefore moves all groups above it. The item count comes from the array, so a new row needs no
// number changed here.
const DlgTemplate kToolWindow = {1000, "", 0, 0, 96, 660, 0, FS_BORDER, kToolWindowItems,
                                 sizeof kToolWindowItems / sizeof kToolWindowItems[0], nullptr};

// ---- Colour chooser ----

#define USER_COLOR(id, col, row) \
  {WC_STATIC, id, kPlace, "", 218 + (col) * 24, 286 - (row) * 28, 22, 22, DLGI_HIDDEN, nullptr}

// USER_COLOR turns a column and a row into a place, with row 0 as the upper one: 1037 is column 1,
// row 1, so x = 218 + 24 = 242 and y = 286 - 28 = 258. The last column ends at 434 + 22 = 456,
// inside the group box that ends at 460. The three slider rows lie 40 pixels apart at 176, 136 and
// 96, but their ids do not follow that order, so an id cannot be worked out from its row.
const DlgItemTemplate kColorChooserItems[] = {
    {WC_STATIC, 1023, kPlace, "", 10, 226, 110, 110, DLGI_HIDDEN, nullptr},
    {WC_BUTTON, 1011, BS_AUTORADIOBUTTON, "RGB", 130, 312, 70, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1024, BS_AUTORADIOBUTTON, "HSB", 130, 288, 70, 22, 0, nullptr},
    {WC_STATIC, 1066, SS_GROUPBOX, "Benutzerfarben", 210, 240, 250, 98, 0, nullptr},
    USER_COLOR(1026, 0, 0), USER_COLOR(1027, 1, 0), USER_COLOR(1028, 2, 0), USER_COLOR(1029, 3, 0),
    USER_COLOR(1030, 4, 0), USER_COLOR(1031, 5, 0), USER_COLOR(1032, 6, 0), USER_COLOR(1033, 7, 0),
    USER_COLOR(1034, 8, 0), USER_COLOR(1035, 9, 0), USER_COLOR(1036, 0, 1), USER_COLOR(1037, 1, 1),
    USER_COLOR(1038, 2, 1), USER_COLOR(1039, 3, 1), USER_COLOR(1040, 4, 1), USER_COLOR(1041, 5, 1),
    USER_COLOR(1042, 6, 1), USER_COLOR(1043, 7, 1), USER_COLOR(1044, 8, 1), USER_COLOR(1045, 9, 1),
    {WC_BUTTON, 1070, kSmall, "<", 10, 176, 22, 32, DLGI_GROUP, nullptr},
    {WC_STATIC, 1067, kPlace, "", 34, 176, 270, 32, DLGI_HIDDEN, nullptr},
    {WC_BUTTON, 1071, kSmall, ">", 306, 176, 22, 32, 0, nullptr},
    {WC_STATIC, 1020, kText, "", 334, 176, 132, 32, 0, nullptr},
    {WC_BUTTON, 1012, kSmall, "<", 10, 136, 22, 32, 0, nullptr},
    {WC_STATIC, 1072, kPlace, "", 34, 136, 270, 32, DLGI_HIDDEN, nullptr},
    {WC_BUTTON, 1014, kSmall, ">", 306, 136, 22, 32, 0, nullptr},
    {WC_STATIC, 1019, kText, "", 334, 136, 132, 32, 0, nullptr},
    {WC_BUTTON, 1013, kSmall, "<", 10, 96, 22, 32, 0, nullptr},
    {WC_STATIC, 1073, kPlace, "", 34, 96, 270, 32, DLGI_HIDDEN, nullptr},
    {WC_BUTTON, 1074, kSmall, ">", 306, 96, 22, 32, 0, nullptr},
    {WC_STATIC, 1018, kText, "", 334, 96, 132, 32, 0, nullptr},
    {WC_BUTTON, 1025, BS_PUSHBUTTON | BS_DEFAULT, "OK", 10, 12, 100, 30, DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, 1022, BS_PUSHBUTTON, "Abbruch", 120, 12, 100, 30, DLGI_TABSTOP | DLGI_CANCEL, nullptr},
};

#undef USER_COLOR

// The widest row ends at 334 + 132 = 466, which leaves the same 10 pixels on the right as on the
// left.
const DlgTemplate kColorChooser = {1010, "farben", 0, 0, 476, 378, kFrame, FS_DLGBORDER,
                                   kColorChooserItems,
                                   sizeof kColorChooserItems / sizeof kColorChooserItems[0], nullptr};

// ---- New empty picture ----

const DlgItemTemplate kEmptyPictureItems[] = {
    {WC_STATIC, 1351, kText, "Bildart", 10, 200, 300, 20, 0, nullptr},
    {WC_COMBOBOX, 1352, CBS_DROPDOWNLIST, "", 10, 76, 316, 122, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1353, kText, "Bildgr\xC3\xB6\xC3\x9F" "e in Pixel", 10, 146, 300, 20, 0, nullptr},
    {WC_STATIC, 1354, kText, "X:", 10, 118, 24, 22, 0, nullptr},
    {WC_SPINBUTTON, 1356, kSpin, "", 36, 118, 110, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1355, kText, "Y:", 170, 118, 24, 22, 0, nullptr},
    {WC_SPINBUTTON, 1357, kSpin, "", 196, 118, 110, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1358, kText, "", 10, 84, 316, 22, 0, nullptr},
    {WC_BUTTON, 1359, BS_PUSHBUTTON | BS_DEFAULT, "OK", 10, 12, 100, 30, DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, 1360, BS_PUSHBUTTON, "Abbruch", 120, 12, 100, 30, DLGI_TABSTOP | DLGI_CANCEL, nullptr},
};

// The height of the drop-down list 1352 includes its opened list, so its rectangle from 76 to 198
// reaches over the size fields below; closed, it shows only its field under the label at 200. The
// label 1353 is written as two literals because the compiler would otherwise read the letter e as
// another hex digit of \x9F.
const DlgTemplate kEmptyPicture = {1350, "leeres bild erzeugen", 0, 0, 340, 254, kFrame, FS_DLGBORDER,
                                   kEmptyPictureItems,
                                   sizeof kEmptyPictureItems / sizeof kEmptyPictureItems[0], nullptr};

// Only templates named here leave this unit, so a new one has to be added to this list as well.
const DlgTemplate* const kTemplates[] = {&kToolWindow, &kColorChooser, &kEmptyPicture};

}  // namespace

// The result points at constant tables that live as long as the program, so the caller frees
// nothing.
TemplateTable toolWindowTemplates() { return {kTemplates, sizeof kTemplates / sizeof kTemplates[0]}; }
