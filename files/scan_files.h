// The picture files the scanner program writes: the preview scan under "CONFIG_PRTESCANPICPATH"
// and the scan under "CONFIG_SCANPICPATH", by default "prescan.pnm" and "out.pnm" in the user's
// cache directory.
#pragma once

#include <string>

class KeyValueStore;

std::string prescanFilePath(const KeyValueStore* config);
std::string scanFilePath(const KeyValueStore* config);
