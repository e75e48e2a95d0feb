// The headless host: a framebuffer, injected input and a virtual clock that jumps to the next
// timer whenever nothing else is ready.
#include <algorithm>
#include <cstdio>
#include <deque>

#include "platform/host/host.h"

namespace {

// Runs the program without a display. nextEvent hands out injected events first, then looks at
// watched descriptors, then runs one scripted step, and moves the virtual clock to the deadline
// when none of these had anything. The hooks for injection, clock and steps reach the host through
// current, which the constructor sets and the destructor clears. Injected input, manual clock
// moves and steps renew lastActivity_, and a deadline too far beyond it marks the host starved.
class HeadlessHost;
HeadlessHost* current = nullptr;
// Above 0 while a scripted step runs inside a loop of the program that waits for input.
int waitStepDepth = 0;

class HeadlessHost : public Host {
 public:
  HeadlessHost(LONG cx, LONG cy) : cx_(cx), cy_(cy), fb_(static_cast<size_t>(cx) * cy, 0) {
    current = this;
  }
  ~HeadlessHost() override {
    if (current == this) current = nullptr;
  }
  bool headless() const override { return true; }
  uint32_t* framebuffer() override { return fb_.data(); }
  LONG width() const override { return cx_; }
  LONG height() const override { return cy_; }
  void present(const std::vector<RECTL>& dirty) override { presented_ = dirty; }
  const std::vector<RECTL>& presented() const { return presented_; }
  ULONG now() const override { return now_; }
  bool starved() const override { return starved_; }
  void setPointerShape(LONG) override {}
  void setGrab(bool) override {}
  void beep(ULONG) override {}

  bool nextEvent(HostEvent& ev, ULONG deadline) override {
    starved_ = false;
    if (!events_.empty()) {
      ev = events_.front();
      events_.pop_front();
      // The framebuffer is replaced before the event is handed over, so the receiver can draw at
      // the new size at once; pointers taken from framebuffer() earlier are stale by then.
      if (ev.type == HostEventType::Resize) resize(ev.cx, ev.cy);
      return true;
    }
    if (hostPollFds(0)) return false;
    if (static_cast<LONG>(deadline - now_) <= 0 && deadline != ~0u) return false;
    // About to wait: a scripted step goes first, then the clock.
    if (!steps_.empty()) {
      // The step leaves the queue before it runs, because it may push or clear steps, or wait
      // itself and so come back here for the next one. That nesting is why waitStepDepth is a
      // counter and not a flag.
      std::function<void()> step = std::move(steps_.front());
      steps_.pop_front();
      lastActivity_ = now_;
      ++waitStepDepth;
      if (step) step();
      --waitStepDepth;
      return false;
    }
    if (deadline != ~0u) {
      // With the last activity at 1000, a deadline of 601000 is still reached by a jump, while
      // 601001 counts as starved. The clock then stays put, and the limit is counted afresh from
      // that deadline.
      if (deadline - lastActivity_ > starveLimit_) {
        fprintf(stderr, "headless: no input for %u virtual ms; ending the loops\n",
                static_cast<unsigned>(starveLimit_));
        starved_ = true;
        lastActivity_ = deadline;
        return false;
      }
      now_ = deadline;
      return false;
    }
    if (hostHasWatches()) {
      // Without a deadline the virtual clock has nowhere to jump, so this waits up to ten seconds
      // of real time for a descriptor before giving up.
      if (hostPollFds(10000)) return false;
    }
    fprintf(stderr, "headless: a loop waits with nothing that could arrive; ending the loops\n");
    starved_ = true;
    return false;
  }

  void inject(const HostEvent& ev) {
    events_.push_back(ev);
    lastActivity_ = now_;
  }
  void advance(ULONG ms) {
    now_ += ms;
    lastActivity_ = now_;
  }
  void pushStep(std::function<void()> s) { steps_.push_back(std::move(s)); }
  size_t steps() const { return steps_.size(); }
  void clearSteps() { steps_.clear(); }
  bool runStep() {
    if (steps_.empty()) return false;
    std::function<void()> step = std::move(steps_.front());
    steps_.pop_front();
    lastActivity_ = now_;
    if (step) step();
    return true;
  }

 private:
  // A new framebuffer size; what fits stays, anchored at the lower left.
  void resize(LONG cx, LONG cy) {
    cx = std::max<LONG>(64, std::min<LONG>(16384, cx));
    cy = std::max<LONG>(64, std::min<LONG>(16384, cy));
    std::vector<uint32_t> nfb(static_cast<size_t>(cx) * cy, 0);
    // Row 0 is the top, so y counts rows up from the bottom: going from height 100 to 80, y = 0
    // copies row 99 to row 79.
    for (LONG y = 0; y < std::min(cy, cy_); ++y)
      std::copy_n(&fb_[static_cast<size_t>(cy_ - 1 - y) * cx_], std::min(cx, cx_),
                  &nfb[static_cast<size_t>(cy - 1 - y) * cx]);
    fb_.swap(nfb);
    cx_ = cx;
    cy_ = cy;
  }

  std::vector<RECTL> presented_;
  LONG cx_, cy_;
  std::vector<uint32_t> fb_;
  ULONG now_ = 1000;
  ULONG lastActivity_ = 1000;
  ULONG starveLimit_ = 600000;
  bool starved_ = false;
  std::deque<HostEvent> events_;
  std::deque<std::function<void()>> steps_;
};

}  // namespace

bool hostInWaitStep() { return waitStepDepth > 0; }

Host* createHeadlessHost(LONG cx, LONG cy) { return new HeadlessHost(cx, cy); }

void hostInjectEvent(const HostEvent& ev) {
  if (current) current->inject(ev);
}

void hostAdvanceClock(ULONG ms) {
  if (current) current->advance(ms);
}

void hostPushIdleStep(std::function<void()> step) {
  if (current) current->pushStep(std::move(step));
}

size_t hostIdleSteps() { return current ? current->steps() : 0; }

void hostClearIdleSteps() {
  if (current) current->clearSteps();
}

bool hostRunIdleStep() {
  if (!current) return false;
  return current->runStep();
}

std::vector<RECTL> hostLastPresented() {
  return current ? current->presented() : std::vector<RECTL>();
}
