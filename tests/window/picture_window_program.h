// The real program started through the test driver, with picture windows opened in its main
// window, and what a person sees in them compared with what the picture holds.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/application_record.h"
#include "app/command_ids.h"
#include "app/picture_window_list.h"
#include "app/startup.h"
#include "app/tool_dialog.h"
#include "base/config_file.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "picture/stretch.h"
#include "platform/pm.h"
#include "platform/testing/driver.h"
#include "window/picture_window.h"

#include "app/shell_test_support.h"

namespace picwintest {

// A pixel of a test picture: neighbours differ in every channel.
inline BYTE patternByte(int32_t x, int32_t y, int channel) {
  return static_cast<BYTE>((x * (37 + 8 * channel) + y * (101 - 16 * channel) + ((x ^ y) << channel)) & 255);
}

// A picture of the kind from a colour per pixel: grey and black and white by luminance (black
// below 128), palette pictures as the index of the 216-colour cube.
template <typename Colour>
Raster kindRaster(PictureKind kind, int32_t width, int32_t height, Colour colour) {
  Raster r;
  const int32_t bpp = kind == PIC_KIND_BW ? 1 : kind == PIC_KIND_COLOR24 ? 24 : 8;
  EXPECT_TRUE(allocRaster(r, width, height, bpp, true));
  for (int32_t y = 0; y < height; ++y) {
    BYTE* row = rowAt(r, y);
    for (int32_t x = 0; x < width; ++x) {
      BYTE bgr[3];
      colour(x, y, bgr);
      const int grey = (212671 * bgr[2] + 715160 * bgr[1] + 72169 * bgr[0]) / 1000000;
      if (kind == PIC_KIND_BW) {
        if (grey < 128) row[x / 8] |= static_cast<BYTE>(0x80 >> (x & 7));
      } else if (kind == PIC_KIND_COLOR24) {
        std::memcpy(row + 3 * x, bgr, 3);
      } else if (kind == PIC_KIND_COLOR8) {
        row[x] = static_cast<BYTE>(36 * ((bgr[2] + 25) / 51) + 6 * ((bgr[1] + 25) / 51) + (bgr[0] + 25) / 51);
      } else {
        row[x] = static_cast<BYTE>(grey);
      }
    }
  }
  return r;
}

// The test pattern, neighbours different; the caller releases the block.
inline Raster patternRaster(PictureKind kind, int32_t width, int32_t height) {
  return kindRaster(kind, width, height, [](int32_t x, int32_t y, BYTE* bgr) {
    for (int c = 0; c < 3; ++c) bgr[c] = patternByte(x, y, c);
  });
}

// A picture to look at: colour ramps with a ring.
inline Raster smoothRaster(PictureKind kind, int32_t width, int32_t height) {
  return kindRaster(kind, width, height, [width, height](int32_t x, int32_t y, BYTE* bgr) {
    const int32_t dx = x - width / 2, dy = y - height / 2, d2 = dx * dx + dy * dy, radius = height / 3;
    const bool ring = d2 < radius * radius && d2 > (radius - 12) * (radius - 12);
    bgr[0] = static_cast<BYTE>(ring ? 40 : 255 - 255 * (x + y) / (width + height));
    bgr[1] = static_cast<BYTE>(ring ? 255 : 255 * y / height);
    bgr[2] = static_cast<BYTE>(ring ? 255 : 255 * x / width);
  });
}

// The running program with the picture windows' settings for these tests: new pictures are
// zoomed to fit.
// A loop of another window that takes the release of button 1 itself and dispatches the rest,
// as a tool's drag does; a WM_USER posted to a window of this procedure starts it.
inline bool gReleaseTaken = false;
inline MRESULT releaseTakerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_USER) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  QMSG q;
  while (WinGetMsg(0, &q, 0, 0, 0)) {
    if (q.msg == WM_BUTTON1UP) {
      gReleaseTaken = true;
      break;
    }
    WinDispatchMsg(0, &q);
  }
  return 0;
}

struct ProgramTest : shelltest::ShellTest {
  using shelltest::ShellTest::command;
  // Settings of a fixture's own, written before the start.
  std::map<std::string, std::string> startConfig;
  void SetUp() override {
    ShellTest::SetUp();
    startConfig["CONFIG_ZOOMNEWPIC"] = "1";
    writeConfig(startConfig);
    ASSERT_EQ(start(), 0);
    parkToolDialogHost();
  }
  // The tool panels' host comes up where a tool is chosen; it waits in the lower right corner of
  // the screen, clear of the pictures the tests click in.
  void parkToolDialogHost() {
    ToolDialogHost* host = rec().settings.toolDialogHost;
    if (host && host->window()) WinSetWindowPos(host->window(), 0, rec().screenWidth, 0, 0, 0, SWP_MOVE);
    drv.pump();
  }
  SWP pos(HWND h) const {
    SWP swp{};
    WinQueryWindowPos(h, &swp);
    return swp;
  }

  // A picture window of the pattern, opened in the main window as a loaded picture is.
  PictureWindow* open(PictureKind kind, int32_t width, int32_t height, const char* name = "/pictures/test.bmp",
                      const ColorValue* palette = nullptr, int32_t count = 0, bool smooth = false) {
    Raster r = smooth ? smoothRaster(kind, width, height) : patternRaster(kind, width, height);
    PictureWindow* w = PictureWindow::createNew(rec().mainClient, kind, r, name, palette, count, nullptr);
    releaseRaster(r);
    drv.pump();
    return w;
  }

  // The frame window's text.
  std::string title(const PictureWindow* w) const { return drv.text(w->frameWindow); }

  void command(PictureWindow* w, USHORT id) {
    WinSendMsg(w->clientWindow, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    drv.pump();
  }
  void scroll(PictureWindow* w, ULONG msg, USHORT cmd, USHORT position = 0) {
    HWND bar = msg == WM_HSCROLL ? w->horzScrollBar : w->vertScrollBar;
    WinSendMsg(w->frameWindow, msg, MPFROMSHORT(WinQueryWindowUShort(bar, QWS_ID)),
               MPFROM2SHORT(position, cmd));
    drv.pump();
  }

  // What the window should show at a client pixel, 0x00RRGGBB.
  static ULONG expectedAt(const PictureWindow* w, LONG wx, LONG wy) {
    const LONG zx = wx + w->originX, zy = wy + w->originY;
    if (zx < 0 || zy < 0 || zx >= w->zoomedWidth || zy >= w->zoomedHeight)
      return static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0)) & 0xFFFFFF;
    LONG px, py;
    if (w->zoom >= 1) {
      const LONG n = static_cast<LONG>(w->zoom);
      px = zx / n;
      py = zy / n;
    } else {
      const LONG n = static_cast<LONG>(1 / w->zoom + 0.001);
      px = zx * n;
      py = zy * n;
    }
    const Raster& p = w->picture;
    const BYTE* row = rowAt(p, py);
    const ColorValue* pal = displayPalette(w);
    BYTE bgr[3];
    switch (w->kind) {
      case PIC_KIND_BW: {
        const ColorValue c = pal[(row[px / 8] >> (7 - (px & 7))) & 1];
        return c & 0xFFFFFF;
      }
      case PIC_KIND_COLOR8: {
        const ColorValue c = pal[row[px]];
        return c & 0xFFFFFF;
      }
      default: {
        // Grey and true colour go through the tint of the mask like the window's own output.
        Raster out;
        EXPECT_TRUE(allocRaster(out, 1, 1, 24, true));
        const Raster* picture = (w->showFlags & 1) ? &w->picture : nullptr;
        const Raster* mask = (w->showFlags & 2) ? &w->mask : nullptr;
        enlargeWithMaskOverlay(picture, mask, &w->maskColor, RECTL{px, py, px + 1, py + 1}, &out,
                               RECTL{0, 0, 1, 1}, 1, w->maskIntensity);
        for (int c = 0; c < 3; ++c) bgr[c] = out.data[c];
        releaseRaster(out);
        if (static_cast<int32_t>(w->gamma * 10) != 10 && w->gamma > 0)
          for (BYTE& b : bgr) b = w->gammaTable[b];
        return static_cast<ULONG>(bgr[2]) << 16 | static_cast<ULONG>(bgr[1]) << 8 | bgr[0];
      }
    }
  }

  // Client pixels that differ from the picture, counted on every `step`-th row and column and
  // on the outermost ones; the first few are reported.
  int mismatches(const PictureWindow* w, LONG step = 3) {
    int bad = 0;
    std::vector<LONG> xs, ys;
    for (LONG x = 0; x < w->clientWidth; x += step) xs.push_back(x);
    for (LONG y = 0; y < w->clientHeight; y += step) ys.push_back(y);
    xs.push_back(w->clientWidth - 1);
    ys.push_back(w->clientHeight - 1);
    for (LONG y : ys)
      for (LONG x : xs) {
        const ULONG want = expectedAt(w, x, y), got = drv.pixelIn(w->clientWindow, x, y) & 0xFFFFFF;
        if (want != got && ++bad <= 5)
          ADD_FAILURE() << "client pixel (" << x << ", " << y << ") shows " << std::hex << got
                        << " instead of " << want << std::dec << " at zoom " << w->zoom
                        << ", origin (" << w->originX << ", " << w->originY << ")";
      }
    return bad;
  }
};

}  // namespace picwintest
