#include "app/bubble_help.h"

// Not built yet: bubble help
// (the main window's creation leaves its object null until the class is built;
// construct it there then)
BubbleHelp::~BubbleHelp() {}
void BubbleHelp::showText(HWND, HWND, const char*, LONG) {}
void BubbleHelp::hide() {}
