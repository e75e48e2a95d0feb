// The test driver: tests use it as a person uses the program, with the mouse and the keyboard,
// on the headless host with its virtual clock.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/pm.h"

namespace pmtest {

class Driver {
 public:
  // Initialises the layer on the headless host (the host must be headless).
  Driver();
  // Destroys the windows the test left and drops queued messages and timers.
  ~Driver();

  HAB hab() const { return hab_; }

  // ---- Finding windows (searches the whole tree below `root`, top of the z-order first) ----
  HWND findById(ULONG id, HWND root = HWND_DESKTOP) const;
  HWND findByClass(const std::string& cls, HWND root = HWND_DESKTOP) const;  // "#3" for WC_BUTTON
  HWND findByText(const std::string& text, HWND root = HWND_DESKTOP) const;

  // ---- Mouse, at window coordinates (lower-left origin); each call pumps until idle ----
  void moveTo(HWND hwnd, LONG x, LONG y);
  void press(HWND hwnd, LONG x, LONG y, int button = 1);
  void release(HWND hwnd, LONG x, LONG y, int button = 1);
  void click(HWND hwnd, LONG x, LONG y, int button = 1);
  void doubleClick(HWND hwnd, LONG x, LONG y, int button = 1);
  // Press at (x0,y0), move in `steps` steps, release at (x1,y1); coordinates of `hwnd` as it was
  // at the start.
  void drag(HWND hwnd, LONG x0, LONG y0, LONG x1, LONG y1, int steps = 4, int button = 1);
  // The same input queued without pumping, for idle steps (whenIdle) that feed a loop inside the
  // program: the loop takes the message itself.
  void queueMove(HWND hwnd, LONG x, LONG y);
  void queueButton(HWND hwnd, LONG x, LONG y, int button, bool down);
  void queueKey(USHORT vkey, ULONG ch, bool down);
  // Desktop coordinates, for points outside every window.
  void moveToDesktop(LONG x, LONG y);
  void releaseAtDesktop(LONG x, LONG y, int button = 1);

  // ---- Keyboard ----
  void keyDown(USHORT vkey, ULONG ch = 0);
  void keyUp(USHORT vkey, ULONG ch = 0);
  // Press and release with the given modifiers held (KC_SHIFT, KC_CTRL, KC_ALT).
  void key(USHORT vkey, ULONG ch = 0, USHORT kcMods = 0);
  void typeText(const std::string& utf8);

  // ---- Running the queue ----
  // Dispatches until nothing is ready now (no virtual time passes).
  void pump();
  // Lets `ms` virtual milliseconds pass, delivering the timers due in them.
  void pumpFor(ULONG ms);
  // Pumps (virtual time included) until pred() holds; waits for watched descriptors in real
  // time up to realMs. Returns pred().
  bool pumpUntil(const std::function<bool()>& pred, ULONG virtualMs = 10000, int realMs = 5000);
  // Inside a whenIdle step (a loop of the program waits) the three dispatch nothing: the
  // messages are that loop's to take. pumpFor(ms) then only moves the clock on by ms and
  // returns; the waiting loop delivers the timers that fell due when the step returns, one
  // message per timer however many periods passed (as after any long wait), so their effect
  // shows in the next step, and a timer that should tick n times needs n steps. pumpUntil
  // returns at once when pred() holds; otherwise it runs the watched descriptors up to realMs,
  // then moves the clock on by virtualMs and returns pred().
  // A step to run when a loop inside the program (a modal dialog, a drag loop) waits. A press
  // that starts such a loop needs its moves and release queued this way first (drag() does).
  void whenIdle(std::function<void()> step);
  // Pumps, running the queued idle steps one by one until none is left.
  void runSteps();
  // Whether a WM_QUIT reached the driver's pump.
  bool quitSeen() const { return quitSeen_; }
  ULONG now() const;

  // ---- Reading state ----
  RECTL desktopRect(HWND hwnd) const;
  std::string text(HWND hwnd) const;
  static std::vector<std::string> listItems(HWND list);  // a list box's item texts, in order
  bool visible(HWND hwnd) const;
  bool enabled(HWND hwnd) const;
  bool active(HWND frame) const;  // the frame is in the active chain
  HWND focus() const;
  ULONG pixel(LONG x, LONG y) const;  // desktop coordinates, 0x00RRGGBB
  ULONG pixelIn(HWND hwnd, LONG x, LONG y) const;
  ULONG alarms() const;
  // Saves the desktop as a PNG at screenshotPath(nameOrPath), making its folder.
  bool saveScreenshot(const std::string& nameOrPath) const;
  // A bare name goes into $VIRELMANTA_TEST_OUTPUT, which CTest points into the build tree, or
  // else into "test-output" under the current directory (never a shared folder); a path stays.
  static std::string screenshotPath(const std::string& nameOrPath);

  // ---- Dropped files, as the host delivers them ----
  void dropFiles(const std::vector<std::string>& paths, HWND hwnd, LONG x, LONG y);

 private:
  void inject(int type, LONG dx, LONG dy, int button, USHORT vk, ULONG ch);
  POINTL toDesktop(HWND hwnd, LONG x, LONG y) const;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
  USHORT mods_ = 0;
  bool quitSeen_ = false;
};

// Writes 32-bit 0x00RRGGBB pixels (row 0 at the top) as an RGB PNG.
bool writePng(const std::string& path, const uint32_t* pixels, LONG width, LONG height, ptrdiff_t stride);

}  // namespace pmtest
