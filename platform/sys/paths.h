// Path helpers shared inside platform/sys.
#pragma once

#include <string>

namespace virel::sys {

// path made absolute against the layer's current directory (see DosSetCurrentDir).
std::string absolutePath(const std::string& path);
// The path without ".", ".." and doubled separators, never touching the file system (links
// are kept, as file managers see them).
std::string lexicalPath(const std::string& abs);

}  // namespace virel::sys
