/*
 * Collects the template tables of the separate topics and registers them one after the other.
 */
#include "resources/templates.h"

#include "resources/templates/template_tables.h"

void registerDialogTemplates() {
  // One entry per topic table of template_tables.h.
  const TemplateTable tables[] = {
      dialogFrameworkTemplates(),
      languageTemplates(),
      statusLineTemplates(),
      filesTemplates(),
      debugPanelTemplates(),
      printTemplates(),
      scanTemplates(),
      shellDialogTemplates(),
      opsTemplates(),
      operationTemplates(),
      compositionTemplates(),
      toolPanelTemplates(),
      toolWindowTemplates(),
  };
  // A topic left out of the array is not registered here, so a new one needs its entry above.
  for (const TemplateTable& t : tables) dlgRegisterTemplates(t.templates, t.count);
}
