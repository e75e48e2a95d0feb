// Where the scanner program's pictures are looked for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/key_value_store.h"
#include "files/scan_files.h"

namespace {

TEST(ScanFiles, DefaultsLiveInTheUsersCacheDirectoryUnlessConfigured) {
  char pattern[] = "/tmp/virel-scan-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const char* old = std::getenv("XDG_CACHE_HOME");
  // A copy, because setenv may invalidate the text that getenv points to. The pointer itself is
  // used later only to tell whether the variable was set.
  const std::string saved = old ? old : "";
  setenv("XDG_CACHE_HOME", dir.c_str(), 1);
  EXPECT_EQ(prescanFilePath(nullptr), dir + "/virelmanta/prescan.pnm");
  EXPECT_EQ(scanFilePath(nullptr), dir + "/virelmanta/out.pnm");
  KeyValueStore config{std::string()};
  config.set("CONFIG_SCANPICPATH", "/scans/page.pnm");
  // An empty path counts as not configured, so the preview falls back to the cache directory while
  // the scan keeps its configured path.
  config.set("CONFIG_PRTESCANPICPATH", "");
  EXPECT_EQ(scanFilePath(&config), "/scans/page.pnm");
  EXPECT_EQ(prescanFilePath(&config), dir + "/virelmanta/prescan.pnm");
  if (old)
    setenv("XDG_CACHE_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CACHE_HOME");
  ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}

}  // namespace
