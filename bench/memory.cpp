// Allocation and release through the memory manager: pool blocks, heap blocks, a large table.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/memory.h"

// All blocks of a pass are live together before the first is released, in the order they were
// allocated. One manager serves the whole loop, so later passes start from the state the earlier
// ones left.
static void BM_SmallBlocks(benchmark::State& state) {
  rrmem mem(1000);
  std::vector<void*> blocks(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    for (auto& b : blocks) b = mem.alloc(64, false);
    for (void* b : blocks) mem.release(b);
  }
  // One item is an allocation together with its release.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SmallBlocks)->Arg(100)->Arg(4000);

static void BM_LargeBlocks(benchmark::State& state) {
  rrmem mem(1000);
  std::vector<void*> blocks(100);
  for (auto _ : state) {
    for (auto& b : blocks) b = mem.alloc(static_cast<int32_t>(state.range(0)), false);
    for (void* b : blocks) mem.release(b);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
// The larger size is 1048576 bytes, so 100 live blocks hold 100 MiB at once.
BENCHMARK(BM_LargeBlocks)->Arg(4096)->Arg(1 << 20);

// 100 000 live blocks: table growth, binary search and the moves behind each position.
static void BM_Table100k(benchmark::State& state) {
  for (auto _ : state) {
    // A new manager in each pass makes the table grow from its start again; building and
    // destroying it is timed too.
    rrmem mem(1000);
    std::vector<void*> blocks(100000);
    for (auto& b : blocks) b = mem.alloc(300, false);
    // Even positions go first and odd ones after, so each block is released exactly once and the
    // first half leaves gaps between the blocks that stay.
    for (size_t i = 0; i < blocks.size(); i += 2) mem.release(blocks[i]);
    for (size_t i = 1; i < blocks.size(); i += 2) mem.release(blocks[i]);
    benchmark::DoNotOptimize(mem.entryCount());
  }
}
BENCHMARK(BM_Table100k)->Unit(benchmark::kMillisecond);

static void BM_DeferredFlush(benchmark::State& state) {
  rrmem mem(1000);
  std::vector<void*> blocks(1000);
  for (auto _ : state) {
    for (auto& b : blocks) b = mem.alloc(128, false);
    for (void* b : blocks) mem.releaseLater(b);
    // Flushing within the pass counts the deferred work where it arose and keeps the pending
    // blocks from piling up beyond 1000.
    mem.flushReleased();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DeferredFlush);
