/*
 * Writes key-value stores to real files in a fresh temporary directory and compares both the raw
 * bytes and what a second store reads back. A store loads its file when it is constructed and
 * writes it on save(), so a round trip needs two stores on one path. Small helpers read, write and
 * encode bytes without the store, which lets tests pin the format and build old or damaged files
 * by hand. A process-wide hook makes single writes fail, to show that the previous file survives.
 */
#include "base/config_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/key_value_store.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the old content. The temporary stream closes at the end of the statement, so the bytes
// are in the file before a store opens it.
void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A record as the file holds it: every byte with its top bit inverted.
std::string encoded(const std::string& plain) {
  std::string out = plain;
  // Inverting the top bit undoes itself when repeated. A quote 0x22 becomes 0xA2, a line feed 0x0A
  // becomes 0x8A, and a plain 0x80 would become a zero byte.
  for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) ^ 0x80);
  return out;
}

// The two warnings stand in front of the records in plain, unencoded text.
std::string header() { return std::string(kConfigWarningGerman) + kConfigWarningEnglish; }

struct ConfigFileTest : ::testing::Test {
  std::string dir;
  std::string path;
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/virel-config-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    path = configFilePath(dir);
  }
  void TearDown() override {
    // The hook outlives the test; left set, it would break the saves of later ones.
    configWriteFailureHook = nullptr;
    fs::remove_all(dir);
  }
  // Counts the directory entries, which shows whether save() left a temporary file beside the real
  // one.
  size_t filesInDir() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
};

TEST_F(ConfigFileTest, EveryTextSurvivesSaveAndLoad) {
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"plain", "value"},
      {"quote\"backslash\\newline\n", "a \"b\" c\\d\ne"},
      {"twoBackslashes", "C:\\\\dir\\\\"},
      {"backslashBeforeQuote", "end\\\""},
      {"trailingBackslash", "dir\\"},
      {"tabAndReturn", "a\tb\rc\r\n"},
      {"CONFIG_RECENTUSEDFILE00", "/home/u/Tom\xE2\x80\x99s photo.jpg"},
      {"key\xC2\x80with0x80", "\x80\x80"},
      {"afterTheEighty", "still here"},
      {"empty", ""},
      {"long", std::string(100000, 'x') + "\\\"\n"},
      {"escapeLookalikes", "\\t \\r \\x80 \\x8"},
  };
  {
    KeyValueStore store(path);
    EXPECT_EQ(store.count(), 0);
    for (const auto& [k, v] : pairs) ASSERT_EQ(store.set(k.c_str(), v.c_str()), 1);
    ASSERT_EQ(store.save(), 1);
  }
  const std::string bytes = readBytes(path);
  ASSERT_EQ(bytes.compare(0, 113, header()), 0);
  // A raw 0x80 in a key or value would be encoded as zero, and reading stops at a zero byte.
  // Saving therefore has to write that character in another form.
  EXPECT_EQ(bytes.find('\0'), std::string::npos);
  // The header takes 113 bytes, so the first record starts here with its encoded quote; the file
  // ends with an encoded quote and line feed.
  EXPECT_EQ(static_cast<unsigned char>(bytes[113]), 0xA2);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\xA2\x8A");
  KeyValueStore loaded(path);
  EXPECT_EQ(loaded.count(), static_cast<int32_t>(pairs.size()));
  for (const auto& [k, v] : pairs) {
    // A missing key gives null, and comparing null with a std::string is undefined, so the test
    // has to stop first.
    ASSERT_NE(loaded.get(k.c_str()), nullptr) << k;
    EXPECT_EQ(loaded.get(k.c_str()), v) << k;
  }
  EXPECT_EQ(filesInDir(), 1u);  // no temporary file left behind
}

TEST_F(ConfigFileTest, RecordsGoBucketByBucketInListOrder) {
  KeyValueStore store(path);
  store.set("B", "2");    // bucket 66
  store.set("A", "1");    // bucket 65
  // The literal is split because "\x01A" would read the A as another hex digit. The bucket is 1 +
  // 65 = 66, shared with "B", and inside a bucket the order of insertion counts.
  store.set("\x01" "A", "3");  // bucket 66, after "B"
  ASSERT_EQ(store.save(), 1);
  EXPECT_EQ(readBytes(path), header() + encoded("\"A\"=\"1\"\n\"B\"=\"2\"\n\"\x01" "A\"=\"3\"\n"));
}

TEST_F(ConfigFileTest, OldFilesReadAsTheyWereWritten) {
  // Raw tabs and returns become blanks, a bare line feed goes, a backslash before another
  // character stays, anything between records is ignored, and a later value replaces an earlier.
  writeBytes(path, header() + encoded("\"A\"=\"1\"\n"
                                      "\"tab\"=\"a\tb\rc\"\n"
                                      "\"lf\"=\"x\ny\"\n"
                                      "\"path\"=\"C:\\\\os2\\apps\\\\x\"\n"
                                      "garbage line = without quotes\n"
                                      "\"esc\" junk = \"q\\\"q\\n\" more junk\n"
                                      "\"A\"=\"2\"\n"));
  KeyValueStore store(path);
  EXPECT_STREQ(store.get("A"), "2");
  EXPECT_STREQ(store.get("tab"), "a b c");
  EXPECT_STREQ(store.get("lf"), "xy");
  // The file holds C:\\os2\apps\\x: the doubled backslashes become single ones, and the lone one
  // before the a stays.
  EXPECT_STREQ(store.get("path"), "C:\\os2\\apps\\x");
  EXPECT_STREQ(store.get("esc"), "q\"q\n");
  // A, tab, lf, path and esc; the second A replaces the first, and the line without quotes adds
  // nothing.
  EXPECT_EQ(store.count(), 5);
}

TEST_F(ConfigFileTest, DamagedFilesReadAsFarAsTheyAreSound) {
  // Two sound records stand in front of the damage, or behind it, and have to be read either way.
  // A record cut off before its last quote is dropped whole.
  const std::string good = encoded("\"one\"=\"1\"\n\"two\"=\"2\"\n");
  struct Case {
    const char* name;
    std::string bytes;
    int32_t count;
  } cases[] = {
      {"truncated in a value", header() + good + encoded("\"three\"=\"3"), 2},
      {"truncated in a key", header() + good + encoded("\"thr"), 2},
      {"no header", good, 2},
      {"garbage before", std::string("\x01\x02zz\n") + good, 2},
      {"zero byte ends", header() + good + std::string(1, '\0') + encoded("\"three\"=\"3\"\n"), 2},
      {"0x80 byte ends", header() + good + "\x80" + encoded("\"three\"=\"3\"\n"), 2},
      {"empty", "", 0},
      {"header only", header(), 0},
  };
  for (const Case& c : cases) {
    writeBytes(path, c.bytes);
    KeyValueStore store(path);
    EXPECT_EQ(store.count(), c.count) << c.name;
    if (c.count == 2) {
      EXPECT_STREQ(store.get("one"), "1") << c.name;
      EXPECT_STREQ(store.get("two"), "2") << c.name;
    }
  }
  // A missing file is no error; the store just starts empty.
  KeyValueStore missing(dir + "/no-such-file.cfg");
  EXPECT_EQ(missing.count(), 0);
}

TEST_F(ConfigFileTest, FailedSaveKeepsTheOldFile) {
  {
    KeyValueStore store(path);
    store.set("CONFIG_JPEGFACTOR", "75");
    ASSERT_EQ(store.save(), 1);
  }
  const std::string before = readBytes(path);
  KeyValueStore store(path);
  store.set("CONFIG_JPEGFACTOR", "90");
  for (int failAt : {1, 2, 3}) {
    // The lambda captures nothing, so its counters are static and have to be reset in each pass.
    // It fails the write numbered failAt, so a save needs at least three writes for the last pass
    // to fail as expected.
    static int writes, failing;
    writes = 0;
    failing = failAt;
    configWriteFailureHook = [](size_t) { return ++writes == failing; };
    testing::internal::CaptureStderr();
    EXPECT_EQ(store.save(), 0) << failAt;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_EQ(readBytes(path), before) << failAt;
    EXPECT_EQ(filesInDir(), 1u) << failAt;
  }
  configWriteFailureHook = nullptr;
  // The failed saves cost the store nothing: it still holds 90 and can write it once the hook is
  // gone.
  EXPECT_EQ(store.save(), 1);
  EXPECT_EQ(KeyValueStore(path).getLong("CONFIG_JPEGFACTOR", 0), 90);
}

TEST_F(ConfigFileTest, UnwritableDirectoryIsReported) {
  // The parent directory does not exist. Constructing the store works all the same, and the
  // trouble shows up in save().
  KeyValueStore store(dir + "/missing-dir/" + kConfigFileName);
  store.set("k", "v");
  testing::internal::CaptureStderr();
  EXPECT_EQ(store.save(), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("missing-dir"), std::string::npos);
  if (::geteuid() != 0) {  // the superuser writes into read-only directories
    ::chmod(dir.c_str(), 0500);
    KeyValueStore readOnly(path);
    readOnly.set("k", "v");
    testing::internal::CaptureStderr();
    EXPECT_EQ(readOnly.save(), 0);
    // The text is not needed, but the call ends the capture; GoogleTest allows one stderr capture
    // at a time.
    testing::internal::GetCapturedStderr();
    ::chmod(dir.c_str(), 0700);
  }
}

TEST_F(ConfigFileTest, SavingKeepsTheFileMode) {
  // Gives the file a mode that differs from the usual default. A save that puts a new file in its
  // place has to carry the mode over.
  writeBytes(path, header());
  ::chmod(path.c_str(), 0640);
  KeyValueStore store(path);
  store.set("k", "v");
  ASSERT_EQ(store.save(), 1);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(ConfigPathTest, JoinsWithOneSlash) {
  // An empty directory gives the bare name, without a slash that would point to the root.
  EXPECT_EQ(configFilePath(""), "Virel200.cfg");
  EXPECT_EQ(configFilePath("/etc"), "/etc/Virel200.cfg");
  EXPECT_EQ(configFilePath("/etc/"), "/etc/Virel200.cfg");
  EXPECT_EQ(configFilePath("/", "x"), "/x");
}

TEST(ConfigPathTest, DefaultDirectoryIsCreatedUnderXdgConfigHome) {
  char tmpl[] = "/tmp/virel-xdg-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied because setenv may invalidate the pointer from getenv. Later old serves only as a null
  // test, so a variable that was unset is removed again and not left empty.
  const std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", tmpl, 1);
  const std::string dir = defaultConfigDirectory();
  EXPECT_EQ(dir, std::string(tmpl) + "/virelmanta");
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_EQ(defaultConfigDirectory(), dir);  // and found again
  if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1); else ::unsetenv("XDG_CONFIG_HOME");
  fs::remove_all(tmpl);
}

}  // namespace
