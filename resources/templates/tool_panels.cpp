// Templates of the tool panels shown in the tool dialog host: the brush panel (1900), the lasso
// panel (700), the free stamp panel (800), the flood fill panel (3200) and the text tool panel
// (300). Panels have no frame of their own; the host gives them its title bar. The texts are
// the templates' own German ones, which the dictionary replaces by key; the places of the views
// and sliders are hidden frames.
#include "resources/templates/template_tables.h"

namespace {

constexpr ULONG kText = SS_TEXT | DT_LEFT | DT_VCENTER;
// For the current values above the sliders. In the brush panel they end where the right arrow
// ends, 150 + 50 = 180 + 20 = 200; in the stamp panel at the end of the slider, 110 + 48 = 28 +
// 130 = 158.
constexpr ULONG kRightText = SS_TEXT | DT_RIGHT | DT_VCENTER;
constexpr ULONG kSpin = SPBS_NUMERICONLY | SPBS_MASTER | SPBS_JUSTRIGHT | SPBS_FASTSPIN;
// The style itself draws a visible frame; it is DLGI_HIDDEN on each of these items that keeps it
// off the screen. A new place without that mark would show as a rectangle.
constexpr ULONG kPlace = SS_FGNDFRAME;
// BS_NOPOINTERFOCUS leaves the keyboard focus where it was when the button is clicked. A push
// button has no check state, so whether one of these is on has to be kept outside the control.
constexpr ULONG kSwitch = BS_PUSHBUTTON | BS_NOPOINTERFOCUS;

// ---- Brush panel ----

const DlgItemTemplate kBrushItems[] = {
    {WC_STATIC, 1115, kPlace, "", 10, 206, 44, 44, DLGI_HIDDEN, nullptr},
    {WC_STATIC, 1116, kPlace, "", 60, 206, 44, 44, DLGI_HIDDEN, nullptr},
    {WC_STATIC, 1117, kPlace, "", 110, 206, 44, 44, DLGI_HIDDEN, nullptr},
    {WC_STATIC, 1118, kPlace, "", 160, 206, 44, 44, DLGI_HIDDEN, nullptr},
    {WC_STATIC, 1119, kPlace, "", 222, 148, 100, 102, DLGI_HIDDEN, nullptr},
    {WC_BUTTON, 1111, BS_AUTORADIOBUTTON, "Kreis", 222, 118, 100, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1112, BS_AUTORADIOBUTTON, "Quadrat", 222, 94, 100, 22, 0, nullptr},
    {WC_STATIC, 1106, kText, "Gr\xC3\xB6\xC3\x9F" "e:", 10, 176, 120, 20, 0, nullptr},
    {WC_STATIC, 1916, kRightText, "999", 150, 176, 50, 20, 0, nullptr},
    {WC_BUTTON, 1910, BS_PUSHBUTTON | BS_NOPOINTERFOCUS, "<", 10, 152, 20, 22, 0, nullptr},
    {WC_STATIC, 1912, kPlace, "", 32, 152, 146, 22, DLGI_HIDDEN, nullptr},
    {WC_BUTTON, 1911, BS_PUSHBUTTON | BS_NOPOINTERFOCUS, ">", 180, 152, 20, 22, 0, nullptr},
    {WC_STATIC, 1105, kText, "Intensit\xC3\xA4t:", 10, 128, 120, 20, 0, nullptr},
    {WC_STATIC, 1918, kRightText, "999", 150, 128, 50, 20, 0, nullptr},
    {WC_BUTTON, 1908, BS_PUSHBUTTON | BS_NOPOINTERFOCUS, "<", 10, 104, 20, 22, 0, nullptr},
    {WC_STATIC, 1907, kPlace, "", 32, 104, 146, 22, DLGI_HIDDEN, nullptr},
    {WC_BUTTON, 1909, BS_PUSHBUTTON | BS_NOPOINTERFOCUS, ">", 180, 104, 20, 22, 0, nullptr},
    {WC_STATIC, 1107, kText, "Verlauf:", 10, 80, 120, 20, 0, nullptr},
    {WC_STATIC, 1917, kRightText, "999", 150, 80, 50, 20, 0, nullptr},
    {WC_BUTTON, 1905, BS_PUSHBUTTON | BS_NOPOINTERFOCUS, "<", 10, 56, 20, 22, 0, nullptr},
    {WC_STATIC, 1904, kPlace, "", 32, 56, 146, 22, DLGI_HIDDEN, nullptr},
    {WC_BUTTON, 1906, BS_PUSHBUTTON | BS_NOPOINTERFOCUS, ">", 180, 56, 20, 22, 0, nullptr},
    {WC_STATIC, 1919, kText, "Schrittweite", 10, 32, 120, 20, 0, nullptr},
    {WC_STATIC, 1923, kRightText, "999", 150, 32, 50, 20, 0, nullptr},
    {WC_BUTTON, 1921, BS_PUSHBUTTON | BS_NOPOINTERFOCUS, "<", 10, 8, 20, 22, 0, nullptr},
    {WC_STATIC, 1920, kPlace, "", 32, 8, 146, 22, DLGI_HIDDEN, nullptr},
    {WC_BUTTON, 1922, BS_PUSHBUTTON | BS_NOPOINTERFOCUS, ">", 180, 8, 20, 22, 0, nullptr},
};

// With no frame flags the size is the bare area of the panel: the items reach 206 + 44 = 250 and
// 222 + 100 = 322, leaving margins of 8 and 10 pixels. The four slider rows repeat every 48 pixels
// (arrows at 152, 104, 56 and 8), each with an arrow from 10 to 30, the slider's place from 32 to
// 178 and the other arrow from 180. No item after 1111 opens a group, so a radio button added
// further down would join the set of 1111 and 1112 unless it had its own DLGI_GROUP.
const DlgTemplate kBrushPanel = {1900, "Pinsel", 0, 0, 332, 258, 0, 0, kBrushItems,
                                 sizeof kBrushItems / sizeof kBrushItems[0], nullptr};

// ---- Lasso panel ----

const DlgItemTemplate kLassoItems[] = {
    // Group boxes go below the other controls in their order: the inner ones come first.
    {WC_STATIC, 709, SS_GROUPBOX, "Im Bild", 14, 176, 116, 50, 0, nullptr},
    {WC_BUTTON, 719, BS_PUSHBUTTON, "F\xC3\xBCllen", 22, 182, 100, 26, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 702, kText, "Intensit\xC3\xA4t", 140, 204, 116, 20, 0, nullptr},
    {WC_SPINBUTTON, 708, kSpin, "", 140, 180, 80, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 703, SS_GROUPBOX, "In der Maske", 14, 86, 252, 84, 0, nullptr},
    {WC_BUTTON, 716, BS_PUSHBUTTON, "F\xC3\xBCllen", 22, 94, 100, 26, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 707, BS_AUTOCHECKBOX, "Vorher l\xC3\xB6schen", 128, 124, 134, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 706, BS_AUTOCHECKBOX, "Automatisch", 128, 98, 134, 22, DLGI_TABSTOP, nullptr},
    {WC_STATIC, 704, SS_GROUPBOX, "Lassofl\xC3\xA4" "che mit Farbe f\xC3\xBCllen", 6, 78, 268, 170, 0, nullptr},
    {WC_STATIC, 705, SS_GROUPBOX, "Stempel", 6, 6, 268, 64, 0, nullptr},
    {WC_BUTTON, 717, BS_PUSHBUTTON, "Erzeugen", 22, 14, 100, 26, DLGI_GROUP | DLGI_TABSTOP, nullptr},
};

// 709 and 703 lie inside 704, which spans 78 to 248 in height. The buttons 719 and 716 have the
// same caption, so only the id tells which box was meant. The spin button 708 is outside 709 but
// still inside 704.
const DlgTemplate kLassoPanel = {700, "Lasso", 0, 0, 280, 254, 0, 0, kLassoItems,
                                 sizeof kLassoItems / sizeof kLassoItems[0], nullptr};

// ---- Free stamp panel ----

const DlgItemTemplate kStampItems[] = {
    {WC_STATIC, 802, SS_GROUPBOX, "Stempel erzeugen", 6, 100, 276, 96, 0, nullptr},
    {WC_BUTTON, 801, BS_PUSHBUTTON, "Bild", 14, 146, 128, 26, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 811, BS_PUSHBUTTON, "Maske", 146, 146, 128, 26, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 812, BS_PUSHBUTTON, "Bild und Maske", 62, 112, 164, 26, DLGI_TABSTOP, nullptr},
    {WC_STATIC, 804, kText, "Schrittweite", 6, 70, 100, 20, 0, nullptr},
    {WC_STATIC, 805, kRightText, "999", 110, 70, 48, 20, 0, nullptr},
    {WC_BUTTON, 806, BS_PUSHBUTTON | BS_NOPOINTERFOCUS, "-", 6, 44, 20, 22, 0, nullptr},
    {WC_STATIC, 807, kPlace, "", 28, 44, 130, 22, DLGI_HIDDEN, nullptr},
    {WC_BUTTON, 809, BS_PUSHBUTTON | BS_NOPOINTERFOCUS, "+", 160, 44, 20, 22, 0, nullptr},
    {WC_STATIC, 808, kText, "Intensit\xC3\xA4t", 196, 70, 86, 20, 0, nullptr},
    {WC_SPINBUTTON, 803, kSpin, "", 196, 44, 80, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
};

// 812 is centred below the other two buttons by its numbers, 62 + 164 + 62 = 288, and has to be
// moved when the width changes. The slider's place fills the space between the arrows with 2
// pixels free on each side: 26 to 28 and 158 to 160.
const DlgTemplate kStampPanel = {800, "Stempel", 0, 0, 288, 202, 0, 0, kStampItems,
                                 sizeof kStampItems / sizeof kStampItems[0], nullptr};

// ---- Flood fill panel ----

const DlgItemTemplate kFloodFillItems[] = {
    {WC_STATIC, 3206, SS_GROUPBOX, "Toleranz", 6, 122, 134, 58, 0, nullptr},
    {WC_SPINBUTTON, 3201, kSpin, "", 16, 130, 80, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 3208, SS_GROUPBOX, "Intensit\xC3\xA4t", 146, 122, 134, 58, 0, nullptr},
    {WC_SPINBUTTON, 3207, kSpin, "", 156, 130, 80, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 3203, SS_GROUPBOX, "Bereich", 6, 6, 172, 108, 0, nullptr},
    {WC_BUTTON, 3205, BS_AUTORADIOBUTTON, "", 14, 60, 20, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 3202, kSwitch, "R", 38, 60, 42, 22, 0, nullptr},
    {WC_BUTTON, 3209, kSwitch, "G", 82, 60, 42, 22, 0, nullptr},
    {WC_BUTTON, 3210, kSwitch, "B", 126, 60, 42, 22, 0, nullptr},
    {WC_BUTTON, 3204, BS_AUTORADIOBUTTON, "", 14, 20, 20, 22, 0, nullptr},
    {WC_BUTTON, 3211, kSwitch, "H", 38, 20, 42, 22, 0, nullptr},
    {WC_BUTTON, 3212, kSwitch, "S", 82, 20, 42, 22, 0, nullptr},
    {WC_BUTTON, 3213, kSwitch, "H", 126, 20, 42, 22, 0, nullptr},
    {WC_STATIC, 3214, SS_GROUPBOX, "Maske", 184, 6, 96, 108, 0, nullptr},
    {WC_BUTTON, 3216, BS_AUTOCHECKBOX, "Schwelle", 190, 60, 86, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_SPINBUTTON, 3215, kSpin, "", 190, 20, 80, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
};

// 3205 and 3204 exclude each other although three switches stand between them in the list, because
// none of those carries DLGI_GROUP. Such a mark on 3202, 3209 or 3210 would split the set, and
// both radio buttons could be on at once. The set ends at 3216. 3211 and 3213 have the same
// caption, so they can be told apart by id and place only.
const DlgTemplate kFloodFillPanel = {3200, "F\xC3\xBCllen", 0, 0, 286, 186, 0, 0, kFloodFillItems,
                                     sizeof kFloodFillItems / sizeof kFloodFillItems[0], nullptr};

// ---- Text tool panel ----

const DlgItemTemplate kFontItems[] = {
    {WC_STATIC, 310, kText, "Text:", 8, 150, 60, 20, 0, nullptr},
    {WC_ENTRYFIELD, 301, ES_MARGIN | ES_AUTOSCROLL, "", 8, 126, 290, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 311, kText, "Schrift und Gr\xC3\xB6\xC3\x9F" "e", 8, 100, 200, 20, 0, nullptr},
    {WC_BUTTON, 309, BS_PUSHBUTTON, "Schrift", 8, 72, 290, 26, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 304, kText, "Winkel", 8, 46, 70, 20, 0, nullptr},
    {WC_SPINBUTTON, 305, kSpin, "", 80, 46, 70, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 306, kText, "Intensit\xC3\xA4t", 160, 46, 68, 20, 0, nullptr},
    {WC_SPINBUTTON, 308, kSpin, "", 228, 46, 70, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 302, BS_AUTOCHECKBOX, "Kantengl\xC3\xA4ttung", 8, 12, 140, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 307, BS_PUSHBUTTON, "Text berechnen", 158, 10, 140, 26, DLGI_GROUP | DLGI_TABSTOP, nullptr},
};

// Each item with a Tab stop opens its own group here, so Tab leads through all of them and the
// arrow keys do not jump from one to the next. ES_AUTOSCROLL on 301 lets the text grow longer than
// the 290 pixels of the field.
const DlgTemplate kFontPanel = {300, "Text in Bild setzen", 0, 0, 306, 178, 0, 0, kFontItems,
                                sizeof kFontItems / sizeof kFontItems[0], nullptr};

// Each entry is the address of a template whose own id, such as 1900 or 700, tells it apart; two
// entries with the same id could not be distinguished by it.
const DlgTemplate* const kTemplates[] = {&kBrushPanel, &kLassoPanel, &kStampPanel, &kFloodFillPanel,
                                         &kFontPanel};

}  // namespace

// Hands out pointers to the constant data above without copying, so the table can be kept for the
// whole run. A panel added to this file needs its items, its template and an entry in kTemplates,
// but no change here or in the header.
TemplateTable toolPanelTemplates() { return {kTemplates, sizeof kTemplates / sizeof kTemplates[0]}; }
