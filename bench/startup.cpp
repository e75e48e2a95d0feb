// Start-up of the program to an idle main window: from the first call of the window system to
// the moment the message loop has nothing left to do after the first paint. Each run starts in a
// fresh child process, so that the host, the fonts and every static object start cold as they
// do for a user; the host is the one the environment chooses (headless, or SDL under a display).
//   bench_startup                      the host of the environment
//   VIRELMANTA_HOST=headless bench_startup
//   xvfb-run -s "-screen 0 1280x800x24" bench_startup
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/application_record.h"
#include "app/startup.h"
#include "base/config_file.h"
#include "base/key_value_store.h"
#include "platform/pm.h"

namespace {

constexpr ULONG kIdleTimer = 0x7F01;

// A configuration directory with the given number of keys besides those that keep the language
// dialog and the notice away.
struct Directories {
  std::vector<std::string> made;
  ~Directories() {
    for (const std::string& d : made) std::system(("rm -rf '" + d + "'").c_str());
  }
};

std::string configDirectory(int keys) {
  static Directories directories;
  std::vector<std::string>& made = directories.made;
  char pattern[] = "/tmp/virel-bench-startup-XXXXXX";
  if (!mkdtemp(pattern)) return "";
  made.push_back(pattern);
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

// In the child: start-up, then the loop until a timer due at once comes through, which the
// queue hands out only when nothing else is ready, painting included. Returns nanoseconds.
long long timeToIdle(const std::string& dir) {
  const auto t0 = std::chrono::steady_clock::now();
  std::string a0 = "virelmanta", a1 = "-CONFIGPATH", a2 = dir, a3 = "-ENGLISH";
  char* argv[] = {&a0[0], &a1[0], &a2[0], &a3[0], nullptr};
  if (startProgram(4, argv) != 0) return -1;
  const ApplicationRecord& rec = applicationRecord();
  WinStartTimer(rec.anchorBlock, rec.mainClient, kIdleTimer, 1);
  QMSG msg;
  while (WinGetMsg(rec.anchorBlock, &msg, 0, 0, 0)) {
    if (msg.msg == WM_TIMER && msg.hwnd == rec.mainClient && SHORT1FROMMP(msg.mp1) == kIdleTimer)
      break;
    WinDispatchMsg(rec.anchorBlock, &msg);
  }
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count();
}

void BM_StartupToIdle(benchmark::State& state) {
  const std::string dir = configDirectory(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const long long ns = timeToIdle(dir);
      (void)!write(fds[1], &ns, sizeof ns);
      _exit(0);
    }
    close(fds[1]);
    long long ns = -1;
    const ssize_t n = read(fds[0], &ns, sizeof ns);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (n != sizeof ns || ns < 0) {
      state.SkipWithError("the program did not start");
      return;
    }
    state.SetIterationTime(static_cast<double>(ns) * 1e-9);
  }
  const char* host = std::getenv("VIRELMANTA_HOST");
  state.SetLabel(host && std::string(host) == "headless" ? "headless"
                 : std::getenv("DISPLAY")                ? "display"
                                                         : "headless");
}

BENCHMARK(BM_StartupToIdle)
    ->Arg(0)
    ->Arg(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

}  // namespace
