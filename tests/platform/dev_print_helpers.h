// Helpers of the printing tests: a private environment for the client library, the queue list,
// device contexts opened as the program opens them, and pages read back from a PDF.
#pragma once

#include <cups/cups.h>
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dev/job_properties.h"
#include "platform/pm.h"
#include "sys_test_dir.h"

// A temporary home (and documents folder) and a CUPS server that is not there, unless a test
// points the client library elsewhere.
struct PrintEnvironment {
  TempDir home;
  explicit PrintEnvironment(const std::string& server = "") {
    setenv("HOME", home.path.c_str(), 1);
    mkdir((home / "docs").c_str(), 0700);
    setenv("XDG_DOCUMENTS_DIR", (home / "docs").c_str(), 1);
    unsetenv("PRINTER");
    unsetenv("LPDEST");
    useServer(server.empty() ? home / "no-cups.sock" : server);
    // Job properties chosen by an earlier test of this run do not carry over.
    virel::dev::rememberProperties("PDF", virel::dev::JobProperties{"iso_a4_210x297mm", false});
  }
  static void useServer(const std::string& server) {
    setenv("CUPS_SERVER", server.c_str(), 1);
    cupsSetServer(nullptr);  // read the environment again
  }
  std::vector<std::string> documents() const {
    std::vector<std::string> names;
    if (DIR* d = opendir((home / "docs").c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
      closedir(d);
    }
    return names;
  }
};

// The queue records the way the program reads them: size first, then the filled buffer.
struct QueueBuffer {
  std::vector<char> bytes;
  ULONG count = 0;
  SPLERR sizeResult = 0;
  SPLERR fillResult = 0;
  QueueBuffer() {
    ULONG returned = 0, total = 0, needed = 0;
    sizeResult = SplEnumQueue(nullptr, 3, nullptr, 0, &returned, &total, &needed, nullptr);
    bytes.resize(needed);
    fillResult = SplEnumQueue(nullptr, 3, bytes.data(), needed, &returned, &total, &needed, nullptr);
    count = returned;
  }
  PRQINFO3* queues() { return reinterpret_cast<PRQINFO3*>(bytes.data()); }
  PRQINFO3* find(const char* name) {
    for (ULONG i = 0; i < count; ++i)
      if (!strcmp(queues()[i].pszName, name)) return &queues()[i];
    return nullptr;
  }
};

// The open data of the program's device contexts, kept alive with its strings.
struct OpenData {
  std::string driver;
  DEVOPENSTRUC dop{};
  OpenData(PRQINFO3* q, const char* comment = "Job", const char* params = "COP=1") {
    driver = q->pszDriverName;
    driver = driver.substr(0, driver.find('.'));
    dop.pszLogAddress = q->pszName;
    dop.pszDriverName = &driver[0];
    dop.pdriv = q->pDriverData;
    dop.pszDataType = const_cast<PSZ>("PM_Q_STD");
    dop.pszComment = const_cast<PSZ>(comment);
    dop.pszQueueProcParams = const_cast<PSZ>(params);
  }
  HDC open(LONG type) {
    return DevOpenDC(0, type, "*", type == OD_INFO ? 3 : 9, reinterpret_cast<PDEVOPENDATA>(&dop),
                     NULLHANDLE);
  }
};

// A page rendered back with pdftoppm: 0x00RRGGBB, row 0 at the top.
struct RenderedPage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline std::vector<RenderedPage> renderPdf(const std::string& pdf, int dpi, const TempDir& work) {
  std::vector<RenderedPage> pages;
  std::string prefix = work / "page";
  std::string cmd = "pdftoppm -r " + std::to_string(dpi) + " '" + pdf + "' '" + prefix + "'";
  if (system(cmd.c_str()) != 0) return pages;
  for (int n = 1;; ++n) {
    FILE* f = fopen((prefix + "-" + std::to_string(n) + ".ppm").c_str(), "rb");
    if (!f) break;
    RenderedPage p;
    int maxval = 0;
    if (fscanf(f, "P6 %d %d %d", &p.width, &p.height, &maxval) == 3 && maxval == 255) {
      fgetc(f);
      std::vector<unsigned char> rgb(static_cast<size_t>(p.width) * p.height * 3);
      if (fread(rgb.data(), 1, rgb.size(), f) == rgb.size()) {
        for (size_t i = 0; i < rgb.size(); i += 3)
          p.pixels.push_back(uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
      }
    }
    fclose(f);
    pages.push_back(p);
  }
  return pages;
}
