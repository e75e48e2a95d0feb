#include "files/scan_files.h"

#include "base/config_file.h"
#include "base/key_value_store.h"

namespace {

std::string scannerFile(const KeyValueStore* config, const char* key, const char* name) {
  const char* stored = config ? config->get(key) : nullptr;
  if (stored && *stored) return stored;
  const std::string cache = defaultCacheDirectory();
  return cache.empty() ? std::string() : configFilePath(cache, name);
}

}  // namespace

std::string prescanFilePath(const KeyValueStore* config) {
  return scannerFile(config, "CONFIG_PRTESCANPICPATH", "prescan.pnm");
}

std::string scanFilePath(const KeyValueStore* config) {
  return scannerFile(config, "CONFIG_SCANPICPATH", "out.pnm");
}
