// The built-in English and German dictionaries: constant tables of key/text pairs,
// each ended by a pair of two null pointers. Texts are UTF-8.
#pragma once

#include "base/dictionary_pair.h"

extern const DictionaryPair englishDictionary[];
extern const DictionaryPair germanDictionary[];
