// Frameless picture window records and recorded message boxes for the window suites.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/application_record.h"
#include "app/message_box.h"
#include "app/picture_window_list.h"
#include "base/memory.h"
#include "platform/pm.h"
#include "picture/raster.h"
#include "window/picture_window.h"

// The titles of the message boxes shown while it lives; no box reaches the screen.
class RecordedMessages {
 public:
  RecordedMessages() {
    titles().clear();
    messageBoxHooks().messageBox = [](HWND, HWND, PCSZ, PCSZ title, ULONG, ULONG) -> ULONG {
      titles().push_back(title ? title : "");
      return MBID_OK;
    };
    memoryHooks().showOutOfMemory = [] { titles().push_back("out of memory"); };
  }
  ~RecordedMessages() {
    messageBoxHooks().messageBox = nullptr;
    memoryHooks().showOutOfMemory = nullptr;
  }
  static std::vector<std::string>& titles() {
    static std::vector<std::string> t;
    return t;
  }
};

// Refuses heap requests above `above` bytes once `granted` of them were granted.
class HeapShortage {
 public:
  explicit HeapShortage(size_t above, int granted = 0) {
    limit() = above;
    left() = granted;
    rawFailureHook = [](size_t n) { return n > limit() && left()-- <= 0; };
  }
  ~HeapShortage() { rawFailureHook = nullptr; }

 private:
  static size_t& limit() {
    static size_t v = 0;
    return v;
  }
  static int& left() {
    static int v = 0;
    return v;
  }
};

// A frameless record of the kind and size; pixels from a small pseudo-random sequence.
inline PictureWindow* newRecord(PictureKind kind, int32_t width, int32_t height, uint32_t seed = 1,
                                const BYTE* fillBgr = nullptr) {
  PictureWindow* w =
      PictureWindow::createNew(0, kind, Raster{nullptr, width, height, 0, 0}, "test", nullptr, 0, fillBgr);
  if (w && seed) {
    for (size_t i = 0; i < rasterByteSize(w->picture); ++i) {
      seed = seed * 1664525u + 1013904223u;
      w->picture.data[i] = static_cast<BYTE>(seed >> 24);
    }
  }
  return w;
}

inline void freeRecord(PictureWindow*& w) {
  destroyPictureWindow(w);
  delete w;
  w = nullptr;
}

inline std::vector<BYTE> bytesOf(const Raster& r) {
  return r.data ? std::vector<BYTE>(r.data, r.data + rasterByteSize(r)) : std::vector<BYTE>();
}

// Default settings of a fresh start for the parts these records read.
inline void useDefaultSettings(int32_t maxUndoSteps = 5) {
  SettingsBlock& s = applicationRecord().settings;
  s.maxUndoSteps = maxUndoSteps;
  s.showMask = 0;
  s.useMask = 1;
  s.useTempMask = 0;
  s.maskIntensity = 50;
  s.maskColor = 0xFF0000;
  s.newNamePrefix = "neu_";
  s.newNameCounter = 1;
  s.currentPicture = nullptr;
}
