#include "base/ref_counted.h"

#include "base/memory.h"

RefCounted::~RefCounted() = default;

RefCounted* RefCounted::addRef() {
  ++count_;
  return this;
}

void RefCounted::releaseNow() { release(false); }

void RefCounted::releaseLater() { release(true); }

int32_t RefCounted::count() const { return count_; }

void RefCounted::release(bool deferred) {
  if (--count_ > 0) return;
  if (deferred && deferredReleaseList().append(this)) return;
  delete this;  // also when no queue node could be had: destroying now loses nothing
}

DeferredReleaseList::~DeferredReleaseList() {
  // Destructors run by the flush may queue further objects; a few rounds take those too.
  for (int round = 0; round < 100 && count() > 0; ++round) flush();
  clear();
}

int DeferredReleaseList::queue(RefCounted* object, int32_t index) {
  if (!object) return 0;
  object->addRef();
  if (!PtrList<RefCounted*>::insertAt(object, index)) {
    --object->count_;  // undo the reference without destroying: the caller still decides
    return 0;
  }
  if (!timerStarted_ && startReleaseTimer()) timerStarted_ = true;
  return 1;
}

int DeferredReleaseList::append(RefCounted* const& object) { return queue(object, -1); }

int DeferredReleaseList::insertAt(RefCounted* const& object, int32_t index) { return queue(object, index); }

RefCounted* DeferredReleaseList::remove(RefCounted* const& object) {
  RefCounted* r = PtrList<RefCounted*>::remove(object);
  if (r) r->releaseNow();
  return r;
}

RefCounted* DeferredReleaseList::removeAt(int32_t index) {
  RefCounted* r = PtrList<RefCounted*>::removeAt(index);
  if (r) r->releaseNow();
  return r;
}

void DeferredReleaseList::flush() {
  // Cleared first, so that an object queued by a destructor during the flush starts the timer.
  timerStarted_ = false;
  for (int32_t n = count(); n > 0 && count() > 0; --n) {
    RefCounted* r = PtrList<RefCounted*>::removeAt(0);
    r->releaseNow();
  }
}

DeferredReleaseList& deferredReleaseList() {
  memoryManager();  // constructed first, so destroyed last
  static DeferredReleaseList list;
  return list;
}

void flushDeferredReleases() {
  memoryManager().flushReleased();
  deferredReleaseList().flush();
}
