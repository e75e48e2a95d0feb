// The built-in English dictionary. The labels, menu items and messages come first, then the
// bubble-help texts; the pair of two null pointers ends the table.
#include "resources/dictionaries.h"

const DictionaryPair englishDictionary[] = {
#include "resources/dictionary_en_labels.inc"
#include "resources/dictionary_en_help.inc"
// Texts added with the program's dialogs, one file per topic: dictionary_en_<topic>.inc.
#include "resources/dictionary_en_files.inc"
#include "resources/dictionary_en_print.inc"
#include "resources/dictionary_en_composition.inc"
#include "resources/dictionary_en_operations.inc"
    {nullptr, nullptr},
};
