// The dialog and view framework on the headless host: repainting a 400 x 300 view, and opening
// and closing a modal dialog of 30 controls (load, texts, centring, run, destroy).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "app/application_record.h"
#include "app/dialog.h"
#include "app/view.h"
#include "base/key_value_store.h"
#include "platform/dialog_template.h"
#include "platform/pm.h"
#include "window_bench_util.h"

namespace {

// The first call alone starts the window system and fills the application record; later calls
// return the stored handle, so both benchmarks share one set of texts and settings. The stores are
// static because the record keeps plain pointers to them after the lambda has returned.
HAB setUp() {
  static HAB hab = [] {
    HAB h = startBenchWindowSystem();
    ApplicationRecord& app = applicationRecord();
    // The constructor gets no count, so the pair of null pointers has to stay last to mark the
    // end.
    static const DictionaryPair texts[] = {{"B_TITLE", "Benchmark"}, {"B_ITEM", "Item"}, {nullptr, nullptr}};
    static KeyValueStore dictionary(texts);
    static KeyValueStore config{std::string()};
    app.dictionary = &dictionary;
    app.config = &config;
    app.panelFontName = "WarpSans";
    return h;
  }();
  return hab;
}

void BM_ViewRepaint400x300(benchmark::State& state) {
  HAB hab = setUp();
  HWND parent = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 0, 0, 420, 320, 0, HWND_TOP, 1, nullptr, nullptr);
  View view(PIC_KIND_COLOR24, parent, 5, 5, 400, 300, 1, 1, 2);
  Raster r = view.raster();
  // x counts bytes, three to a pixel, and the cast keeps the low eight bits of x ^ y.
  for (int32_t y = 0; y < r.height; ++y)
    for (int32_t x = 0; x < r.width * 3; ++x) rowAt(r, y)[x] = static_cast<BYTE>(x ^ y);
  QMSG q;
  for (auto _ : state) {
    // Pumping the queue until it is empty puts the repaint inside the timed pass; invalidating
    // alone would leave it pending.
    view.invalidate();
    while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
  }
  WinDestroyWindow(parent);
}
BENCHMARK(BM_ViewRepaint400x300)->Unit(benchmark::kMicrosecond);

struct Quick : ModalDialog {
  Quick(ULONG id, const ControlKeyEntry* keys) : ModalDialog(id, keys) {}
  // Posting leaves the close message in the queue until the dialog's own loop fetches it, so run()
  // ends without a user.
  void beforeRun() override { WinPostMsg(window(), WM_CLOSE, 0, 0); }
};

void BM_ModalDialogOpenClose30Controls(benchmark::State& state) {
  setUp();
  static std::vector<DlgItemTemplate> items;
  static std::vector<ControlKeyEntry> keys;
  if (keys.empty()) keys.push_back({7000, "B_TITLE"});
  for (USHORT i = 0; items.size() < 30; ++i) {
    // Three columns and ten rows: i = 4 lands in column 1, row 1, at x = 130, y = 38.
    LONG x = 10 + (i % 3) * 120, y = 10 + (i / 3) * 28;
    PCSZ cls = i % 3 == 0 ? WC_STATIC : i % 3 == 1 ? WC_ENTRYFIELD : WC_BUTTON;
    ULONG style = i % 3 == 0 ? SS_TEXT : i % 3 == 1 ? ES_MARGIN : BS_AUTOCHECKBOX;
    items.push_back({cls, static_cast<USHORT>(7001 + i), style, "Text", x, y, 110, 22, DLGI_TABSTOP, nullptr});
    keys.push_back({static_cast<ULONG>(7001 + i), "B_ITEM"});
  }
  // The benchmark function can be called more than once. On a later call the items are complete
  // and the last key is already null, so nothing is appended twice.
  if (keys.back().key) keys.push_back({0, nullptr});
  // Initialised once, after the last push_back: the template keeps items.data(), which would
  // dangle if the vector grew later.
  static DlgTemplate t = {7000, "Bench", 0, 0, 400, 320, FCF_TITLEBAR | FCF_DLGBORDER, FS_DLGBORDER,
                          items.data(), items.size(), nullptr};
  dlgRegisterTemplate(&t);
  Quick dialog(7000, keys.data());
  for (auto _ : state) benchmark::DoNotOptimize(dialog.run());
}
BENCHMARK(BM_ModalDialogOpenClose30Controls)->Unit(benchmark::kMicrosecond);

}  // namespace
