#include "files/scan_files.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "app/application_record.h"
#include "app/message_box.h"
#include "app/startup.h"
#include "base/config_file.h"
#include "base/key_value_store.h"
#include "base/utf8.h"

namespace {

const char* const kPreviewFile = "prescan.pnm";
const char* const kScanFile = "out.pnm";
const char* const kPreviewErrors = "prescan-errors.txt";
const char* const kScanErrors = "scan-errors.txt";

// How much of the program's standard error a message shows.
constexpr int kShownLines = 6;
constexpr size_t kShownLineBytes = 160;

// A file of the cache directory; empty without one, never a name in the current folder.
std::string cacheFile(const char* name) {
  const std::string cache = defaultCacheDirectory();
  return cache.empty() ? std::string() : configFilePath(cache, name);
}

const char* dictionaryText(const char* key) {
  const KeyValueStore* dictionary = applicationRecord().dictionary;
  return dictionary ? dictionary->getOr(key, key) : key;
}

// The first lines the program wrote, each cut to a readable length, control characters (the
// carriage returns of a progress display among them) as blanks; empty when it wrote nothing.
std::string firstLinesOf(const std::string& path) {
  // Only the start is read, however much the program wrote.
  std::string head(kShownLines * (kShownLineBytes + 1) * 4, '\0');
  std::ifstream file(path, std::ios::binary);
  file.read(&head[0], static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(file.gcount()));
  std::istringstream in(head);
  std::string out, line;
  int lines = 0;
  while (lines < kShownLines && std::getline(in, line)) {
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    line.erase(0, start);
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.size() > kShownLineBytes) {
      utf8Truncate(line, kShownLineBytes);
      line += "...";
    }
    out += line + "\n";
    ++lines;
  }
  if (!out.empty()) out.pop_back();
  return out;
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

std::string scanErrorFilePath(int32_t phase) {
  return cacheFile(phase == SCAN_PHASE_PREVIEW ? kPreviewErrors : kScanErrors);
}

HAPP startScanProgram(int32_t phase, const char* program, const char* parameters,
                      const char* directory, ULONG programType) {
  ApplicationRecord& rec = applicationRecord();
  const bool preview = phase == SCAN_PHASE_PREVIEW;
  const std::string output = preview ? prescanFilePath(rec.config) : scanFilePath(rec.config);
  // The program never works in the current folder, which is the user's: without a working
  // directory of its own it works in the cache directory, and without that (nor a picture file
  // named in the settings) there is no place for it.
  const std::string workDirectory =
      directory && *directory ? std::string(directory) : defaultCacheDirectory();
  if (output.empty() || workDirectory.empty()) {
    showMessage("SCAN_DIALOG", "SCAN_ERR_NOPLACE", kMessageError);
    followRunningPrograms(SCAN_PHASE_NONE);
    return 0;
  }
  // unlink leaves a directory of that name alone.
  ::unlink(output.c_str());
  // A new file, not the old one emptied: a run of the same kind still going keeps its own.
  const std::string errors = scanErrorFilePath(phase);
  if (!errors.empty()) ::unlink(errors.c_str());
  const HAPP app =
      startExternalProgram(program, parameters, workDirectory.c_str(), "", programType, 1,
                           rec.mainClient, errors.empty() ? nullptr : errors.c_str());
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

void tellScanWithoutPicture(int32_t phase, ULONG code) {
  if (phase != SCAN_PHASE_PREVIEW && phase != SCAN_PHASE_SCAN) return;
  const KeyValueStore* config = applicationRecord().config;
  const std::string picture =
      phase == SCAN_PHASE_PREVIEW ? prescanFilePath(config) : scanFilePath(config);
  const std::string errors = scanErrorFilePath(phase);
  const std::string wrote = errors.empty() ? std::string() : firstLinesOf(errors);
  const std::string said =
      wrote.empty() ? std::string(dictionaryText("SCAN_ERR_SILENT"))
                    : std::string(dictionaryText("SCAN_ERR_WROTE")) + "\n" + wrote;
  // The layer marks an end by a signal with 0x100.
  if (code & 0x100u)
    showMessageF(kMessageError, "SCAN_DIALOG", "SCAN_ERR_SIGNAL %d %s %s",
                 static_cast<int>(code & 0xFFu), picture.c_str(), said.c_str());
  else
    showMessageF(kMessageError, "SCAN_DIALOG", "SCAN_ERR_EXIT %d %s %s", static_cast<int>(code),
                 picture.c_str(), said.c_str());
}
