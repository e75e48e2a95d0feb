// The text tool's rendering of a 72-point text of 40 characters at 30 degrees into its raster,
// with and without soft edges; a change of tool in the tool window with the repaint of its
// buttons; a move of a colour chooser slider with the repaint of the sliders and the selected
// colour. The program runs on the headless host.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/application_record.h"
#include "app/slider_view.h"
#include "app/startup.h"
#include "base/config_file.h"
#include "base/key_value_store.h"
#include "platform/pm.h"
#include "platform/testing/driver.h"
#include "window/color_chooser.h"
#include "window/color_views.h"
#include "window/font_panel.h"
#include "window/mouse_tools.h"
#include "window/tool_window.h"

namespace {

constexpr double kPi = 3.141592654;

struct Program {
  std::unique_ptr<pmtest::Driver> driver;
  std::string dir;
  Program() {
    setenv("VIRELMANTA_HOST", "headless", 0);
    driver = std::make_unique<pmtest::Driver>();
    char pattern[] = "/tmp/virel-bench-tools-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    dir = pattern;
    KeyValueStore store(configFilePath(dir));
    store.setLong("CONFIG_LANGUAGE", 1);
    store.setLong("CONFIG_WHATSNEW251", 0);
    store.save();
    std::string a0 = "virelmanta", a1 = "-CONFIGPATH", a2 = dir, a3 = "-ENGLISH";
    char* argv[] = {&a0[0], &a1[0], &a2[0], &a3[0], nullptr};
    if (startProgram(4, argv) != 0) std::abort();
    driver->pumpFor(600);
  }
  ~Program() { std::system(("rm -rf '" + dir + "'").c_str()); }
};

Program& program() {
  static Program p;
  return p;
}

void renderText(benchmark::State& state, int32_t antialias) {
  program();
  FontPanel* panel = applicationRecord().fontPanel;
  if (!panel) {
    state.SkipWithError("no text tool");
    return;
  }
  const char* text = "The quick brown fox jumps over a lazy do";  // 40 characters
  const FATTRS attrs = panel->fontAttrs();
  for (auto _ : state)
    benchmark::DoNotOptimize(panel->setTextAndFont(text, attrs, 72, antialias, 30 * kPi / 180, 100));
  state.counters["width"] = panel->textRasterWidth();
  state.counters["height"] = panel->textRasterHeight();
}

void BM_TextRaster72pt40Chars30DegSoft(benchmark::State& state) { renderText(state, 1); }
BENCHMARK(BM_TextRaster72pt40Chars30DegSoft)->Unit(benchmark::kMillisecond);

void BM_TextRaster72pt40Chars30DegHard(benchmark::State& state) { renderText(state, 0); }
BENCHMARK(BM_TextRaster72pt40Chars30DegHard)->Unit(benchmark::kMillisecond);

// The tool changes between two tools; the queue then paints what changed.
void BM_ToolSwitchWithRepaint(benchmark::State& state) {
  Program& p = program();
  ToolWindow* tools = applicationRecord().toolWindow;
  if (!tools) {
    state.SkipWithError("no tool window");
    return;
  }
  int i = 0;
  for (auto _ : state) {
    tools->selectTool((i++ & 1) ? TOOL_COLOR_BRUSH : TOOL_FLOOD_FILL);
    p.driver->pump();
  }
}
BENCHMARK(BM_ToolSwitchWithRepaint)->Unit(benchmark::kMicrosecond);

// Inside the running chooser: the first slider moves by one, the others redraw their
// gradients for the new colour, and the sliders and the selected colour are painted.
void BM_ChooserSliderMove(benchmark::State& state) {
  Program& p = program();
  ColorChooser* chooser = applicationRecord().colorChooser;
  if (!chooser) {
    state.SkipWithError("no colour chooser");
    return;
  }
  chooser->setColor(makeColor(30, 160, 90));
  p.driver->whenIdle([&] {
    ChannelSlider* first = chooser->slider(0);
    LONG v = 0;
    for (auto _ : state) {
      first->setValue(v = (v + 1) % 256, 1);
      WinUpdateWindow(chooser->window());
    }
    WinPostMsg(chooser->window(), WM_COMMAND, MPFROMSHORT(1022), 0);
  });
  chooser->choose();
  p.driver->runSteps();
}
BENCHMARK(BM_ChooserSliderMove)->Unit(benchmark::kMicrosecond);

}  // namespace
