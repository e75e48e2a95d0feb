// The host under the window system: the SDL2 window or the headless framebuffer with its virtual
// clock. Internal to platform/.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/pm_types.h"

enum class HostEventType {
  None,
  MouseMove,
  ButtonDown,
  ButtonUp,
  KeyDown,
  KeyUp,
  Text,
  Resize,
  Quit,
  Expose,
  Restored
};

// Modifier bits of HostEvent::mods.
enum : ULONG { HOSTMOD_SHIFT = 1, HOSTMOD_CTRL = 2, HOSTMOD_ALT = 4 };

struct HostEvent {
  HostEventType type = HostEventType::None;
  LONG x = 0, y = 0;  // desktop coordinates (lower-left origin) for mouse events
  int button = 0;     // 1 left, 2 right, 3 middle
  USHORT vkey = 0;    // VK_* for keys, 0 if the key has none
  ULONG ch = 0;       // Unicode code point for keys that produce one, and for Text
  ULONG scan = 0;     // host scan code
  ULONG mods = 0;     // HOSTMOD_* at the time of the event
  bool repeat = false;
  LONG cx = 0, cy = 0;  // Resize: new desktop size
};

// A callback run on the GUI thread from the host's wait when a watched descriptor is readable.
typedef void (*HostFdCallback)(int fd, void* ctx);
// A callback run on the GUI thread when files are dropped on the host window.
typedef void (*HostDropCallback)(const std::vector<std::string>& paths, POINTL desktopPt,
                                 void* ctx);

class Host {
 public:
  virtual ~Host() = default;
  virtual bool headless() const = 0;
  // The framebuffer the window manager draws into (row 0 = top row), and its size.
  virtual uint32_t* framebuffer() = 0;
  virtual LONG width() const = 0;
  virtual LONG height() const = 0;
  // Shows the changed rectangles (desktop coordinates).
  virtual void present(const std::vector<RECTL>& dirty) = 0;
  // Milliseconds of the host clock (monotonic; virtual when headless).
  virtual ULONG now() const = 0;
  // Takes the next event, waiting until `deadline` (host ms; ~0u waits for ever). Returns false
  // when the deadline passed (headless: the virtual clock jumps to the deadline at once) or a
  // watched descriptor / wake-up ran instead.
  virtual bool nextEvent(HostEvent& ev, ULONG deadline) = 0;
  virtual void setPointerShape(LONG sptr) = 0;  // SPTR_* or a loaded pointer's id
  virtual void setGrab(bool on) = 0;            // OS-level mouse grab
  virtual void beep(ULONG style) = 0;           // WA_*
  virtual void setTitle(const char*) {}
  // The main frame was minimised: the host window goes to the task bar too. It reports its
  // own restore with a Restored event.
  virtual void minimize() {}
  // Headless: the last wait found nothing that could ever arrive (no event, no script step, no
  // timer, no watched descriptor), or virtual time ran on too long without input.
  virtual bool starved() const { return false; }
};

// The host in use, created on first call: headless when VIRELMANTA_HOST=headless or no display.
Host& host();
// Whether a host exists already (so shutdown does not create one).
bool hostExists();
// True when a display was named but could not be opened: the host is then headless although
// nobody asked for it, and the window system refuses to start.
bool hostDisplayFailed();

// Descriptors watched by the wait loop of either host. The callback runs on the GUI thread
// inside WinGetMsg/WinPeekMsg's wait, and may WinPostMsg. Returns an id > 0, or 0 on failure.
int hostWatchFd(int fd, HostFdCallback cb, void* ctx);
void hostUnwatchFd(int id);
// Wakes a blocked wait from any thread or a signal handler (async-signal-safe: one write to a
// self-pipe).
void hostWake();
// The handler of dropped files (one at a time; nullptr removes it).
void hostSetDropHandler(HostDropCallback cb, void* ctx);
// Delivers a drop to the handler: the SDL host on SDL_DROPFILE, and the test driver.
void hostDeliverDrop(const std::vector<std::string>& paths, POINTL desktopPt);

// Runs the watched descriptors that are readable, waiting at most `timeoutMs` of real time
// (0 = poll). Used by both hosts' nextEvent. Returns true if any callback ran or a wake-up came.
bool hostPollFds(int timeoutMs);
// Whether any descriptor is being watched.
bool hostHasWatches();

// Headless only: the virtual clock and event injection used by the test driver.
void hostInjectEvent(const HostEvent& ev);
void hostAdvanceClock(ULONG ms);
// Headless only: a step the host runs when a loop would otherwise wait (a test's script for the
// inside of a modal loop). Steps run one per wait, in order.
void hostPushIdleStep(std::function<void()> step);
size_t hostIdleSteps();
void hostClearIdleSteps();
// Runs the next idle step now; false when there is none.
bool hostRunIdleStep();
// Whether a scripted step is running inside a waiting loop of the program (a modal dialog,
// a drag): input injected then belongs to that loop, which takes it itself.
bool hostInWaitStep();

// The image of a pointer the program loads by resource id (WinLoadPointer): 0xAARRGGBB pixels,
// row 0 at the top, with its hot spot counted from the top left. The SDL host shows it as a
// colour cursor, scaled with the window. The serial changes with every definition, so that a
// host's cursor made from an older image is made again.
struct PointerImage {
  std::vector<uint32_t> argb;
  LONG cx = 0, cy = 0, hotX = 0, hotY = 0;
  ULONG serial = 0;
};
void hostDefinePointer(ULONG resId, const uint32_t* argb, LONG cx, LONG cy, LONG hotX, LONG hotY);
const PointerImage* hostPointerImage(ULONG resId);

// Headless only: the rectangles of the last present (what the SDL host would upload).
std::vector<RECTL> hostLastPresented();

// The code points of a UTF-8 text (malformed bytes are taken one by one).
std::vector<ULONG> hostCodePoints(const char* utf8);

// Creators of the two hosts.
Host* createHeadlessHost(LONG cx, LONG cy);
Host* createSdlHost(LONG cx, LONG cy, int scale);  // nullptr when SDL cannot open a window
