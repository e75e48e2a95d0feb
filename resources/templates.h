// The program's dialog templates, registered with the window system once at start-up.
#pragma once

void registerDialogTemplates();
