// A small program around the print dialogs for the tests: the application record with a main
// frame, the English dictionary, the templates, the printer layer on a private environment
// (the PDF queue writes into a temporary folder), and picture window records made in the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/application_record.h"
#include "app/message_box.h"
#include "app/picture_window_list.h"
#include "base/key_value_store.h"
#include "base/ref_counted.h"
#include "files/printer_layer.h"
#include "platform/dev/printer_dc.h"
#include "platform/dev_print_helpers.h"
#include "platform/pm.h"
#include "platform/testing/driver.h"
#include "resources/dictionaries.h"
#include "resources/templates.h"
#include "window/picture_window.h"

namespace printtest {

inline MRESULT mainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(hwnd, msg, mp1, mp2); }

inline void resetPrinterLayer() {
  abortPrintJob();
  closePrinterInfoPS();
  endPrinterSelection();
  freePrinterQueues();
}

// Colours of the test pictures, as 0x00RRGGBB.
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

struct PrintTest : ::testing::Test {
  pmtest::Driver drv;
  ApplicationRecord& app = applicationRecord();
  KeyValueStore config{std::string()};
  std::unique_ptr<KeyValueStore> dictionary;
  std::unique_ptr<PrintEnvironment> env;
  std::vector<PictureWindow*> records;

  void SetUp() override {
    app.reset();
    app.anchorBlock = drv.hab();
    app.screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    app.screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    KeyValueStore::setScreenSize(app.screenWidth, app.screenHeight);
    app.config = &config;
    dictionary = std::make_unique<KeyValueStore>(englishDictionary);
    app.dictionary = dictionary.get();
    app.panelFontName = "WarpSans";
    app.settings.closePanelsByEsc = 1;
    registerDialogTemplates();
    installMessageBoxHooks();
    messageBoxHooks().dictionary = []() -> const KeyValueStore* { return applicationRecord().dictionary; };
    messageBoxHooks().mainFrame = [] { return applicationRecord().mainFrame; };
    WinRegisterClass(drv.hab(), "PrintTestMain", mainProc, 0, 0);
    ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
    app.mainFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "PrintTestMain", "Main", 0, 0, 1, &app.mainClient);
    WinSetWindowPos(app.mainFrame, HWND_TOP, 0, 0, app.screenWidth, app.screenHeight,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    drv.pump();
    resetPrinterLayer();
  }
  // The printer layer at start-up, on the given CUPS server (none: the PDF queue alone).
  // A default queue name makes the client library's default that queue.
  void startPrinting(const std::string& server = "", const char* defaultQueue = nullptr) {
    env = std::make_unique<PrintEnvironment>(server);
    if (defaultQueue) setenv("PRINTER", defaultQueue, 1);
    app.settings.noPrinter = initPrinter(drv.hab()) ? 0 : 1;
    unsetenv("PRINTER");
  }
  void TearDown() override {
    for (PictureWindow* w : records) {
      destroyPictureWindow(w);
      delete w;
    }
    records.clear();
    resetPrinterLayer();
    virel::dev::setJobPropertiesEditor(nullptr);
    flushDeferredReleases();
    app.reset();
  }

  // A picture record without a window: the left half of each row `left`, the right half `right`
  // (true colour), or the grey / palette / black-and-white value 0 left and 1 right.
  PictureWindow* makePicture(int32_t width, int32_t height, PictureKind kind, const char* name,
                             uint32_t left = kRed, uint32_t right = kBlue, bool listed = false) {
    Raster r;
    EXPECT_TRUE(allocRaster(r, width, height, bitsForKind(kind), true));
    for (int32_t y = 0; y < height; ++y) {
      BYTE* row = rowAt(r, y);
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t c = x < width / 2 ? left : right;
        if (kind == PIC_KIND_COLOR24) {
          row[3 * x] = static_cast<BYTE>(c);
          row[3 * x + 1] = static_cast<BYTE>(c >> 8);
          row[3 * x + 2] = static_cast<BYTE>(c >> 16);
        } else if (kind == PIC_KIND_BW) {
          if (x >= width / 2) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
        } else {
          row[x] = static_cast<BYTE>(c);
        }
      }
    }
    PictureWindow* w = PictureWindow::createNew(0, kind, r, name, nullptr, 0, nullptr);
    releaseRaster(r);
    EXPECT_NE(w, nullptr);
    if (w) {
      records.push_back(w);
      if (listed) app.pictureWindows.append(w);
    }
    return w;
  }

  HWND dialogWith(USHORT id) const {
    for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
      if (WinIsWindowVisible(h) && WinWindowFromID(h, id)) return h;
    return 0;
  }
  HWND item(USHORT dialogItem, USHORT id) const { return WinWindowFromID(dialogWith(dialogItem), id); }
  // The lines of a list box, top first.
  std::vector<std::string> listLines(HWND list) const { return drv.listItems(list); }
  void clickItem(HWND window) {
    SWP swp;
    WinQueryWindowPos(window, &swp);
    drv.click(window, swp.cx / 2, swp.cy / 2);
  }
  LONG spinValue(HWND spin) {
    LONG v = 0;
    WinSendMsg(spin, SPBM_QUERYVALUE, MPFROMP(&v), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    return v;
  }
  // Clicks into the spin button's field and types the value in place of its text.
  void typeInto(HWND spin, const std::string& value) {
    SWP swp;
    WinQueryWindowPos(spin, &swp);
    drv.click(spin, 8, swp.cy / 2);
    drv.key(VK_END);
    for (int i = 0; i < 8; ++i) drv.key(VK_BACKSPACE);
    drv.typeText(value);
  }
  // A drag of mouse button 1 in a window that follows it with ordinary messages.
  void dragIn(HWND window, LONG x0, LONG y0, LONG x1, LONG y1, int steps = 4) {
    drv.moveTo(window, x0, y0);
    drv.press(window, x0, y0);
    for (int i = 1; i <= steps; ++i) drv.moveTo(window, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    drv.release(window, x1, y1);
  }
  // The message box showing the text, if one is open.
  bool messageShown(const char* textKey) const {
    const char* text = dictionary->get(textKey);
    return text && drv.findByText(text) != 0;
  }
  // The documents the PDF queue wrote, read back at the resolution.
  std::vector<RenderedPage> printedPages(int dpi, TempDir& work) {
    std::vector<std::string> docs = env->documents();
    if (docs.size() != 1) return {};
    return renderPdf(env->home / ("docs/" + docs[0]), dpi, work);
  }
};

// The colour of a rendered page pixel counted from the page's lower left corner in device
// pixels (300 per inch), read at dpi.
inline uint32_t devicePixel(const RenderedPage& page, int dpi, LONG x, LONG y) {
  const int px = static_cast<int>(x * dpi / 300), py = page.height - 1 - static_cast<int>(y * dpi / 300);
  if (px < 0 || py < 0 || px >= page.width || py >= page.height) return 0xFFFFFFFFu;
  return page.at(px, py);
}

// Near enough to the colour for a rendered page (anti-aliased edges are avoided by the callers).
inline bool near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
    if (d < -40 || d > 40) return false;
  }
  return true;
}

}  // namespace printtest
