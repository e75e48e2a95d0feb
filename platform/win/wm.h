// The window manager's internal records: windows, classes, the queue and shared helpers.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/pm_win.h"
#include "platform/win/rectset.h"

namespace wm {

// Private messages between the frame and its parts (above the range the program uses).
enum : ULONG {
  WMP_MENUHEIGHT = 0x0F01,   // to FID_MENU: mp1 = width; result = height the bar needs
  WMP_FRAMEHILITE = 0x0F02,  // to frame parts: mp1 = active
};

// Per-class extra data a built-in control keeps (scroll bar state, frame layout, ...).
struct ControlData {
  virtual ~ControlData() = default;
};

struct WindowClass {
  std::string name;
  PFNWP proc = nullptr;
  ULONG style = 0;
  ULONG cbData = 0;
};

struct Window {
  HWND hwnd = 0;
  std::string className;
  ULONG classStyle = 0;
  PFNWP proc = nullptr;
  ULONG style = 0;
  USHORT id = 0;
  HWND parent = 0;
  HWND owner = 0;
  std::vector<HWND> children;         // z-order: front is the top
  LONG x = 0, y = 0, cx = 0, cy = 0;  // in the parent's coordinates
  std::string text;
  std::vector<uint8_t> words;
  std::map<ULONG, std::vector<uint8_t>> presParams;
  RectSet invalid;  // window coordinates
  bool destroying = false;
  bool createDone = false;
  bool painting = false;
  uint32_t paintCount = 0;  // WinBeginPaint calls, to see whether a WM_PAINT handler painted
  // Frames: creation flags, restore rectangle and the active descendant to return to.
  ULONG frameFlags = 0;
  bool isFrame = false;
  RECTL restore{0, 0, 0, 0};
  bool hasRestore = false;
  HWND lastActiveChild = 0;
  HWND lastFocus = 0;
  HACCEL accel = 0;
  std::unique_ptr<ControlData> data;
};

// Handle table
Window* find(HWND hwnd);  // nullptr for unknown/destroyed (HWND_DESKTOP gives the desktop)
Window* desktop();
// Sets up the desktop and object windows at their first WinInitialize.
void initDesktop(LONG cx, LONG cy);
void setError(ULONG code);
ULONG takeLastError();  // the last error, which is then cleared
bool isDesktop(HWND hwnd);
// Inserts `h` among the children of `parent` behind `behind` (HWND_TOP, HWND_BOTTOM or a
// sibling), or takes it out.
void insertChild(Window* parent, HWND h, HWND behind);
void removeChild(Window* parent, HWND h);

// Geometry helpers
RECTL windowRect(const Window* w);      // (0,0,cx,cy)
POINTL desktopOrigin(const Window* w);  // window (0,0) on the desktop
RECTL desktopRect(const Window* w);
bool isShowing(const Window* w);       // visible up to the desktop
bool isEnabledChain(const Window* w);  // the window and its ancestors are enabled
bool isAncestor(HWND anc, HWND w);     // anc is w or one of its ancestors
Window* frameOf(Window* w);            // the nearest frame containing w (w itself too)
Window* topLevelOf(Window* w);
void visChanged();

// Painting
void invalidateDesktopArea(const RECTL& desk);  // parts of every window under the area
void invalidateWindowFull(Window* w, bool children);
// Sends or dispatches WM_PAINT: a handler that never called WinBeginPaint has its region
// validated afterwards (else it would be asked again for ever); what a handler invalidated
// while painting stays.
void validateUnpainted(Window* w, uint32_t paintCountBefore);
Window* nextPaintWindow(HWND filter);  // first invalid window in paint order
void runPendingSyncPaints();
void paintWindowNow(Window* w);

// Queue
bool queueInitialised();
void windowDestroyed(HWND hwnd);  // purge queue and timers of a dead window

// Input and activation
void releaseCaptureOf(HWND hwnd);
void activationWindowDestroyed(Window* w);
void cancelCaptureForModal();
bool setActive(HWND hwnd, bool fromClick);
bool inActiveChain(const Window* frame);  // the frame is active or holds the active frame
void focusWindowHidden(Window* w);

// Frames
void formatFrame(Window* frame);
void frameSetHilite(Window* frame, bool active);
void registerFrameClasses();
void registerControlClasses();
MRESULT frameDefault(HWND, ULONG, MPARAM, MPARAM);
MRESULT scrollBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void createFrameControls(Window* frame, ULONG flags, PCSZ title);
LONG frameBorderWidth(const Window* f);
void trackMove(HWND frame);
// System commands (SC_*): whether the frame offers one now (by its flags and state), its system
// menu (below the system-menu box), the command a key means for the frames around the focus
// (innermost first; 0 for none, else *target receives the frame), and moving or sizing a frame
// with the arrow keys until Enter (Esc puts it back).
bool frameAllows(const Window* f, USHORT sc);
void openSystemMenu(HWND frame, bool keyboard);
USHORT frameKeyCommand(const std::vector<Window*>& frames, USHORT fl, USHORT vk, ULONG ch,
                       HWND* target);
void trackKeyboard(HWND frame, bool size);
// Captures the mouse for `hwnd` and calls onMove (desktop pointer position) on every move until
// button 1 is released; other messages are dispatched meanwhile.
void trackPointer(HWND hwnd, const std::function<void(POINTL)>& onMove);

// Drawing into the desktop surface directly (decorations)
void fillDesktop(Window* w, const RECTL& rc, ULONG rgb);  // rc in window coords, clipped to vis
ULONG sysColour(LONG sysclr);
void drawText(Window* w, const RECTL& rc, const std::string& text, LONG fore, ULONG flags);

// Classes
const WindowClass* findClass(const std::string& name);
std::string className(PCSZ cls);

// Timers
void timersWindowDestroyed(HWND hwnd);
ULONG nextTimerDue();
// The same for the timers whose messages a filtered wait takes.
ULONG nextTimerDueFor(HWND filt, ULONG first, ULONG last);
void fillDesktopClipped(const std::vector<RECTL>& clip, const RECTL& desk, ULONG rgb);

}  // namespace wm

// The desktop window's procedure: it paints the background.
MRESULT winDesktopProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The frame window procedure, for dialog procedures that end in it.
MRESULT winFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Modal loops call this when they start: a capture held by the window that opened them ends.
void winCancelCaptureForModal();
