// The new-window options through the program's Settings menu, and the names that operations give
// their new windows.
#include <gtest/gtest.h>

#include "ops/operation_frame.h"
#include "ops_program.h"
#include "window/undo_history.h"

namespace opstest {
namespace {

struct NewWindowTest : OpsProgram {
  void SetUp() override {
    // Has to be set before the base SetUp runs, so that the program starts with these values.
    startConfig = {{"CONFIG_NEWWINLASSOFILLING", "0"}, {"CONFIG_NEWWINROTATING", "1"}};
    OpsProgram::SetUp();
  }
  void openOptions(std::vector<Step> steps) {
    script(std::move(steps));
    // Posted and not sent: the call returns at once and runSteps can work the dialog while it is
    // open.
    WinPostMsg(rec().mainClient, WM_COMMAND, MPFROMSHORT(IDM_CONFIGNEWWIN), 0);
    drv.runSteps();
  }
};

TEST_F(NewWindowTest, OkTakesTheBoxesCancelKeepsTheFlagsAndTheLassoFillStaysAsRead) {
  SettingsBlock& s = rec().settings;
  bool lassoBoxVisible = true, lassoBoxEnabled = true;
  std::string title;
  openOptions({[&] {
                 HWND d = dialogWith(1607);
                 ASSERT_NE(d, 0u);
                 title = drv.text(WinWindowFromID(d, FID_TITLEBAR));
                 lassoBoxVisible = drv.visible(WinWindowFromID(d, 1605));
                 lassoBoxEnabled = drv.enabled(WinWindowFromID(d, 1605));
                 clickItem(d, 1602);  // Rotate Picture off
               },
               [&] { clickItem(dialogWith(1607), 1608); }});
  EXPECT_EQ(title, "Settings: Create new windows.");
  EXPECT_FALSE(lassoBoxVisible);
  EXPECT_FALSE(lassoBoxEnabled);
  // Clicking 1602 took this flag from the configured 1 to 0, and OK, item 1608, stored it.
  EXPECT_EQ(s.newWindowRotating, 0);
  EXPECT_EQ(s.newWindowSizing, 1);
  EXPECT_EQ(s.newWindowLassoFilling, 0);
  // Item 1607 is clicked, then 1609 closes the dialog; the sizing flag has to be 1 as before.
  openOptions({[&] { clickItem(dialogWith(1607), 1607); }, [&] { clickItem(dialogWith(1607), 1609); }});
  EXPECT_EQ(s.newWindowSizing, 1);
  openOptions({[&] { drv.key(VK_ESC); }});
  drv.pumpFor(200);
  EXPECT_EQ(s.newWindowSizing, 1);
  EXPECT_EQ(s.newWindowLassoFilling, 0);
}

TEST_F(NewWindowTest, NewWindowsAreNumberedAndAStoppedOperationLeavesAGap) {
  // Two names are taken without making a window, as when an operation stops; the next window is
  // therefore new_3.
  EXPECT_EQ(nextNewWindowName(), "new_1");
  EXPECT_EQ(nextNewWindowName(), "new_2");
  PictureWindow* w = open(PIC_KIND_GRAY8, 20, 20);
  Raster r = copyRaster(w->picture);
  PictureWindow* made = createResultWindow(w, r, nullptr, 0, 1);
  releaseRaster(r);
  ASSERT_NE(made, nullptr);
  drv.pump();
  EXPECT_NE(title(made).find("new_3"), std::string::npos) << title(made);
  EXPECT_EQ(made->fileType, w->fileType);
}

TEST_F(NewWindowTest, WithUndoSwitchedOffAnOperationInPlaceRecordsNothingAndSaysNothing) {
  rec().settings.maxUndoSteps = 0;
  PictureWindow* w = open(PIC_KIND_GRAY8, 20, 20);
  // The window may have no undo history, which counts as 0 records.
  const int32_t records = w->undo ? w->undo->count() : 0;
  // The call reports success although nothing is recorded, so an operation asking for a snapshot
  // is not stopped.
  EXPECT_EQ(recordOperationSnapshot(w, PART_PICTURE), 1);
  EXPECT_EQ(w->undo ? w->undo->count() : 0, records);
}

}  // namespace
}  // namespace opstest
