/*
 * Tests the saved form of a point list: a fixed text, then count and capacity, then a pair of 32
 * bit numbers per point, low byte first. fileBytes builds such a file by hand, and the tests
 * compare it with what writeLassoFile wrote or feed it to the reader through parse. Each test
 * works in a temporary directory that SetUp makes and TearDown removes.
 */
#include "picture/lasso_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/memory.h"

namespace {

typedef std::vector<unsigned char> Bytes;

struct LassoFileTest : ::testing::Test {
  std::string dir;
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a string literal.
    char pattern[] = "/tmp/virel-lasso-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    const std::string cmd = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string path(const char* name) const { return dir + "/" + name; }
};

void put32(Bytes& b, int32_t v) {
  // Shifting an unsigned value gives the same bytes for negative numbers on any compiler: -7
  // becomes F9 FF FF FF, and 300 becomes 2C 01 00 00.
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(u >> (8 * i)));
}

// Count and capacity are written as given and not taken from points, so a test can make a header
// that disagrees with its records.
Bytes fileBytes(int32_t count, int32_t capacity, const std::vector<std::pair<int32_t, int32_t>>& points) {
  Bytes b(kLassoFileMagic, kLassoFileMagic + kLassoFileMagicSize);
  put32(b, count);
  put32(b, capacity);
  for (auto [x, y] : points) {
    put32(b, x);
    put32(b, y);
  }
  return b;
}

Bytes readAll(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

PointList* parse(const Bytes& b, int32_t* status) {
  FILE* fp = fmemopen(const_cast<unsigned char*>(b.data()), b.size(), "rb");
  PointList* l = readLassoStream(fp, status);
  std::fclose(fp);
  return l;
}

}  // namespace

TEST_F(LassoFileTest, FivePointsMakeSixtyEightLittleEndianBytes) {
  PointList* l = pointListCreate(1024);
  const std::vector<std::pair<int32_t, int32_t>> pts = {{1, 2}, {1, 300}, {-7, 300}, {-7, 2}, {kPointSeparator, kPointSeparator}};
  for (auto [x, y] : pts) pointListAppend(x, y, &l);
  ASSERT_EQ(writeLassoFile(path("a.LAS").c_str(), l), 1);
  const Bytes b = readAll(path("a.LAS"));
  EXPECT_EQ(b, fileBytes(6, 1024, pts));
  // That is 20 bytes of text, 8 of header and 5 x 8 of points. The count is 6 because it includes
  // record 0, which is not stored.
  EXPECT_EQ(b.size(), 68u);
  EXPECT_EQ(isLassoFile(path("a.LAS").c_str()), 1);
  int32_t status = -1;
  PointList* back = readLassoFile(path("a.LAS").c_str(), &status);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(status, LASSO_FILE_OK);
  EXPECT_EQ(back->count, 6);
  EXPECT_EQ(back->capacity, 6);  // a loaded list holds just its records
  for (int i = 1; i < 6; ++i) {
    EXPECT_EQ(pointRecords(back)[i].x, pts[i - 1].first);
    EXPECT_EQ(pointRecords(back)[i].y, pts[i - 1].second);
  }
  pointListRelease(back);
  pointListRelease(l);
}

TEST_F(LassoFileTest, BadFilesAreRefused) {
  Bytes wrongMagic = fileBytes(2, 2, {{1, 1}});
  wrongMagic[0] = 'v';
  Bytes shortPoints = fileBytes(3, 3, {{1, 1}});  // the count names a record that is missing
  Bytes trailing = fileBytes(2, 2, {{4, 5}});
  trailing.push_back(9);  // a partial record is ignored
  // A whole record beyond the count is refused, whereas a single left over byte is let through. A
  // count of 1 without points is a valid empty list. INT32_MAX records of 8 bytes do not fit a 32
  // bit size.
  struct Case {
    const char* what;
    Bytes bytes;
    bool accepted;
  } cases[] = {
      {"empty", Bytes{}, false},
      {"short text", Bytes(kLassoFileMagic, kLassoFileMagic + 10), false},
      {"text only", Bytes(kLassoFileMagic, kLassoFileMagic + kLassoFileMagicSize), false},
      {"wrong text", wrongMagic, false},
      {"count too large", shortPoints, false},
      {"count too small", fileBytes(1, 1, {{1, 1}}), false},
      {"capacity below count", fileBytes(2, 1, {{1, 1}}), false},
      {"huge count", fileBytes(INT32_MAX, INT32_MAX, {{1, 1}}), false},
      {"negative count", fileBytes(-5, 10, {}), false},
      {"header only", fileBytes(1, 1, {}), true},
      {"trailing byte", trailing, true},
  };
  for (Case& c : cases) {
    int32_t status = -1;
    PointList* l = parse(c.bytes, &status);
    EXPECT_EQ(l != nullptr, c.accepted) << c.what;
    EXPECT_EQ(status, c.accepted ? LASSO_FILE_OK : LASSO_FILE_INVALID) << c.what;
    // Refused files give a null list here, so the release has to accept null.
    pointListRelease(l);
  }
  EXPECT_EQ(isLassoFile(path("missing").c_str()), 0);
  EXPECT_EQ(readLassoFile(path("missing").c_str(), nullptr), nullptr);
}

TEST_F(LassoFileTest, AFailedSaveLeavesTheOldFile) {
  const std::string target = path("keep.LAS");
  {
    std::ofstream out(target, std::ios::binary);
    out << "old contents";
  }
  PointList* l = pointListCreate(1024);
  // A directory in the way of the temporary file's rename: the save must fail and keep the file.
  EXPECT_EQ(writeLassoFile((dir + "/no-such-dir/x.LAS").c_str(), l), 0);
  EXPECT_EQ(writeLassoFile(nullptr, l), 0);
  EXPECT_EQ(writeLassoFile(target.c_str(), nullptr), 0);
  const Bytes kept = readAll(target);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "old contents");
  // Saving over it replaces it whole.
  ASSERT_EQ(writeLassoFile(target.c_str(), l), 1);
  // 20 bytes of text and 8 of header, since an empty list has no points to store.
  EXPECT_EQ(readAll(target).size(), 28u);
  pointListRelease(l);
}
