// Shared objects: a reference count that starts at 1; the last release destroys the object,
// at once or on the next tick of main-window timer 13.
#pragma once

#include <cstdint>

#include "base/ptr_list.h"

class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  virtual ~RefCounted();
  virtual RefCounted* addRef();
  virtual void releaseNow();
  virtual void releaseLater();
  virtual int32_t count() const;
  virtual void release(bool deferred);

 private:
  friend class DeferredReleaseList;
  int32_t count_ = 1;
};

// Objects whose last reference was released with deferral, destroyed by flush.
class DeferredReleaseList : public PtrList<RefCounted*> {
 public:
  DeferredReleaseList() = default;
  ~DeferredReleaseList() override;  // flushes what is left
  int append(RefCounted* const& object) override;
  int insertAt(RefCounted* const& object, int32_t index) override;
  RefCounted* remove(RefCounted* const& object) override;
  RefCounted* removeAt(int32_t index) override;
  void flush();
  bool timerStarted() const { return timerStarted_; }

 private:
  int queue(RefCounted* object, int32_t index);
  bool timerStarted_ = false;
};

// The program's one deferred-release list; built after, and destroyed before, the memory
// manager, so that objects destroyed at exit can still release their blocks.
DeferredReleaseList& deferredReleaseList();

// One tick of timer 13: blocks first, then objects (whose destructors may release blocks).
void flushDeferredReleases();
