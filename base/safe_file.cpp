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
  std::string target;
};

namespace {

// Longest file name part kept in the temporary name, leaving room for the dot and the
// random suffix under the usual 255-byte limit.
constexpr size_t kTempBaseBytes = 200;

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

// The mode the target has, or the one a newly created file would get.
mode_t modeFor(const char* target, unsigned newFileMode) {
  struct stat st;
  if (::stat(target, &st) == 0) return st.st_mode & 07777;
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

void release(SafeFile& file) {
  delete file.state;
  file = SafeFile();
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
  try {
    s->target = target;
    s->temp = temporaryName(s->target);
  } catch (const std::bad_alloc&) {
    release(file);
    errno = ENOMEM;
    return false;
  }
  s->fd = ::mkostemp(&s->temp[0], O_CLOEXEC);
  if (s->fd < 0) {
    const int error = errno;
    release(file);
    errno = error;
    return false;
  }
  // mkstemp makes the file private. File systems without modes refuse the change; the save
  // goes on there.
  (void)::fchmod(s->fd, modeFor(target, newFileMode));
  const cookie_io_functions_t io = {nullptr, streamWrite, nullptr, streamClose};
  file.fp = ::fopencookie(s, "w", io);
  if (!file.fp) {
    const int error = errno;
    ::close(s->fd);
    ::unlink(s->temp.c_str());
    release(file);
    errno = error;
    return false;
  }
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
  if (!s->error) {
    int r;
    do {
      r = ::fsync(s->fd);
    } while (r != 0 && errno == EINTR);
    if (r != 0) fail(s, errno);
  }
  // A close interrupted by a signal has closed the descriptor all the same.
  if (::close(s->fd) != 0 && errno != EINTR) fail(s, errno);
  s->fd = -1;
  if (!s->error && std::rename(s->temp.c_str(), s->target.c_str()) != 0) fail(s, errno);
  const int error = s->error;
  if (error) {
    ::unlink(s->temp.c_str());
  } else {
    // Makes the rename itself durable. Some file systems cannot sync a directory; the file is
    // in place either way.
    const int dir = ::open(directoryOf(s->target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      (void)::fsync(dir);
      ::close(dir);
    }
  }
  release(file);
  if (error) errno = error;
  return !error;
}

void safeFileAbort(SafeFile& file) {
  SafeFileState* s = file.state;
  if (!s) return;
  fail(s, ECANCELED);  // the buffered rest is dropped, not written
  if (file.fp) std::fclose(file.fp);
  if (s->fd >= 0) ::close(s->fd);
  ::unlink(s->temp.c_str());
  release(file);
}

bool writeFileSafely(const char* path, const void* data, size_t size, unsigned newFileMode) {
  SafeFile file;
  if (!safeFileOpen(file, path, newFileMode)) return false;
  safeFileWrite(file, data, size);
  return safeFileCommit(file);
}
