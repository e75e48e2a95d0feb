// Templates of the dialog framework: the tool dialog host, the small frame that shows one tool
// panel at a time. It has no controls of its own; showing a panel sizes it to that panel.
#include "resources/templates/template_tables.h"

namespace {

const DlgTemplate kToolDialogHost = {
    2000, "Tool", 0, 0, 200, 100, FCF_TITLEBAR | FCF_SYSMENU | FCF_CLOSEBUTTON | FCF_DLGBORDER, 0,
    nullptr, 0, nullptr};

const DlgTemplate* const kTemplates[] = {&kToolDialogHost};

}  // namespace

TemplateTable dialogFrameworkTemplates() { return {kTemplates, sizeof kTemplates / sizeof kTemplates[0]}; }
