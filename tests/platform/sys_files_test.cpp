// Directory search, the layer's current directory, existence tests and safe replacement.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <set>
#include <string>

#include "platform/pm.h"
#include "sys_test_dir.h"

namespace {

// Checks the layer's file calls against real files in temporary directories, and its memory calls
// against good and stray addresses. findAll runs a search from DosFindFirst to its end, asking for
// one entry per call, and returns the names as a set because their order does not matter. It
// passes the first return code out through `first`, and tests use that to tell kinds of failure
// apart. A finished search must have closed its own handle, so one more DosFindNext is expected to
// fail.
std::set<std::string> findAll(const std::string& mask, ULONG attr, APIRET* first = nullptr) {
  std::set<std::string> names;
  HDIR h = HDIR_CREATE;
  FILEFINDBUF3 buf;
  ULONG count = 1;
  APIRET rc = DosFindFirst(mask.c_str(), &h, attr, &buf, sizeof buf, &count, FIL_STANDARD);
  if (first) *first = rc;
  if (rc != NO_ERROR) return names;
  while (rc == NO_ERROR) {
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(buf.cchName, strlen(buf.achName));
    names.insert(buf.achName);
    // The call also writes the number of entries found here, so it is set again before each one.
    count = 1;
    rc = DosFindNext(h, &buf, sizeof buf, &count);
  }
  EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
  EXPECT_EQ(DosFindNext(h, &buf, sizeof buf, &count), ERROR_INVALID_HANDLE);  // closed at the end
  return names;
}

class DirectorySearch : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"a.JPG", "b.jpg", "c.Png", "noext", ".hidden.jpg", "Zebra.JpG"})
      dir.write(f, "x");
    // The directory and the pipe match *.jpg by name but are not regular files. The directory may
    // turn up only when FILE_DIRECTORY is asked for, the pipe never.
    mkdir((dir / "sub.jpg").c_str(), 0700);
    mkfifo((dir / "pipe.jpg").c_str(), 0600);
  }
  TempDir dir;
};

TEST_F(DirectorySearch, PatternsMatchRegularFilesWithoutRegardToCase) {
  // The attributes widen the search: FILE_DIRECTORY and FILE_HIDDEN add entries to the normal
  // files and do not replace them. *.* also takes names without a dot, such as noext.
  struct Case {
    const char* pattern;
    ULONG attr;
    std::set<std::string> names;
  } cases[] = {
      {"*.jpg", FILE_NORMAL, {"a.JPG", "b.jpg", "Zebra.JpG"}},
      {"*.JPG", FILE_ARCHIVED | FILE_READONLY, {"a.JPG", "b.jpg", "Zebra.JpG"}},
      {"*.*", FILE_NORMAL, {"a.JPG", "b.jpg", "c.Png", "noext", "Zebra.JpG"}},
      {"?.pNG", FILE_NORMAL, {"c.Png"}},
      {"z*", FILE_NORMAL, {"Zebra.JpG"}},
      {"*.jpg", FILE_DIRECTORY, {"a.JPG", "b.jpg", "Zebra.JpG", "sub.jpg"}},
      {"*.jpg", FILE_HIDDEN, {"a.JPG", "b.jpg", "Zebra.JpG", ".hidden.jpg"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(findAll(dir / c.pattern, c.attr), c.names) << c.pattern << " attr " << c.attr;
}

TEST_F(DirectorySearch, NoMatchAndMissingDirectoryAreErrors) {
  APIRET rc;
  EXPECT_TRUE(findAll(dir / "*.gif", FILE_NORMAL, &rc).empty());
  EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
  EXPECT_TRUE(findAll(dir / "", FILE_NORMAL, &rc).empty());
  EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);
  // A directory that is missing has a code of its own, apart from one that holds no match.
  findAll(dir / "missing/*.*", FILE_NORMAL, &rc);
  EXPECT_EQ(rc, ERROR_PATH_NOT_FOUND);
}

TEST_F(DirectorySearch, RelativePatternsUseTheLayersDirectoryWithoutChdir) {
  char before[PATH_MAX];
  ASSERT_TRUE(getcwd(before, sizeof before));
  // Sets the layer's own current directory. The process's directory is read before and after the
  // search to show that it stays where it was.
  ASSERT_EQ(DosSetCurrentDir(dir.path.c_str()), NO_ERROR);
  EXPECT_EQ(findAll("b*", FILE_NORMAL), std::set<std::string>{"b.jpg"});
  char after[PATH_MAX];
  ASSERT_TRUE(getcwd(after, sizeof after));
  EXPECT_STREQ(before, after);

  char buf[PATH_MAX];
  // Too small on purpose. The failed call puts the needed size, with the terminating zero, into
  // `cb`, and the second call passes that on.
  ULONG cb = 2;
  EXPECT_EQ(DosQueryCurrentDir(0, reinterpret_cast<PBYTE>(buf), &cb), ERROR_BUFFER_OVERFLOW);
  char real[PATH_MAX];
  // The layer reports the path with links resolved, so the expected value is resolved too.
  ASSERT_TRUE(realpath(dir.path.c_str(), real));
  EXPECT_EQ(cb, strlen(real) + 1);
  EXPECT_EQ(DosQueryCurrentDir(0, reinterpret_cast<PBYTE>(buf), &cb), NO_ERROR);
  EXPECT_STREQ(buf, real);
  EXPECT_EQ(DosSetCurrentDir((dir / "a.JPG").c_str()), ERROR_PATH_NOT_FOUND);
  // The layer's directory outlasts the test while the temporary one does not, so it is put back.
  EXPECT_EQ(DosSetCurrentDir(before), NO_ERROR);
}

TEST(Files, DirectoriesAreNotReadableFiles) {
  TempDir dir;
  dir.write("f", "x");
  EXPECT_TRUE(SysIsReadableFile((dir / "f").c_str()));
  EXPECT_FALSE(SysIsReadableFile(dir.path.c_str()));
  EXPECT_FALSE(SysIsReadableFile((dir / "none").c_str()));
  EXPECT_TRUE(SysIsDirectory(dir.path.c_str()));
  EXPECT_FALSE(SysIsDirectory((dir / "f").c_str()));
}

TEST(Files, SafeWriteReplacesOrLeavesTheOldFile) {
  TempDir dir;
  dir.write("f", "old");
  ASSERT_TRUE(SysWriteFileSafely((dir / "f").c_str(), "new", 3, 0644));
  EXPECT_EQ(dir.read("f"), "new");
  // The folder `no` does not exist, so there is nowhere to write and the call has to report
  // failure.
  EXPECT_FALSE(SysWriteFileSafely((dir / "no/f").c_str(), "x", 1, 0644));
  // Only the target remains: no temporary file is left behind.
  EXPECT_EQ(findAll(dir / "*", FILE_HIDDEN), std::set<std::string>{"f"});
}

TEST(Memory, AllocatedBlocksAreZeroedAndStrayFreesRefused) {
  PVOID p = nullptr;
  ASSERT_EQ(DosAllocMem(&p, 100, PAG_COMMIT | PAG_READ | PAG_WRITE), NO_ERROR);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(static_cast<char*>(p)[i], 0);
  int local;
  // An address that did not come from DosAllocMem has to be refused with an error code.
  EXPECT_NE(DosFreeMem(&local), NO_ERROR);
  EXPECT_EQ(DosFreeMem(p), NO_ERROR);
  // Once freed, the block is no longer known, so a second free is refused like a stray address.
  EXPECT_NE(DosFreeMem(p), NO_ERROR);
  EXPECT_NE(DosAllocMem(&p, 0, PAG_COMMIT), NO_ERROR);
}

}  // namespace
