// The memory manager: every variable-size buffer of the program is a reference-counted block
// of the one rrmem object. Requests of 1 to 256 bytes come from a pool of 256-byte blocks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/ptr_list.h"

// Raw layer over the C heap; a failed request is reported by the caller (rrmem).
void* rawAlloc(size_t size, bool zeroed);
void* rawRealloc(void* p, size_t size);
void rawFree(void*& p);
// Tests set this to make chosen raw requests fail; it answers true for a request to refuse.
extern bool (*rawFailureHook)(size_t size);

// Services the memory manager needs from the window layer, set by start-up once the main
// window exists and cleared before it goes. Unset, they do nothing but note it on stderr.
struct MemoryHooks {
  bool (*startReleaseTimer)() = nullptr;  // start main-window timer 13; true when started
  void (*showOutOfMemory)() = nullptr;    // the out-of-memory message box
  void (*log)(int level, const char* text) = nullptr;  // the debug log, while it exists
};
MemoryHooks& memoryHooks();
// Called by main when its shutdown begins: the debug log goes during shutdown while the memory
// manager lives on (static objects release blocks after main returns), so the log hook is
// cleared now and later releases log nothing.
void beginMemoryShutdown();
// Calls the hooks, or their stderr fallbacks.
bool startReleaseTimer();
void reportOutOfMemory();

// The product of the factors as a block size, or 0 (which alloc refuses) when a factor is 0 or
// the product passes the largest block an address space can hold (PTRDIFF_MAX).
size_t checkedBlockSize(uint64_t a, uint64_t b = 1, uint64_t c = 1);

struct AllocEntry {
  uintptr_t address;
  int32_t count;
  size_t size;  // the size asked for, not the 256 of a pool block
  int32_t fromPool;
};

// The list part holds the addresses waiting for a deferred release.
class rrmem : public PtrList<void*> {
 public:
  static constexpr int32_t kPoolBlocks = 5000;
  static constexpr int32_t kPoolBlockSize = 256;
  static constexpr int32_t kGrowth = 1000;

  explicit rrmem(int32_t capacity);
  ~rrmem() override;

  // Queue operations of the deferred list: adding takes a reference and starts timer 13,
  // removing releases the address now.
  int append(void* const& block) override;
  int insertAt(void* const& block, int32_t index) override;
  void* remove(void* const& block) override;
  void* removeAt(int32_t index) override;

  // A size of 0, or one above PTRDIFF_MAX (a negative size converted), is refused without a
  // message; a request the heap cannot meet shows the out-of-memory message. Sizes are not bounded below the heap's own limit (a 30000 x 30000
  // true-colour raster needs 2.7 GB).
  virtual void* alloc(size_t size, bool zeroed);
  virtual void* realloc(void* block, size_t newSize);
  virtual void addRef(const void* block);
  // Drop one reference; the caller clears its own variable.
  virtual void release(const void* block);
  virtual void releaseLater(const void* block);
  virtual int32_t entryCount() const;
  virtual void flushReleased();
  virtual void flush();

  // Between begin and end (nested), the first large heap blocks whose last reference goes are
  // kept for a request of exactly their size instead of going back to the system, which would
  // hand out fresh pages that it must clear first; end frees what no request took.
  void beginRecycling();
  void endRecycling();
  static constexpr size_t kRecycleMinimum = 1u << 20;
  static constexpr int kRecycleSlots = 2;

  // For the debug panel and tests.
  int32_t tableCapacity() const { return capacity_; }
  int32_t freePoolCount() const { return freeCount_; }
  size_t heapTotal() const { return heapTotal_; }
  bool timerStarted() const { return timerStarted_; }
  int32_t referenceCount(const void* block) const;  // -1 without a record
  size_t recordedSize(const void* block) const;     // 0 without a record
  bool isPoolBlock(const void* block) const;

 protected:
  virtual void _rlease(const void* address, bool deferred);
  virtual void removeEntry(int32_t index);
  // The record's position in the table; absent, the position a new record would take.
  virtual bool findEntry(uintptr_t address, int32_t& index) const;
  // False when no record can be stored (the table is full and cannot grow).
  virtual bool insertEntry(uintptr_t address, size_t size, bool fromPool);

 private:
  bool growTable();
  bool rebuildIndex(int32_t capacity);
  bool findSlot(uintptr_t address, uint32_t& slot) const;
  void clearSlot(uint32_t slot);
  void freeBlock(int32_t index);
  void noteQueued();

  int32_t capacity_ = 0;
  int32_t count_ = 0;
  AllocEntry* table_ = nullptr;  // records 0 .. count - 1 in no order; the rest zero
  // Address -> record position + 1 (0: an empty slot), by open addressing; the slot holds the
  // address too, so that a probe reads no record.
  struct IndexSlot {
    uintptr_t address;
    uint32_t record;
  };
  IndexSlot* index_ = nullptr;
  uint32_t indexMask_ = 0;
  bool timerStarted_ = false;
  unsigned char* pool_ = nullptr;
  void** freeStack_ = nullptr;
  int32_t freeCount_ = 0;
  size_t heapTotal_ = 0;
  int32_t recycling_ = 0;
  void* recycled_[kRecycleSlots] = {};
  size_t recycledSize_[kRecycleSlots] = {};
};

// The program's one memory manager. Built on first use, so that it exists before, and
// outlives, every static object that uses it.
rrmem& memoryManager();

// The scope of an operation that drops blocks (its undo history's oldest or undone steps) before
// it asks for blocks of the same size: those are handed on instead of fresh ones.
class BlockRecycling {
 public:
  BlockRecycling();
  ~BlockRecycling();
  BlockRecycling(const BlockRecycling&) = delete;
  BlockRecycling& operator=(const BlockRecycling&) = delete;
};

// Drops the caller's reference to the block and clears the caller's pointer, so that the same
// variable can never release it twice. Nothing happens for null.
template <class T>
void releaseBlock(T*& block) {
  if (block) memoryManager().release(block);
  block = nullptr;
}
