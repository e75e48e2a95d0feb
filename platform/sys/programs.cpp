// Started programs: posix_spawn with the parameter line split into arguments, and the end of
// each child watched through a process descriptor in the host's wait.
#include "platform/sys/programs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/host/host.h"
#include "platform/pm_sys.h"
#include "platform/pm_win.h"
#include "platform/sys/paths.h"
#include "platform/win/wm.h"

extern char** environ;

namespace virel::sys {

bool splitCommandLine(const std::string& line, std::vector<std::string>* words) {
  words->clear();
  std::string word;
  bool inWord = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words->push_back(word);
      word.clear();
      inWord = false;
    } else if (c == '\\') {
      if (i + 1 >= line.size()) return false;
      ++i;
      if (line[i] == '\n') continue;  // a continued line
      word += line[i];
      inWord = true;
    } else if (c == '\'') {
      size_t end = line.find('\'', i + 1);
      if (end == std::string::npos) return false;
      word.append(line, i + 1, end - i - 1);
      i = end;
      inWord = true;
    } else if (c == '"') {
      inWord = true;
      for (++i;; ++i) {
        if (i >= line.size()) return false;
        char d = line[i];
        if (d == '"') break;
        if (d == '\\' && i + 1 < line.size() && strchr("$`\"\\\n", line[i + 1])) {
          if (line[++i] != '\n') word += line[i];
        } else {
          word += d;
        }
      }
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words->push_back(word);
  return true;
}

}  // namespace virel::sys

namespace {

struct Child {
  pid_t pid;
  int pidfd;
  int watch;
  HWND notify;
};

void childEnded(int fd, void* ctx) {
  Child* child = static_cast<Child*>(ctx);
  int status = 0;
  pid_t r;
  do {
    r = waitpid(child->pid, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return;  // not yet: the descriptor stays watched
  hostUnwatchFd(child->watch);
  close(fd);
  if (r == child->pid && child->notify) {
    ULONG code = WIFEXITED(status) ? static_cast<ULONG>(WEXITSTATUS(status))
                                   : 0x100u | static_cast<ULONG>(WTERMSIG(status));
    WinPostMsg(child->notify, WM_APPTERMINATENOTIFY, MPFROMLONG(child->pid), MPFROMLONG(code));
  }
  delete child;
}

HAPP fail(int err) {
  wm::setError(static_cast<ULONG>(err));
  return 0;
}

}  // namespace

HAPP WinStartApp(HWND hwndNotify, const PROGDETAILS* pDetails, PCSZ pszParams, PVOID pReserved,
                 ULONG fbOptions) {
  (void)pReserved;
  if (!pDetails || !pDetails->pszExecutable || !*pDetails->pszExecutable) return fail(ENOENT);
  PCSZ params = (fbOptions & SAF_INSTALLEDCMDLINE) || !pszParams ? pDetails->pszParameters : pszParams;
  std::vector<std::string> args;
  if (!virel::sys::splitCommandLine(params ? params : "", &args)) return fail(EINVAL);
  args.insert(args.begin(), pDetails->pszExecutable);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);

  std::string dir;
  if (pDetails->pszStartupDir && *pDetails->pszStartupDir) {
    dir = virel::sys::absolutePath(pDetails->pszStartupDir);
    if (!SysIsDirectory(dir.c_str())) return fail(ENOENT);
  } else {
    dir = virel::sys::absolutePath("");
  }

  // Opened here rather than in the child, so that a failure is told with its own reason.
  int errorFd = -1;
  if (pDetails->pszErrorFile && *pDetails->pszErrorFile) {
    const std::string errorPath = virel::sys::absolutePath(pDetails->pszErrorFile);
    errorFd = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (errorFd < 0) return fail(errno);
  }

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // dup2 clears close-on-exec on the child's copy only.
  if (errorFd >= 0) posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  // The exec happens before posix_spawnp returns, so a missing program is reported here.
  int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (errorFd >= 0) close(errorFd);
  if (rc != 0) return fail(rc);

  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) fcntl(pidfd, F_SETFD, FD_CLOEXEC);
  Child* child = new Child{pid, pidfd, 0, hwndNotify};
  child->watch = pidfd >= 0 ? hostWatchFd(pidfd, childEnded, child) : 0;
  if (child->watch <= 0) {
    // Without a process descriptor (a kernel older than 5.3) the end cannot be reported; the
    // child runs on and is reaped, so that it is not left a zombie.
    if (pidfd >= 0) close(pidfd);
    delete child;
    std::thread([pid] {
      int status;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  return static_cast<HAPP>(pid);
}
