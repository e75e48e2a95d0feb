// A small demonstration of the layer: a main frame whose client paints, a child frame inside
// it with scroll bars, and a timer that moves a marker. Not part of the program.
#pragma once

#include "platform/pm.h"

// Opens the demonstration windows; returns the main frame. *childFrame receives the inner frame.
HWND demoOpen(HAB hab, HWND* childFrame);
