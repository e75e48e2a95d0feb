// The demonstration program on the headless host, looked at through the driver.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

// Screenshots of a test run stay in its own build tree, where the run's other output is, not in
// a folder that every build and user shares.
TEST(TestingDemo, ScreenshotsGoIntoTheBuildTree) {
  const char* out = std::getenv("VIRELMANTA_TEST_OUTPUT");
  ASSERT_NE(out, nullptr);
  const std::string build = VIRELMANTA_BINARY_DIR;
  EXPECT_EQ(std::string(out).rfind(build + "/", 0), 0u) << out;
  pmtest::Driver drv;
  const std::string name = "screenshot_place.png";
  const std::string path = pmtest::Driver::screenshotPath(name);
  EXPECT_EQ(path, std::string(out) + "/" + name);
  std::remove(path.c_str());
  ASSERT_TRUE(drv.saveScreenshot(name));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char head[8] = {};
  EXPECT_EQ(std::fread(head, 1, 8, f), 8u);
  std::fclose(f);
  EXPECT_EQ(head[1], 'P');
  EXPECT_EQ(pmtest::Driver::screenshotPath("/elsewhere/x.png"), "/elsewhere/x.png");
}

}  // namespace
