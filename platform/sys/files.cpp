// Files and directories: the layer's current directory, directory search, existence tests and
// the safe replacement of a file.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "base/safe_file.h"
#include "base/utf8.h"
#include "platform/pm_sys.h"
#include "platform/sys/paths.h"

namespace {

// The layer's directory is this string, filled from getcwd at first use and changed by
// DosSetCurrentDir without a chdir, so relative names must go through absolutePath before a system
// call sees them. It is not empty on return, which absolutePath needs for back().
std::string& currentDir() {
  static std::string dir;
  if (dir.empty()) {
    char buf[PATH_MAX];
    dir = getcwd(buf, sizeof buf) ? buf : "/";
  }
  return dir;
}

unsigned char foldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// Backtracks to the latest star only, so no recursion is needed. With "*.jpg" and "a.b.jpg" the
// star first stands for nothing, then for "a", then for "a.b", where the rest fits.
bool matchPlain(const char* p, const char* n) {
  const char* starP = nullptr;
  const char* starN = nullptr;
  while (*n) {
    if (*p == '*') {
      starP = ++p;
      starN = n;
    } else if (*p == '?') {
      ++p;
      n += utf8Next(n, 0);
    } else if (*p && foldAscii(*p) == foldAscii(*n)) {
      ++p;
      ++n;
    } else if (starP) {
      // The star takes one more character and the rest of the pattern is tried again from there.
      p = starP;
      starN += utf8Next(starN, 0);
      n = starN;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == 0;
}

// Packs bit fields: years since 1980 above month and day, and seconds halved to fit five bits. 15
// March 2024, 13:45:30 gives 44<<9 | 3<<5 | 15 = 22639 and 13<<11 | 45<<5 | 15 = 28079. Years
// before 1980 have no encoding and give zeros.
void packTime(time_t t, FDATE* date, FTIME* time) {
  struct tm tm;
  if (!localtime_r(&t, &tm) || tm.tm_year < 80) {
    date->value = 0;
    time->value = 0;
    return;
  }
  date->value = static_cast<USHORT>(tm.tm_mday | (tm.tm_mon + 1) << 5 | (tm.tm_year - 80) << 9);
  time->value = static_cast<USHORT>(tm.tm_sec / 2 | tm.tm_min << 5 | tm.tm_hour << 11);
}

struct Search {
  DIR* dir = nullptr;
  std::string pattern;
  ULONG attr = 0;
};

std::map<HDIR, Search>& searches() {
  static std::map<HDIR, Search> table;
  return table;
}

void closeSearch(HDIR h) {
  auto it = searches().find(h);
  if (it == searches().end()) return;
  if (it->second.dir) closedir(it->second.dir);
  searches().erase(it);
}

// Fills the buffer with the next entry that matches, or closes the search at the end.
APIRET nextMatch(HDIR h, Search& s, FILEFINDBUF3* out, PULONG pcount) {
  // The descriptor still belongs to s.dir and must not be closed here.
  int dfd = dirfd(s.dir);
  while (struct dirent* e = readdir(s.dir)) {
    const char* name = e->d_name;
    if (!strcmp(name, ".") || !strcmp(name, "..")) continue;
    bool hidden = name[0] == '.';
    if (hidden && !(s.attr & FILE_HIDDEN)) continue;
    if (!SysWildcardMatch(s.pattern.c_str(), name)) continue;
    struct stat st;
    // Flags of 0 follow links, so a link to a directory counts as a directory and a dangling link
    // is passed over.
    if (fstatat(dfd, name, &st, 0) != 0) continue;
    bool isDir = S_ISDIR(st.st_mode);
    // FILE_DIRECTORY adds directories to the regular files rather than replacing them; devices,
    // pipes and sockets are left out.
    if (isDir ? !(s.attr & FILE_DIRECTORY) : !S_ISREG(st.st_mode)) continue;
    size_t len = strlen(name);
    // A longer name is skipped rather than cut, since a cut name would not lead back to the file.
    if (len >= CCHMAXPATHCOMP) continue;
    memset(out, 0, sizeof *out);
    packTime(st.st_ctime, &out->fdateCreation, &out->ftimeCreation);
    packTime(st.st_atime, &out->fdateLastAccess, &out->ftimeLastAccess);
    packTime(st.st_mtime, &out->fdateLastWrite, &out->ftimeLastWrite);
    out->cbFile = isDir ? 0 : static_cast<uint64_t>(st.st_size);
    out->cbFileAlloc = static_cast<uint64_t>(st.st_blocks) * 512u;
    out->attrFile = (isDir ? FILE_DIRECTORY : 0) | (hidden ? FILE_HIDDEN : 0) |
                    (faccessat(dfd, name, W_OK, 0) != 0 ? FILE_READONLY : 0);
    out->cchName = static_cast<UCHAR>(len);
    memcpy(out->achName, name, len + 1);
    if (pcount) *pcount = 1;
    return NO_ERROR;
  }
  if (pcount) *pcount = 0;
  // Erases the entry that s refers to, so s must not be used after this; a further DosFindNext on
  // the handle gets ERROR_INVALID_HANDLE.
  closeSearch(h);
  return ERROR_NO_MORE_FILES;
}

}  // namespace

namespace virel::sys {

std::string absolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::string dir = currentDir();
  if (path.empty()) return dir;
  // The root already ends in a slash: "b.txt" gives "/a/b.txt" under "/a", but "/b.txt" under "/".
  if (dir.back() != '/') dir += '/';
  return dir + path;
}

// The path without ".", ".." and doubled separators (links are kept, as file managers see them).
std::string lexicalPath(const std::string& abs) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < abs.size()) {
    size_t j = abs.find('/', i);
    if (j == std::string::npos) j = abs.size();
    std::string part = abs.substr(i, j - i);
    if (part == "..") {
      // At the root ".." has nothing to remove and is dropped: "/../a/./b//c" gives "/a/b/c".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

}  // namespace virel::sys

bool SysWildcardMatch(const char* pattern, const char* name) {
  if (!pattern || !name) return false;
  if (matchPlain(pattern, name)) return true;
  // A trailing ".*" also matches names without an extension ("*.*" matches every name).
  size_t len = strlen(pattern);
  // "report.*" is tried again as "report"; a name with a dot has only the plain match.
  if (len >= 2 && pattern[len - 2] == '.' && pattern[len - 1] == '*' && !strchr(name, '.')) {
    std::string stem(pattern, len - 2);
    return matchPlain(stem.c_str(), name);
  }
  return false;
}

APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical) {
  if (!pdisknum || !plogical) return ERROR_INVALID_PARAMETER;
  *pdisknum = 1;
  *plogical = 1;
  return NO_ERROR;
}

APIRET DosSetDefaultDisk(ULONG disknum) { return disknum == 1 ? NO_ERROR : ERROR_INVALID_DRIVE; }

APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf) {
  if (disknum > 1) return ERROR_INVALID_DRIVE;
  if (!pcbBuf) return ERROR_INVALID_PARAMETER;
  const std::string& dir = currentDir();
  ULONG need = static_cast<ULONG>(dir.size() + 1);
  // A caller can ask with a null buffer first: for "/home" it gets 6 back, the terminator
  // included.
  if (!pBuf || *pcbBuf < need) {
    *pcbBuf = need;
    return ERROR_BUFFER_OVERFLOW;
  }
  memcpy(pBuf, dir.c_str(), need);
  return NO_ERROR;
}

APIRET DosSetCurrentDir(PCSZ pszDir) {
  if (!pszDir || !*pszDir) return ERROR_PATH_NOT_FOUND;
  std::string path = virel::sys::absolutePath(pszDir);
  char resolved[PATH_MAX];
  // The stored path is free of links and ".."; on failure the old directory stays in force.
  if (!realpath(path.c_str(), resolved) || !SysIsDirectory(resolved)) return ERROR_PATH_NOT_FOUND;
  currentDir() = resolved;
  return NO_ERROR;
}

APIRET DosFindFirst(PCSZ pszFileMask, PHDIR phdir, ULONG attr, PVOID pfindbuf, ULONG cbBuf,
                    PULONG pcFileNames, ULONG ulInfoLevel) {
  if (!pszFileMask || !phdir || !pfindbuf || !pcFileNames || *pcFileNames == 0)
    return ERROR_INVALID_PARAMETER;
  if (ulInfoLevel != FIL_STANDARD) return ERROR_INVALID_PARAMETER;
  if (cbBuf < sizeof(FILEFINDBUF3)) return ERROR_BUFFER_OVERFLOW;

  HDIR h = *phdir;
  if (h == HDIR_CREATE) {
    h = 2;
    while (searches().count(h)) ++h;
  } else if (h != HDIR_SYSTEM && !searches().count(h)) {
    return ERROR_INVALID_HANDLE;
  }
  // A reused handle loses its old search here, even if the new mask then fails.
  closeSearch(h);

  std::string full = virel::sys::absolutePath(pszFileMask);
  size_t slash = full.rfind('/');
  // The slash stays with the directory, so that "/x*" searches "/" and not an empty path.
  std::string dir = full.substr(0, slash + 1);
  std::string pattern = full.substr(slash + 1);
  if (pattern.empty()) return ERROR_FILE_NOT_FOUND;
  DIR* d = opendir(dir.c_str());
  if (!d) return ERROR_PATH_NOT_FOUND;
  Search& s = searches()[h];
  s.dir = d;
  s.pattern = pattern;
  s.attr = attr;
  APIRET rc = nextMatch(h, s, static_cast<FILEFINDBUF3*>(pfindbuf), pcFileNames);
  // With no match the search is already closed, and the caller's handle is left as it was.
  if (rc == NO_ERROR) *phdir = h;
  return rc;
}

APIRET DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames) {
  auto it = searches().find(hDir);
  if (it == searches().end()) return ERROR_INVALID_HANDLE;
  if (!pfindbuf || !pcFilenames) return ERROR_INVALID_PARAMETER;
  if (cbfindbuf < sizeof(FILEFINDBUF3)) return ERROR_BUFFER_OVERFLOW;
  return nextMatch(hDir, it->second, static_cast<FILEFINDBUF3*>(pfindbuf), pcFilenames);
}

APIRET DosFindClose(HDIR hDir) {
  if (!searches().count(hDir)) return ERROR_INVALID_HANDLE;
  closeSearch(hDir);
  return NO_ERROR;
}

bool SysIsReadableFile(const char* path) {
  struct stat st;
  return path && *path && stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, R_OK) == 0;
}

bool SysIsDirectory(const char* path) {
  struct stat st;
  return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

const char* SysProgramPath() {
  static char path[PATH_MAX];
  static bool done = false;
  if (!done) {
    // readlink adds no terminator, hence the spare byte; a failure leaves an empty string, which
    // is kept for later calls too.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    path[n > 0 ? n : 0] = 0;
    done = true;
  }
  return path;
}

bool SysWriteFileSafely(const char* path, const void* data, size_t size, unsigned mode) {
  if (!path || !*path || (size && !data)) return false;
  return writeFileSafely(path, data, size, mode);
}
