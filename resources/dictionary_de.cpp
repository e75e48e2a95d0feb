// The built-in German dictionary. The labels, menu items and messages come first, then the
// bubble-help texts; the pair of two null pointers ends the table.
#include "resources/dictionaries.h"

const DictionaryPair germanDictionary[] = {
#include "resources/dictionary_de_labels.inc"
#include "resources/dictionary_de_help.inc"
// Texts added with the program's dialogs, one file per topic: dictionary_de_<topic>.inc.
#include "resources/dictionary_de_files.inc"
#include "resources/dictionary_de_print.inc"
#include "resources/dictionary_de_composition.inc"
#include "resources/dictionary_de_operations.inc"
    {nullptr, nullptr},
};
