// The pictures of the tool window's sixteen buttons, icon resources 1001 to 1016: small
// drawings of 32 x 32 pixels of what each tool does.
#pragma once

// Makes the images known to the window system, so that the "#1001" .. "#1016" buttons show them.
void registerToolIcons();
