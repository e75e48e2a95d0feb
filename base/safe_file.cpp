#include "base/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string>

#include "base/utf8.h"

struct SafeFileState {
  int fd = -1;
  int error = 0;  // the first failure; once set nothing more reaches the file
  std::string temp;
  std::string target;  // the file that is replaced, links followed
  // A target with several names is written in place through this descriptor, its old
  // contents kept meanwhile in the file named by backup.
  int inPlaceFd = -1;
  std::string backup;
};

namespace {

// Longest file name part kept in the temporary name, leaving room for the dot and the
// random suffix under the usual 255-byte limit.
constexpr size_t kTempBaseBytes = 200;
// As the kernel does, a chain of links longer than this is taken for a loop.
constexpr int kMaxLinkHops = 40;

std::string temporaryName(const std::string& target) {
  const size_t slash = target.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::string base = target.substr(start);
  return target.substr(0, start) + "." + base.substr(0, utf8PrefixLength(base, kTempBaseBytes)) +
         ".XXXXXX";
}

std::string directoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a save to path replaces: the end of its chain of links, which need not exist yet.
// False, with errno, when the chain cannot be followed.
bool followLinks(const std::string& path, std::string& out) {
  out = path;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (::lstat(out.c_str(), &st) != 0) return errno == ENOENT;  // a new file, or a missing folder
    if (!S_ISLNK(st.st_mode)) return true;
    if (hops == kMaxLinkHops) {
      errno = ELOOP;
      return false;
    }
    std::string link(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 256, '\0');
    ssize_t n;
    while ((n = ::readlink(out.c_str(), &link[0], link.size())) >= static_cast<ssize_t>(link.size()))
      link.resize(link.size() * 2);
    if (n < 0) return false;
    link.resize(static_cast<size_t>(n));
    if (link.empty()) {
      errno = ENOENT;
      return false;
    }
    if (link[0] != '/') {
      const size_t slash = out.rfind('/');
      link = (slash == std::string::npos ? std::string() : out.substr(0, slash + 1)) + link;
    }
    out.swap(link);
  }
}

// A descriptor for writing the existing regular file at path, as a direct write would open it;
// -1 with errno when it refuses. Only regular files are opened: a FIFO would block.
int openForWriting(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

mode_t newMode(unsigned newFileMode) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(newFileMode) & ~mask & 07777;
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool syncFd(int fd) {
  int r;
  do {
    r = ::fsync(fd);
  } while (r != 0 && errno == EINTR);
  return r == 0;
}

// Makes `to` hold exactly the contents of `from`, written from its start, and syncs it.
bool copyContents(int from, int to) {
  struct stat st;
  if (::fstat(from, &st) != 0) return false;
  char buffer[1 << 14];
  off_t at = 0;
  while (at < st.st_size) {
    const ssize_t n = ::pread(from, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;  // the source shrank under us
      return false;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::pwrite(to, buffer + done, static_cast<size_t>(n - done), at + done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        if (w == 0) errno = EIO;
        return false;
      }
      done += w;
    }
    at += n;
  }
  int r;
  do {
    r = ::ftruncate(to, st.st_size);
  } while (r != 0 && errno == EINTR);
  return r == 0 && syncFd(to);
}

// The owner and group of the old file go to the new one where the process may give them: the
// superuser any, others a group they belong to. A refusal is not a failure.
bool keepOwner(int fd, const struct stat& old) {
  struct stat now;
  if (::fstat(fd, &now) != 0) return false;
  if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return true;
  if (::fchown(fd, old.st_uid, old.st_gid) == 0) return true;
  if (errno != EPERM && errno != EINVAL) return false;  // EINVAL: an id the file system cannot hold
  if (now.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0 &&
      errno != EPERM && errno != EINVAL)
    return false;
  return true;
}

void fail(SafeFileState* s, int error) {
  if (!s->error) s->error = error ? error : EIO;
}

// The stream's buffer drains through here: all of it, or the stream is marked failed.
ssize_t streamWrite(void* cookie, const char* data, size_t size) {
  SafeFileState* s = static_cast<SafeFileState*>(cookie);
  if (s->error) return 0;
  if (!writeAll(s->fd, data, size)) {
    fail(s, errno);
    return 0;
  }
  return static_cast<ssize_t>(size);
}

// The descriptor outlives the stream: it is synced and closed after the last flush.
int streamClose(void*) { return 0; }

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Gives back everything but the target; errno is kept.
void release(SafeFile& file) {
  const int error = errno;
  if (SafeFileState* s = file.state) {
    closeFd(s->fd);
    closeFd(s->inPlaceFd);
  }
  delete file.state;
  file = SafeFile();
  errno = error;
}

// Fails the open: the temporary file, when made, is removed; errno tells why.
bool refuse(SafeFile& file, int error) {
  if (file.state && file.state->fd >= 0) ::unlink(file.state->temp.c_str());
  release(file);
  errno = error;
  return false;
}

// Puts the finished temporary file's contents into a target with several names, keeping the
// old contents in a second temporary file until the copy is through. Returns the first failure,
// or 0. When the old contents cannot be put back their copy is left beside the target.
int replaceInPlace(SafeFileState* s) {
  int error = 0;
  std::string& backup = s->backup;
  int old = -1;
  do {
    old = ::open(s->target.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (old < 0 && errno == EINTR);
  const int saved = old < 0 ? -1 : ::mkostemp(&backup[0], O_CLOEXEC);
  if (old < 0 || saved < 0 || !copyContents(old, saved)) {
    error = errno ? errno : EIO;
    closeFd(old);
    if (saved >= 0) {
      ::close(saved);
      ::unlink(backup.c_str());
    }
    return error;
  }
  closeFd(old);
  if (!copyContents(s->fd, s->inPlaceFd)) {
    error = errno ? errno : EIO;
    if (!copyContents(saved, s->inPlaceFd)) {
      ::close(saved);
      return error;  // the old contents are safe in the backup
    }
  }
  ::close(saved);
  ::unlink(backup.c_str());
  return error;
}

}  // namespace

bool safeFileOpen(SafeFile& file, const char* target, unsigned newFileMode) {
  file = SafeFile();
  if (!target || !*target) {
    errno = EINVAL;
    return false;
  }
  SafeFileState* s = new (std::nothrow) SafeFileState;
  if (!s) {
    errno = ENOMEM;
    return false;
  }
  file.state = s;
  struct stat old;
  bool existed = false;
  try {
    if (!followLinks(target, s->target)) return refuse(file, errno);
    existed = ::stat(s->target.c_str(), &old) == 0;
    s->temp = temporaryName(s->target);
    s->backup = s->temp;
  } catch (const std::bad_alloc&) {
    return refuse(file, ENOMEM);
  }
  if (existed && S_ISREG(old.st_mode)) {
    // Refused here as a direct write would be: a write-protected file stays as it is.
    const int fd = openForWriting(s->target);
    if (fd < 0) return refuse(file, errno);
    if (old.st_nlink > 1)
      s->inPlaceFd = fd;
    else
      ::close(fd);
  }
  s->fd = ::mkostemp(&s->temp[0], O_CLOEXEC);
  if (s->fd < 0) return refuse(file, errno);
  if (existed && s->inPlaceFd < 0 && !keepOwner(s->fd, old)) return refuse(file, errno);
  // mkstemp makes the file private. File systems without modes refuse the change; the save
  // goes on there. After the owner: a change of owner clears the set-id bits.
  (void)::fchmod(s->fd, existed ? old.st_mode & 07777 : newMode(newFileMode));
  const cookie_io_functions_t io = {nullptr, streamWrite, nullptr, streamClose};
  file.fp = ::fopencookie(s, "w", io);
  if (!file.fp) return refuse(file, errno);
  std::setvbuf(file.fp, nullptr, _IOFBF, 1 << 16);
  return true;
}

bool safeFileWrite(SafeFile& file, const void* data, size_t size) {
  SafeFileState* s = file.state;
  if (!s || !file.fp) {
    errno = EINVAL;
    return false;
  }
  if (!s->error && size) {
    if (!data) {
      fail(s, EINVAL);
    } else if (std::fwrite(data, 1, size, file.fp) != size) {
      fail(s, errno);
    }
  }
  if (s->error) errno = s->error;
  return !s->error;
}

bool safeFileCommit(SafeFile& file) {
  SafeFileState* s = file.state;
  if (!s || !file.fp) {
    errno = EINVAL;
    return false;
  }
  if (std::fflush(file.fp) != 0 || std::ferror(file.fp)) fail(s, errno);
  std::fclose(file.fp);
  file.fp = nullptr;
  if (!s->error && !syncFd(s->fd)) fail(s, errno);
  if (s->inPlaceFd >= 0 && !s->error) {
    const int error = replaceInPlace(s);
    if (error) fail(s, error);
  }
  // A close interrupted by a signal has closed the descriptor all the same.
  if (::close(s->fd) != 0 && errno != EINTR) fail(s, errno);
  s->fd = -1;
  if (s->inPlaceFd >= 0) {
    ::unlink(s->temp.c_str());
  } else {
    if (!s->error && std::rename(s->temp.c_str(), s->target.c_str()) != 0) fail(s, errno);
    if (s->error) {
      ::unlink(s->temp.c_str());
    } else {
      // Makes the rename itself durable. Some file systems cannot sync a directory; the file
      // is in place either way.
      const int dir = ::open(directoryOf(s->target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
      }
    }
  }
  const int error = s->error;
  release(file);
  if (error) errno = error;
  return !error;
}

void safeFileAbort(SafeFile& file) {
  SafeFileState* s = file.state;
  if (!s) return;
  const int error = s->error ? s->error : errno;
  fail(s, ECANCELED);  // the buffered rest is dropped, not written
  if (file.fp) std::fclose(file.fp);
  file.fp = nullptr;
  closeFd(s->fd);
  ::unlink(s->temp.c_str());
  release(file);
  errno = error;
}

bool writeFileSafely(const char* path, const void* data, size_t size, unsigned newFileMode) {
  SafeFile file;
  if (!safeFileOpen(file, path, newFileMode)) return false;
  safeFileWrite(file, data, size);
  return safeFileCommit(file);
}

bool safeFileTargetWriteProtected(const char* target) {
  if (!target || !*target) return false;
  const int error = errno;
  bool refused = false;
  try {
    std::string path;
    struct stat st;
    if (followLinks(target, path) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      const int fd = openForWriting(path);
      refused = fd < 0 && (errno == EACCES || errno == EPERM);
      if (fd >= 0) ::close(fd);
    }
  } catch (const std::bad_alloc&) {
  }
  errno = error;
  return refused;
}
