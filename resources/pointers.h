// The program's own mouse pointers, resources 2001 to 2006 and 2008 to 2011, each a 32 x 32
// image with its hot spot, shaped after what its tool does.
#pragma once

// Makes the images known to the window system, so that WinLoadPointer finds them.
void registerProgramPointers();
