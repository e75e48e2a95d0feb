// The parameter line of a scan with its placeholders replaced by the area and resolution.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/scan_dialog.h"

namespace {

std::string expand(const ScanArea& area, const char* line, int32_t size = 10000, int32_t* result = nullptr) {
  std::vector<char> out(static_cast<size_t>(size) + 16, '#');
  const int32_t r = expandScanPlaceholders(area, line, out.data(), size);
  if (result) *result = r;
  // Nothing is written past the buffer.
  for (size_t i = static_cast<size_t>(size); i < out.size(); ++i) EXPECT_EQ(out[i], '#') << i;
  return std::string(out.data());
}

ScanArea area300() {
  ScanArea a;
  a.xResolution = 300;
  a.yResolution = 150;
  a.xPosition = 1.0;
  a.yPosition = 0.5;
  a.width = 2.0;
  a.height = 3.0;
  return a;
}

}  // namespace

TEST(ScanPlaceholders, EachNameCarriesItsValueInItsFormat) {
  const ScanArea a = area300();
  struct Case {
    const char* line;
    const char* expanded;
  } cases[] = {
      {"@XPIXPOS@", "300"},   {"@YPIXPOS@", "75"},     {"@XMMPOS@", "25.40"},   {"@YMMPOS@", "12.70"},
      {"@XINCHPOS@", "1.00"}, {"@YINCHPOS@", "0.50"},  {"@XPIXSIZE@", "600"},   {"@YPIXSIZE@", "450"},
      {"@XMMSIZE@", "50.80"}, {"@YMMSIZE@", "76.20"},  {"@XINCHSIZE@", "2.00"}, {"@YINCHSIZE@", "3.00"},
      {"@XDPI@", "300"},      {"@YDPI@", "150"},
      {"-c \"scanimage -l @XMMPOS@ -x @XMMSIZE@ --resolution @XDPI@ > 'a b.pnm'\"",
       "-c \"scanimage -l 25.40 -x 50.80 --resolution 300 > 'a b.pnm'\""},
      // Names not in the table, a lone "@" and a name cut short stay as they are.
      {"@FOO@ @ x@ @XDPI @XDPI@@YDPI@", "@FOO@ @ x@ @XDPI 300150"},
      {"mail@XDPI@.de", "mail300.de"},
      {"@@XDPI@", "@300"},
      {"Größe @XMMSIZE@ mm", "Größe 50.80 mm"},
  };
  for (const Case& c : cases) EXPECT_EQ(expand(a, c.line), c.expanded) << c.line;
}

TEST(ScanPlaceholders, PixelValuesAreTruncatedTowardZero) {
  ScanArea a;
  a.xResolution = 100;
  a.xPosition = 0.019;  // 1.9 pixels
  a.width = 0.999;      // 99.9 pixels
  EXPECT_EQ(expand(a, "@XPIXPOS@ @XPIXSIZE@ @XMMPOS@"), "1 99 0.48");
}

TEST(ScanPlaceholders, AShorterLineKeepsNothingOfTheOneBefore) {
  const ScanArea a = area300();
  char out[200];
  ASSERT_EQ(expandScanPlaceholders(a, "a long line with @XMMSIZE@ and @YMMSIZE@", out, sizeof out), 1);
  ASSERT_EQ(expandScanPlaceholders(a, "@XDPI@", out, sizeof out), 1);
  EXPECT_STREQ(out, "300");
}

TEST(ScanPlaceholders, AMissingOrEmptyLineGivesAnEmptyOutputAndZero) {
  const ScanArea a = area300();
  char out[200];
  std::strcpy(out, "old");
  EXPECT_EQ(expandScanPlaceholders(a, "", out, sizeof out), 0);
  EXPECT_STREQ(out, "");
  std::strcpy(out, "old");
  EXPECT_EQ(expandScanPlaceholders(a, nullptr, out, sizeof out), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(expandScanPlaceholders(a, "x", nullptr, 100), 0);
  std::strcpy(out, "old");
  EXPECT_EQ(expandScanPlaceholders(a, "x", out, 0), 0);
  EXPECT_STREQ(out, "old");
}

// A value far wider than the 100 characters kept free (a double near the top of its range
// prints 300 digits) is cut at the end of the buffer, which it never passes.
TEST(ScanPlaceholders, HugeValuesAndLongLinesStayInsideTheBuffer) {
  ScanArea huge;
  huge.xPosition = 1e300;
  huge.width = -1e300;
  huge.xResolution = 10000;
  int32_t result = 0;
  const std::string one = expand(huge, "@XMMPOS@", 200, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(one.size(), 199u);
  EXPECT_EQ(one.find_first_not_of("0123456789"), std::string::npos) << one;
  EXPECT_EQ(expand(huge, "@XPIXPOS@ @XPIXSIZE@"), "2147483647 -2147483648");
  // Copying stops once size - 100 characters stand; the rest of the line is dropped.
  const std::string longLine(500, 'x');
  EXPECT_EQ(expand(huge, longLine.c_str(), 300).size(), 200u);
  const std::string many = std::string(95, 'y') + "@XMMSIZE@@XMMSIZE@";
  const std::string cut = expand(huge, many.c_str(), 200);
  EXPECT_EQ(cut.size(), 199u);
  EXPECT_EQ(cut.substr(0, 96), std::string(95, 'y') + "-");
  // A buffer of 100 bytes or less keeps nothing.
  EXPECT_EQ(expand(huge, "abc", 100), "");
}
