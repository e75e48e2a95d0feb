// The shell's modal dialogs: the question box, the about box, the shortcut editor and the
// general settings. Their texts come from the dictionary; those here are the fallbacks.
#include "resources/templates/template_tables.h"

namespace {

// Shared by the four dialogs below. The sizes given with it are outer sizes, so the title bar and
// the border come off the height that the items can use.
const ULONG kDialogFrame = FCF_TITLEBAR | FCF_SYSMENU | FCF_CLOSEBUTTON | FCF_DLGBORDER;

// ---- The question box ----

// The check boxes share the row of the second and third buttons and take their places. The
// buttons come first, so that the focus starts on the default one (Enter, the arrows and the
// mnemonics answer at once); the read-only text follows them in the Tab order.
const DlgItemTemplate kMessageItems[] = {
    {WC_BUTTON, 3302, BS_PUSHBUTTON, "", 12, 12, 150, 30, DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, 3303, BS_PUSHBUTTON, "", 172, 12, 150, 30, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 3304, BS_PUSHBUTTON, "", 332, 12, 150, 30, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 3305, BS_AUTOCHECKBOX, "", 172, 14, 150, 26, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    // Wide enough for the longest label it takes ("Für alle Fenster übernehmen").
    {WC_BUTTON, 3306, BS_AUTOCHECKBOX, "", 332, 14, 196, 26, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 3301, SS_TEXT | DT_LEFT | DT_VCENTER | DT_WORDBREAK, "", 12, 56, 516, 165, 0, nullptr},
    {WC_MLE, 3307, MLS_READONLY | MLS_WORDWRAP | MLS_BORDER | MLS_VSCROLL, "", 12, 56, 516, 165,
     DLGI_GROUP | DLGI_TABSTOP, nullptr},
};

// Several items lie on top of each other: the text 3301 and the scrollable 3307 have the same
// rectangle, check box 3305 covers button 3303, and 3306 covers 3304. None of them is marked
// DLGI_HIDDEN, so the code that opens the box has to show just one of each pair. With three
// buttons in use there is no room for a check box. The widest item ends at 332 + 196 = 528, 12
// pixels before the edge.
const DlgTemplate kMessageDialog = {3300, "Virelmanta", 0, 0, 540, 250, kDialogFrame, FS_DLGBORDER, kMessageItems,
                                    sizeof kMessageItems / sizeof kMessageItems[0], nullptr};

// ---- The about box ----

const DlgItemTemplate kAboutItems[] = {
    {WC_STATIC, 1583, SS_TEXT | DT_CENTER, "", 24, 244, 252, 100, 0, nullptr},
    {WC_STATIC, 1585, SS_TEXT | DT_CENTER | DT_VCENTER, "(C)", 12, 220, 276, 20, 0, nullptr},
    {WC_STATIC, 1586, SS_TEXT | DT_CENTER | DT_VCENTER, "Version", 12, 198, 276, 20, 0, nullptr},
    // OK before the text: the focus starts on it.
    {WC_BUTTON, 1581, BS_PUSHBUTTON, "OK", 105, 12, 90, 30, DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_MLE, 1582, MLS_READONLY | MLS_WORDWRAP | MLS_BORDER | MLS_VSCROLL, "", 12, 52, 276, 140,
     DLGI_GROUP | DLGI_TABSTOP, nullptr},
};

// The items are stacked from below: button 12 to 42, scrollable text 52 to 192, then the three
// centred lines up to 244 + 100 = 344. Making one taller means raising those above it and the 375
// here. The button is centred by its numbers alone, 105 + 90 + 105 = 300, so a new width needs a
// new x.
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

// 5052 and 5054 form one radio set with a single Tab stop; the arrow keys lead to the second
// button, which is why it has no marks. ES_READONLY on 5065 and 5067 keeps typed characters out,
// so what appears there is put in by the program. The three list boxes have no LS_NOADJUSTPOS, so
// the system may lower them to a whole number of lines. They fill the width from 12 to 420 + 188 =
// 608, with 12 pixels left on the right.
const DlgTemplate kAccDialog = {5050, "Tastenk\xC3\xBCrzel", 0, 0, 620, 400, kDialogFrame, FS_DLGBORDER, kAccItems,
                                sizeof kAccItems / sizeof kAccItems[0], nullptr};

// ---- The general settings ----

const ULONG kSpin = SPBS_MASTER | SPBS_NUMERICONLY | SPBS_JUSTRIGHT;
// DT_VCENTER works on a single line only, so a label using this style must fit its width; a longer
// translation is cut off rather than wrapped.
const ULONG kText = SS_TEXT | DT_LEFT | DT_VCENTER;

// Three radio pairs share this list: 1326 with 1327, 1341 with 1342, and 1340 with 1335. The first
// of each has DLGI_GROUP and the Tab stop, the second has no marks and is reached with the arrow
// keys. Without DLGI_GROUP on 1340, choosing a language would clear the choice between 1341 and
// 1342. The spin buttons here go without SPBS_FASTSPIN, so holding an arrow does not speed up the
// count.
const DlgItemTemplate kConfigItems[] = {
    // The inner group boxes before the one around them, which would cover them.
    {WC_STATIC, 1301, SS_GROUPBOX, "Maske", 16, 330, 274, 99, 0, nullptr},
    {WC_STATIC, 1325, SS_GROUPBOX, "Werkzeugintensit\xC3\xA4t", 16, 258, 274, 62, 0, nullptr},
    {WC_STATIC, 1329, SS_GROUPBOX, "Vorgaben (neue Bilder)", 8, 250, 290, 200, 0, nullptr},
    {WC_STATIC, 1302, kText, "Farbe:", 24, 384, 70, 24, 0, nullptr},
    {WC_STATIC, 1303, SS_TEXT, "", 100, 384, 60, 24, 0, nullptr},
    {WC_BUTTON, 1311, BS_AUTOCHECKBOX, "Beachten", 170, 386, 112, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1312, BS_AUTOCHECKBOX, "Anzeigen", 170, 362, 112, 22, DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1319, kText, "Anzeigeintensit\xC3\xA4t:", 24, 336, 140, 24, 0, nullptr},
    {WC_SPINBUTTON, 1318, kSpin, "", 170, 336, 80, 24, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1310, BS_AUTOCHECKBOX, "Maximum beachten", 24, 270, 258, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1320, SS_GROUPBOX, "Undo-Schritte", 8, 180, 140, 62, 0, nullptr},
    {WC_SPINBUTTON, 1322, kSpin, "", 18, 192, 80, 24, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1343, SS_GROUPBOX, "S/W-Schwelle", 158, 180, 140, 62, 0, nullptr},
    {WC_SPINBUTTON, 1344, kSpin, "", 168, 192, 80, 24, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1323, SS_GROUPBOX, "Autozoom", 8, 110, 290, 62, 0, nullptr},
    {WC_BUTTON, 1324, BS_AUTOCHECKBOX, "Wenn das neue Bild zu gro\xC3\x9F ist", 16, 122, 274, 22,
     DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1328, SS_GROUPBOX, "Maskenmalfarbe", 8, 50, 290, 54, 0, nullptr},
    {WC_BUTTON, 1330, BS_AUTOCHECKBOX, "Vorder-/Hintergrundfarbe", 16, 60, 274, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1331, SS_GROUPBOX, "Warnung bei", 308, 340, 284, 110, 0, nullptr},
    {WC_BUTTON, 1332, BS_AUTOCHECKBOX, "Ungesichertem Bild", 316, 400, 268, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1333, BS_AUTOCHECKBOX, "Ungesicherter Maske", 316, 374, 268, 22, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1334, BS_AUTOCHECKBOX, "Ungesichertem Lasso", 316, 348, 268, 22, DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1306, SS_GROUPBOX, "Sprechblasenhilfe", 308, 240, 284, 92, 0, nullptr},
    {WC_BUTTON, 1326, BS_AUTORADIOBUTTON, "Immer", 316, 288, 120, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1327, BS_AUTORADIOBUTTON, "Strg+Umschalt", 440, 288, 144, 22, 0, nullptr},
    {WC_BUTTON, 1336, BS_PUSHBUTTON, "WarpSans 9", 316, 250, 268, 28, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1337, SS_GROUPBOX, "Dialogschrift", 308, 180, 284, 56, 0, nullptr},
    {WC_BUTTON, 1338, BS_PUSHBUTTON, "WarpSans 9", 316, 186, 268, 28, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 1339, SS_GROUPBOX, "Fenster rollen", 308, 120, 284, 52, 0, nullptr},
    {WC_BUTTON, 1341, BS_AUTORADIOBUTTON, "Schnell", 316, 128, 120, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1342, BS_AUTORADIOBUTTON, "Sicher", 440, 128, 120, 22, 0, nullptr},
    {WC_STATIC, 1321, SS_GROUPBOX, "Programmsprache", 308, 60, 284, 52, 0, nullptr},
    {WC_BUTTON, 1340, BS_AUTORADIOBUTTON, "Englisch", 316, 68, 120, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1335, BS_AUTORADIOBUTTON, "Deutsch", 440, 68, 120, 22, 0, nullptr},
    {WC_BUTTON, 1315, BS_PUSHBUTTON, "OK", 12, 10, 100, 30, DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, 1316, BS_PUSHBUTTON, "Vorgabe", 122, 10, 100, 30, DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 1317, BS_PUSHBUTTON, "Abbruch", 232, 10, 100, 30, DLGI_TABSTOP | DLGI_CANCEL, nullptr},
};

// Both columns of boxes end at 450, 250 + 200 on the left and 340 + 110 on the right, and the rest
// of the 480 holds the title bar, the border and a small gap. The columns span 8 to 298 and 308 to
// 592, so 8 pixels stay free on either side. A further box in one column needs a higher dialog.
const DlgTemplate kConfigDialog = {1300, "Einstellungen", 0, 0, 600, 480, kDialogFrame, FS_DLGBORDER, kConfigItems,
                                   sizeof kConfigItems / sizeof kConfigItems[0], nullptr};

// A template not listed here is never handed out, even though its items compile.
const DlgTemplate* const kTemplates[] = {&kMessageDialog, &kAboutDialog, &kAccDialog, &kConfigDialog};

}  // namespace

// The count follows from the array, so an added dialog needs only its entry in kTemplates. The
// caller gets pointers to constant data that stays valid for the whole run.
TemplateTable shellDialogTemplates() { return {kTemplates, sizeof kTemplates / sizeof kTemplates[0]}; }
