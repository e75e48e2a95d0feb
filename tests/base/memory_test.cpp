#include "base/memory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/ref_counted.h"
#include "nothrow_failure.h"

namespace {

// Each test uses its own manager so that the program's instance is not disturbed.
struct MemoryTest : ::testing::Test {
  rrmem mem{1000};
  static int timerStarts;
  static int oomMessages;
  static bool (*failWhen)(size_t);
  MemoryHooks saved;
  void SetUp() override {
    saved = memoryHooks();
    timerStarts = oomMessages = 0;
    memoryHooks().startReleaseTimer = [] {
      ++timerStarts;
      return true;
    };
    memoryHooks().showOutOfMemory = [] { ++oomMessages; };
  }
  void TearDown() override {
    memoryHooks() = saved;
    rawFailureHook = nullptr;
  }
};
int MemoryTest::timerStarts = 0;
int MemoryTest::oomMessages = 0;

TEST_F(MemoryTest, SizeDecidesPoolOrHeap) {
  struct Case {
    int32_t size;
    bool block, pool;
  };
  for (const Case c : {Case{0, false, false}, Case{-5, false, false}, Case{1, true, true},
                       Case{256, true, true}, Case{257, true, false}, Case{100000, true, false}}) {
    void* p = mem.alloc(c.size, false);
    EXPECT_EQ(p != nullptr, c.block) << c.size;
    if (!p) continue;
    EXPECT_EQ(mem.isPoolBlock(p), c.pool) << c.size;
    EXPECT_EQ(mem.recordedSize(p), static_cast<size_t>(c.size));
    mem.release(p);
  }
  EXPECT_EQ(mem.entryCount(), 0);
  EXPECT_EQ(mem.heapTotal(), 0u);
  EXPECT_EQ(mem.freePoolCount(), rrmem::kPoolBlocks);
  EXPECT_EQ(oomMessages, 0);
}

TEST_F(MemoryTest, PoolExhaustionFallsBackToHeapAndReusesFreedBlocks) {
  std::vector<void*> blocks;
  for (int i = 0; i < rrmem::kPoolBlocks; ++i) blocks.push_back(mem.alloc(16, false));
  EXPECT_EQ(mem.freePoolCount(), 0);
  void* heap = mem.alloc(16, false);
  ASSERT_NE(heap, nullptr);
  EXPECT_FALSE(mem.isPoolBlock(heap));
  void* freed = blocks[1234];
  mem.release(freed);
  void* again = mem.alloc(32, false);
  EXPECT_EQ(again, freed);
  EXPECT_TRUE(mem.isPoolBlock(again));
  EXPECT_EQ(mem.entryCount(), rrmem::kPoolBlocks + 1);
}

TEST_F(MemoryTest, HighestPoolAddressFirstAndZeroingOnRequest) {
  void* first = mem.alloc(10, false);
  void* second = mem.alloc(10, false);
  EXPECT_GT(reinterpret_cast<uintptr_t>(first), reinterpret_cast<uintptr_t>(second));
  std::memset(first, 0xAB, 256);
  mem.release(first);
  auto* dirty = static_cast<unsigned char*>(mem.alloc(10, false));
  ASSERT_EQ(static_cast<void*>(dirty), first);
  EXPECT_EQ(dirty[200], 0xAB);  // pool blocks are not cleared unless asked
  mem.release(dirty);
  auto* clean = static_cast<unsigned char*>(mem.alloc(10, true));
  ASSERT_EQ(static_cast<void*>(clean), first);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(clean[i], 0) << i;
}

TEST_F(MemoryTest, ReallocPaths) {
  // Pool block within 256: same address, new recorded size, contents kept.
  auto* p = static_cast<char*>(mem.alloc(100, true));
  std::strcpy(p, "kept");
  EXPECT_EQ(mem.realloc(p, 200), p);
  EXPECT_EQ(mem.recordedSize(p), 200u);
  EXPECT_STREQ(p, "kept");
  // Pool block past 256: a new zeroed heap block with the old recorded size's bytes.
  const int32_t freeBefore = mem.freePoolCount();
  std::memset(p, 'x', 200);
  auto* h = static_cast<char*>(mem.realloc(p, 300));
  ASSERT_NE(h, p);
  EXPECT_FALSE(mem.isPoolBlock(h));
  EXPECT_EQ(h[199], 'x');
  EXPECT_EQ(h[200], 0);
  EXPECT_EQ(h[299], 0);
  EXPECT_EQ(mem.freePoolCount(), freeBefore + 1);
  EXPECT_EQ(mem.referenceCount(p), -1);
  // Heap block grows: contents kept, heap total follows.
  auto* g = static_cast<char*>(mem.realloc(h, 1 << 20));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g[199], 'x');
  EXPECT_EQ(mem.recordedSize(g), size_t{1} << 20);
  EXPECT_EQ(mem.heapTotal(), size_t{1} << 20);
  EXPECT_EQ(mem.entryCount(), 1);
  // Null block: a new zeroed block; unknown block: null.
  auto* z = static_cast<unsigned char*>(mem.realloc(nullptr, 50));
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z[49], 0);
  int local;
  EXPECT_EQ(mem.realloc(&local, 50), nullptr);
}

TEST_F(MemoryTest, ReallocOfSharedBlockCopies) {
  auto* p = static_cast<char*>(mem.alloc(1000, true));
  std::strcpy(p, "shared");
  mem.addRef(p);
  auto* q = static_cast<char*>(mem.realloc(p, 4));
  ASSERT_NE(q, p);
  EXPECT_EQ(std::memcmp(q, "shar", 4), 0);
  EXPECT_EQ(mem.referenceCount(p), 1);
  EXPECT_STREQ(p, "shared");
  EXPECT_EQ(mem.referenceCount(q), 1);
}

TEST_F(MemoryTest, FailedHeapReallocKeepsTheOldBlock) {
  auto* p = static_cast<char*>(mem.alloc(1000, true));
  p[999] = 7;
  rawFailureHook = [](size_t) { return true; };
  EXPECT_EQ(mem.realloc(p, 5000), nullptr);
  EXPECT_EQ(mem.alloc(2000, false), nullptr);
  rawFailureHook = nullptr;
  EXPECT_EQ(oomMessages, 2);
  EXPECT_EQ(mem.recordedSize(p), 1000u);
  EXPECT_EQ(p[999], 7);
  EXPECT_EQ(mem.entryCount(), 1);
}

TEST_F(MemoryTest, TableGrowsTenBeforeFull) {
  std::vector<void*> blocks;
  struct Step {
    int blocks;
    int32_t capacity;
  };
  for (const Step s : {Step{989, 1000}, Step{990, 2000}, Step{1989, 2000}, Step{1990, 3000}}) {
    while (static_cast<int>(blocks.size()) < s.blocks) blocks.push_back(mem.alloc(300, false));
    EXPECT_EQ(mem.tableCapacity(), s.capacity) << s.blocks;
  }
  EXPECT_EQ(mem.entryCount(), 1990);
  for (void* b : blocks) mem.release(b);
  EXPECT_EQ(mem.entryCount(), 0);
}

TEST_F(MemoryTest, FullTableRefusesInsteadOfOverrunning) {
  std::vector<void*> blocks;
  for (int i = 0; i < 989; ++i) blocks.push_back(mem.alloc(300, false));
  // The table cannot grow any more: the remaining records still fit, then allocation stops.
  static size_t tableBytes;
  tableBytes = sizeof(AllocEntry) * 2000;
  rawFailureHook = [](size_t n) { return n == tableBytes; };
  for (int i = 0; i < 11; ++i) blocks.push_back(mem.alloc(300, false));
  EXPECT_EQ(mem.tableCapacity(), 1000);
  EXPECT_EQ(mem.entryCount(), 1000);
  const int32_t pool = mem.freePoolCount();
  EXPECT_EQ(mem.alloc(300, false), nullptr);
  EXPECT_EQ(mem.alloc(8, false), nullptr);
  EXPECT_EQ(mem.freePoolCount(), pool);  // the refused pool block went back
  EXPECT_EQ(mem.entryCount(), 1000);
  EXPECT_GE(oomMessages, 3);
  rawFailureHook = nullptr;
  EXPECT_NE(mem.alloc(8, false), nullptr);  // growth works again
  EXPECT_EQ(mem.tableCapacity(), 2000);
}

TEST_F(MemoryTest, DoubleReleaseAndUnknownAddressesAreIgnored) {
  void* p = mem.alloc(500, false);
  void* q = mem.alloc(500, false);
  mem.release(p);
  mem.release(p);
  mem.releaseLater(p);
  mem.addRef(p);
  mem.release(nullptr);
  EXPECT_EQ(mem.entryCount(), 1);
  EXPECT_EQ(mem.referenceCount(q), 1);
  EXPECT_EQ(mem.count(), 0);
}

TEST_F(MemoryTest, DeferredReleaseWaitsForTheFlush) {
  auto* p = static_cast<char*>(mem.alloc(64, true));
  auto* shared = static_cast<char*>(mem.alloc(64, true));
  mem.addRef(shared);  // count 2: a deferred release only drops one reference
  mem.releaseLater(p);
  mem.releaseLater(shared);
  EXPECT_EQ(mem.referenceCount(p), 1);
  EXPECT_EQ(mem.count(), 1);
  EXPECT_EQ(timerStarts, 1);
  p[63] = 1;  // still readable until the flush
  auto* kept = static_cast<char*>(mem.alloc(64, true));
  mem.releaseLater(kept);
  mem.addRef(kept);  // picked up again while waiting
  EXPECT_EQ(timerStarts, 1);  // one timer for the batch
  mem.flushReleased();
  EXPECT_EQ(mem.referenceCount(p), -1);
  EXPECT_EQ(mem.referenceCount(kept), 1);
  EXPECT_EQ(mem.referenceCount(shared), 1);
  EXPECT_FALSE(mem.timerStarted());
  mem.releaseLater(kept);
  EXPECT_EQ(timerStarts, 2);  // a new batch starts the timer again
}

TEST_F(MemoryTest, QueueRemovalReleasesExactlyOnce) {
  void* p = mem.alloc(600, false);
  mem.addRef(p);  // two holders
  mem.releaseLater(p);  // one holder left: nothing queued
  EXPECT_EQ(mem.count(), 0);
  mem.append(p);  // queued with one more reference: count 2
  EXPECT_EQ(mem.referenceCount(p), 2);
  EXPECT_EQ(mem.removeAt(0), p);  // released now, once
  EXPECT_EQ(mem.referenceCount(p), 1);
  mem.append(p);
  mem.flushReleased();
  EXPECT_EQ(mem.referenceCount(p), 1);  // the holder's reference survives the flush
  mem.release(p);
  EXPECT_EQ(mem.entryCount(), 0);
}

TEST_F(MemoryTest, TimerWaitsUntilTheWindowExists) {
  memoryHooks().startReleaseTimer = nullptr;
  void* p = mem.alloc(20, false);
  mem.releaseLater(p);
  EXPECT_FALSE(mem.timerStarted());
  memoryHooks().startReleaseTimer = [] {
    ++timerStarts;
    return true;
  };
  void* q = mem.alloc(20, false);
  mem.releaseLater(q);
  EXPECT_TRUE(mem.timerStarted());
  mem.flushReleased();
  EXPECT_EQ(mem.entryCount(), 0);
}

TEST(CheckedBlockSize, RefusesOnlyWhatNoAddressSpaceHolds) {
  EXPECT_EQ(checkedBlockSize(30000, 3, 1000), 90000000u);
  EXPECT_EQ(checkedBlockSize(30000, 30000, 3), 2700000000u);  // the largest true-colour raster
  EXPECT_EQ(checkedBlockSize(0x80000000ull), 0x80000000u);
  EXPECT_EQ(checkedBlockSize(1ull << 31, 1ull << 31, 1), size_t{1} << 62);
  EXPECT_EQ(checkedBlockSize(1ull << 31, 1ull << 31, 2), 0u);  // 2^63 passes PTRDIFF_MAX
  EXPECT_EQ(checkedBlockSize(1ull << 32, 1ull << 32), 0u);
  EXPECT_EQ(checkedBlockSize(~0ull, ~0ull, ~0ull), 0u);
  EXPECT_EQ(checkedBlockSize(0, 5), 0u);
}

// Sizes past 31 bits go to the heap whole; a refusal there is a shortage the user is told of.
// The heap's answers are simulated, so nothing of that size is really taken.
TEST_F(MemoryTest, BlocksPast2GiBReachTheHeapAndTheirShortageIsShown) {
  static size_t asked;
  asked = 0;
  rawFailureHook = [](size_t n) {
    asked = n;
    return n > (size_t{1} << 31);
  };
  const size_t size = size_t{3} << 30;
  EXPECT_EQ(mem.alloc(size, true), nullptr);
  EXPECT_EQ(asked, size);
  EXPECT_EQ(oomMessages, 1);
  void* p = mem.alloc(300, false);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(mem.realloc(p, size), nullptr);
  EXPECT_EQ(asked, size);
  EXPECT_EQ(oomMessages, 2);
  EXPECT_EQ(mem.recordedSize(p), 300u);  // the old block stays as it was
  mem.release(p);
  EXPECT_EQ(mem.entryCount(), 0);
  EXPECT_EQ(mem.heapTotal(), 0u);
}

// A holder that gives its block back during static destruction, after main has returned.
struct StaticHolder {
  void* block = nullptr;
  ~StaticHolder() { memoryManager().release(block); }
};

TEST(MemoryShutdown, ReleasesOnceShutdownBeganReachNoLog) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // A log line now would go to a debug log that no longer exists.
        memoryHooks().log = [](int, const char*) { _exit(3); };
        // The manager exists first, so it outlives the holder, as it outlives the program's
        // static objects.
        void* held = memoryManager().alloc(1000, false);
        static StaticHolder holder;
        holder.block = held;
        void* now = memoryManager().alloc(2000, false);
        beginMemoryShutdown();
        memoryManager().release(now);
        std::exit(memoryManager().referenceCount(now) == -1 ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
  // While the program runs, heap releases are logged.
  const MemoryHooks saved = memoryHooks();
  static int lines;
  lines = 0;
  memoryHooks().log = [](int level, const char* text) {
    if (level == 4 && std::strncmp(text, "rrmem::_rlease frei:3000 ", 25) == 0) ++lines;
  };
  memoryManager().release(memoryManager().alloc(3000, false));
  memoryHooks() = saved;
  EXPECT_EQ(lines, 1);
}

// Reference-counted objects and the deferred list.
struct Counted : RefCounted {
  static int destroyed;
  ~Counted() override { ++destroyed; }
};
int Counted::destroyed = 0;

struct Requeuer : RefCounted {
  RefCounted* other;
  explicit Requeuer(RefCounted* o) : other(o) {}
  ~Requeuer() override { other->releaseLater(); }
};

TEST_F(MemoryTest, RefCountedDeferredDestruction) {
  Counted::destroyed = 0;
  auto* o = new Counted;
  o->addRef();
  o->releaseLater();
  EXPECT_EQ(o->count(), 1);
  EXPECT_EQ(deferredReleaseList().count(), 0);
  o->releaseLater();
  EXPECT_EQ(o->count(), 1);  // queued, alive
  EXPECT_EQ(deferredReleaseList().count(), 1);
  EXPECT_EQ(Counted::destroyed, 0);
  auto* revived = new Counted;
  revived->releaseLater();
  revived->addRef();
  deferredReleaseList().flush();
  EXPECT_EQ(Counted::destroyed, 1);
  EXPECT_EQ(revived->count(), 1);
  revived->releaseNow();
  EXPECT_EQ(Counted::destroyed, 2);
}

TEST_F(MemoryTest, ObjectQueuedDuringFlushStartsTheTimerAgain) {
  Counted::destroyed = 0;
  auto* inner = new Counted;
  auto* outer = new Requeuer(inner);
  outer->releaseLater();
  const int starts = timerStarts;
  deferredReleaseList().flush();  // destroys outer, whose destructor queues inner
  EXPECT_EQ(timerStarts, starts + 1);
  EXPECT_TRUE(deferredReleaseList().timerStarted());
  EXPECT_EQ(deferredReleaseList().count(), 1);
  deferredReleaseList().flush();
  EXPECT_EQ(Counted::destroyed, 1);
}

TEST_F(MemoryTest, DeferredListRemovalReleasesNow) {
  Counted::destroyed = 0;
  auto* o = new Counted;
  deferredReleaseList().append(o);  // count 2
  EXPECT_EQ(o->count(), 2);
  EXPECT_EQ(deferredReleaseList().removeAt(5), nullptr);
  deferredReleaseList().removeAt(0);
  EXPECT_EQ(o->count(), 1);
  failNothrowNew = 1;  // no queue node: the last deferred release destroys at once
  o->releaseLater();
  failNothrowNew = 0;
  EXPECT_EQ(Counted::destroyed, 1);
  EXPECT_EQ(deferredReleaseList().count(), 0);
}

TEST(ReleaseBlock, DropsOneReferenceAndClearsTheVariable) {
  rrmem& mm = memoryManager();
  char* block = static_cast<char*>(mm.alloc(4000, true));
  ASSERT_NE(block, nullptr);
  mm.addRef(block);
  char* other = block;
  releaseBlock(block);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(mm.referenceCount(other), 1);  // the other holder's reference stays
  releaseBlock(block);                     // a second release through the same variable: nothing
  EXPECT_EQ(mm.referenceCount(other), 1);
  releaseBlock(other);
  EXPECT_EQ(other, nullptr);
}

}  // namespace

namespace {

// Raw requests of the large size are refused: only a recycled block can meet them.
constexpr size_t kLarge = 3u << 20;
bool refuseLarge(size_t size) { return size >= rrmem::kRecycleMinimum; }

}  // namespace

TEST_F(MemoryTest, RecyclingHandsOnReleasedLargeBlocksOfTheSameSizeWithinItsScope) {
  void* a = mem.alloc(kLarge, false);
  void* b = mem.alloc(kLarge, false);
  void* small = mem.alloc(1000, false);
  ASSERT_TRUE(a && b && small);
  std::memset(a, 7, kLarge);
  rawFailureHook = refuseLarge;
  mem.beginRecycling();
  mem.beginRecycling();  // nested: the outer end frees
  mem.release(a);
  mem.release(small);
  EXPECT_EQ(mem.heapTotal(), kLarge);
  EXPECT_EQ(mem.alloc(kLarge + 1, false), nullptr);  // another size: a fresh block, refused
  EXPECT_EQ(oomMessages, 1);
  void* again = mem.alloc(kLarge, true);
  ASSERT_EQ(again, a);
  EXPECT_EQ(mem.referenceCount(again), 1);
  EXPECT_EQ(static_cast<unsigned char*>(again)[kLarge - 1], 0);  // zeroed on request
  EXPECT_EQ(mem.alloc(kLarge, false), nullptr);  // taken once only
  mem.release(again);
  mem.release(b);  // two slots
  mem.endRecycling();
  void* c = mem.alloc(kLarge, false);
  void* d = mem.alloc(kLarge, false);
  EXPECT_TRUE(c && d);
  mem.release(c);
  mem.endRecycling();
  // The scope's end gave the block back to the system, and outside it nothing is kept.
  EXPECT_EQ(mem.alloc(kLarge, false), nullptr);
  mem.release(d);
  EXPECT_EQ(mem.alloc(kLarge, false), nullptr);
  EXPECT_EQ(mem.heapTotal(), 0u);
  EXPECT_EQ(mem.entryCount(), 0);
}

// Many live blocks taken and given back in a scrambled order, with moves by realloc between:
// every surviving block keeps its own record (count, size, pool flag) and every freed one has none.
TEST_F(MemoryTest, RecordsStayExactThroughManyBlocksInAnyOrder) {
  struct Block {
    void* p;
    size_t size;
    int32_t refs;
  };
  std::vector<Block> live;
  std::vector<void*> gone;
  uint32_t x = 1;
  auto next = [&x] { return x = x * 1103515245u + 12345u, x >> 8; };
  for (int round = 0; round < 30000; ++round) {
    const uint32_t r = next();
    if (live.empty() || r % 5 < 3) {
      const size_t size = 1 + next() % 700;
      void* p = mem.alloc(size, false);
      ASSERT_NE(p, nullptr);
      live.push_back({p, size, 1});
      if (r % 7 == 0) {
        mem.addRef(p);
        live.back().refs = 2;
      }
    } else {
      Block& b = live[next() % live.size()];
      if (r % 5 == 3 && b.refs == 1) {
        const size_t size = 1 + next() % 900;
        void* q = mem.realloc(b.p, size);
        ASSERT_NE(q, nullptr);
        if (q != b.p) gone.push_back(b.p);
        b = {q, size, 1};
      } else {
        mem.release(b.p);
        if (--b.refs == 0) {
          gone.push_back(b.p);
          b = live.back();
          live.pop_back();
        }
      }
    }
  }
  ASSERT_GT(live.size(), 5000u);  // past the pool and through several table growths
  EXPECT_EQ(mem.entryCount(), static_cast<int32_t>(live.size()));
  for (const Block& b : live) {
    ASSERT_EQ(mem.referenceCount(b.p), b.refs);
    ASSERT_EQ(mem.recordedSize(b.p), b.size);
  }
  size_t heap = 0;
  for (const Block& b : live)
    if (!mem.isPoolBlock(b.p)) heap += b.size;
  EXPECT_EQ(mem.heapTotal(), heap);
  // A freed address may have been handed out again; one that is not live has no record.
  std::vector<void*> livePointers;
  for (const Block& b : live) livePointers.push_back(b.p);
  std::sort(livePointers.begin(), livePointers.end());
  for (void* p : gone) {
    if (!std::binary_search(livePointers.begin(), livePointers.end(), p)) {
      ASSERT_EQ(mem.referenceCount(p), -1);
    }
  }
  for (const Block& b : live)
    for (int32_t k = 0; k < b.refs; ++k) mem.release(b.p);
  EXPECT_EQ(mem.entryCount(), 0);
  EXPECT_EQ(mem.heapTotal(), 0u);
  EXPECT_EQ(mem.freePoolCount(), rrmem::kPoolBlocks);
}
