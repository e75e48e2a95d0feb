// Dropped files: offered to the window under the pointer, dropped only when it accepts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pm.h"
#include "platform/testing/driver.h"

namespace {

// Simulates files dragged onto two windows and checks which messages each one gets and which paths
// it can read. driver.dropFiles sends the drag to targetProc, which logs the messages in the
// window's own Seen record and answers DM_DRAGOVER by that record's `accept`. That answer decides
// what follows: DM_DROP, where itemPath puts the paths together, or DM_DRAGLEAVE. A last test
// passes drag data that no drag produced.
struct Seen {
  std::vector<ULONG> messages;
  std::vector<std::string> paths;  // container + source of each item, read during DM_DROP
  bool accept = true;
};
// Indexed by window id minus one: window 1 uses seen[0], window 2 uses seen[1]. It is global
// because a window procedure is a plain function, and it outlives a test, so the test resets it.
Seen seen[2];

std::string itemPath(PDRAGINFO info, ULONG i) {
  PDRAGITEM item = DrgQueryDragitemPtr(info, i);
  char rmf[1000], dir[512], name[512];
  DrgQueryStrName(item->hstrRMF, sizeof rmf, rmf);
  // An item that is not offered as an OS/2 file gives an empty path.
  if (!strstr(rmf, "DRM_OS2FILE") || !DrgVerifyRMF(item, "DRM_OS2FILE", nullptr)) return "";
  DrgQueryStrName(item->hstrContainerName, sizeof dir, dir);
  DrgQueryStrName(item->hstrSourceName, sizeof name, name);
  // Nothing is put between the two parts, so the container name has to end in a slash: "/tmp/" and
  // "two words.png".
  return std::string(dir) + name;
}

MRESULT targetProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Seen& s = seen[WinQueryWindowUShort(hwnd, QWS_ID) - 1];
  PDRAGINFO info = static_cast<PDRAGINFO>(PVOIDFROMMP(mp1));
  switch (msg) {
    case DM_DRAGOVER:
      s.messages.push_back(msg);
      return s.accept ? MRFROM2SHORT(DOR_DROP, DO_COPY) : MRFROMSHORT(DOR_NODROP);
    case DM_DROP:
      s.messages.push_back(msg);
      // The items are read only after access has been asked for, and before the information is
      // freed; itemPath returns copies, so the paths stay usable.
      EXPECT_TRUE(DrgAccessDraginfo(info));
      for (ULONG i = 0; i < DrgQueryDragitemCount(info); ++i) s.paths.push_back(itemPath(info, i));
      DrgFreeDraginfo(info);
      return 0;
    case DM_DRAGLEAVE:
      s.messages.push_back(msg);
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(DroppedFiles, ReachTheWindowUnderThePointerWhenItAccepts) {
  pmtest::Driver driver;
  seen[0] = Seen();
  seen[1] = Seen();
  seen[1].accept = false;
  WinRegisterClass(driver.hab(), "DropTarget", targetProc, 0, 0);
  // This window spans x from 0 to 100 and the next one 200 to 300, so a drop point lies in one of
  // them at most.
  HWND a = WinCreateWindow(HWND_DESKTOP, "DropTarget", "", WS_VISIBLE, 0, 0, 100, 100, NULLHANDLE,
                           HWND_TOP, 1, nullptr, nullptr);
  HWND b = WinCreateWindow(HWND_DESKTOP, "DropTarget", "", WS_VISIBLE, 200, 0, 100, 100,
                           NULLHANDLE, HWND_TOP, 2, nullptr, nullptr);
  ASSERT_TRUE(a && b);

  driver.dropFiles({"/home/user/pictures/one.jpg", "/tmp/two words.png"}, a, 50, 50);
  EXPECT_EQ(seen[0].messages, (std::vector<ULONG>{DM_DRAGOVER, DM_DROP}));
  EXPECT_EQ(seen[0].paths,
            (std::vector<std::string>{"/home/user/pictures/one.jpg", "/tmp/two words.png"}));
  EXPECT_TRUE(seen[1].messages.empty());

  driver.dropFiles({"/tmp/three.jpg"}, b, 10, 10);
  EXPECT_EQ(seen[1].messages, (std::vector<ULONG>{DM_DRAGOVER, DM_DRAGLEAVE}));
  EXPECT_TRUE(seen[1].paths.empty());
  // Still the two messages of the first drag: the second one never reached this window.
  EXPECT_EQ(seen[0].messages.size(), 2u);
}

TEST(DroppedFiles, StaleDragInformationIsRefused) {
  // A structure the caller made itself, not one the layer handed out. Every query must turn it
  // down with FALSE, 0 or null.
  DRAGINFO fake{};
  EXPECT_FALSE(DrgAccessDraginfo(&fake));
  EXPECT_EQ(DrgQueryDragitemCount(&fake), 0u);
  EXPECT_EQ(DrgQueryDragitemPtr(&fake, 0), nullptr);
  char buf[8];
  EXPECT_EQ(DrgQueryStrName(12345, sizeof buf, buf), 0u);
}

}  // namespace
