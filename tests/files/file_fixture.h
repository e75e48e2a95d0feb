// A small program around the picture file driver for the tests: the application record with a
// main frame, a configuration, the English dictionary, the templates, the settings' defaults, a
// scratch directory, picture files written by the codecs, and the message boxes recorded.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/application_record.h"
#include "app/message_box.h"
#include "app/picture_window_list.h"
#include "app/settings_store.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "files/codecs/codec_common.h"
#include "files/codecs/codec_table.h"
#include "files/file_driver.h"
#include "platform/pm.h"
#include "platform/testing/driver.h"
#include "resources/dictionaries.h"
#include "resources/templates.h"
#include "window/picture_window.h"

namespace filetest {

inline std::vector<std::string>& boxes() {
  static std::vector<std::string> shown;
  return shown;
}

inline ULONG recordBox(HWND, HWND, PCSZ text, PCSZ title, ULONG, ULONG) {
  boxes().push_back(std::string(title ? title : "") + "|" + (text ? text : ""));
  return MBID_OK;
}

inline MRESULT mainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Gives a record's name string a new text.
inline void setName(char*& name, const std::string& text) {
  if (name) memoryManager().release(name);
  name = copyToBlock(text.c_str());
}
inline void replaceNameForTest(PictureWindow* w, const std::string& text) { setName(w->fileName, text); }

struct FileTest : ::testing::Test {
  pmtest::Driver drv;
  ApplicationRecord& app = applicationRecord();
  KeyValueStore config{std::string()};
  std::unique_ptr<KeyValueStore> dictionary;
  std::string dir;
  std::vector<PictureWindow*> records;

  void SetUp() override {
    app.reset();
    app.anchorBlock = drv.hab();
    app.screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    app.screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    app.config = &config;
    dictionary = std::make_unique<KeyValueStore>(englishDictionary);
    app.dictionary = dictionary.get();
    app.panelFontName = "WarpSans";
    loadSettings(config, app.settings);
    registerDialogTemplates();
    WinRegisterClass(drv.hab(), "FileTestMain", mainProc, 0, 0);
    ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
    app.mainFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "FileTestMain", "Main", 0, 0, 1,
                                       &app.mainClient);
    WinSetWindowPos(app.mainFrame, HWND_TOP, 20, 20, 760, 560,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    drv.pump();
    messageBoxHooks().messageBox = recordBox;
    messageBoxHooks().dictionary = [] { return static_cast<const KeyValueStore*>(applicationRecord().dictionary); };
    boxes().clear();
    char pattern[] = "/tmp/virel-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    for (PictureWindow* w : records) {
      destroyPictureWindow(w);
      delete w;
    }
    clearRecentFiles(0);
    messageBoxHooks() = MessageBoxHooks();
    codecMessages() = CodecMessages();
    app.reset();
    std::string cmd = "chmod -R u+w '" + dir + "' 2>/dev/null; rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir;
  }

  std::string path(const std::string& name) const { return dir + "/" + name; }

  // Opens a picture without a window (the records are released at the end).
  PictureWindow* open(const std::string& file, int32_t remember = 1, int32_t recent = 1) {
    PictureWindow* w = loadPicture(0, file.c_str(), remember, recent);
    if (w) records.push_back(w);
    return w;
  }
  // A record of the kind and size with a pattern, as a new picture.
  PictureWindow* make(PictureKind kind, int32_t width, int32_t height) {
    Raster r;
    EXPECT_TRUE(allocRaster(r, width, height, bitsForKind(kind), true));
    for (int32_t y = 0; y < height; ++y)
      for (int32_t i = 0; i < r.bytesPerLine; ++i)
        rowAt(r, y)[i] = static_cast<BYTE>(i * 7 + y * 13);
    PictureWindow* w = PictureWindow::createNew(0, kind, r, "", nullptr, 0, nullptr);
    releaseRaster(r);
    if (w) records.push_back(w);
    return w;
  }
  // Writes the record's picture with a codec of the table.
  static bool write(PictureWindow* w, PictureFileType type, const std::string& file,
                    CodecWriteOptions options = CodecWriteOptions()) {
    CodecPicture p;
    p.picture = w->picture;
    p.kind = w->kind;
    p.mask = w->mask;
    p.palette = displayPalette(w);
    p.paletteCount = displayPaletteCount(w);
    return kPictureCodecs[type].write(p, file.c_str(), SAVE_PART_PICTURE, options) == 1;
  }
  static std::string bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void put(const std::string& file, const std::string& data) {
    std::ofstream out(file, std::ios::binary);
    out << data;
  }
  // A 4 x 3 true-colour PNM.
  static std::string pnm() {
    std::string d = "P6\n4 3\n255\n";
    for (int i = 0; i < 36; ++i) d += static_cast<char>(i * 7);
    return d;
  }
  bool boxShown(const std::string& text) const {
    for (const std::string& b : boxes())
      if (b.find(text) != std::string::npos) return true;
    return false;
  }
  // The topmost visible window holding an item of the id.
  HWND dialogWith(USHORT id) const {
    for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
      if (WinIsWindowVisible(h) && WinWindowFromID(h, id)) return h;
    return 0;
  }
  void clickItem(HWND dialog, USHORT id) {
    HWND h = WinWindowFromID(dialog, id);
    SWP swp;
    WinQueryWindowPos(h, &swp);
    drv.click(h, swp.cx / 2, swp.cy / 2);
  }
  // Replaces the text of the dialog's name field as a user types it.
  void typeName(HWND dialog, const std::string& text) {
    HWND field = WinWindowFromID(dialog, DID_FILENAME_ED);
    WinSetFocus(HWND_DESKTOP, field);
    WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, 10000), 0);
    drv.key(VK_DELETE);
    drv.typeText(text);
  }
  // Picks the type name in the dialog's type box as the user would.
  void chooseType(HWND dialog, const char* name) {
    HWND combo = WinWindowFromID(dialog, DID_FILTER_CB);
    const SHORT index = SHORT1FROMMR(
        WinSendMsg(combo, LM_SEARCHSTRING, MPFROM2SHORT(LSS_CASESENSITIVE, LIT_FIRST), MPFROMP(name)));
    WinSendMsg(combo, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE));
  }
};

}  // namespace filetest
