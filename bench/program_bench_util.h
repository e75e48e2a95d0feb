// Benchmarks that run the real program: a configuration directory of their own, the run of the
// message loop until it is idle, and a fresh child process for each measurement, so that the
// host, the fonts and the heap start as they do for a user.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/application_record.h"
#include "app/startup.h"
#include "base/config_file.h"
#include "base/key_value_store.h"
#include "platform/pm.h"

// A configuration directory holding the keys that keep the language dialog and the what's-new
// notice away, and `keys` settings more; removed when the benchmark program ends.
inline std::string benchConfigDirectory(int keys) {
  struct Directories {
    std::vector<std::string> made;
    ~Directories() {
      for (const std::string& d : made) (void)!std::system(("rm -rf '" + d + "'").c_str());
    }
  };
  static Directories directories;
  char pattern[] = "/tmp/virel-bench-program-XXXXXX";
  if (!mkdtemp(pattern)) return "";
  directories.made.push_back(pattern);
  KeyValueStore store(configFilePath(pattern));
  store.setLong("CONFIG_LANGUAGE", 1);
  store.setLong("CONFIG_WHATSNEW251", 0);
  for (int i = 0; i < keys; ++i) {
    char key[64], value[64];
    std::snprintf(key, sizeof key, "BENCH_SETTING_%05d", i);
    std::snprintf(value, sizeof value, "value of setting %d", i * 7919);
    store.set(key, value);
  }
  store.save();
  return pattern;
}

// Dispatches until a timer due at once comes through, which the queue hands out only when
// nothing else is ready, painting included.
inline void runUntilIdle() {
  constexpr ULONG kIdleTimer = 0x7F01;
  const ApplicationRecord& rec = applicationRecord();
  WinStartTimer(rec.anchorBlock, rec.mainClient, kIdleTimer, 1);
  QMSG msg;
  while (WinGetMsg(rec.anchorBlock, &msg, 0, 0, 0)) {
    if (msg.msg == WM_TIMER && msg.hwnd == rec.mainClient && SHORT1FROMMP(msg.mp1) == kIdleTimer)
      break;
    WinDispatchMsg(rec.anchorBlock, &msg);
  }
  WinStopTimer(rec.anchorBlock, rec.mainClient, kIdleTimer);
}

// Runs `work` in a fresh child process; it fills `count` figures, which come back here. False
// when the child failed or ended early.
template <typename Work>
bool runInChild(Work work, double* figures, size_t count) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(fds[0]);
    std::vector<double> out(count, -1.0);
    const bool ok = work(out.data());
    if (ok) (void)!write(fds[1], out.data(), count * sizeof(double));
    _exit(ok ? 0 : 1);
  }
  close(fds[1]);
  const size_t want = count * sizeof(double);
  size_t got = 0;
  while (got < want) {
    const ssize_t n = read(fds[0], reinterpret_cast<char*>(figures) + got, want - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return got == want && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Starts the program as `virelmanta -CONFIGPATH dir -ENGLISH [picture]` and runs it until it is
// idle, the picture's window painted. 0 when the main window stands.
inline int startProgramIdle(const std::string& configDir, const std::string& picture = "") {
  // The program keeps the arguments to open the pictures on its start-up timer.
  static std::string a0, a1, a2, a3, a4;
  a0 = "virelmanta", a1 = "-CONFIGPATH", a2 = configDir, a3 = "-ENGLISH", a4 = picture;
  static char* argv[6];
  argv[0] = &a0[0], argv[1] = &a1[0], argv[2] = &a2[0], argv[3] = &a3[0];
  argv[4] = picture.empty() ? nullptr : &a4[0], argv[5] = nullptr;
  if (startProgram(picture.empty() ? 4 : 5, argv) != 0) return 1;
  runUntilIdle();
  return 0;
}
