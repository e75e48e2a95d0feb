// The language dialog of the first start. Its texts are shown as they stand, in both languages.
#include "resources/templates/template_tables.h"

namespace {

// Lays out one dialog that asks for the language in English above and German below, with one
// button for each answer. languageTemplates returns it in a list of one. The German text holds ä
// as its two UTF-8 bytes; the h after \xA4 is no hex digit and so ends the escape.
const DlgItemTemplate kLanguageItems[] = {
    {WC_STATIC, 1401, SS_TEXT | DT_LEFT | DT_VCENTER, "Language Setup", 16, 196, 300, 20, 0,
     nullptr},
    {WC_STATIC, 1402, SS_TEXT | DT_LEFT | DT_WORDBREAK,
     "Choose the language, you want to use in Virelmanta:", 16, 150, 330, 40, 0, nullptr},
    {WC_BUTTON, 1403, BS_PUSHBUTTON, "English", 360, 156, 100, 28,
     DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_STATIC, 1404, SS_TEXT | DT_LEFT | DT_VCENTER, "Verwendete Sprache", 16, 96, 300, 20, 0,
     nullptr},
    {WC_STATIC, 1405, SS_TEXT | DT_LEFT | DT_WORDBREAK,
     "W\xC3\xA4hlen Sie die Sprache, in der Sie mit Virelmanta arbeiten wollen:", 16, 46, 330, 40,
     0, nullptr},
    {WC_BUTTON, 1406, BS_PUSHBUTTON, "Deutsch", 360, 52, 100, 28, DLGI_TABSTOP, nullptr},
};

// Without FCF_SYSMENU and without a DLGI_CANCEL button, the template offers no way to leave but
// the two languages. English carries DLGI_DEFAULT.
const DlgTemplate kLanguageDialog = {1400,
                                     "Virelmanta",
                                     0,
                                     0,
                                     480,
                                     250,
                                     FCF_TITLEBAR | FCF_DLGBORDER,
                                     FS_DLGBORDER,
                                     kLanguageItems,
                                     sizeof kLanguageItems / sizeof kLanguageItems[0],
                                     nullptr};

// The list form is kept for a single dialog because TemplateTable takes a list and a count.
const DlgTemplate* const kTemplates[] = {&kLanguageDialog};

}  // namespace

TemplateTable languageTemplates() { return {kTemplates, sizeof kTemplates / sizeof kTemplates[0]}; }
