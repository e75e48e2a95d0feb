// Started programs: the parameter line split into arguments.
#pragma once

#include <string>
#include <vector>

namespace virel::sys {

// Splits a line into words as a POSIX shell does, without expanding anything: blanks separate
// words; single quotes keep everything up to the next one; double quotes keep everything but a
// backslash before $ ` " \ or a newline; outside quotes a backslash keeps the next character
// (and a backslash-newline disappears). False for an unterminated quote or a trailing backslash.
bool splitCommandLine(const std::string& line, std::vector<std::string>* words);

}  // namespace virel::sys
