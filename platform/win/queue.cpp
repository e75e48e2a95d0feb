// The message queue: posted messages, routed input, paint and timer messages, the wait on the
// host, and the anchor block.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <set>

#include "platform/host/host.h"
#include "platform/win/ctl_common.h"
#include "platform/win/input.h"
#include "platform/win/surface.h"
#include "platform/win/wm.h"

namespace wm {

namespace {

struct Timer {
  HWND hwnd;
  ULONG id;
  ULONG period;
  ULONG due;
};

bool initialised = false;
bool terminated = false;  // after WinTerminate: boxes go to stderr again
bool queueExists = false;
std::deque<QMSG> posted;
typedef std::pair<HWND, ULONG> TimerKey;
std::map<TimerKey, Timer> timers;
std::set<std::pair<ULONG, TimerKey>> timerOrder;  // by due time; wrap-around is ignored
ULONG timerBase = 0;  // due times are kept relative to this, so the order survives the wrap

ULONG rel(ULONG t) { return t - timerBase; }

void setDue(Timer& t, ULONG due) {
  timerOrder.erase({rel(t.due), TimerKey{t.hwnd, t.id}});
  t.due = due;
  timerOrder.insert({rel(due), TimerKey{t.hwnd, t.id}});
}

void eraseTimer(std::map<TimerKey, Timer>::iterator it) {
  timerOrder.erase({rel(it->second.due), it->first});
  timers.erase(it);
}
ULONG nextAnonTimer = 0x7F00;
int dispatchDepth = 0;
QMSG lastMsg{};
const HAB kHab = 1;
const HMQ kHmq = 1;

bool matches(const QMSG& q, HWND filt, ULONG first, ULONG last) {
  if (filt && q.hwnd != filt && !isAncestor(filt, q.hwnd)) return false;
  if (first == 0 && last == 0) return true;
  if (first <= last) return q.msg >= first && q.msg <= last;
  // A reversed range means everything outside it.
  return q.msg >= first || q.msg <= last;
}

void stamp(QMSG& q) {
  q.time = hostExists() ? host().now() : 0;
  q.ptl = input::pointerPos();
}

// The earliest due timer matching the filter.
Timer* dueTimer(ULONG now, HWND filt, ULONG first, ULONG last) {
  for (const auto& e : timerOrder) {
    if (e.first > rel(now)) break;
    QMSG q{e.second.first, WM_TIMER, 0, 0, 0, {0, 0}, 0};
    if (!matches(q, filt, first, last)) continue;
    return &timers[e.second];
  }
  return nullptr;
}

}  // namespace

bool queueInitialised() { return initialised && !terminated; }

void windowDestroyed(HWND hwnd) {
  posted.erase(
      std::remove_if(posted.begin(), posted.end(), [&](const QMSG& q) { return q.hwnd == hwnd; }),
      posted.end());
  timersWindowDestroyed(hwnd);
  input::windowDestroyed(hwnd);
}

void timersWindowDestroyed(HWND hwnd) {
  auto it = timers.lower_bound(TimerKey{hwnd, 0});
  while (it != timers.end() && it->first.first == hwnd) eraseTimer(it++);
}

// The deadline of the next timer (or of the alarm flash), ~0u when none runs.
ULONG nextTimerDue() { return nextTimerDueFor(0, 0, 0); }

ULONG nextTimerDueFor(HWND filt, ULONG first, ULONG last) {
  ULONG now = host().now();
  ULONG best = input::nextDeadline();
  for (const auto& e : timerOrder) {
    QMSG q{e.second.first, WM_TIMER, 0, 0, 0, {0, 0}, 0};
    if (!matches(q, filt, first, last)) continue;
    ULONG due = e.first + timerBase;
    if (static_cast<LONG>(due - now) <= 0) return now;
    if (best == ~0u || static_cast<LONG>(due - best) < 0) best = due;
    break;
  }
  return best;
}

namespace {

// One retrieval attempt; with `wait` it blocks on the host until a message is available.
bool getMessage(QMSG* q, HWND filt, ULONG first, ULONG last, bool remove, bool wait) {
  for (;;) {
    // Take what the host has without waiting.
    HostEvent ev;
    while (host().nextEvent(ev, host().now())) input::hostEvent(ev);
    input::tick(host().now());

    for (auto it = posted.begin(); it != posted.end(); ++it) {
      if (!matches(*it, filt, first, last)) continue;
      *q = *it;
      if (remove) posted.erase(it);
      return true;
    }
    if (input::takeInput(q, filt, first, last, remove)) return true;

    QMSG pq{0, WM_PAINT, 0, 0, 0, {0, 0}, 0};
    if (Window* pw = nextPaintWindow(filt)) {
      pq.hwnd = pw->hwnd;
      if (matches(pq, filt, first, last)) {
        *q = pq;
        stamp(*q);
        return true;
      }
    }
    ULONG now = host().now();
    if (Timer* t = dueTimer(now, filt, first, last)) {
      *q = QMSG{t->hwnd, WM_TIMER, MPFROMSHORT(t->id), 0, 0, {0, 0}, 0};
      stamp(*q);
      // No backlog: one pending message per timer, the next one a full period later.
      if (remove) setDue(*t, now + std::max<ULONG>(1, t->period));
      return true;
    }
    if (!wait) return false;
    winPresentDirty();
    // A due timer the filter leaves out must not cut the wait short, or a filtered loop spins.
    ULONG deadline = nextTimerDueFor(filt, first, last);
    if (host().nextEvent(ev, deadline)) input::hostEvent(ev);
    if (host().starved()) {
      // Nothing can ever arrive: end the loops instead of hanging.
      *q = QMSG{0, WM_QUIT, 0, 0, 0, {0, 0}, 0};
      stamp(*q);
      return true;
    }
  }
}

}  // namespace

}  // namespace wm

using namespace wm;

HAB WinInitialize(ULONG) {
  terminated = false;
  if (!initialised) {
    Host& h = host();
    if (hostDisplayFailed()) return NULLHANDLE;
    initDesktop(h.width(), h.height());
    registerControlClasses();
    initialised = true;
    invalidateWindowFull(desktop(), true);
  }
  return kHab;
}

BOOL WinTerminate(HAB hab) {
  if (hab != kHab || !initialised) return FALSE;
  terminated = true;
  return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG) {
  if (hab != kHab) WinInitialize(0);
  queueExists = true;
  return kHmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
  if (hmq != kHmq || !queueExists) return FALSE;
  // The program may destroy its windows after the queue; windows keep working until then.
  queueExists = false;
  posted.clear();
  return TRUE;
}

ERRORID WinGetLastError(HAB) {
  ULONG e = takeLastError();
  return e ? MAKEERRORID(SEVERITY_ERROR, e) : 0;
}

HAB WinQueryAnchorBlock(HWND hwnd) {
  if (!WinIsWindow(kHab, hwnd)) {
    setError(PMERR_INVALID_HWND);
    return 0;
  }
  return kHab;
}

namespace {

bool nestedLoop() { return dispatchDepth > 0 || WinInSendMsg(kHab); }

bool quitPending() {
  return std::any_of(posted.begin(), posted.end(), [](const QMSG& q) { return q.msg == WM_QUIT; });
}

void afterRetrieve(PQMSG q) {
  lastMsg = *q;
  if (q->msg == WM_CHAR) accelTranslate(q);
}

}  // namespace

BOOL WinGetMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast) {
  if (!pqmsg) return FALSE;
  WinInitialize(0);
  getMessage(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, true, true);
  afterRetrieve(pqmsg);
  if (pqmsg->msg == WM_QUIT) {
    // A nested loop took the quit: leave one for the loops outside it.
    if (nestedLoop() && !quitPending()) posted.push_back(*pqmsg);
    return FALSE;
  }
  return TRUE;
}

BOOL WinPeekMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast,
                ULONG fl) {
  if (!pqmsg) return FALSE;
  WinInitialize(0);
  if (!getMessage(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, fl & PM_REMOVE, false)) {
    // Loops that only peek still show what they drew.
    winPresentDirty();
    return FALSE;
  }
  if (fl & PM_REMOVE) afterRetrieve(pqmsg);
  return TRUE;
}

BOOL WinWaitMsg(HAB, ULONG msgFirst, ULONG msgLast) {
  QMSG q;
  return getMessage(&q, 0, msgFirst, msgLast, false, true) ? TRUE : FALSE;
}

MRESULT WinDispatchMsg(HAB, PQMSG pqmsg) {
  if (!pqmsg || !pqmsg->hwnd) return 0;
  Window* w = find(pqmsg->hwnd);
  if (!w) return 0;
  uint32_t paints = w->paintCount;
  ++dispatchDepth;
  MRESULT r = WinSendMsg(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
  --dispatchDepth;
  if (pqmsg->msg == WM_PAINT)
    if (Window* pw = find(pqmsg->hwnd)) validateUnpainted(pw, paints);
  return r;
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (hwnd && (!find(hwnd) || find(hwnd)->destroying)) {
    setError(PMERR_INVALID_HWND);
    return FALSE;
  }
  if (msg == WM_QUIT && quitPending()) return TRUE;
  QMSG q{hwnd, msg, mp1, mp2, 0, {0, 0}, 0};
  if (hostExists()) stamp(q);
  posted.push_back(q);
  return TRUE;
}

BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (hmq != kHmq) return FALSE;
  return WinPostMsg(0, msg, mp1, mp2);
}

BOOL WinQueryMsgPos(HAB, PPOINTL pptl) {
  if (!pptl) return FALSE;
  *pptl = lastMsg.ptl;
  return TRUE;
}

ULONG WinQueryMsgTime(HAB) { return lastMsg.time; }

ULONG WinQueryQueueStatus(HWND) {
  ULONG st = 0;
  if (!posted.empty()) st |= 0x0008;
  if (input::pending()) st |= 0x0001;
  if (nextPaintWindow(0)) st |= 0x0004;
  return st;
}

ULONG WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
  if (hwnd && !find(hwnd)) {
    setError(PMERR_INVALID_HWND);
    return 0;
  }
  if (!hwnd && idTimer == 0) idTimer = nextAnonTimer++;
  if (idTimer == 0) return 0;
  ULONG period = std::max<ULONG>(1, dtTimeout);
  ULONG now = host().now();
  if (timers.empty()) timerBase = now;
  // Restarting a running timer replaces it.
  auto it = timers.find(TimerKey{hwnd, idTimer});
  if (it == timers.end()) {
    Timer& t = timers[TimerKey{hwnd, idTimer}];
    t = Timer{hwnd, idTimer, period, now + period};
    timerOrder.insert({rel(t.due), TimerKey{hwnd, idTimer}});
  } else {
    it->second.period = period;
    setDue(it->second, now + period);
  }
  return idTimer;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG idTimer) {
  auto it = timers.find(TimerKey{hwnd, idTimer});
  if (it == timers.end()) return FALSE;
  eraseTimer(it);
  return TRUE;
}

ULONG WinGetCurrentTime(HAB) { return host().now(); }
