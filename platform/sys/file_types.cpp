// The file-name patterns of a file type from the shared MIME database.
#include "platform/sys/file_types.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace virel::sys {
namespace {

// Finds the file-name patterns that belong to a type name by reading globs2 files.
// fileTypePatterns walks the folders from dataDirs in order, passes each file's text to
// mimeGlobPatterns and merges the results, so the user's patterns come first and repeats are
// dropped. Type names and patterns are lowered before they are compared.
std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "*." followed by letters, digits and "+-_" only: a plain extension.
bool plainExtension(std::string_view p) {
  // The length test refuses a bare "*."; "*.tar.gz" fails too, as a second dot is not in the
  // allowed set.
  if (p.size() < 3 || p.compare(0, 2, "*.") != 0) return false;
  return std::all_of(p.begin() + 2, p.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '_';
  });
}

// The folders that may hold a "mime/globs2": the user's first, then the system's.
std::vector<std::string> dataDirs() {
  std::vector<std::string> dirs;
  const char* home = std::getenv("XDG_DATA_HOME");
  const char* user = std::getenv("HOME");
  if (home && *home) dirs.push_back(home);
  else if (user && *user) dirs.push_back(std::string(user) + "/.local/share");
  const char* list = std::getenv("XDG_DATA_DIRS");
  std::string all = list && *list ? list : "/usr/local/share:/usr/share";
  for (size_t i = 0; i <= all.size();) {
    size_t j = all.find(':', i);
    if (j == std::string::npos) j = all.size();
    // Skips empty entries, so "/a::/b" gives "/a" and "/b".
    if (j > i) dirs.push_back(all.substr(i, j - i));
    i = j + 1;
  }
  return dirs;
}

}  // namespace

std::vector<std::string> mimeGlobPatterns(std::string_view text, const std::string& typeName) {
  std::vector<std::string> out;
  const std::string want = lowered(typeName);
  // An empty name would otherwise match a type with nothing after its slash.
  if (want.empty()) return out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty() || line[0] == '#') continue;
    size_t a = line.find(':');
    size_t b = a == std::string_view::npos ? a : line.find(':', a + 1);
    if (b == std::string_view::npos) continue;
    std::string_view type = line.substr(a + 1, b - a - 1);
    size_t c = line.find(':', b + 1);
    // Fields after the pattern are cut off: "50:image/jpeg:*.jpg:cs" gives "*.jpg". Without a
    // third colon the pattern runs to the end of the line.
    std::string_view pattern = line.substr(b + 1, c == std::string_view::npos ? c : c - b - 1);
    size_t slash = type.find('/');
    if (slash == std::string_view::npos) continue;
    std::string sub = lowered(type.substr(slash + 1));
    // Only the database side loses "x-", so typeName is expected without it.
    if (sub.compare(0, 2, "x-") == 0) sub.erase(0, 2);
    if (sub != want || !plainExtension(pattern)) continue;
    std::string p = lowered(pattern);
    if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  }
  return out;
}

std::vector<std::string> fileTypePatterns(const std::string& typeName) {
  std::vector<std::string> out;
  for (const std::string& dir : dataDirs()) {
    std::ifstream in(dir + "/mime/globs2", std::ios::binary);
    // A folder without the file is normal and adds nothing.
    if (!in) continue;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::string& p : mimeGlobPatterns(text, typeName))
      if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(std::move(p));
  }
  return out;
}

}  // namespace virel::sys
