// Replacing files safely: the mode, the old file on failure, no temporary file left behind.
#include "base/safe_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

unsigned modeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
}

// Writes to regular files fail past `bytes` (EFBIG), as on a full disk, while it lives.
struct FileSizeLimit {
  rlimit old{};
  void (*oldHandler)(int) = nullptr;
  explicit FileSizeLimit(rlim_t bytes) {
    oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit now = old;
    now.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &now);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
  }
};

struct SafeFileTest : ::testing::Test {
  std::string dir;
  std::string path;
  mode_t oldMask = 0;
  void SetUp() override {
    char tmpl[] = "/tmp/virel-safe-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    path = dir + "/picture.bmp";
    oldMask = ::umask(022);
  }
  void TearDown() override {
    ::umask(oldMask);
    ::chmod(dir.c_str(), 0700);
    fs::remove_all(dir);
  }
  size_t filesInDir() const {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
  // Writes through the stream, as the codecs do, in pieces.
  bool streamSave(const std::string& bytes, unsigned newFileMode = 0666) {
    SafeFile file;
    if (!safeFileOpen(file, path.c_str(), newFileMode)) return false;
    for (size_t at = 0; at < bytes.size(); at += 1000) {
      const size_t n = std::min<size_t>(1000, bytes.size() - at);
      if (std::fwrite(bytes.data() + at, 1, n, file.fp) != n) break;
    }
    return safeFileCommit(file);
  }
};

TEST_F(SafeFileTest, ReplacesTheContentsWholeAndKeepsTheOldMode) {
  const std::string big(3 << 20, 'x');
  for (unsigned mode : {0600u, 0640u, 0755u}) {
    writeBytes(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_TRUE(writeFileSafely(path.c_str(), "new", 3));
    EXPECT_EQ(readBytes(path), "new");
    EXPECT_EQ(modeOf(path), mode);
    ASSERT_TRUE(streamSave(big));
    EXPECT_EQ(readBytes(path), big);
    EXPECT_EQ(modeOf(path), mode);
    EXPECT_EQ(filesInDir(), 1u);
  }
}

TEST_F(SafeFileTest, NewFileGetsItsModeLessTheUmask) {
  const struct {
    mode_t mask;
    unsigned requested;
    unsigned expected;
  } cases[] = {{022, 0666, 0644},
               {027, 0666, 0640},
               {077, 0666, 0600},
               {002, 0600, 0600},
               {022, 0755, 0755}};
  for (const auto& c : cases) {
    ::unlink(path.c_str());
    ::umask(c.mask);
    ASSERT_TRUE(writeFileSafely(path.c_str(), "x", 1, c.requested));
    EXPECT_EQ(modeOf(path), c.expected) << std::oct << c.mask << " " << c.requested;
    ::unlink(path.c_str());
    ASSERT_TRUE(streamSave("y", c.requested));
    EXPECT_EQ(modeOf(path), c.expected) << std::oct << c.mask << " " << c.requested;
  }
}

TEST_F(SafeFileTest, FailedWriteKeepsTheOldFileByteForByte) {
  std::string old(5000, '\0');
  for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>(i * 7);
  writeBytes(path, old);
  ::chmod(path.c_str(), 0600);
  const std::string big(200000, 'n');
  {
    FileSizeLimit limit(100000);
    errno = 0;
    EXPECT_FALSE(writeFileSafely(path.c_str(), big.data(), big.size()));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_FALSE(streamSave(big));
    SafeFile file;
    ASSERT_TRUE(safeFileOpen(file, path.c_str()));
    EXPECT_FALSE(safeFileWrite(file, big.data(), big.size()));
    EXPECT_FALSE(safeFileWrite(file, "x", 1));  // a failure sticks
    EXPECT_FALSE(safeFileCommit(file));
  }
  EXPECT_EQ(readBytes(path), old);
  EXPECT_EQ(modeOf(path), 0600u);
  EXPECT_EQ(filesInDir(), 1u);
}

TEST_F(SafeFileTest, AbortLeavesTheOldFile) {
  writeBytes(path, "old");
  SafeFile file;
  ASSERT_TRUE(safeFileOpen(file, path.c_str()));
  ASSERT_TRUE(safeFileWrite(file, "new contents", 12));
  std::fputs("more", file.fp);
  safeFileAbort(file);
  EXPECT_EQ(file.fp, nullptr);
  EXPECT_EQ(readBytes(path), "old");
  EXPECT_EQ(filesInDir(), 1u);
}

TEST_F(SafeFileTest, UnwritablePlacesFailWithoutTraces) {
  writeBytes(path, "old");
  errno = 0;
  EXPECT_FALSE(writeFileSafely((dir + "/missing/f").c_str(), "x", 1));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(writeFileSafely("", "x", 1));
  EXPECT_FALSE(writeFileSafely(nullptr, "x", 1));
  // A directory in the way of the rename.
  ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0700), 0);
  EXPECT_FALSE(writeFileSafely((dir + "/sub").c_str(), "x", 1));
  EXPECT_TRUE(fs::is_directory(dir + "/sub"));
  if (::geteuid() != 0) {  // the superuser writes into read-only directories
    ASSERT_EQ(::chmod(dir.c_str(), 0500), 0);
    EXPECT_FALSE(writeFileSafely(path.c_str(), "new", 3));
    EXPECT_FALSE(streamSave("new"));
    ::chmod(dir.c_str(), 0700);
  }
  EXPECT_EQ(readBytes(path), "old");
  EXPECT_EQ(filesInDir(), 2u);  // the file and the directory
}

TEST_F(SafeFileTest, LongNamesStillGetATemporaryFile) {
  const std::string name = dir + "/" + std::string(250, 'n');
  ASSERT_TRUE(writeFileSafely(name.c_str(), "x", 1));
  EXPECT_EQ(readBytes(name), "x");
  EXPECT_EQ(filesInDir(), 1u);
}

}  // namespace
