// The debug panel: a small sizable window with the logged lines, the minimum level, writing to
// the log file and the allocation count. It has no dictionary texts: the texts stand here.
#include "resources/templates/template_tables.h"

namespace {

const DlgItemTemplate kDebugItems[] = {
    {WC_MLE, 451, MLS_BORDER | MLS_VSCROLL | MLS_HSCROLL | MLS_READONLY | MLS_IGNORETAB, "", 4, 78, 262, 156,
     DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 455, SS_GROUPBOX, "Level", 4, 30, 58, 46, 0, nullptr},
    {WC_SPINBUTTON, 456, SPBS_MASTER | SPBS_NUMERICONLY | SPBS_JUSTRIGHT, "", 9, 32, 48, 22,
     DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 457, SS_GROUPBOX, "Logfile", 64, 30, 58, 46, 0, nullptr},
    {WC_BUTTON, 458, BS_AUTOCHECKBOX, "write", 68, 32, 52, 22, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 460, BS_PUSHBUTTON, "mem", 124, 30, 52, 40, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_STATIC, 453, SS_TEXT | DT_LEFT | DT_VCENTER, "Text", 178, 52, 88, 18, 0, nullptr},
    {WC_STATIC, 454, SS_TEXT | DT_LEFT | DT_VCENTER, "Text", 178, 32, 88, 18, 0, nullptr},
    {WC_BUTTON, 452, BS_PUSHBUTTON, "clear", 4, 4, 156, 24, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, 459, BS_PUSHBUTTON, "timeStamp", 162, 4, 104, 24, DLGI_TABSTOP, nullptr},
};

const DlgTemplate kDebugPanel = {
    450, "Debug", 102, 70, 270, 260, FCF_TITLEBAR | FCF_SYSMENU | FCF_CLOSEBUTTON | FCF_SIZEBORDER, FS_SIZEBORDER,
    kDebugItems, sizeof kDebugItems / sizeof kDebugItems[0], nullptr};

const DlgTemplate* const kTemplates[] = {&kDebugPanel};

}  // namespace

TemplateTable debugPanelTemplates() { return {kTemplates, sizeof kTemplates / sizeof kTemplates[0]}; }
