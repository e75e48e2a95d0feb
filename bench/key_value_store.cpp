// Key/value store: lookups of a dictionary-sized store, and the configuration file's load and save.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/config_file.h"
#include "base/key_value_store.h"
#include "resources/dictionaries.h"

namespace {

std::vector<std::string> makeKeys(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("CONFIG_SETTING_" + std::to_string(i * 7919) + "_KEY");
  return keys;
}

void fill(KeyValueStore& store, const std::vector<std::string>& keys) {
  for (size_t i = 0; i < keys.size(); ++i)
    store.set(keys[i].c_str(), ("a value with \"quotes\" and a path /home/u/" + std::to_string(i)).c_str());
}

std::string tempPath() {
  char tmpl[] = "/tmp/virel-bench-XXXXXX";
  if (!::mkdtemp(tmpl)) std::abort();
  return configFilePath(tmpl);
}

void BM_Lookup(benchmark::State& state) {
  const auto keys = makeKeys(static_cast<int>(state.range(0)));
  KeyValueStore store(static_cast<const DictionaryPair*>(nullptr));
  fill(store, keys);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.get(keys[i].c_str()));
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_Lookup)->Arg(500)->Arg(3000);

// The English dictionary, every key in table order.
void BM_LookupDictionary(benchmark::State& state) {
  KeyValueStore store(englishDictionary);
  std::vector<const char*> keys;
  for (const DictionaryPair* p = englishDictionary; p->key; ++p) keys.push_back(p->key);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.get(keys[i]));
    if (++i == keys.size()) i = 0;
  }
}
BENCHMARK(BM_LookupDictionary);

void BM_LookupMissing(benchmark::State& state) {
  const auto keys = makeKeys(3000);
  KeyValueStore store(static_cast<const DictionaryPair*>(nullptr));
  fill(store, keys);
  for (auto _ : state) benchmark::DoNotOptimize(store.get("CONFIG_NOT_THERE"));
}
BENCHMARK(BM_LookupMissing);

void BM_Save(benchmark::State& state) {
  const std::string path = tempPath();
  KeyValueStore store(path);
  fill(store, makeKeys(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(store.save());
  std::remove(path.c_str());
}
BENCHMARK(BM_Save)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
  const std::string path = tempPath();
  {
    KeyValueStore store(path);
    fill(store, makeKeys(static_cast<int>(state.range(0))));
    store.save();
  }
  for (auto _ : state) {
    KeyValueStore store(path);
    benchmark::DoNotOptimize(store.count());
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_Load)->Arg(3000)->Unit(benchmark::kMillisecond);

// A configuration of 100 000 pairs: every pair is two blocks of the memory manager, so loading
// and releasing it show what a record of the manager costs with that many blocks live.
constexpr int kLargeConfiguration = 100000;

// Keys of mixed letters, so that they spread over the store's 256 buckets as the names of real
// settings do; numbered keys with one prefix share a few dozen buckets and measure the bucket scan.
std::vector<std::string> makeMixedKeys(int n) {
  std::vector<std::string> keys;
  uint32_t x = 12345;
  for (int i = 0; i < n; ++i) {
    std::string key;
    for (int c = 0; c < 12; ++c) {
      x = x * 1103515245u + 12345u;
      key += static_cast<char>('A' + (x >> 16) % 26);
    }
    keys.push_back(key + '_' + std::to_string(i));
  }
  return keys;
}

std::string writeLargeConfiguration() {
  const std::string path = tempPath();
  KeyValueStore store(path);
  fill(store, makeMixedKeys(kLargeConfiguration));
  store.save();
  return path;
}

void BM_LoadLarge(benchmark::State& state) {
  const std::string path = writeLargeConfiguration();
  for (auto _ : state) {
    auto* store = new KeyValueStore(path);
    benchmark::DoNotOptimize(store->count());
    state.PauseTiming();
    delete store;
    state.ResumeTiming();
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadLarge)->Unit(benchmark::kMillisecond);

void BM_ReleaseLarge(benchmark::State& state) {
  const std::string path = writeLargeConfiguration();
  for (auto _ : state) {
    state.PauseTiming();
    auto* store = new KeyValueStore(path);
    benchmark::DoNotOptimize(store->count());
    state.ResumeTiming();
    delete store;
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_ReleaseLarge)->Unit(benchmark::kMillisecond);

}  // namespace
