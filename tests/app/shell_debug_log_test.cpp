// The debug log in the running program: the memory manager's traces reach the panel while it
// exists, and nothing logs to it once shutdown has deleted it.
#include "app/debug_log.h"
#include "app/debug_panel.h"
#include "shell_test_support.h"

namespace {

using shelltest::ShellTest;

TEST_F(ShellTest, TheMemoryManagerLogsThroughThePanelUntilShutdownDeletesIt) {
  ASSERT_EQ(start(), 0);
  DebugPanel* panel = rec().debugPanel;
  ASSERT_NE(panel, nullptr);
  void* block = memoryManager().alloc(5000, false);
  ASSERT_NE(block, nullptr);
  memoryManager().release(block);
  const std::string text = drv.text(WinWindowFromID(panel->window(), DebugPanel::kText));
  EXPECT_NE(text.find("rrmem::_rlease frei:5000 "), std::string::npos) << text.substr(0, 200);
  EXPECT_EQ(finish(), 0);
  EXPECT_EQ(rec().debugPanel, nullptr);
  EXPECT_EQ(memoryHooks().log, nullptr);
  // Released after the end: logged nowhere, and nothing breaks.
  block = memoryManager().alloc(6000, false);
  memoryManager().release(block);
  debugLog(5, "after the end");
}

}  // namespace
