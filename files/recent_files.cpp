#include "files/file_driver.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/application_record.h"
#include "app/command_ids.h"
#include "app/menu.h"
#include "app/menu_text.h"
#include "app/message_box.h"
#include "app/picture_window_list.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "base/utf8.h"
#include "files/file_dialogs.h"
#include "platform/pm.h"
#include "window/free_stamp.h"
#include "window/picture_window.h"

namespace {

// Linux names differ by case: "a.jpg" and "A.jpg" are two files.
bool samePath(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// A long path shows its start, " ... " and its last 24 bytes, each cut on a character boundary.
std::string shownPath(const char* path) {
  const size_t n = std::strlen(path);
  if (n <= 50) return path;
  std::string text(path, utf8PrefixLength(path, 16));
  size_t tail = n - 24;
  while (tail < n && utf8IsContinuation(static_cast<unsigned char>(path[tail]))) ++tail;
  return text + " ... " + (path + tail);
}

}  // namespace

void addRecentFile(const char* path, int32_t refreshMenu) {
  if (!path || !*path) return;
  char** slots = applicationRecord().settings.recentFiles;
  for (int i = 0; i < kRecentFileCount; ++i) {
    if (!slots[i] || !samePath(slots[i], path)) continue;
    char* found = slots[i];
    for (int k = i; k > 0; --k) slots[k] = slots[k - 1];
    slots[0] = found;
    if (refreshMenu) updateRecentFilesMenu();
    return;
  }
  char* copy = copyToBlock(path);
  if (!copy) return;
  releaseBlock(slots[kRecentFileCount - 1]);
  for (int k = kRecentFileCount - 1; k > 0; --k) slots[k] = slots[k - 1];
  slots[0] = copy;
  if (refreshMenu) updateRecentFilesMenu();
}

void clearRecentFiles(int32_t refreshMenu) {
  for (char*& slot : applicationRecord().settings.recentFiles) {
    if (slot) memoryManager().release(slot);
    slot = nullptr;
  }
  if (refreshMenu) updateRecentFilesMenu();
}

void updateRecentFilesMenu() {
  ApplicationRecord& rec = applicationRecord();
  if (!rec.mainFrame || !rec.frameMenu) return;
  const HWND menu = WinWindowFromID(rec.mainFrame, FID_MENU);
  for (int i = 0; i < kRecentFileCount; ++i) {
    const char* path = rec.settings.recentFiles[i];
    const bool used = path && *path;
    std::string text;
    if (used) {
      char number[16];
      std::snprintf(number, sizeof number, "~%d: ", i);
      text = number + menuTextOfName(shownPath(path).c_str());
    } else {
      text = "---";
    }
    const USHORT id = static_cast<USHORT>(IDM_RECENTUSED_FIRST + i);
    rec.frameMenu->setItemText(rec.mainClient, id, text.c_str());
    if (menu)
      WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
                 MPFROM2SHORT(MIA_DISABLED, used ? 0 : MIA_DISABLED));
  }
}

namespace {

// The full path of a dragged file item, or empty for an item that is no file. A path longer
// than the driver takes is handed on whole, never cut: the driver refuses it and says so.
std::string droppedPath(const DRAGITEM* item) {
  char rmf[1001];
  if (!item || !DrgQueryStrName(item->hstrRMF, sizeof rmf, rmf) || !std::strstr(rmf, DRM_OS2FILE))
    return std::string();
  const ULONG dirLength = DrgQueryStrNameLen(item->hstrContainerName);
  const ULONG nameLength = DrgQueryStrNameLen(item->hstrSourceName);
  std::string dir(dirLength + 1, '\0'), name(nameLength + 1, '\0');
  dir.resize(DrgQueryStrName(item->hstrContainerName, dirLength + 1, &dir[0]));
  name.resize(DrgQueryStrName(item->hstrSourceName, nameLength + 1, &name[0]));
  if (name.empty()) return std::string();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + name;
}

// A grey or true-colour picture of the file becomes the free stamp. A file that cannot be read
// gets the driver's message, which names it and the reason.
int32_t stampFromFile(const char* path) {
  FreeStamp* stamp = applicationRecord().freeStamp;
  if (!stamp) return 0;
  Raster picture;
  PictureKind kind = PIC_KIND_UNKNOWN;
  if (!loadPictureFileOrSayWhy(path, &picture, &kind, LOAD_MODE_EXPAND)) return 0;
  if (kind == PIC_KIND_GRAY8 || kind == PIC_KIND_COLOR24) {
    stamp->createFromRaster(picture);
    releaseRaster(picture);  // whatever the stamp did not take over
    return 1;
  }
  // The expanding load gives no other kind; should one come, the stamp cannot take it.
  releaseRaster(picture);
  const KeyValueStore* words = applicationRecord().dictionary;
  showMessageF(kMessageError, "bildladen", "BILD_NICHT_GELADEN %s %s", pathForMessage(path).c_str(),
               words ? words->getOr("LADEN_NICHT_UNTERSTUETZT", "LADEN_NICHT_UNTERSTUETZT")
                     : "LADEN_NICHT_UNTERSTUETZT");
  return 0;
}

}  // namespace

int32_t handleDroppedFiles(DRAGINFO* info, int32_t mode) {
  if (fileDialogOpen() || !info || !DrgAccessDraginfo(info)) return 0;
  const KeyValueStore* config = applicationRecord().config;
  const int32_t addToRecent = config ? static_cast<int32_t>(config->getLong("CONFIG_RUF_LOADDROP", 1)) : 1;
  const ULONG count = DrgQueryDragitemCount(info);
  int32_t result = 0;
  for (ULONG i = 0; i < count; ++i) {
    const std::string path = droppedPath(DrgQueryDragitemPtr(info, i));
    if (path.empty()) continue;
    const bool picture = fileExists(path.c_str()) && detectFileType(path.c_str()) != FILE_TYPE_UNKNOWN;
    if (mode == DROP_TEST && picture) {
      result = 1;
      break;
    }
    if (mode == DROP_OPEN) {
      // A folder, an unreadable file or a path too long gets the load message from the driver.
      if (PictureWindow* w = loadPicture(applicationRecord().mainClient, path.c_str(), 0, addToRecent)) {
        ++result;
        // Without a main window to live in (it is gone at shutdown) the record has no owner.
        if (!w->frameWindow) {
          destroyPictureWindow(w);
          delete w;
        }
      }
    }
    if (mode == DROP_STAMP && picture) {
      result = stampFromFile(path.c_str());
      break;
    }
  }
  DrgFreeDraginfo(info);
  return result;
}
