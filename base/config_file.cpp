/*
 * Turns a KeyValueStore into its file and back, and finds the per-user folders for the program's
 * files. save escapes each pair, puts it in quotes, flips its bytes and hands it to a SafeFile;
 * load goes the other way, flipping first, then looking for quotes, then unescaping. Both
 * directory functions run through userDirectory, which builds the path and has makeFolders create
 * it. A place that fails is told once; while no log hook is set, its text waits until
 * logPendingPlaceReports passes it on.
 */
#include "base/config_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <vector>

#include "base/key_value_store.h"
#include "base/memory.h"
#include "base/safe_file.h"

bool (*configWriteFailureHook)(size_t bytes) = nullptr;

namespace {

// XOR with this is its own inverse, so save and load use the same step: 'A' (0x41) is stored as
// 0xC1 and comes back as 0x41.
constexpr unsigned char kFlip = 0x80;

// Position of the next double quote at or after i, or n.
size_t nextQuote(const std::vector<char>& d, size_t i, size_t n) {
  while (i < n && d[i] != '"') ++i;
  return i;
}

// Position of the quote that closes a text starting at i, skipping escape pairs; n when none.
size_t closingQuote(const std::vector<char>& d, size_t i, size_t n) {
  while (i < n) {
    if (d[i] == '\\' && i + 1 < n && (d[i + 1] == '\\' || d[i + 1] == '"' || d[i + 1] == 'n')) {
      i += 2;
    } else if (d[i] == '"') {
      return i;
    } else {
      ++i;
    }
  }
  return n;
}

bool writeAll(SafeFile& file, const char* data, size_t size) {
  if (configWriteFailureHook && configWriteFailureHook(size)) {
    errno = ENOSPC;
    return false;
  }
  return safeFileWrite(file, data, size);
}

void reportSaveFailure(const std::string& path, int error) {
  const std::string text =
      "cannot save the settings to " + path + ": " + std::strerror(error) + "; the old file is kept";
  std::fprintf(stderr, "virelmanta: %s\n", text.c_str());
  if (memoryHooks().log) memoryHooks().log(4, text.c_str());
  errno = error;  // for the caller, who may tell the user why
}

}  // namespace

std::string configFilePath(const std::string& directory, const char* fileName) {
  if (directory.empty()) return fileName;
  if (directory.back() == '/') return directory + fileName;
  return directory + '/' + fileName;
}

namespace {

// The places that could not be made, each told once; those told before the debug log existed
// wait for it.
std::set<std::string>& toldPlaces() {
  static std::set<std::string> told;
  return told;
}
std::vector<std::string>& placeReportsForTheLog() {
  static std::vector<std::string> waiting;
  return waiting;
}

void reportMissingPlace(const std::string& place, const std::string& text) {
  if (!toldPlaces().insert(place).second) return;
  std::fprintf(stderr, "virelmanta: %s\n", text.c_str());
  if (memoryHooks().log)
    memoryHooks().log(4, text.c_str());
  else
    placeReportsForTheLog().push_back(text);
}

}  // namespace

int makeFolders(const std::string& dir) {
  struct stat st;
  // Searching from 1 passes over the leading slash, which would give an empty part.
  // "/home/u/.config" is made as "/home", "/home/u" and then the whole path, where end is npos and
  // substr takes everything.
  for (size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
    const std::string part = dir.substr(0, end);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    // mkdir also answers EEXIST for a plain file, so the type has to be checked; stat follows
    // links, so a link to a folder passes.
    if (::stat(part.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    if (end == std::string::npos) return 0;
  }
}

namespace {

// $<variable>/virelmanta, else ~/<fallback>/virelmanta, made with the folders above it when
// missing; empty when there is no such place (told once). Never a relative name: a place the
// current folder would stand for is no place.
std::string userDirectory(const char* variable, const char* fallback, const char* consequence) {
  std::string base;
  const char* xdg = std::getenv(variable);
  // An empty or relative value counts as unset and falls through to HOME.
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
      reportMissingPlace(variable, std::string("neither ") + variable +
                                       " nor HOME names a folder; " + consequence);
      return std::string();
    }
    base = std::string(home) + "/" + fallback;
  }
  const std::string dir = configFilePath(base, "virelmanta");
  if (const int error = makeFolders(dir)) {
    reportMissingPlace(dir, "cannot make the folder " + dir + ": " + std::strerror(error) + "; " +
                                consequence);
    return std::string();
  }
  return dir;
}

}  // namespace

void logPendingPlaceReports() {
  if (!memoryHooks().log) return;
  for (const std::string& text : placeReportsForTheLog()) memoryHooks().log(4, text.c_str());
  placeReportsForTheLog().clear();
}

std::string defaultConfigDirectory() {
  return userDirectory("XDG_CONFIG_HOME", ".config",
                       "the settings are kept in memory and not saved this time");
}

std::string defaultCacheDirectory() {
  return userDirectory("XDG_CACHE_HOME", ".cache", "the scanner's files have no place");
}

std::string escapeConfigText(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    // The cast matters where char is signed: there the byte 0x80 is -128 and would never match
    // kFlip.
    switch (static_cast<unsigned char>(*p)) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      // Flipped, this byte would be zero and end the next load early. It does occur in UTF-8: "À"
      // is C3 80, written as C3 and the four characters \x80.
      case kFlip: out += "\\x80"; break;
      default: out += *p;
    }
  }
  return out;
}

std::string unescapeConfigText(const char* text, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < length) {
      const char next = text[i + 1];
      const char* mapped = next == '\\' ? "\\" : next == '"' ? "\"" : next == 'n' ? "\n"
                         : next == 't'  ? "\t" : next == 'r' ? "\r" : nullptr;
      if (mapped) {
        out += *mapped;
        ++i;
        continue;
      }
      // The bound keeps all three bytes after the backslash inside the text; a shorter rest is
      // kept as it stands.
      if (i + 3 < length && std::memcmp(text + i + 1, "x80", 3) == 0) {
        out += static_cast<char>(kFlip);
        i += 3;
        continue;
      }
      out += c;  // a backslash before anything else stays
    } else if (c == '\t' || c == '\r') {
      out += ' ';
    } else if (c != '\n') {
      out += c;
    }
  }
  return out;
}

void KeyValueStore::load() {
  FILE* f = std::fopen(path_.c_str(), "rb");
  if (!f) return;
  std::vector<char> data;
  char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + got);
  std::fclose(f);

  // The data ends at the first byte that decodes to zero: a zero byte or 0x80 in the file.
  size_t n = 0;
  while (n < data.size() && data[n] != 0 && static_cast<unsigned char>(data[n]) != kFlip) {
    data[n] = static_cast<char>(static_cast<unsigned char>(data[n]) ^ kFlip);
    ++n;
  }

  size_t pos = 0;
  while (pos < n) {
    // Only quotes are looked for: the '=' and line feed between texts are passed over unchecked.
    // So are the warning lines, whose plain ASCII bytes have the top bit set after the flip and
    // cannot look like a quote.
    const size_t keyOpen = nextQuote(data, pos, n);
    if (keyOpen >= n) break;
    const size_t keyClose = closingQuote(data, keyOpen + 1, n);
    if (keyClose >= n) break;
    const size_t valueOpen = nextQuote(data, keyClose + 1, n);
    if (valueOpen >= n) break;
    const size_t valueClose = closingQuote(data, valueOpen + 1, n);
    if (valueClose >= n) break;  // a pair without its closing quote is dropped
    const std::string key = unescapeConfigText(&data[keyOpen + 1], keyClose - keyOpen - 1);
    const std::string value = unescapeConfigText(&data[valueOpen + 1], valueClose - valueOpen - 1);
    set(key.c_str(), value.c_str());
    // A key found twice keeps its last value, because set replaces the earlier one.
    pos = valueClose + 1;
  }
}

int KeyValueStore::save() const {
  if (path_.empty()) return 1;
  SafeFile file;
  if (!safeFileOpen(file, path_.c_str())) {
    reportSaveFailure(path_, errno);
    return 0;
  }
  // The terminating zeros are left out, as load stops at a zero byte. After a failed write no
  // other is tried.
  bool ok = writeAll(file, kConfigWarningGerman, sizeof kConfigWarningGerman - 1) &&
            writeAll(file, kConfigWarningEnglish, sizeof kConfigWarningEnglish - 1);
  std::string record;
  for (const auto& bucket : buckets_) {
    for (const KeyValuePair* pair : bucket) {
      if (!ok) break;
      try {
        record = '"' + escapeConfigText(pair->key) + "\"=\"" + escapeConfigText(pair->value) + "\"\n";
      } catch (const std::bad_alloc&) {
        reportOutOfMemory();  // the record is skipped
        continue;
      }
      // Quotes, '=' and line feed are flipped too. Escaping has replaced every 0x80, so no byte
      // becomes zero here.
      for (char& c : record) c = static_cast<char>(static_cast<unsigned char>(c) ^ kFlip);
      ok = writeAll(file, record.data(), record.size());
    }
  }
  if (!ok) {
    // Taken before safeFileAbort, whose own calls may change errno; EIO is reported when no reason
    // was left.
    const int error = errno;
    safeFileAbort(file);
    reportSaveFailure(path_, error ? error : EIO);
    return 0;
  }
  if (!safeFileCommit(file)) {
    reportSaveFailure(path_, errno ? errno : EIO);
    return 0;
  }
  return 1;
}
