/*
 * Turns scripted mouse, keyboard and drop actions into host events and runs the message queue so
 * that the program reacts to them. Window coordinates are mapped to the desktop first, then inject
 * stamps each event with the modifiers recorded in mods_, and most actions end with pump. Pump
 * does not move the virtual clock itself; pumpFor and pumpUntil move it from one timer's due time
 * to the next. While a loop inside the program waits, these three dispatch nothing, so input for
 * such a loop is queued as idle steps. The destructor undoes held keys, buttons and capture before
 * it destroys the queue.
 */
#include "platform/testing/driver.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/host/host.h"
#include "platform/win/input.h"
#include "platform/win/surface.h"
#include "platform/win/wm.h"

namespace pmtest {

namespace {

// Translates the KC_ modifier bits to the host's own; any other KC_ bit is dropped.
ULONG hostMods(USHORT kc) {
  ULONG m = 0;
  if (kc & KC_SHIFT) m |= HOSTMOD_SHIFT;
  if (kc & KC_CTRL) m |= HOSTMOD_CTRL;
  if (kc & KC_ALT) m |= HOSTMOD_ALT;
  return m;
}

// Depth-first over the tree, topmost children first.
HWND search(HWND root, const std::function<bool(HWND)>& pred) {
  // The root itself is not tested. A window is tested before its children, and its whole subtree
  // before the next sibling, so a deep match in the top window wins over a lower sibling.
  for (HWND c = WinQueryWindow(root, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT)) {
    if (pred(c)) return c;
    if (HWND r = search(c, pred)) return r;
  }
  return 0;
}

}  // namespace

// A setenv with a last argument of 0 keeps a value already in the environment. A host that is not
// headless is reported on stderr and the driver carries on.
Driver::Driver() {
  // Tests run headless unless a host was chosen explicitly.
  if (!hostExists()) setenv("VIRELMANTA_HOST", "headless", 0);
  hab_ = WinInitialize(0);
  hmq_ = WinCreateMsgQueue(hab_, 0);
  if (!host().headless()) fprintf(stderr, "test driver: the host is not headless\n");
  pump();
}

Driver::~Driver() {
  // Leave a clean desktop for the next test: windows, queue, timers, capture and modifiers.
  while (HWND c = WinQueryWindow(HWND_DESKTOP, QW_TOP)) {
    // A window that refuses to go would be found on top again each time, so a failure ends the
    // loop.
    if (!WinDestroyWindow(c)) break;
  }
  WinSetCapture(HWND_DESKTOP, 0);
  if (mods_ & KC_SHIFT) keyUp(VK_SHIFT);
  if (mods_ & KC_CTRL) keyUp(VK_CTRL);
  if (mods_ & KC_ALT) keyUp(VK_ALT);
  for (int b = 1; b <= 3; ++b)
    if (WinGetKeyState(HWND_DESKTOP, b == 1   ? VK_BUTTON1
                                     : b == 2 ? VK_BUTTON2
                                              : VK_BUTTON3) &
        0x8000) {
      // The button goes up where the pointer already is, so the clean-up does not move the pointer
      // across other windows.
      POINTL p;
      WinQueryPointerPos(HWND_DESKTOP, &p);
      releaseAtDesktop(p.x, p.y, b);
    }
  // Steps queued by drag hold a pointer to this driver, so those not yet run must be dropped
  // before it goes.
  hostClearIdleSteps();
  pump();
  WinDestroyMsgQueue(hmq_);
  // Far enough in the future that no click of the next test pairs with ours as a double click.
  hostAdvanceClock(10000);
}

ULONG Driver::now() const { return WinGetCurrentTime(hab_); }

// The result depends on where the window is now, so actions that inject several events map the
// point once, before the first of them.
POINTL Driver::toDesktop(HWND hwnd, LONG x, LONG y) const {
  POINTL p{x, y};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
  return p;
}

void Driver::inject(int type, LONG dx, LONG dy, int button, USHORT vk, ULONG ch) {
  HostEvent ev;
  ev.type = static_cast<HostEventType>(type);
  ev.x = dx;
  ev.y = dy;
  ev.button = button;
  ev.vkey = vk;
  ev.ch = ch;
  // The modifiers are read when the event is injected, not when a step is queued: an idle step
  // carries those held when it runs.
  ev.mods = hostMods(mods_);
  hostInjectEvent(ev);
}

// Ids compare as 16 bits, so the upper half of `id` is ignored: 65637 finds the window with id
// 101.
HWND Driver::findById(ULONG id, HWND root) const {
  return search(root,
                [&](HWND h) { return WinQueryWindowUShort(h, QWS_ID) == static_cast<USHORT>(id); });
}

HWND Driver::findByClass(const std::string& cls, HWND root) const {
  return search(root, [&](HWND h) {
    char buf[128];
    WinQueryClassName(h, sizeof buf, buf);
    return cls == buf;
  });
}

HWND Driver::findByText(const std::string& t, HWND root) const {
  return search(root, [&](HWND h) { return text(h) == t; });
}

void Driver::moveTo(HWND hwnd, LONG x, LONG y) {
  POINTL p = toDesktop(hwnd, x, y);
  moveToDesktop(p.x, p.y);
}

void Driver::moveToDesktop(LONG x, LONG y) {
  inject(static_cast<int>(HostEventType::MouseMove), x, y, 0, 0, 0);
  pump();
}

void Driver::press(HWND hwnd, LONG x, LONG y, int button) {
  POINTL p = toDesktop(hwnd, x, y);
  // The move comes first so that the pointer is already at the point when the button goes down.
  inject(static_cast<int>(HostEventType::MouseMove), p.x, p.y, 0, 0, 0);
  inject(static_cast<int>(HostEventType::ButtonDown), p.x, p.y, button, 0, 0);
  pump();
}

void Driver::release(HWND hwnd, LONG x, LONG y, int button) {
  POINTL p = toDesktop(hwnd, x, y);
  releaseAtDesktop(p.x, p.y, button);
}

void Driver::releaseAtDesktop(LONG x, LONG y, int button) {
  inject(static_cast<int>(HostEventType::MouseMove), x, y, 0, 0, 0);
  inject(static_cast<int>(HostEventType::ButtonUp), x, y, button, 0, 0);
  pump();
}

// All three events are injected before the one pump. If the press starts a loop inside the
// program, the release is already there for it to take.
void Driver::click(HWND hwnd, LONG x, LONG y, int button) {
  POINTL p = toDesktop(hwnd, x, y);
  inject(static_cast<int>(HostEventType::MouseMove), p.x, p.y, 0, 0, 0);
  inject(static_cast<int>(HostEventType::ButtonDown), p.x, p.y, button, 0, 0);
  inject(static_cast<int>(HostEventType::ButtonUp), p.x, p.y, button, 0, 0);
  pump();
}

void Driver::doubleClick(HWND hwnd, LONG x, LONG y, int button) {
  POINTL p = toDesktop(hwnd, x, y);
  inject(static_cast<int>(HostEventType::MouseMove), p.x, p.y, 0, 0, 0);
  // Nothing here moves the clock between the two clicks, so they carry no delay that could keep
  // them from pairing.
  for (int i = 0; i < 2; ++i) {
    inject(static_cast<int>(HostEventType::ButtonDown), p.x, p.y, button, 0, 0);
    inject(static_cast<int>(HostEventType::ButtonUp), p.x, p.y, button, 0, 0);
  }
  pump();
}

void Driver::drag(HWND hwnd, LONG x0, LONG y0, LONG x1, LONG y1, int steps, int button) {
  // Both ends are mapped before the press, so a window that follows the drag does not shift the
  // end point.
  POINTL a = toDesktop(hwnd, x0, y0), b = toDesktop(hwnd, x1, y1);
  // With no step there would be no move at all, and the button would go up without the pointer
  // having travelled.
  if (steps < 1) steps = 1;
  inject(static_cast<int>(HostEventType::MouseMove), a.x, a.y, 0, 0, 0);
  inject(static_cast<int>(HostEventType::ButtonDown), a.x, a.y, button, 0, 0);
  // The moves and the release wait as idle steps, so that a drag loop the press starts inside
  // the program receives them one by one.
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing makes the last step land exactly on the end: from 10 to 25 in 4
    // steps gives 13, 17, 21 and 25.
    LONG x = a.x + (b.x - a.x) * i / steps, y = a.y + (b.y - a.y) * i / steps;
    whenIdle([=] { inject(static_cast<int>(HostEventType::MouseMove), x, y, 0, 0, 0); });
  }
  whenIdle([=] { inject(static_cast<int>(HostEventType::ButtonUp), b.x, b.y, button, 0, 0); });
  runSteps();
}

// The first pump may start a loop in the program that uses up the steps itself. Those left over
// run here, each followed by a pump, including steps that another step adds.
void Driver::runSteps() {
  pump();
  while (hostIdleSteps()) {
    hostRunIdleStep();
    pump();
  }
}

namespace {

// Other keys give 0, so they leave mods_ as it is.
USHORT modFlag(USHORT vk) {
  return vk == VK_SHIFT ? KC_SHIFT : vk == VK_CTRL ? KC_CTRL : vk == VK_ALT ? KC_ALT : 0;
}

}  // namespace

void Driver::keyDown(USHORT vkey, ULONG ch) {
  // Set before the event is injected, so a modifier's own press already reports it as held; keyUp
  // likewise clears it first.
  mods_ |= modFlag(vkey);
  inject(static_cast<int>(HostEventType::KeyDown), 0, 0, 0, vkey, ch);
  pump();
}

void Driver::keyUp(USHORT vkey, ULONG ch) {
  mods_ &= static_cast<USHORT>(~modFlag(vkey));
  inject(static_cast<int>(HostEventType::KeyUp), 0, 0, 0, vkey, ch);
  pump();
}

void Driver::key(USHORT vkey, ULONG ch, USHORT kcMods) {
  static const std::pair<USHORT, USHORT> mods[] = {
      {KC_SHIFT, VK_SHIFT}, {KC_CTRL, VK_CTRL}, {KC_ALT, VK_ALT}};
  // A modifier that is already held is not pressed a second time. With KC_ALT and nothing held,
  // the order is Alt down, key down, key up, Alt up.
  for (auto& m : mods)
    if ((kcMods & m.first) && !(mods_ & m.first)) keyDown(m.second);
  keyDown(vkey, ch);
  keyUp(vkey, ch);
  for (auto& m : mods)
    if ((kcMods & m.first) && (mods_ & m.first)) keyUp(m.second);
}

void Driver::queueMove(HWND hwnd, LONG x, LONG y) {
  POINTL p = toDesktop(hwnd, x, y);
  inject(static_cast<int>(HostEventType::MouseMove), p.x, p.y, 0, 0, 0);
}

// Unlike press and release, this injects no move first; the position travels with the button event
// alone.
void Driver::queueButton(HWND hwnd, LONG x, LONG y, int button, bool down) {
  POINTL p = toDesktop(hwnd, x, y);
  inject(static_cast<int>(down ? HostEventType::ButtonDown : HostEventType::ButtonUp), p.x, p.y,
         button, 0, 0);
}

// mods_ changes at once, although the event still waits, so events queued after it carry the new
// modifiers.
void Driver::queueKey(USHORT vkey, ULONG ch, bool down) {
  if (down)
    mods_ |= modFlag(vkey);
  else
    mods_ &= static_cast<USHORT>(~modFlag(vkey));
  inject(static_cast<int>(down ? HostEventType::KeyDown : HostEventType::KeyUp), 0, 0, 0, vkey, ch);
}

void Driver::typeText(const std::string& utf8) {
  for (ULONG c : hostCodePoints(utf8.c_str())) {
    // The virtual key is chosen before '\n' becomes '\r', or a newline would lose VK_NEWLINE.
    // Characters without a key here go with vk 0, and capitals come without a Shift press.
    USHORT vk = c == ' ' ? VK_SPACE : c == '\n' ? VK_NEWLINE : c == '\t' ? VK_TAB : 0;
    if (c == '\n') c = '\r';
    keyDown(vk, c);
    keyUp(vk, c);
  }
}

void Driver::pump() {
  // Inside a waiting loop of the program the input is that loop's to take: pumping here would
  // dispatch it outside the loop, which would then wait for ever.
  if (hostInWaitStep()) {
    winPresentDirty();
    return;
  }
  QMSG q;
  // The limit stops a program that keeps posting messages to itself from hanging the test.
  for (int guard = 0; guard < 1000000; ++guard) {
    if (!WinPeekMsg(hab_, &q, 0, 0, 0, PM_REMOVE)) break;
    // WM_QUIT is noted and dropped, and the messages behind it are still dispatched.
    if (q.msg == WM_QUIT) {
      quitSeen_ = true;
      continue;
    }
    WinDispatchMsg(hab_, &q);
  }
  winPresentDirty();
}

namespace {

// Inside a waiting loop's step nothing can be dispatched here (see pump), so no timer can run
// before the step returns: the time only passes, and the waiting loop delivers what fell due
// (as a loop does after a long wait: one message per timer) once the step has returned.
void passTimeInStep(ULONG ms) {
  hostAdvanceClock(ms);
  winPresentDirty();
}

}  // namespace

// Stops the clock at each due time, so timers run at their own moment. With timers due after 40
// and 80 ms and ms = 100, it pumps at 40, 80 and 100.
void Driver::pumpFor(ULONG ms) {
  if (hostInWaitStep()) {
    passTimeInStep(ms);
    return;
  }
  ULONG target = now() + ms;
  pump();
  for (;;) {
    ULONG due = wm::nextTimerDue();
    ULONG t = now();
    // ~0u means that no timer is running. The signed difference keeps the order right when the
    // clock wraps: due 5 against target 0xFFFFFFF0 gives 21, which is later.
    if (due == ~0u || static_cast<LONG>(due - target) > 0) {
      if (static_cast<LONG>(target - t) > 0) hostAdvanceClock(target - t);
      pump();
      return;
    }
    // A timer that is already overdue needs no advance, just the pump.
    if (static_cast<LONG>(due - t) > 0) hostAdvanceClock(due - t);
    pump();
  }
}

bool Driver::pumpUntil(const std::function<bool()>& pred, ULONG virtualMs, int realMs) {
  if (hostInWaitStep()) {
    // Only watched descriptors can change anything before the step returns.
    for (int waited = 0; !pred() && hostHasWatches() && waited < realMs; waited += 10) hostPollFds(10);
    // The clock moves on just when the descriptors did not make the predicate true.
    if (!pred()) passTimeInStep(virtualMs);
    return pred();
  }
  ULONG end = now() + virtualMs;
  // Counts empty polls at 10 ms each, so a realMs of 5000 allows 500 of them. A poll that brings
  // something uses up none of it.
  int waited = 0;
  pump();
  while (!pred()) {
    ULONG due = wm::nextTimerDue();
    ULONG t = now();
    if (hostHasWatches() && waited < realMs) {
      if (hostPollFds(10)) {
        pump();
        continue;
      }
      waited += 10;
    }
    // After an empty poll the next timer up to `end` may still run, so real waiting and virtual
    // time advance side by side.
    if (due != ~0u && static_cast<LONG>(due - end) <= 0) {
      if (static_cast<LONG>(due - t) > 0) hostAdvanceClock(due - t);
      pump();
      continue;
    }
    // With no timer left before `end`, just watched descriptors can keep the wait going. Giving up
    // leaves the clock where it is and does not move it on to `end`.
    if (!hostHasWatches() || waited >= realMs) break;
  }
  return pred();
}

void Driver::whenIdle(std::function<void()> step) { hostPushIdleStep(std::move(step)); }

RECTL Driver::desktopRect(HWND hwnd) const {
  RECTL r{0, 0, 0, 0};
  WinQueryWindowRect(hwnd, &r);
  // The rectangle is mapped as two points, its lower-left and upper-right corners.
  WinMapWindowPoints(hwnd, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&r), 2);
  return r;
}

std::string Driver::text(HWND hwnd) const {
  LONG n = WinQueryWindowTextLength(hwnd);
  // One byte more than the text, for the terminator, which the resize below cuts off again.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  WinQueryWindowText(hwnd, n + 1, &s[0]);
  s.resize(static_cast<size_t>(n));
  return s;
}

std::vector<std::string> Driver::listItems(HWND list) {
  std::vector<std::string> out;
  // The count is a signed 16-bit value: a reply of 0xFFFF becomes -1 and gives an empty list.
  const LONG n = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)));
  for (LONG i = 0; i < n; ++i) {
    const LONG length =
        static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(i), 0)));
    std::string s(static_cast<size_t>(std::max<LONG>(length, 0)) + 1, '\0');
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, s.size()), MPFROMP(&s[0]));
    // The text ends at the terminator actually written, whatever length was reported.
    s.resize(std::strlen(s.c_str()));
    out.push_back(s);
  }
  return out;
}

bool Driver::visible(HWND hwnd) const { return WinIsWindowVisible(hwnd); }
bool Driver::enabled(HWND hwnd) const { return WinIsWindowEnabled(hwnd); }

bool Driver::active(HWND frame) const {
  HWND a = WinQueryActiveWindow(HWND_DESKTOP);
  return a && (a == frame || WinIsChild(a, frame));
}

HWND Driver::focus() const { return WinQueryFocus(HWND_DESKTOP); }

ULONG Driver::pixel(LONG x, LONG y) const {
  const DesktopSurface& s = winDesktopSurface();
  // Points off the desktop read as 0, the same as black.
  if (!s.pixels || x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
  // y counts from the bottom but rows are stored from the top: at a height of 600, y = 0 reads row
  // 599. The mask drops the unused top byte.
  return s.pixels[static_cast<ptrdiff_t>(s.height - 1 - y) * s.stride + x] & 0xFFFFFF;
}

ULONG Driver::pixelIn(HWND hwnd, LONG x, LONG y) const {
  POINTL p = toDesktop(hwnd, x, y);
  return pixel(p.x, p.y);
}

ULONG Driver::alarms() const { return wm::input::alarmCount(); }

std::string Driver::screenshotPath(const std::string& nameOrPath) {
  if (nameOrPath.find('/') != std::string::npos) return nameOrPath;
  // A variable set to nothing counts as not set.
  const char* dir = getenv("VIRELMANTA_TEST_OUTPUT");
  return std::string(dir && *dir ? dir : "test-output") + "/" + nameOrPath;
}

bool Driver::saveScreenshot(const std::string& nameOrPath) const {
  const std::string path = screenshotPath(nameOrPath);
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code error;
  // A path without a folder part needs no directory, and a folder that cannot be made fails before
  // the file is opened.
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (error) return false;
  const DesktopSurface& s = winDesktopSurface();
  return writePng(path, s.pixels, s.width, s.height, s.stride);
}

void Driver::dropFiles(const std::vector<std::string>& paths, HWND hwnd, LONG x, LONG y) {
  POINTL p = toDesktop(hwnd, x, y);
  // The pointer is moved there first, so the program has seen it over the window before the files
  // arrive.
  moveToDesktop(p.x, p.y);
  hostDeliverDrop(paths, p);
  pump();
}

bool writePng(const std::string& path, const uint32_t* pixels, LONG width, LONG height,
              ptrdiff_t stride) {
  if (!pixels || width <= 0 || height <= 0) return false;
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    // info is null in both cases that lead here, so there is just png to free.
    png_destroy_write_struct(&png, nullptr);
    fclose(f);
    return false;
  }
  // Built before setjmp, so that a jump back from libpng does not skip its construction and the
  // early return still frees it.
  std::vector<png_byte> row(static_cast<size_t>(width) * 3);
  // libpng reports an error by jumping back to this point. The file is closed but stays on disk,
  // possibly incomplete.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (LONG y = 0; y < height; ++y) {
    // The stride counts pixels, not bytes, because it is added to a 32-bit pointer.
    const uint32_t* src = pixels + static_cast<ptrdiff_t>(y) * stride;
    for (LONG x = 0; x < width; ++x) {
      // The pixel 0x00112233 becomes the bytes 0x11, 0x22, 0x33.
      row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(src[x] >> 16);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Closing writes out what is still buffered, so a full disk may show up just here.
  return fclose(f) == 0;
}

}  // namespace pmtest
