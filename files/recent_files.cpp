#include "files/file_driver.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/application_record.h"
#include "app/command_ids.h"
#include "app/menu.h"
#include "app/menu_text.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "base/utf8.h"
#include "platform/pm.h"

namespace {

// Equal without regard to case, where only the letters A to Z match a to z.
bool samePath(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
    if (!x) return true;
  }
}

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
