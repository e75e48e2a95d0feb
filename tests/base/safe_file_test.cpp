// Replacing files safely: the mode, owner and group, the old file on failure, no temporary file
// left behind, and the file the user means behind links and several names.
#include "base/safe_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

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

struct stat statOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st;
}

bool isLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The unprivileged user the tests run as where the file system has to refuse the superuser.
constexpr uid_t kNobody = 65534;

// Runs body in a child process; what it returns comes back: empty when all went well, else what
// went wrong, or "skip: " and why the test cannot run here.
std::string inChild(const std::function<std::string()>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return "no child process";
  if (pid == 0) {
    ::close(pipeFds[0]);
    const std::string result = body();
    const ssize_t ignored = ::write(pipeFds[1], result.data(), result.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string result;
  char buf[256];
  ssize_t n;
  while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0) result.append(buf, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child process died";
  return result;
}

// In a child: an ordinary user. The superuser becomes "nobody"; anyone else stays who they are.
std::string becomeOrdinaryUser() {
  if (::geteuid() != 0) return "";
  if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
    return "skip: the superuser cannot become an unprivileged user here";
  return "";
}

#define CHILD_CHECK(condition)                                                   \
  do {                                                                           \
    if (!(condition)) return std::string("line ") + std::to_string(__LINE__) + \
                             ": " #condition;                                    \
  } while (0)

// Reports a child's result as a test result.
void expectChildPassed(const std::string& result) {
  if (result.rfind("skip: ", 0) == 0) GTEST_SKIP() << result.substr(6);
  EXPECT_EQ(result, "");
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

TEST_F(SafeFileTest, ALinkStaysALinkAndTheFileItNamesIsReplaced) {
  ASSERT_EQ(::mkdir((dir + "/real").c_str(), 0700), 0);
  writeBytes(dir + "/real/picture.bmp", "old");
  ASSERT_EQ(::chmod((dir + "/real/picture.bmp").c_str(), 0640), 0);
  const struct {
    const char* link;
    const char* names;  // what the link holds
    const char* file;   // the file that must get the new contents
  } cases[] = {
      {"relative", "real/picture.bmp", "real/picture.bmp"},
      {"absolute", "", "real/picture.bmp"},  // the absolute path of the file
      {"chain", "relative", "real/picture.bmp"},
      {"dangling", "real/new.bmp", "real/new.bmp"},
      {"dangling-chain", "dangling", "real/new.bmp"},
  };
  for (const auto& c : cases) {
    const std::string link = dir + "/" + c.link;
    const std::string names = *c.names ? c.names : dir + "/" + c.file;
    ASSERT_EQ(::symlink(names.c_str(), link.c_str()), 0);
    for (int way = 0; way < 2; ++way) {
      const std::string contents = std::string("new by ") + c.link + (way ? " stream" : "");
      path = link;
      if (way)
        ASSERT_TRUE(streamSave(contents)) << c.link;
      else
        ASSERT_TRUE(writeFileSafely(link.c_str(), contents.data(), contents.size())) << c.link;
      EXPECT_TRUE(isLink(link)) << c.link;
      char held[512] = {};
      EXPECT_EQ(std::string(held, static_cast<size_t>(::readlink(link.c_str(), held, sizeof held - 1))), names);
      EXPECT_EQ(readBytes(dir + "/" + c.file), contents) << c.link;
    }
  }
  EXPECT_EQ(modeOf(dir + "/real/picture.bmp"), 0640u);
  EXPECT_EQ(modeOf(dir + "/real/new.bmp"), 0644u);  // a new file: 0666 less the umask 022
  // Nothing but the two files in the folder of the files, nothing but the links beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir + "/real"), fs::directory_iterator()), 2);
  EXPECT_EQ(filesInDir(), 1u + std::size(cases));
}

TEST_F(SafeFileTest, ALinkIntoAMissingFolderOrALoopIsRefused) {
  const struct {
    const char* link;
    const char* names;
    int error;
  } cases[] = {
      {"lost", "gone/picture.bmp", ENOENT},
      {"loop-a", "loop-b", ELOOP},
      {"loop-b", "loop-a", ELOOP},
  };
  for (const auto& c : cases) ASSERT_EQ(::symlink(c.names, (dir + "/" + c.link).c_str()), 0);
  for (const auto& c : cases) {
    errno = 0;
    EXPECT_FALSE(writeFileSafely((dir + "/" + c.link).c_str(), "x", 1)) << c.link;
    EXPECT_EQ(errno, c.error) << c.link;
    EXPECT_TRUE(isLink(dir + "/" + c.link)) << c.link;
  }
  EXPECT_EQ(filesInDir(), std::size(cases));
}

TEST_F(SafeFileTest, AFileWithSeveralNamesKeepsItsIdentity) {
  const std::string other = dir + "/other-name.bmp";
  writeBytes(path, "old contents");
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
  const ino_t inode = statOf(path).st_ino;
  const std::string big(200000, 'b');
  for (const std::string& contents : {std::string("new"), big, std::string("shorter again")}) {
    ASSERT_TRUE(streamSave(contents));
    EXPECT_EQ(readBytes(path), contents);
    EXPECT_EQ(readBytes(other), contents);
    EXPECT_EQ(statOf(path).st_ino, inode);
    EXPECT_EQ(statOf(path).st_nlink, 2u);
    EXPECT_EQ(modeOf(path), 0604u);
    EXPECT_EQ(filesInDir(), 2u);
  }
  // A write that fails before the copy leaves both names with the old contents.
  {
    FileSizeLimit limit(100000);
    EXPECT_FALSE(writeFileSafely(path.c_str(), big.data(), big.size()));
    EXPECT_EQ(errno, EFBIG);
  }
  EXPECT_EQ(readBytes(other), "shorter again");
  EXPECT_EQ(filesInDir(), 2u);
}

// A copy over the file that runs out of space half way: the old contents come back. Needs a
// small file system of its own, a tmpfs mounted in a mount namespace of a child process.
TEST_F(SafeFileTest, ACopyOverSeveralNamesThatFailsPutsTheOldContentsBack) {
  const std::string small = dir + "/small";
  ASSERT_EQ(::mkdir(small.c_str(), 0700), 0);
  expectChildPassed(inChild([&]() -> std::string {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid != 0) {
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return "skip: no user namespace for a small tmpfs";
      writeBytes("/proc/self/setgroups", "deny");
      writeBytes("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
      writeBytes("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    } else if (::unshare(CLONE_NEWNS) != 0) {
      return "skip: no mount namespace for a small tmpfs";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("virel", small.c_str(), "tmpfs", 0, "size=64k") != 0)
      return "skip: a small tmpfs cannot be mounted here";
    // 16 pages: the old file (1), the new contents (10) and the old ones kept (1) fit; the
    // file grown to 10 pages in place does not.
    const std::string a = small + "/a.bmp", b = small + "/b.bmp";
    const std::string old(4096, 'o');
    writeBytes(a, old);
    CHILD_CHECK(::link(a.c_str(), b.c_str()) == 0);
    const ino_t inode = statOf(a).st_ino;
    const std::string big(40960, 'n');
    errno = 0;
    CHILD_CHECK(!writeFileSafely(a.c_str(), big.data(), big.size()));
    CHILD_CHECK(errno == ENOSPC);
    CHILD_CHECK(readBytes(a) == old);
    CHILD_CHECK(readBytes(b) == old);
    CHILD_CHECK(statOf(a).st_ino == inode);
    CHILD_CHECK(std::distance(fs::directory_iterator(small), fs::directory_iterator()) == 2);
    // Contents that fit are written in place as ever.
    const std::string fits(8192, 'f');
    CHILD_CHECK(writeFileSafely(a.c_str(), fits.data(), fits.size()));
    CHILD_CHECK(readBytes(b) == fits);
    CHILD_CHECK(std::distance(fs::directory_iterator(small), fs::directory_iterator()) == 2);
    return "";
  }));
}

// A write-protected file of an ordinary user in a folder the user may write is refused, as the
// direct write would be; a folder that refuses new files is told apart from it.
TEST_F(SafeFileTest, AWriteProtectedFileIsRefused) {
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  expectChildPassed(inChild([&]() -> std::string {
    const std::string who = becomeOrdinaryUser();
    if (!who.empty()) return who;
    const std::string open = dir + "/open", locked = dir + "/locked";
    CHILD_CHECK(::mkdir(open.c_str(), 0700) == 0);
    CHILD_CHECK(::mkdir(locked.c_str(), 0700) == 0);
    const std::string file = open + "/picture.bmp", link = open + "/view.bmp";
    writeBytes(file, "old");
    CHILD_CHECK(::chmod(file.c_str(), 0444) == 0);
    CHILD_CHECK(::symlink("picture.bmp", link.c_str()) == 0);
    for (const std::string& target : {file, link}) {
      errno = 0;
      CHILD_CHECK(!writeFileSafely(target.c_str(), "new", 3));
      CHILD_CHECK(errno == EACCES);
      CHILD_CHECK(safeFileTargetWriteProtected(target.c_str()));
      SafeFile f;
      CHILD_CHECK(!safeFileOpen(f, target.c_str()));
    }
    CHILD_CHECK(readBytes(file) == "old");
    CHILD_CHECK(modeOf(file) == 0444u);
    CHILD_CHECK(isLink(link));
    CHILD_CHECK(std::distance(fs::directory_iterator(open), fs::directory_iterator()) == 2);
    // A writable file in a folder that takes no new files: refused, but not write-protected.
    const std::string inLocked = locked + "/picture.bmp";
    writeBytes(inLocked, "old");
    CHILD_CHECK(::chmod(locked.c_str(), 0500) == 0);
    errno = 0;
    CHILD_CHECK(!writeFileSafely(inLocked.c_str(), "new", 3));
    CHILD_CHECK(errno == EACCES);
    CHILD_CHECK(!safeFileTargetWriteProtected(inLocked.c_str()));
    CHILD_CHECK(!safeFileTargetWriteProtected((open + "/missing.bmp").c_str()));
    CHILD_CHECK(readBytes(inLocked) == "old");
    ::chmod(locked.c_str(), 0700);
    return "";
  }));
}

// The superuser's save over another user's file leaves it that user's; an ordinary user, who
// cannot give a file away, still saves over a file of another that the user may write.
TEST_F(SafeFileTest, TheOwnerAndGroupStayWhereTheProcessMayKeepThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make a file of another user";
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  writeBytes(path, "old");
  ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
  ASSERT_TRUE(writeFileSafely(path.c_str(), "new", 3));
  EXPECT_EQ(readBytes(path), "new");
  EXPECT_EQ(statOf(path).st_uid, kNobody);
  EXPECT_EQ(statOf(path).st_gid, kNobody);
  EXPECT_EQ(modeOf(path), 0664u);

  const std::string roots = dir + "/roots.bmp";
  writeBytes(roots, "old");
  ASSERT_EQ(::chmod(roots.c_str(), 0666), 0);
  expectChildPassed(inChild([&]() -> std::string {
    const std::string who = becomeOrdinaryUser();
    if (!who.empty()) return who;
    CHILD_CHECK(writeFileSafely(roots.c_str(), "by nobody", 9));  // the refused chown is no failure
    CHILD_CHECK(readBytes(roots) == "by nobody");
    return "";
  }));
  EXPECT_EQ(filesInDir(), 2u);
}

TEST_F(SafeFileTest, LongNamesStillGetATemporaryFile) {
  const std::string name = dir + "/" + std::string(250, 'n');
  ASSERT_TRUE(writeFileSafely(name.c_str(), "x", 1));
  EXPECT_EQ(readBytes(name), "x");
  EXPECT_EQ(filesInDir(), 1u);
}

}  // namespace
