#include "window/font_panel.h"

// Not built yet: text tool panel
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
FontPanel::~FontPanel() {}
void FontPanel::show() {}
