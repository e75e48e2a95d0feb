// One key/text pair of a constant table from which a store is filled (the built-in
// dictionaries are such tables).
#pragma once

struct DictionaryPair {
  const char* key;
  const char* text;
};
