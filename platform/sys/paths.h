// Path helpers shared inside platform/sys.
#pragma once

#include <string>

namespace virel::sys {

// path made absolute against the layer's current directory (see DosSetCurrentDir).
std::string absolutePath(const std::string& path);

}  // namespace virel::sys
