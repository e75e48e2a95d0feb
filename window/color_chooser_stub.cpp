#include "window/color_chooser.h"

// Not built yet: colour chooser
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
ColorChooser::~ColorChooser() {}
void ColorChooser::setColor(ColorValue) {}
int32_t ColorChooser::choose() { return 0; }
ColorValue ColorChooser::color() const { return 0; }
