// The window system's standard dialogs (message boxes, the file and the font dialog) speak the
// program's language: their texts come from the dictionary.
#pragma once

class KeyValueStore;

// Gives the window system the dictionary's texts for its standard dialogs; a key the
// dictionary lacks, or no dictionary, leaves the window system's English text.
void setStandardDialogTexts(const KeyValueStore* dictionary);
