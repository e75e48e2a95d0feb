// Choosing the host, descriptors watched by the wait, wake-ups and dropped files.
#include "platform/host/host.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "base/utf8.h"

namespace {

// Creates the one host on the first call to host() and keeps the process-wide state beside it:
// watched descriptors, the wake pipe, the drop handler and pointer images. hostPollFds is where
// waiting comes together, since it polls the pipe and the descriptors in one call and runs the
// callbacks. Apart from the atomic wakePending nothing here is locked, so other threads may use
// hostWake but not the tables.
std::unique_ptr<Host> theHost;
bool displayFailed = false;

struct Watch {
  int id;
  int fd;
  HostFdCallback cb;
  void* ctx;
};
std::vector<Watch> watches;
int nextWatchId = 1;
int wakePipe[2] = {-1, -1};
std::atomic<bool> wakePending{false};
HostDropCallback dropCb = nullptr;
std::map<ULONG, PointerImage> pointerImages;
void* dropCtx = nullptr;

void ensureWakePipe() {
  if (wakePipe[0] >= 0) return;
  // Non-blocking matters at both ends: a writer never hangs on a full pipe, and the draining loop
  // in hostPollFds stops once the pipe is empty. After a failure both ends stay -1 and the next
  // call tries again.
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
}

bool parseSize(const char* s, LONG& cx, LONG& cy) {
  if (!s) return false;
  int w = 0, h = 0;
  // "1024x768" is accepted, "1024" or "32x768" is not; cx and cy are left untouched on failure.
  if (sscanf(s, "%dx%d", &w, &h) != 2 || w < 64 || h < 64 || w > 16384 || h > 16384) return false;
  cx = w;
  cy = h;
  return true;
}

}  // namespace

Host& host() {
  if (!theHost) {
    const char* which = getenv("VIRELMANTA_HOST");
    bool headless = which && strcmp(which, "headless") == 0;
    if (!headless && !getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) headless = true;
    LONG cx = 0, cy = 0;
    bool fixed = parseSize(getenv("VIRELMANTA_SCREEN"), cx, cy);
    if (!headless) {
      int scale = 1;
      if (const char* sc = getenv("VIRELMANTA_SCALE")) scale = atoi(sc);
      if (scale < 1 || scale > 8) scale = 1;
      theHost.reset(createSdlHost(fixed ? cx : 0, fixed ? cy : 0, scale));
      // Set when the SDL host was tried and gave nothing; a headless host chosen from the
      // environment leaves it false.
      displayFailed = !theHost;
    }
    if (!theHost) {
      if (!fixed) {
        cx = 1280;
        cy = 800;
      }
      theHost.reset(createHeadlessHost(cx, cy));
    }
    // Made now, on the GUI thread, so that other threads and signal handlers only write to it.
    ensureWakePipe();
  }
  return *theHost;
}

bool hostExists() { return theHost != nullptr; }

bool hostDisplayFailed() { return displayFailed; }

int hostWatchFd(int fd, HostFdCallback cb, void* ctx) {
  if (fd < 0 || !cb) return 0;
  watches.push_back(Watch{nextWatchId, fd, cb, ctx});
  // Ids start at 1, which leaves 0 free to report failure.
  return nextWatchId++;
}

void hostUnwatchFd(int id) {
  for (auto it = watches.begin(); it != watches.end(); ++it)
    if (it->id == id) {
      watches.erase(it);
      return;
    }
}

bool hostHasWatches() { return !watches.empty(); }

void hostWake() {
  // The flag goes up before the write. A poll that comes between the two finds no byte and leaves
  // the flag set, so the next quick look still polls.
  wakePending.store(true);
  if (wakePipe[1] >= 0) {
    char c = 1;
    ssize_t r = write(wakePipe[1], &c, 1);
    (void)r;
  }
}

bool hostPollFds(int timeoutMs) {
  // The quick look between messages needs no system call when nothing can be ready.
  if (watches.empty() && timeoutMs == 0 && !wakePending.load()) return false;
  ensureWakePipe();
  std::vector<pollfd> fds;
  if (wakePipe[0] >= 0) fds.push_back(pollfd{wakePipe[0], POLLIN, 0});
  for (const Watch& w : watches) fds.push_back(pollfd{w.fd, POLLIN, 0});
  if (fds.empty()) return false;
  int n = poll(fds.data(), fds.size(), timeoutMs);
  if (n <= 0) return false;
  bool any = false;
  size_t i = 0;
  if (wakePipe[0] >= 0) {
    if (fds[0].revents & POLLIN) {
      // Cleared before draining: a wake that arrives during the reads sets it again and is not
      // lost. Several wakes drained together count as one.
      wakePending.store(false);
      char buf[64];
      while (read(wakePipe[0], buf, sizeof buf) > 0) {}
      any = true;
    }
    // With the pipe in slot 0, the descriptor of snapshot[k] sits in fds[k + 1].
    i = 1;
  }
  // Callbacks may add or remove watches: run from a copy, skipping ones removed meanwhile.
  std::vector<Watch> snapshot = watches;
  for (size_t k = 0; k < snapshot.size() && i + k < fds.size(); ++k) {
    if (!(fds[i + k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    bool still = false;
    // Compared by id, because a callback may close a descriptor and watch a new one that has the
    // same number.
    for (const Watch& w : watches) still |= w.id == snapshot[k].id;
    if (!still) continue;
    snapshot[k].cb(snapshot[k].fd, snapshot[k].ctx);
    any = true;
  }
  return any;
}

void hostSetDropHandler(HostDropCallback cb, void* ctx) {
  dropCb = cb;
  dropCtx = ctx;
}

void hostDeliverDrop(const std::vector<std::string>& paths, POINTL desktopPt) {
  if (dropCb && !paths.empty()) dropCb(paths, desktopPt, dropCtx);
}

void hostDefinePointer(ULONG resId, const uint32_t* argb, LONG cx, LONG cy, LONG hotX, LONG hotY) {
  if (!argb || cx <= 0 || cy <= 0 || cx > 256 || cy > 256) return;
  PointerImage& p = pointerImages[resId];
  p.argb.assign(argb, argb + static_cast<size_t>(cx) * cy);
  p.cx = cx;
  p.cy = cy;
  p.hotX = hotX;
  p.hotY = hotY;
  static ULONG serial = 0;
  // Starts at 1, so a cached serial of 0 matches no defined image.
  p.serial = ++serial;
}

const PointerImage* hostPointerImage(ULONG resId) {
  auto it = pointerImages.find(resId);
  return it == pointerImages.end() ? nullptr : &it->second;
}

std::vector<ULONG> hostCodePoints(const char* s) {
  std::vector<ULONG> out;
  std::string_view rest(s ? s : "");
  while (!rest.empty()) {
    size_t used = 0;
    out.push_back(utf8Decode(rest, &used));
    rest.remove_prefix(used);
  }
  return out;
}
