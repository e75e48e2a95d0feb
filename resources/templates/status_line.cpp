// The status line under the main window's client area: the pointer's position and colour on the
// left, a free text on the right. Its width is the main window's least client width.
#include "resources/templates/template_tables.h"

namespace {

const DlgItemTemplate kStatusItems[] = {
    {WC_STATIC, 502, SS_TEXT | DT_LEFT | DT_VCENTER, "X:9999 Y:9999 R:256 B:256 G:256          ", 4,
     2, 360, 20, 0, nullptr},
    {WC_STATIC, 501, SS_TEXT | DT_LEFT | DT_VCENTER, "Info", 368, 2, 188, 20, 0, nullptr},
};

const DlgTemplate kStatusLine = {
    500,    "", 0, 0, 560, 24, 0, 0, kStatusItems, sizeof kStatusItems / sizeof kStatusItems[0],
    nullptr};

const DlgTemplate* const kTemplates[] = {&kStatusLine};

}  // namespace

TemplateTable statusLineTemplates() {
  return {kTemplates, sizeof kTemplates / sizeof kTemplates[0]};
}
