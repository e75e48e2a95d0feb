#include "ops/kernels/clut_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A fresh directory under the build tree for the files of one test.
class ClutFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::string(VIRELMANTA_BINARY_DIR) + "/test-output/clut_file_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    mkdir((std::string(VIRELMANTA_BINARY_DIR) + "/test-output").c_str(), 0755);
    mkdir(dir_.c_str(), 0755);
  }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  void put(const char* name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string get(const char* name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir_;
};

std::string header() { return "Virelmanta_CLUT\n19990830\n"; }

std::string lines(int from, int to, int (*value)(int), const char* end = "\n") {
  std::string s;
  char b[32];
  for (int i = from; i <= to; ++i) {
    std::snprintf(b, sizeof b, "%03d->%03d%s", i, value(i), end);
    s += b;
  }
  return s;
}

int inverted(int i) { return 255 - i; }

// A curve with an unusual table, to see that a refused file leaves it alone.
void mark(ClutCurve& c) { c.applyOperation(CLUT_OP_STEPS, 5); }

bool sameTable(const ClutCurve& a, const ClutCurve& b) {
  for (int i = 0; i < 256; ++i)
    if (a.entry(i) != b.entry(i)) return false;
  return true;
}

}  // namespace

TEST_F(ClutFile, WrittenInTheLayoutAndReadBackExactly) {
  ClutCurve c;
  c.setLine(0, 255, 255, 0);
  c.setEntry(7, 3);
  ASSERT_EQ(writeClutFile(&c, path("a.vmc")), 1);
  const std::string bytes = get("a.vmc");
  ASSERT_EQ(bytes.size(), 2329u);
  std::string want = header();
  for (int i = 0; i < 256; ++i) {
    char b[16];
    std::snprintf(b, sizeof b, "%03d->%03d\n", i, c.entry(i));
    want += b;
  }
  EXPECT_EQ(bytes, want);
  EXPECT_EQ(bytes.substr(0, 36), "Virelmanta_CLUT\n19990830\n000->255\n00");
  ClutCurve back;
  ASSERT_EQ(readClutFile(&back, path("a.vmc")), 1);
  EXPECT_TRUE(sameTable(back, c));
  EXPECT_EQ(kClutFileFilter, std::string("*.VMC"));
}

TEST_F(ClutFile, WritingReplacesAnOldFileOnlyWhole) {
  put("old.vmc", "old contents");
  ClutCurve c;
  ASSERT_EQ(writeClutFile(&c, path("old.vmc")), 1);
  EXPECT_EQ(get("old.vmc").size(), 2329u);
  // A directory that does not exist: nothing written, the result 0.
  EXPECT_EQ(writeClutFile(&c, path("missing/x.vmc")), 0);
  EXPECT_EQ(writeClutFile(nullptr, path("n.vmc")), 0);
  EXPECT_EQ(writeClutFile(&c, ""), 0);
}

struct TextCase {
  const char* what;
  std::string text;
  bool accepted;
};

// Files as others may have written them, and damaged ones: each accepted or refused, and a
// refused one leaves the curve exactly as it was.
TEST_F(ClutFile, AcceptsAndRefusesByTheRules) {
  const std::string full = header() + lines(0, 255, inverted);
  std::string longWord(2990, 'V');
  const TextCase cases[] = {
      {"complete", full, true},
      {"carriage returns", header() + lines(0, 255, inverted, "\r\n"), true},
      {"fewer lines, last without line feed", header() + lines(0, 99, inverted) + "100->000", false},
      {"fewer lines ending in a line feed", header() + lines(0, 99, inverted), false},
      {"cut inside line 101", header() + lines(0, 99, inverted) + "100-", false},
      {"no usable line: outputs out of range", header() + lines(0, 255, [](int) { return 999; }), false},
      {"no usable line: both values out of range", [] {
         std::string s = header();
         for (int i = 0; i < 256; ++i) s += "300->-07\n";
         return s;
       }(), false},
      {"no usable line: filler", header() + [] {
         std::string s;
         for (int i = 0; i < 256; ++i) s += "xxxxxxxx\n";
         return s;
       }(), false},
      {"one usable line among filler", header() + "007->009\n" + [] {
         std::string s;
         for (int i = 0; i < 255; ++i) s += "xxxxxxxx\n";
         return s;
       }(), true},
      {"only the two header lines", header(), false},
      {"header without its last line feed", "Virelmanta_CLUT\n19990830", false},
      {"magic, a space and other text", "Virelmanta_CLUT x\n19990830\n" + lines(0, 255, inverted),
       false},
      {"a space before the magic", " " + full, false},
      {"magic in other case", "virelmanta_clut\n19990830\n" + lines(0, 255, inverted), false},
      {"other version", "Virelmanta_CLUT\n19990831\n" + lines(0, 255, inverted), false},
      {"a long first word without white space", longWord + full, false},
      {"nothing but one long word", std::string(4000, 'x'), false},
      {"a NUL inside the magic",
       std::string("Virelmanta\0_CLUT\n19990830\n", 26) + lines(0, 255, inverted), false},
      {"white space only", "  \n\r\n  ", false},
      {"empty", "", false},
      {"a line with one number only", header() + "005->x\n" + lines(1, 255, inverted), true},
      {"a line of text", header() + "hello\n" + lines(1, 255, inverted), true},
  };
  for (const TextCase& k : cases) {
    SCOPED_TRACE(k.what);
    put("t.vmc", k.text);
    ClutCurve c, before;
    mark(c);
    mark(before);
    EXPECT_EQ(readClutFile(&c, path("t.vmc")), k.accepted ? 1 : 0);
    if (!k.accepted) {
      EXPECT_TRUE(sameTable(c, before));
    }
  }
}

TEST_F(ClutFile, WhatAnAcceptedFileGives) {
  // Inputs no usable line names keep the identity; the last of repeated lines wins; a line with
  // a value out of range changes nothing.
  put("p.vmc", header() + "010->200\n010->201\n-05->300\n300->-07\n020->999\n" + lines(30, 280, inverted));
  ClutCurve c;
  mark(c);
  ASSERT_EQ(readClutFile(&c, path("p.vmc")), 1);
  EXPECT_EQ(c.entry(10), 201);
  EXPECT_EQ(c.entry(0), 0);
  EXPECT_EQ(c.entry(20), 20);
  EXPECT_EQ(c.entry(11), 11);
  EXPECT_EQ(c.entry(128), 127);
  EXPECT_EQ(c.entry(255), 0);
  // Lines in any order; a line with one number changes nothing (and counts as a line, so the
  // 256 lines end before input 127, which keeps the identity of the file's fresh table).
  put("q.vmc", header() + lines(128, 255, inverted) + "050->x\n" + lines(0, 127, inverted));
  ASSERT_EQ(readClutFile(&c, path("q.vmc")), 1);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(c.entry(i), i == 127 ? 127 : 255 - i) << i;
  // Each line on its own: a line with one number does not take its second from the next line.
  for (const char* end : {"\n", "\r\n"}) {
    put("r.vmc", header() + "005->" + end + "006->250" + end + lines(7, 260, inverted, end));
    ASSERT_EQ(readClutFile(&c, path("r.vmc")), 1) << end;
    EXPECT_EQ(c.entry(5), 5);
    EXPECT_EQ(c.entry(6), 250);
  }
}

TEST_F(ClutFile, OnlyTheFirstBytesAndTheFirstLinesCount) {
  // Beyond 3000 bytes nothing is seen; beyond 256 mapping lines nothing is read.
  std::string padded = header() + lines(0, 255, inverted);
  padded += std::string(3000 - padded.size(), ' ');
  padded += "garbage that would otherwise fail\n";
  put("big.vmc", padded);
  ClutCurve c;
  ASSERT_EQ(readClutFile(&c, path("big.vmc")), 1);
  EXPECT_EQ(c.entry(0), 255);
  put("more.vmc", header() + lines(0, 255, inverted) + "000->000\n");
  ASSERT_EQ(readClutFile(&c, path("more.vmc")), 1);
  EXPECT_EQ(c.entry(0), 255);
}

TEST_F(ClutFile, FilesThatCannotBeRead) {
  ClutCurve c, before;
  mark(c);
  mark(before);
  EXPECT_EQ(readClutFile(&c, path("none.vmc")), 0);
  EXPECT_EQ(readClutFile(&c, dir_), 0);  // a directory
  EXPECT_EQ(readClutFile(&c, ""), 0);
  EXPECT_EQ(readClutFile(nullptr, path("none.vmc")), 0);
  EXPECT_TRUE(sameTable(c, before));
}

TEST(ClutText, ParsesWithoutAFile) {
  BYTE t[256];
  for (int i = 0; i < 256; ++i) t[i] = static_cast<BYTE>(i * 7);
  const std::string text = formatClutText(t);
  EXPECT_EQ(text.size(), 2329u);
  BYTE back[256];
  ASSERT_EQ(parseClutText(text.data(), text.size(), back), 1);
  EXPECT_EQ(0, std::memcmp(t, back, 256));
  EXPECT_EQ(parseClutText(nullptr, 5, back), 0);
  EXPECT_EQ(parseClutText(text.data(), 0, back), 0);
}
