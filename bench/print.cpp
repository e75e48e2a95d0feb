// Printing on the headless host: a 6000 x 4000 true-colour picture on an A4 page at 300 dpi
// through the PDF queue (from the picture's own bits, and through a gamma-corrected copy), and
// the print dialog's page preview while its picture is dragged and when it is painted anew.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "app/application_record.h"
#include "base/key_value_store.h"
#include "files/print_dialog.h"
#include "files/printer_layer.h"
#include "files/printer_output.h"
#include "platform/pm.h"
#include "resources/dictionaries.h"
#include "resources/templates.h"
#include "window/picture_window.h"
#include "window_bench_util.h"

namespace {

std::string folder;

HAB setUp() {
  static HAB hab = [] {
    char pattern[] = "/tmp/virel-print-bench-XXXXXX";
    folder = mkdtemp(pattern) ? pattern : "/tmp";
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", folder.c_str(), 1);
    setenv("CUPS_SERVER", (folder + "/no-cups.sock").c_str(), 1);
    unsetenv("PRINTER");
    HAB h = startBenchWindowSystem();
    ApplicationRecord& app = applicationRecord();
    static KeyValueStore dictionary(englishDictionary);
    static KeyValueStore config{std::string()};
    app.dictionary = &dictionary;
    app.config = &config;
    app.panelFontName = "WarpSans";
    registerDialogTemplates();
    initPrinter(h);
    return h;
  }();
  return hab;
}

PictureWindow* bigPicture() {
  static PictureWindow* w = [] {
    Raster r;
    allocRaster(r, 6000, 4000, 24, false);
    for (int32_t y = 0; y < r.height; ++y) {
      BYTE* row = rowAt(r, y);
      for (int32_t x = 0; x < r.width * 3; ++x) row[x] = static_cast<BYTE>((x * 7) ^ (y * 3));
    }
    PictureWindow* p = PictureWindow::createNew(0, PIC_KIND_COLOR24, r, "big.jpg", nullptr, 0, nullptr);
    releaseRaster(r);
    return p;
  }();
  return w;
}

void removePdfs() {
  std::string cmd = "rm -f '" + folder + "'/*.pdf";
  if (system(cmd.c_str()) != 0) return;
}

long maxResidentKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// The whole page, the proportions kept: 2480 x 1653 device pixels.
void printBig(benchmark::State& state, double gamma) {
  setUp();
  PictureWindow* w = bigPicture();
  const PrinterState& s = printerState();
  const LONG width = s.caps[CAPS_WIDTH], height = width * 4000 / 6000;
  const long before = maxResidentKb();
  for (auto _ : state) {
    HPS ps = 0;
    if (!startPrintJob("big.jpg", "big.jpg", "COP=1", 0, &ps)) {
      state.SkipWithError("no job");
      return;
    }
    drawPictureOnPage(ps, w->picture, w->kind, w->displayHeader, gamma, 0, (s.caps[CAPS_HEIGHT] - height) / 2, width,
                      height, s.caps[CAPS_WIDTH], s.caps[CAPS_HEIGHT]);
    int32_t job = 0;
    if (!endPrintJob(&job)) state.SkipWithError("job not delivered");
    removePdfs();
  }
  // The growth of the largest resident size over the picture already held: the page raster
  // (2480 x 3507 x 4 bytes, 35 MB), the corrected copy and cairo's work.
  state.counters["extra_MB"] = static_cast<double>(maxResidentKb() - before) / 1024.0;
}

void BM_Print6000x4000ToPdfOwnBits(benchmark::State& state) { printBig(state, 1.0); }
BENCHMARK(BM_Print6000x4000ToPdfOwnBits)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Print6000x4000ToPdfWithGamma(benchmark::State& state) { printBig(state, 2.2); }
BENCHMARK(BM_Print6000x4000ToPdfWithGamma)->Unit(benchmark::kMillisecond)->Iterations(3);

// The dialog runs its loop; the measured work happens before the loop, on the live window.
struct BenchDialog : PrintDialog {
  benchmark::State* state = nullptr;
  int mode = 0;  // 0 drag, 1 repaint showing the picture
  void beforeRun() override {
    HAB hab = applicationRecord().anchorBlock;
    HWND view = pageViewWindow();
    QMSG q;
    while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
    RECTL page = pageRectangle();
    const LONG cx = (page.xLeft + page.xRight) / 2, cy = (page.yBottom + page.yTop) / 2;
    if (mode == 0) {
      WinSendMsg(view, WM_BUTTON1DOWN, MPFROM2SHORT(cx, cy), 0);
      LONG step = 0;
      for (auto _ : *state) {
        const LONG dx = (step++ & 1) ? 3 : -3;
        WinSendMsg(view, WM_MOUSEMOVE, MPFROM2SHORT(cx + dx, cy), 0);
      }
      WinSendMsg(view, WM_BUTTON1UP, MPFROM2SHORT(cx, cy), 0);
    } else {
      WinSendMsg(window(), WM_CONTROL, MPFROM2SHORT(PRT_ID_SHOW_PICTURE, BN_CLICKED), 0);
      for (auto _ : *state) {
        WinInvalidateRect(view, nullptr, FALSE);
        WinUpdateWindow(view);
      }
    }
    WinPostMsg(window(), WM_COMMAND, MPFROMSHORT(PRT_ID_CANCEL), 0);
  }
};

void runPreview(benchmark::State& state, int mode) {
  setUp();
  BenchDialog dialog;
  dialog.state = &state;
  dialog.mode = mode;
  dialog.printPicture(bigPicture());
}

void BM_PreviewDragOfA6000x4000Picture(benchmark::State& state) { runPreview(state, 0); }
BENCHMARK(BM_PreviewDragOfA6000x4000Picture)->Unit(benchmark::kMicrosecond);

void BM_PreviewRepaintShowingA6000x4000Picture(benchmark::State& state) { runPreview(state, 1); }
BENCHMARK(BM_PreviewRepaintShowingA6000x4000Picture)->Unit(benchmark::kMicrosecond);

// What a paint costs when the picture's place or size has just changed: the visible part
// scaled anew from the 6000 x 4000 picture into the preview's size.
void BM_PreviewScaleOf6000x4000Into120x80(benchmark::State& state) {
  setUp();
  PictureWindow* w = bigPicture();
  const RECTL clip{0, 0, 130, 130};
  PictureCrop c;
  cropToArea(5, 25, 120, 80, clip, 6000, 4000, &c);
  for (auto _ : state) {
    Raster copy = copyVisiblePart(w->picture, c);
    benchmark::DoNotOptimize(copy.data);
    releaseRaster(copy);
  }
}
BENCHMARK(BM_PreviewScaleOf6000x4000Into120x80)->Unit(benchmark::kMillisecond);

}  // namespace
