#include "base/memory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

bool (*rawFailureHook)(size_t size) = nullptr;

void* rawAlloc(size_t size, bool zeroed) {
  if (rawFailureHook && rawFailureHook(size)) return nullptr;
  return zeroed ? std::calloc(1, size) : std::malloc(size);
}

void* rawRealloc(void* p, size_t size) {
  if (rawFailureHook && rawFailureHook(size)) return nullptr;
  return std::realloc(p, size);
}

void rawFree(void*& p) {
  std::free(p);
  p = nullptr;
}

MemoryHooks& memoryHooks() {
  static MemoryHooks hooks;
  return hooks;
}

void beginMemoryShutdown() { memoryHooks().log = nullptr; }

bool startReleaseTimer() {
  if (memoryHooks().startReleaseTimer) return memoryHooks().startReleaseTimer();
  static bool told = false;
  if (!told) {
    told = true;
    std::fprintf(stderr, "virelmanta: release timer not running yet; deferred releases wait\n");
  }
  return false;
}

void reportOutOfMemory() {
  if (memoryHooks().showOutOfMemory) {
    memoryHooks().showOutOfMemory();
    return;
  }
  std::fprintf(stderr, "virelmanta: out of memory, the current action has been stopped\n");
}

namespace {

// Above this no block can exist: such a size is a negative one converted by the caller, and
// is refused like 0, without a message.
constexpr size_t kLargestBlock = static_cast<size_t>(std::numeric_limits<ptrdiff_t>::max());

}  // namespace

size_t checkedBlockSize(uint64_t a, uint64_t b, uint64_t c) {
  const uint64_t limit = kLargestBlock;
  if (a == 0 || b == 0 || c == 0) return 0;
  if (a > limit || b > limit / a) return 0;
  const uint64_t ab = a * b;
  if (c > limit / ab) return 0;
  return static_cast<size_t>(ab * c);
}

rrmem::rrmem(int32_t capacity) {
  void* table = rawAlloc(sizeof(AllocEntry) * static_cast<size_t>(std::max(capacity, 0)), true);
  if (table) {
    table_ = static_cast<AllocEntry*>(table);
    if (rebuildIndex(capacity)) capacity_ = capacity;
  }
  if (!table || !index_) reportOutOfMemory();
  void* pool = rawAlloc(static_cast<size_t>(kPoolBlocks) * kPoolBlockSize, true);
  void* stack = pool ? rawAlloc(sizeof(void*) * kPoolBlocks, false) : nullptr;
  if (pool && stack) {
    pool_ = static_cast<unsigned char*>(pool);
    freeStack_ = static_cast<void**>(stack);
    for (int32_t i = 0; i < kPoolBlocks; ++i) freeStack_[i] = pool_ + static_cast<size_t>(i) * kPoolBlockSize;
    freeCount_ = kPoolBlocks;
  } else {
    rawFree(pool);  // without its stack the pool is useless: every request goes to the heap
  }
}

rrmem::~rrmem() {
  for (int k = 0; k < kRecycleSlots; ++k) rawFree(recycled_[k]);
  for (int32_t i = 0; i < count_; ++i) {
    if (!table_[i].fromPool) {
      void* p = reinterpret_cast<void*>(table_[i].address);
      rawFree(p);
    }
  }
  void* t = table_;
  rawFree(t);
  void* x = index_;
  rawFree(x);
  void* p = pool_;
  rawFree(p);
  void* s = freeStack_;
  rawFree(s);
  clear();  // queued addresses are not released again
}

void rrmem::noteQueued() {
  if (!timerStarted_ && startReleaseTimer()) timerStarted_ = true;
}

int rrmem::append(void* const& block) {
  addRef(block);
  if (!PtrList<void*>::append(block)) {
    _rlease(block, false);  // cannot wait in the queue: drop the reference now
    return 0;
  }
  noteQueued();
  return 1;
}

int rrmem::insertAt(void* const& block, int32_t index) {
  addRef(block);
  if (!PtrList<void*>::insertAt(block, index)) {
    _rlease(block, false);
    return 0;
  }
  noteQueued();
  return 1;
}

void* rrmem::remove(void* const& block) {
  void* r = PtrList<void*>::remove(block);
  if (r) _rlease(r, false);
  return r;
}

void* rrmem::removeAt(int32_t index) {
  void* r = PtrList<void*>::removeAt(index);
  if (r) _rlease(r, false);
  return r;
}

void* rrmem::alloc(size_t size, bool zeroed) {
  if (size == 0 || size > kLargestBlock) return nullptr;
  void* block;
  bool fromPool = false;
  int slot = -1;
  for (int k = 0; k < kRecycleSlots && size > kPoolBlockSize; ++k)
    if (recycled_[k] && recycledSize_[k] == size) slot = k;
  if (size <= kPoolBlockSize && freeCount_ > 0) {
    block = freeStack_[--freeCount_];
    if (zeroed) std::memset(block, 0, kPoolBlockSize);
    fromPool = true;
  } else if (slot >= 0) {
    block = recycled_[slot];
    recycled_[slot] = nullptr;
    if (zeroed) std::memset(block, 0, size);
    heapTotal_ += size;
  } else {
    block = rawAlloc(size, zeroed);
    if (!block) {
      reportOutOfMemory();
      return nullptr;
    }
    heapTotal_ += size;
  }
  if (!insertEntry(reinterpret_cast<uintptr_t>(block), size, fromPool)) {
    // No record can be kept: give the block back rather than write past the table.
    if (fromPool) {
      freeStack_[freeCount_++] = block;
    } else {
      rawFree(block);
      heapTotal_ -= size;
    }
    reportOutOfMemory();
    return nullptr;
  }
  return block;
}

void* rrmem::realloc(void* block, size_t newSize) {
  if (!block) return alloc(newSize, true);
  if (newSize == 0 || newSize > kLargestBlock) return nullptr;
  int32_t i;
  if (!findEntry(reinterpret_cast<uintptr_t>(block), i)) return nullptr;
  const AllocEntry old = table_[i];
  const size_t want = newSize;

  if (old.count != 1 || (old.fromPool && want > kPoolBlockSize)) {
    // Shared: the other holders keep the old block. Pool block outgrown: move to the heap.
    void* nb = alloc(newSize, true);
    if (!nb) return nullptr;
    std::memcpy(nb, block, old.count != 1 ? std::min(want, old.size) : old.size);
    release(block);
    return nb;
  }
  if (old.fromPool) {
    table_[i].size = want;
    return block;
  }
  void* nb = rawRealloc(block, want);
  if (!nb) {
    reportOutOfMemory();
    return nullptr;
  }
  heapTotal_ = heapTotal_ - old.size + want;
  if (nb == block) {
    table_[i].size = want;
  } else {
    removeEntry(i);
    insertEntry(reinterpret_cast<uintptr_t>(nb), want, false);  // a record was just freed
  }
  return nb;
}

void rrmem::addRef(const void* block) {
  int32_t i;
  if (block && findEntry(reinterpret_cast<uintptr_t>(block), i)) ++table_[i].count;
}

void rrmem::release(const void* block) { _rlease(block, false); }

void rrmem::releaseLater(const void* block) { _rlease(block, true); }

int32_t rrmem::entryCount() const { return count_; }

void rrmem::flushReleased() {
  // Cleared first, so that a release queued while flushing starts the timer again.
  timerStarted_ = false;
  for (int32_t n = count(); n > 0 && count() > 0; --n) {
    void* a = PtrList<void*>::removeAt(0);
    _rlease(a, false);
  }
}

void rrmem::flush() { flushReleased(); }

void rrmem::beginRecycling() { ++recycling_; }

void rrmem::endRecycling() {
  if (recycling_ > 0 && --recycling_ > 0) return;
  for (int k = 0; k < kRecycleSlots; ++k) rawFree(recycled_[k]);
}

BlockRecycling::BlockRecycling() { memoryManager().beginRecycling(); }

BlockRecycling::~BlockRecycling() { memoryManager().endRecycling(); }

int32_t rrmem::referenceCount(const void* block) const {
  int32_t i;
  return findEntry(reinterpret_cast<uintptr_t>(block), i) ? table_[i].count : -1;
}

size_t rrmem::recordedSize(const void* block) const {
  int32_t i;
  return findEntry(reinterpret_cast<uintptr_t>(block), i) ? table_[i].size : 0;
}

bool rrmem::isPoolBlock(const void* block) const {
  int32_t i;
  return findEntry(reinterpret_cast<uintptr_t>(block), i) && table_[i].fromPool;
}

void rrmem::_rlease(const void* address, bool deferred) {
  int32_t i;
  if (!address || !findEntry(reinterpret_cast<uintptr_t>(address), i)) return;
  if (--table_[i].count > 0) return;
  if (deferred) {
    // Queued with count 1 again; when no queue node can be had, append releases it now.
    append(const_cast<void*>(address));
    return;
  }
  freeBlock(i);
}

void rrmem::freeBlock(int32_t i) {
  const AllocEntry e = table_[i];
  // The record goes first: the log below may itself ask for or drop blocks.
  removeEntry(i);
  void* p = reinterpret_cast<void*>(e.address);
  int slot = -1;
  for (int k = 0; k < kRecycleSlots && recycling_ > 0 && !e.fromPool && e.size >= kRecycleMinimum; ++k)
    if (!recycled_[k] && slot < 0) slot = k;
  if (e.fromPool) {
    freeStack_[freeCount_++] = p;
  } else if (slot >= 0) {
    recycled_[slot] = p;
    recycledSize_[slot] = e.size;
    heapTotal_ -= e.size;
  } else {
    rawFree(p);
    heapTotal_ -= e.size;
    if (memoryHooks().log) {
      char line[96];
      std::snprintf(line, sizeof line, "rrmem::_rlease frei:%ld neueGroesse:%ld\n",
                    static_cast<long>(e.size), static_cast<long>(heapTotal_));
      memoryHooks().log(4, line);
    }
  }
}

// The records are kept unsorted and reached through an open-addressing index (linear probing,
// each slot an address and its record's position + 1, 0 for empty), so that finding, adding and
// dropping a record costs the same with a hundred thousand live blocks as with ten.
namespace {

uint32_t slotOf(uintptr_t address, uint32_t mask) {
  // Blocks are at least 8-byte aligned: the low bits carry nothing.
  const uint64_t h = (static_cast<uint64_t>(address) >> 3) * 0x9E3779B97F4A7C15ull;
  return static_cast<uint32_t>(h >> 32) & mask;
}

// The slot count for a table of the capacity: a power of two, at least twice the capacity, so
// that probe runs stay short.
uint32_t slotsFor(int32_t capacity) {
  uint32_t n = 16;
  while (n < 2u * static_cast<uint32_t>(std::max(capacity, 1))) n <<= 1;
  return n;
}

}  // namespace

bool rrmem::rebuildIndex(int32_t capacity) {
  const uint32_t slots = slotsFor(capacity);
  // The index doubles while the table grows in steps, so that its rebuilding stays rare.
  if (index_ && slots <= indexMask_ + 1) return true;
  void* index = rawAlloc(sizeof(IndexSlot) * slots, true);
  if (!index) return false;
  void* old = index_;
  rawFree(old);
  index_ = static_cast<IndexSlot*>(index);
  indexMask_ = slots - 1;
  for (int32_t i = 0; i < count_; ++i) {
    uint32_t s = slotOf(table_[i].address, indexMask_);
    while (index_[s].record != 0) s = (s + 1) & indexMask_;
    index_[s] = IndexSlot{table_[i].address, static_cast<uint32_t>(i) + 1};
  }
  return true;
}

bool rrmem::findSlot(uintptr_t address, uint32_t& slot) const {
  if (!index_) return false;
  for (uint32_t s = slotOf(address, indexMask_);; s = (s + 1) & indexMask_) {
    if (index_[s].record == 0 || index_[s].address == address) {
      slot = s;
      return index_[s].record != 0;
    }
  }
}

void rrmem::clearSlot(uint32_t slot) {
  // Backward shift: later members of the probe run move up so that no run is broken.
  uint32_t hole = slot;
  for (uint32_t s = (hole + 1) & indexMask_; index_[s].record != 0; s = (s + 1) & indexMask_) {
    const uint32_t home = slotOf(index_[s].address, indexMask_);
    // The entry may fill the hole when its home does not lie cyclically in (hole, s].
    if (((s - home) & indexMask_) >= ((s - hole) & indexMask_)) {
      index_[hole] = index_[s];
      hole = s;
    }
  }
  index_[hole] = IndexSlot{};
}

void rrmem::removeEntry(int32_t index) {
  if (index < 0 || index >= count_) return;
  uint32_t slot;
  if (findSlot(table_[index].address, slot)) clearSlot(slot);
  const int32_t last = count_ - 1;
  if (index != last) {
    // The last record fills the gap, so no records move.
    uint32_t moved;
    if (findSlot(table_[last].address, moved)) index_[moved].record = static_cast<uint32_t>(index) + 1;
    table_[index] = table_[last];
  }
  table_[last] = AllocEntry{};
  count_ = last;
}

bool rrmem::findEntry(uintptr_t address, int32_t& index) const {
  uint32_t slot;
  if (count_ == 0 || !findSlot(address, slot)) {
    index = count_;
    return false;
  }
  index = static_cast<int32_t>(index_[slot].record) - 1;
  return true;
}

bool rrmem::growTable() {
  const size_t newCapacity = static_cast<size_t>(capacity_) + kGrowth;
  void* grown = rawRealloc(table_, sizeof(AllocEntry) * newCapacity);
  if (!grown) return false;
  table_ = static_cast<AllocEntry*>(grown);
  std::memset(table_ + capacity_, 0, sizeof(AllocEntry) * kGrowth);
  // Without a larger index the old one still serves the records the old capacity holds.
  if (!rebuildIndex(static_cast<int32_t>(newCapacity))) return false;
  capacity_ += kGrowth;
  return true;
}

bool rrmem::insertEntry(uintptr_t address, size_t size, bool fromPool) {
  uint32_t slot = 0;
  if (findSlot(address, slot)) return true;
  if (count_ >= capacity_) {
    if (!growTable()) return false;
    findSlot(address, slot);  // the index may have been rebuilt
  }
  table_[count_] = AllocEntry{address, 1, size, fromPool ? 1 : 0};
  index_[slot] = IndexSlot{address, static_cast<uint32_t>(count_) + 1};
  ++count_;
  // Grow ten records early; when that fails the remaining records still fit, and once the
  // table is full further allocations are refused above.
  if (count_ == capacity_ - 10 && !growTable()) reportOutOfMemory();
  return true;
}

rrmem& memoryManager() {
  static rrmem manager(1000);
  return manager;
}
