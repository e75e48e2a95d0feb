// The debug log on the headless host: a line at a level the shown panel takes, into a field
// that fills up and into one at its limit of 500000 characters; a line below the minimum;
// repainting the panel with a full field.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/application_record.h"
#include "app/debug_log.h"
#include "app/debug_panel.h"
#include "base/key_value_store.h"
#include "platform/pm.h"
#include "resources/templates.h"
#include "window_bench_util.h"

namespace {

HAB setUp() {
  static HAB hab = [] {
    HAB h = startBenchWindowSystem();
    ApplicationRecord& app = applicationRecord();
    static KeyValueStore config{std::string()};
    config.setLong("DEBUGPANEL_MINLEVEL", 2);
    config.setLong("DEBUGTOOL_DICTIONARY_Display", 8);
    app.config = &config;
    app.panelFontName = "WarpSans";
    registerDialogTemplates();
    return h;
  }();
  return hab;
}

void pumpAll(HAB hab) {
  QMSG q;
  while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
}

const char kLine[] = "rrmem::_rlease frei:4096 neueGroesse:1048576 in a line of a usual length";

void fill(DebugPanel& panel) {
  const std::string line(999, 'x');
  for (int i = 0; i < 501; ++i) panel.print(3, line.c_str());
}

// 10000 lines through debugLog, as the program logs them, into a field that starts empty
// (argument 0) or at its limit, where every line pushes the oldest characters out (1).
void BM_LogShownLine(benchmark::State& state) {
  HAB hab = setUp();
  DebugPanel panel;
  if (state.range(0)) fill(panel);
  applicationRecord().debugPanel = &panel;
  int i = 0;
  for (auto _ : state) debugLog(3, "%s %d", kLine, ++i);
  applicationRecord().debugPanel = nullptr;
  state.counters["field"] = static_cast<double>(WinQueryWindowTextLength(WinWindowFromID(panel.window(), DebugPanel::kText)));
  pumpAll(hab);
}
BENCHMARK(BM_LogShownLine)->Unit(benchmark::kMicrosecond)->Iterations(10000)->Arg(0)->Arg(1);

// Each line followed by the repaint it causes, as when the program logs from the message loop.
void BM_LogShownLineAndRepaintFullField(benchmark::State& state) {
  HAB hab = setUp();
  DebugPanel panel;
  fill(panel);
  pumpAll(hab);
  applicationRecord().debugPanel = &panel;
  int i = 0;
  for (auto _ : state) {
    debugLog(3, "%s %d", kLine, ++i);
    pumpAll(hab);
  }
  applicationRecord().debugPanel = nullptr;
}
BENCHMARK(BM_LogShownLineAndRepaintFullField)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_LogBelowMinimum(benchmark::State& state) {
  setUp();
  DebugPanel panel;
  applicationRecord().debugPanel = &panel;
  int i = 0;
  for (auto _ : state) debugLog(1, "%s %d", kLine, ++i);
  applicationRecord().debugPanel = nullptr;
}
BENCHMARK(BM_LogBelowMinimum)->Unit(benchmark::kNanosecond);

}  // namespace
