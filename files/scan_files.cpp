#include "files/scan_files.h"

#include <unistd.h>

#include <cstring>

#include "app/application_record.h"
#include "app/startup.h"
#include "base/config_file.h"
#include "base/key_value_store.h"

namespace {

const char* const kPreviewFile = "prescan.pnm";
const char* const kScanFile = "out.pnm";

std::string cacheFile(const char* name) {
  const std::string cache = defaultCacheDirectory();
  return configFilePath(cache, name);
}

// A path as one word of a shell command that itself stands inside double quotes of the
// parameter line: single quotes for the shell (a quote in the path closes, escapes and
// reopens), then escaped what double quotes still give a meaning: \ " $ `.
std::string quotedForShellLine(const std::string& path) {
  std::string shell = "'";
  for (char c : path) shell += c == '\'' ? std::string("'\\''") : std::string(1, c);
  shell += '\'';
  std::string out;
  for (char c : shell) {
    if (c == '\\' || c == '"' || c == '$' || c == '`') out += '\\';
    out += c;
  }
  return out;
}

std::string scanimageLine(const char* area, const char* file) {
  return std::string("-c \"scanimage ") + area + " --format=pnm > " +
         quotedForShellLine(cacheFile(file)) + "\"";
}

bool isPathKey(const char* key) {
  return std::strcmp(key, "CONFIG_SCANPICPATH") == 0 ||
         std::strcmp(key, "CONFIG_PRTESCANPICPATH") == 0;
}

// The kind of the program started last that still runs, else of the other one still running.
void followRunningPrograms(int32_t latest) {
  SettingsBlock& s = applicationRecord().settings;
  if (latest == SCAN_PHASE_SCAN && s.scanProgram)
    s.scanPhase = SCAN_PHASE_SCAN;
  else if (latest == SCAN_PHASE_PREVIEW && s.prescanProgram)
    s.scanPhase = SCAN_PHASE_PREVIEW;
  else
    s.scanPhase = s.scanProgram ? SCAN_PHASE_SCAN : s.prescanProgram ? SCAN_PHASE_PREVIEW : SCAN_PHASE_NONE;
}

}  // namespace

std::string scanSettingDefault(const char* key) {
  if (!key) return std::string();
  if (std::strcmp(key, "CONFIG_SCANPRG") == 0) return "/bin/sh";
  if (std::strcmp(key, "CONFIG_SCANPATH") == 0) return defaultCacheDirectory();
  if (std::strncmp(key, "CONFIG_SCANPARAM", 16) == 0 && key[16] >= '1' && key[16] <= '4' && !key[17])
    return scanimageLine("-l @XMMPOS@ -t @YMMPOS@ -x @XMMSIZE@ -y @YMMSIZE@ --resolution @XDPI@",
                         kScanFile);
  if (std::strcmp(key, "CONFIG_SCANPICPATH") == 0) return cacheFile(kScanFile);
  if (std::strcmp(key, "CONFIG_PRESCANPARAM") == 0)
    return scanimageLine("-l 0 -t 0 -x 210 -y 300 --resolution 50", kPreviewFile);
  if (std::strcmp(key, "CONFIG_PRTESCANPICPATH") == 0) return cacheFile(kPreviewFile);
  return std::string();
}

std::string scanSetting(const KeyValueStore* config, const char* key) {
  const char* stored = config && key ? config->get(key) : nullptr;
  if (stored && (*stored || !isPathKey(key))) return stored;
  return scanSettingDefault(key);
}

std::string prescanFilePath(const KeyValueStore* config) {
  return scanSetting(config, "CONFIG_PRTESCANPICPATH");
}

std::string scanFilePath(const KeyValueStore* config) {
  return scanSetting(config, "CONFIG_SCANPICPATH");
}

HAPP startScanProgram(int32_t phase, const char* program, const char* parameters,
                      const char* directory, ULONG programType) {
  ApplicationRecord& rec = applicationRecord();
  const bool preview = phase == SCAN_PHASE_PREVIEW;
  const std::string output = preview ? prescanFilePath(rec.config) : scanFilePath(rec.config);
  // unlink leaves a directory of that name alone.
  if (!output.empty()) ::unlink(output.c_str());
  const HAPP app = startExternalProgram(program, parameters, directory, "", programType, 1,
                                        rec.mainClient);
  if (app) (preview ? rec.settings.prescanProgram : rec.settings.scanProgram) = app;
  followRunningPrograms(app ? phase : SCAN_PHASE_NONE);
  return app;
}

int32_t endScanProgram(HAPP program) {
  SettingsBlock& s = applicationRecord().settings;
  int32_t phase = SCAN_PHASE_NONE;
  if (program && program == s.prescanProgram) {
    s.prescanProgram = 0;
    phase = SCAN_PHASE_PREVIEW;
  } else if (program && program == s.scanProgram) {
    s.scanProgram = 0;
    phase = SCAN_PHASE_SCAN;
  }
  followRunningPrograms(s.scanPhase);
  return phase;
}
