// The demonstration program on the headless host, looked at through the driver.
#include <gtest/gtest.h>

#include "platform/testing/demo.h"
#include "platform/testing/driver.h"

namespace {

TEST(TestingDemo, PaintsFramesAndAnimatesOnTheVirtualClock) {
  pmtest::Driver drv;
  HWND child = 0;
  HWND frame = demoOpen(drv.hab(), &child);
  drv.pump();
  HWND client = WinWindowFromID(frame, FID_CLIENT);
  ASSERT_NE(client, 0u);
  EXPECT_TRUE(drv.active(child));
  EXPECT_EQ(drv.text(WinWindowFromID(frame, FID_TITLEBAR)), "Virelmanta platform demo");
  // The colour row: index 2 (red) and index 4 (green) differ, and the marker moves with time.
  ULONG red = drv.pixelIn(client, 10 + 2 * 30 + 5, 20), green = drv.pixelIn(client, 10 + 4 * 30 + 5, 20);
  EXPECT_NE(red, green);
  ULONG markerAt0 = drv.pixelIn(client, 20, 43), markerAt1Before = drv.pixelIn(client, 50, 43);
  drv.pumpFor(500);
  EXPECT_NE(drv.pixelIn(client, 50, 43), markerAt1Before);
  EXPECT_NE(drv.pixelIn(client, 20, 43), markerAt0);
  EXPECT_TRUE(drv.saveScreenshot("platform_demo.png"));
}

}  // namespace
