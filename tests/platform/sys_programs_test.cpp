// Started programs: argument splitting, start failures and the end notification.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pm.h"
#include "platform/sys/programs.h"
#include "platform/testing/driver.h"
#include "sys_test_dir.h"

namespace {

// Tests how a parameter line is split into words and how programs started through WinStartApp
// report their end. The fixture owns an invisible window whose procedure copies each
// WM_APPTERMINATENOTIFY into the global `ended`, and start() names that window as the one to
// notify. The notification arrives through the message queue, so a test starts a program, pumps
// until `ended.count` rises and only then reads the code. `ended` is shared by the tests of the
// fixture, so SetUp clears it first.
TEST(CommandLine, SplitsLikeAShellWithoutExpanding) {
  // Inside double quotes a backslash disappears before a quote or a dollar sign but stays before
  // an n, so the fourth line gives a b, x"y, $v and a two-character \n. Empty quotes still make a
  // word.
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"  a  b\tc  ", {"a", "b", "c"}},
      {"-c 'echo $HOME; exit 3'", {"-c", "echo $HOME; exit 3"}},
      {"\"a b\" \"x\\\"y\" \"\\$v\" \"\\n\"", {"a b", "x\"y", "$v", "\\n"}},
      {"a\\ b \\'q\\' \\\\", {"a b", "'q'", "\\"}},
      {"'' \"\" x", {"", "", "x"}},
      {"pre'mid'\"post\" *.jpg ~ $X", {"premidpost", "*.jpg", "~", "$X"}},
      {"line\\\ncontinued", {"linecontinued"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    EXPECT_TRUE(virel::sys::splitCommandLine(c.line, &words)) << c.line;
    EXPECT_EQ(words, c.words) << c.line;
  }
  // For an unclosed quote or a backslash with nothing after it only the false result counts; what
  // `words` then holds is not checked.
  std::vector<std::string> words;
  for (const char* bad : {"'open", "\"open", "end\\"})
    EXPECT_FALSE(virel::sys::splitCommandLine(bad, &words)) << bad;
}

struct Ended {
  ULONG pid = 0;
  ULONG code = 0;
  // Tells an arrived notification from the cleared state, which a code of 0 could not do.
  int count = 0;
};
Ended ended;

MRESULT notifyProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_APPTERMINATENOTIFY) {
    ended.pid = LONGFROMMP(mp1);
    ended.code = LONGFROMMP(mp2);
    ++ended.count;
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class StartedProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without this, a count left by an earlier test would end the next pumpUntil before its own
    // program had finished.
    ended = Ended();
    WinRegisterClass(driver.hab(), "ProgramNotify", notifyProc, 0, 0);
    notify = WinCreateWindow(HWND_DESKTOP, "ProgramNotify", "", 0, 0, 0, 10, 10, NULLHANDLE,
                             HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(notify, NULLHANDLE);
  }
  void TearDown() override { WinDestroyWindow(notify); }

  // Returns 0 when the start fails, with the reason left for WinGetLastError. The casts only
  // satisfy the non-const PSZ fields.
  HAPP start(const char* exe, const char* params, const char* dir, const char* errorFile = nullptr) {
    PROGDETAILS d{};
    d.pszErrorFile = const_cast<PSZ>(errorFile);
    d.Length = sizeof d;
    d.progt.progc = PROG_DEFAULT;
    d.pszExecutable = const_cast<PSZ>(exe);
    d.pszParameters = const_cast<PSZ>(params);
    d.pszStartupDir = const_cast<PSZ>(dir);
    return WinStartApp(notify, &d, nullptr, nullptr, SAF_INSTALLEDCMDLINE | SAF_STARTCHILDAPP);
  }

  pmtest::Driver driver;
  HWND notify = NULLHANDLE;
};

TEST_F(StartedProgram, ShellRunsInItsDirectoryAndItsEndIsPosted) {
  TempDir dir;
  // The words after the script become $0 and $1, so printf writes "a b|c|". The file name is
  // relative, so finding it in `dir` also proves the startup directory.
  HAPP app = start("/bin/sh", "-c 'printf \"%s|\" \"$0\" \"$1\" > out.txt; read x; exit 3' 'a b' 'c'",
                   dir.path.c_str());
  ASSERT_NE(app, 0u);
  ASSERT_TRUE(driver.pumpUntil([] { return ended.count > 0; }, 10000, 10000));
  EXPECT_EQ(ended.pid, app);
  EXPECT_EQ(ended.code, 3u);  // "read" met the end of /dev/null at once
  EXPECT_EQ(dir.read("out.txt"), "a b|c|");
}

// The program's standard error goes into the file, which starts empty; its standard output
// stays where it was.
TEST_F(StartedProgram, StandardErrorGoesIntoTheErrorFile) {
  TempDir dir;
  dir.write("errors.txt", "an older run's text that is longer\n");
  // The two echoed lines make 13 characters, fewer than the old text, so a file that was not
  // emptied would still show the old tail.
  const HAPP app = start("/bin/sh", "-c 'echo to-out > out.txt; echo first >&2; echo second >&2; exit 4'",
              dir.path.c_str(), (dir / "errors.txt").c_str());
  ASSERT_NE(app, 0u);
  ASSERT_TRUE(driver.pumpUntil([] { return ended.count > 0; }, 10000, 10000));
  EXPECT_EQ(ended.code, 4u);
  EXPECT_EQ(dir.read("errors.txt"), "first\nsecond\n");
  EXPECT_EQ(dir.read("out.txt"), "to-out\n");
  // An error file that cannot be made fails the start with its reason.
  WinGetLastError(driver.hab());
  EXPECT_EQ(start("/bin/true", "", nullptr, (dir / "no/such/errors.txt").c_str()), 0u);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(driver.hab())), static_cast<ULONG>(ENOENT));
}

TEST_F(StartedProgram, SignalEndsAreMarked) {
  // The single quotes carry $$ unchanged to the shell, which puts in its own process number and so
  // kills itself.
  HAPP app = start("/bin/sh", "-c 'kill -9 $$'", nullptr);
  ASSERT_NE(app, 0u);
  ASSERT_TRUE(driver.pumpUntil([] { return ended.count > 0; }, 10000, 10000));
  // An exit status fits in 8 bits, so 0x100 cannot be mistaken for one: signal 9 gives 0x109,
  // while exit 9 would give 9.
  EXPECT_EQ(ended.code, 0x100u | 9u);
}

TEST_F(StartedProgram, FailuresAreReportedAtOnce) {
  struct Case {
    const char* exe;
    const char* params;
    const char* dir;
    ULONG error;
  } cases[] = {
      {"/nonexistent/program", "", nullptr, ENOENT},
      {"no-such-program-anywhere", "", nullptr, ENOENT},
      {"/bin/true", "'unterminated", nullptr, EINVAL},
      {"/bin/true", "", "/nonexistent/dir", ENOENT},
  };
  for (const Case& c : cases) {
    // Reading the last error also resets it, so an error from the case before cannot pass for this
    // one's.
    WinGetLastError(driver.hab());
    EXPECT_EQ(start(c.exe, c.params, c.dir), 0u) << c.exe;
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(driver.hab())), c.error) << c.exe;
  }
  // A program that exits with 1 has still started: the handle is not 0, and the 1 comes only with
  // the notification.
  HAPP ok = start("/bin/false", "", nullptr);
  ASSERT_NE(ok, 0u);
  ASSERT_TRUE(driver.pumpUntil([] { return ended.count > 0; }, 10000, 10000));
  EXPECT_EQ(ended.code, 1u);
}

}  // namespace
