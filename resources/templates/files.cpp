// Templates of the file dialogs' companions: the file settings, the recently used files settings
// and the animation parameters of a picture.
#include "resources/templates/template_tables.h"

namespace {

// Describes three fixed-size dialogs as constant data, each made of an array of control rows and a
// dialog record that points to the array and carries its row count. kTemplates gathers the
// addresses of the three records and filesTemplates hands that list out, so a reader goes from
// list to record to rows. Positions are pixels from the lower left corner, as usual in
// Presentation Manager, so a larger y lies higher up. The order of the rows matters too, because
// the keyboard focus follows it.
constexpr ULONG kSpin = SPBS_NUMERICONLY | SPBS_MASTER | SPBS_JUSTRIGHT;
// DT_VCENTER centres a single line and does not combine with DT_WORDBREAK, so the label that has
// to wrap, 3463, spells out its own style instead of using this one.
constexpr ULONG kText = SS_TEXT | DT_LEFT | DT_VCENTER;
// There is no FCF_SIZEBORDER here: the user cannot resize these dialogs, and the fixed pixel
// positions below rely on that.
constexpr ULONG kFrame = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;

// Rows stand in focus order, not in order of id or height. OK has y 12 and so sits at the bottom,
// while the JPEG box starts at 236 and ends at 236 + 112 = 348, level with the PNG box at 56 +
// 292. When a row moves, check the box around it: Save covers 66 to 232 and Load 240 to 326, which
// leaves 8 pixels between them inside the PNG box.
const DlgItemTemplate kFileSettingsItems[] = {
    {WC_STATIC, 1305, SS_GROUPBOX, "JPEG Saving", 10, 236, 220, 112, 0, nullptr},
    {WC_STATIC, 1308, kText, "Factor:", 22, 304, 80, 22, 0, nullptr},
    {WC_SPINBUTTON, 1309, kSpin, "", 110, 304, 80, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1307, BS_AUTOCHECKBOX, "Progressive", 22, 276, 200, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1431, BS_AUTOCHECKBOX, "JPEG-Animation", 22, 250, 200, 22, DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1313, SS_GROUPBOX, "BMP Saving", 10, 150, 220, 78, 0, nullptr},
    {WC_BUTTON, 1314, BS_AUTOCHECKBOX, "OS/2 BMP", 22, 184, 200, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1426, BS_AUTOCHECKBOX, "Automatic Conversion", 22, 158, 200, 22, DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1427, SS_GROUPBOX, "File Icon", 10, 56, 220, 86, 0, nullptr},
    {WC_BUTTON, 1430, BS_AUTOCHECKBOX, "Create", 22, 98, 200, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1429, kText, "Size:", 22, 70, 80, 22, 0, nullptr},
    {WC_SPINBUTTON, 1428, kSpin, "", 110, 70, 80, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1411, SS_GROUPBOX, "PNG", 240, 56, 230, 292, 0, nullptr},
    {WC_STATIC, 1418, SS_GROUPBOX, "Load", 250, 240, 210, 86, 0, nullptr},
    {WC_BUTTON, 1425, BS_AUTOCHECKBOX, "Background", 262, 282, 190, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1414, BS_AUTOCHECKBOX, "Alpha to Mask", 262, 254, 190, 22, DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1415, SS_GROUPBOX, "Save", 250, 66, 210, 166, 0, nullptr},
    {WC_BUTTON, 1416, BS_AUTOCHECKBOX, "Mask to Alpha", 262, 186, 190, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1417, kText, "Compression:", 262, 150, 110, 22, 0, nullptr},
    {WC_SPINBUTTON, 1412, kSpin, "", 376, 150, 70, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1424, BS_AUTOCHECKBOX, "Adam7", 262, 112, 190, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1421, BS_PUSHBUTTON, "OK", 10, 12, 100, 30, DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, 1422, BS_PUSHBUTTON, "Cancel", 120, 12, 100, 30, DLGI_TABSTOP | DLGI_CANCEL, nullptr},
    {WC_BUTTON, 1420, BS_PUSHBUTTON, "Default", 230, 12, 100, 30, DLGI_TABSTOP, nullptr},
};

// The size is that of the whole window, frame included. The boxes end at 348, so 38 of the 386
// pixels are left for the title bar, the border and a gap.
const DlgTemplate kFileSettingsDialog = {1410, "Fileoptions", 0, 0, 480, 386, kFrame, FS_DLGBORDER,
                                         kFileSettingsItems,
                                         sizeof kFileSettingsItems / sizeof kFileSettingsItems[0],
                                         nullptr};

// The check boxes are independent of each other, so each is a tab stop, and DLGI_GROUP on the
// first makes one group of the five. They are 26 pixels apart from 220 down to 142; the last drops
// by 36 to 106, which sets clearing the list apart from the four cases of adding to it.
const DlgItemTemplate kRecentFilesItems[] = {
    {WC_STATIC, 3118, SS_GROUPBOX, "add to recent used files", 10, 96, 330, 166, 0, nullptr},
    {WC_BUTTON, 3119, BS_AUTOCHECKBOX, "on loading (menu)", 22, 220, 300, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 3122, BS_AUTOCHECKBOX, "on loading (drop)", 22, 194, 300, 22, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 3123, BS_AUTOCHECKBOX, "on loading (cmd-line)", 22, 168, 300, 22, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 3120, BS_AUTOCHECKBOX, "on saving", 22, 142, 300, 22, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 3121, BS_AUTOCHECKBOX, "clear list on program end", 22, 106, 300, 22, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 3115, BS_PUSHBUTTON, "clear all entries", 10, 54, 200, 30, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 3116, BS_PUSHBUTTON, "ok", 10, 12, 100, 30, DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, 3117, BS_PUSHBUTTON, "cancel", 120, 12, 100, 30, DLGI_TABSTOP | DLGI_CANCEL, nullptr},
};

// The box ends at 96 + 166 = 262, which leaves the same 38 pixels at the top as in the file
// settings.
const DlgTemplate kRecentFilesDialog = {3100, "Recent files", 0, 0, 350, 300, kFrame, FS_DLGBORDER,
                                        kRecentFilesItems,
                                        sizeof kRecentFilesItems / sizeof kRecentFilesItems[0],
                                        nullptr};

// The three rotation choices are auto radio buttons and exclude each other within their group,
// which runs from 3450 to the next DLGI_GROUP at 3449; a flag set in between would split them. The
// two directions are check boxes, so both can be on at once. The entry fields accept any
// characters, unlike a numeric spin button, so neither numbers nor the limit in the label of 3462
// are enforced here; 4 columns and 3 lines, for example, allow 12 tiles.
const DlgItemTemplate kAnimationItems[] = {
    {WC_STATIC, 3444, SS_GROUPBOX, "Modify Tiles", 10, 150, 230, 140, 0, nullptr},
    {WC_BUTTON, 3450, BS_AUTORADIOBUTTON, "Do not rotate", 22, 246, 200, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 3447, BS_AUTORADIOBUTTON, "Rotate left", 22, 222, 200, 22, 0, nullptr},
    {WC_BUTTON, 3448, BS_AUTORADIOBUTTON, "Rotate right", 22, 198, 200, 22, 0, nullptr},
    {WC_STATIC, 3446, kText, "Gamma:", 22, 162, 80, 22, 0, nullptr},
    {WC_ENTRYFIELD, 3449, ES_MARGIN, "", 110, 162, 70, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 3445, SS_GROUPBOX, "Tiles", 250, 56, 230, 234, 0, nullptr},
    {WC_STATIC, 3453, kText, "Animation speed:", 262, 250, 130, 22, 0, nullptr},
    {WC_ENTRYFIELD, 3451, ES_MARGIN, "", 396, 250, 50, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 3452, kText, "ms", 450, 250, 26, 22, 0, nullptr},
    {WC_STATIC, 3457, kText, "Wait First:", 262, 220, 90, 22, 0, nullptr},
    {WC_ENTRYFIELD, 3456, ES_MARGIN, "", 396, 220, 50, 22, DLGI_TABSTOP, nullptr},
    {WC_STATIC, 3455, kText, "Last:", 262, 190, 90, 22, 0, nullptr},
    {WC_ENTRYFIELD, 3454, ES_MARGIN, "", 396, 190, 50, 22, DLGI_TABSTOP, nullptr},
    {WC_STATIC, 3461, kText, "Count Columns:", 262, 160, 130, 22, 0, nullptr},
    {WC_ENTRYFIELD, 3460, ES_MARGIN, "", 396, 160, 50, 22, DLGI_TABSTOP, nullptr},
    {WC_STATIC, 3459, kText, "Lines:", 262, 130, 130, 22, 0, nullptr},
    {WC_ENTRYFIELD, 3458, ES_MARGIN, "", 396, 130, 50, 22, DLGI_TABSTOP, nullptr},
    {WC_STATIC, 3463, SS_TEXT | DT_LEFT | DT_WORDBREAK, "Count Tiles (<= Col. * Lines):", 262, 70, 130, 50, 0, nullptr},
    {WC_ENTRYFIELD, 3462, ES_MARGIN, "", 396, 90, 50, 22, DLGI_TABSTOP, nullptr},
    {WC_STATIC, 502, SS_GROUPBOX, "Playing Direction", 10, 56, 230, 86, 0, nullptr},
    {WC_BUTTON, 503, BS_AUTOCHECKBOX, "Forward", 22, 98, 200, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 504, BS_AUTOCHECKBOX, "Backward", 22, 70, 200, 22, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 3465, BS_PUSHBUTTON, "OK", 10, 12, 100, 30, DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, 3464, BS_PUSHBUTTON, "Cancel", 120, 12, 100, 30, DLGI_TABSTOP | DLGI_CANCEL, nullptr},
    // The read-only help text comes last, so that the focus starts on the first setting.
    {WC_STATIC, 3443, kText, "Help", 10, 396, 200, 20, 0, nullptr},
    {WC_MLE, 3441, MLS_BORDER | MLS_WORDWRAP | MLS_VSCROLL | MLS_READONLY, "", 10, 300, 470, 94,
     DLGI_GROUP | DLGI_TABSTOP, nullptr},
};

// The help label is the highest row and ends at 396 + 20 = 416, so 34 pixels remain above it for
// the title bar and border.
const DlgTemplate kAnimationDialog = {3440, "JPEG Animation Parameters", 0, 0, 490, 450, kFrame,
                                      FS_DLGBORDER, kAnimationItems,
                                      sizeof kAnimationItems / sizeof kAnimationItems[0], nullptr};

// A new dialog has to be entered here as well, or filesTemplates does not hand it out.
const DlgTemplate* const kTemplates[] = {&kFileSettingsDialog, &kRecentFilesDialog,
                                         &kAnimationDialog};

}  // namespace

// The result points into constant arrays that live as long as the program, so nothing has to be
// freed. The count comes from the array itself and follows when an entry is added.
TemplateTable filesTemplates() { return {kTemplates, sizeof kTemplates / sizeof kTemplates[0]}; }
