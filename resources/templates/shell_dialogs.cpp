// The shell's modal dialogs: the question box, the about box, the shortcut editor and the
// general settings. Their texts come from the dictionary; those here are the fallbacks.
#include "resources/templates/template_tables.h"

namespace {

const ULONG kDialogFrame = FCF_TITLEBAR | FCF_SYSMENU | FCF_CLOSEBUTTON | FCF_DLGBORDER;

// ---- The question box ----

// The check boxes share the row of the second and third buttons and take their places.
const DlgItemTemplate kMessageItems[] = {
    {WC_STATIC, 3301, SS_TEXT | DT_LEFT | DT_VCENTER | DT_WORDBREAK, "", 12, 56, 516, 165, 0, nullptr},
    {WC_MLE, 3307, MLS_READONLY | MLS_WORDWRAP | MLS_BORDER | MLS_VSCROLL, "", 12, 56, 516, 165,
     DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 3302, BS_PUSHBUTTON, "", 12, 12, 164, 30, DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, 3303, BS_PUSHBUTTON, "", 186, 12, 164, 30, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 3304, BS_PUSHBUTTON, "", 360, 12, 164, 30, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 3305, BS_AUTOCHECKBOX, "", 186, 14, 164, 26, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 3306, BS_AUTOCHECKBOX, "", 360, 14, 168, 26, DLGI_GROUP | DLGI_TABSTOP, nullptr},
};

const DlgTemplate kMessageDialog = {3300, "Virelmanta", 0, 0, 540, 250, kDialogFrame, FS_DLGBORDER, kMessageItems,
                                    sizeof kMessageItems / sizeof kMessageItems[0], nullptr};

// ---- The about box ----

const DlgItemTemplate kAboutItems[] = {
    {WC_STATIC, 1583, SS_TEXT | DT_CENTER, "", 24, 244, 252, 100, 0, nullptr},
    {WC_STATIC, 1585, SS_TEXT | DT_CENTER | DT_VCENTER, "(C)", 12, 220, 276, 20, 0, nullptr},
    {WC_STATIC, 1586, SS_TEXT | DT_CENTER | DT_VCENTER, "Version", 12, 198, 276, 20, 0, nullptr},
    {WC_MLE, 1582, MLS_READONLY | MLS_WORDWRAP | MLS_BORDER | MLS_VSCROLL, "", 12, 52, 276, 140,
     DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1581, BS_PUSHBUTTON, "OK", 105, 12, 90, 30, DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
};

const DlgTemplate kAboutDialog = {1580, "Info", 0, 0, 300, 375, kDialogFrame, FS_DLGBORDER, kAboutItems,
                                  sizeof kAboutItems / sizeof kAboutItems[0], nullptr};

// ---- The shortcut editor ----

const DlgItemTemplate kAccItems[] = {
    {WC_BUTTON, 5052, BS_AUTORADIOBUTTON, "Hauptmen\xC3\xBC", 12, 342, 220, 24, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 5054, BS_AUTORADIOBUTTON, "Bildmen\xC3\xBC", 240, 342, 220, 24, 0, nullptr},
    {WC_LISTBOX, 5051, 0, "", 12, 130, 160, 200, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_LISTBOX, 5061, 0, "", 180, 130, 230, 200, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 5053, SS_TEXT | DT_LEFT | DT_VCENTER, "K\xC3\xBCrzel:", 420, 312, 188, 18, 0, nullptr},
    {WC_LISTBOX, 5064, 0, "", 420, 170, 188, 140, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 5056, BS_PUSHBUTTON, "Zuweisen", 420, 132, 92, 30, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 5058, BS_PUSHBUTTON, "L\xC3\xB6schen", 516, 132, 92, 30, DLGI_TABSTOP, nullptr},
    {WC_STATIC, 5063, SS_TEXT | DT_LEFT | DT_VCENTER, "Neu:", 12, 92, 130, 24, 0, nullptr},
    {WC_ENTRYFIELD, 5065, ES_READONLY | ES_MARGIN, "", 146, 92, 180, 24, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 5066, SS_TEXT | DT_LEFT | DT_VCENTER, "Belegt:", 336, 92, 120, 24, 0, nullptr},
    {WC_ENTRYFIELD, 5067, ES_READONLY | ES_MARGIN, "", 460, 92, 148, 24, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 5068, BS_AUTOCHECKBOX, "Esc", 12, 56, 300, 24, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 5062, BS_PUSHBUTTON, "Zur\xC3\xBC" "cksetzen", 420, 54, 188, 30, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 5055, BS_PUSHBUTTON, "OK", 12, 12, 100, 30, DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, 5057, BS_PUSHBUTTON, "Abbruch", 120, 12, 100, 30, DLGI_TABSTOP | DLGI_CANCEL, nullptr},
};

const DlgTemplate kAccDialog = {5050, "Tastenk\xC3\xBCrzel", 0, 0, 620, 400, kDialogFrame, FS_DLGBORDER, kAccItems,
                                sizeof kAccItems / sizeof kAccItems[0], nullptr};

const DlgTemplate* const kTemplates[] = {&kMessageDialog, &kAboutDialog, &kAccDialog};

}  // namespace

TemplateTable shellDialogTemplates() { return {kTemplates, sizeof kTemplates / sizeof kTemplates[0]}; }
