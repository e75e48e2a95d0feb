// The dialog templates, one table per topic file of this folder. A topic file defines its
// templates and its table function; templates.cpp registers every table.
#pragma once

#include <cstddef>

#include "platform/dialog_template.h"

struct TemplateTable {
  const DlgTemplate* const* templates;
  size_t count;
};

// One line per topic file, in the order of the folders that own the dialogs.
TemplateTable dialogFrameworkTemplates();
TemplateTable languageTemplates();
TemplateTable statusLineTemplates();
TemplateTable filesTemplates();
TemplateTable debugPanelTemplates();
TemplateTable printTemplates();
TemplateTable scanTemplates();
TemplateTable shellDialogTemplates();
TemplateTable opsTemplates();
TemplateTable operationTemplates();
TemplateTable compositionTemplates();
TemplateTable toolPanelTemplates();
TemplateTable toolWindowTemplates();
