// Menu texts made of names the program does not choose (file names): a "~" in them would mark
// the next character as the item's mnemonic, so each is doubled and shows as itself.
#pragma once

#include <string>

std::string menuTextOfName(const char* name);
