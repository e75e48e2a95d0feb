// The shortcut tables a configuration without its own starts with.
#pragma once

extern const char kFrameAccelDefault[];    // the main window, "CONFIG_FRAMEACCTABLE"
extern const char kPictureAccelDefault[];  // picture windows, "CONFIG_CLIENTACCTABLE"
