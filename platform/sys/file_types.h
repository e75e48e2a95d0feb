// File types by name, as the freedesktop shared MIME database describes them. They stand in
// for the type attributes the file dialog filters by: a type named "JPEG" is every MIME type
// whose subtype is "jpeg" (or "x-jpeg"), compared without regard to case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace virel::sys {

// The file-name patterns ("*.jpg") of the type, from the globs2 files of $XDG_DATA_HOME and
// $XDG_DATA_DIRS (their defaults when unset); none when no database knows it.
std::vector<std::string> fileTypePatterns(const std::string& typeName);

// The patterns of the type in the text of one globs2 file: lines "weight:type/subtype:pattern"
// (more fields may follow); only plain extension patterns "*.ext" are taken.
std::vector<std::string> mimeGlobPatterns(std::string_view globs2, const std::string& typeName);

}  // namespace virel::sys
