// The mouse tools of a paintable picture window: the dispatcher of button-1 presses, pointer
// moves, button 2 and the release of button 1. Positions are window coordinates of the client.
#pragma once

#include "platform/pm_types.h"

struct PictureWindow;

// Runs the tool selected in the tool window for a button-1 press (also for button-2 presses
// of the colour tools); the picture window has just begun a new undo step.
void toolMouseButton1DOWN(PictureWindow* record, LONG x, LONG y);
// Status line, pointer outline and pointer shape for a move that no drag loop took.
void toolMouseMove(PictureWindow* record, LONG x, LONG y);
void toolMouseButton2DOWN(PictureWindow* record, LONG x, LONG y);
// The tools end their drags in their own loops: a release reaching the window does nothing.
void toolMouseButton1UP(PictureWindow* record, LONG x, LONG y);
