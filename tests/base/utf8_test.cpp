// Cutting, stepping, decoding and encoding UTF-8 texts.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// "a", "ä" (2 bytes), "€" (3 bytes), "😀" (4 bytes): boundaries at 0 1 3 6 10.
const std::string kMixed = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";

// Each limit runs through the pointer form, the string_view form and the in-place cut, which must
// agree. With max 5 the euro sign would occupy bytes 3 to 5 and end at 6, so the result falls back
// to 3.
TEST(Utf8, PrefixEndsOnTheLastBoundaryWithinTheLimit) {
  const struct {
    size_t max;
    size_t expected;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3},   {4, 3},  {5, 3},
               {6, 6}, {7, 6}, {9, 6}, {10, 10}, {99, 10}};
  for (const auto& c : cases) {
    EXPECT_EQ(utf8PrefixLength(kMixed.c_str(), c.max), c.expected) << c.max;
    EXPECT_EQ(utf8PrefixLength(std::string_view(kMixed), c.max), c.expected) << c.max;
    std::string cut = kMixed;
    utf8Truncate(cut, c.max);
    EXPECT_EQ(cut, kMixed.substr(0, c.expected)) << c.max;
  }
}

TEST(Utf8, TerminatedPrefixStopsAtTheNulAndReadsNoFurtherThanOneBytePastTheLimit) {
  // The literal has a NUL at index 2, so the length is 2 although the limit of 4 would reach the
  // bytes after it.
  EXPECT_EQ(utf8PrefixLength("ab\0\x80", 4), 2u);
  // A fixed field of four bytes, unterminated, cut to three: the fourth tells the boundary.
  const char field[4] = {'x', '\xC3', '\xA4', 'y'};
  // The byte at index 3 is 'y', which begins a character, so a cut after three bytes is a
  // boundary.
  EXPECT_EQ(utf8PrefixLength(field, 3), 3u);
  const char split[4] = {'x', 'y', '\xC3', '\xA4'};
  // Here index 3 holds a continuation byte; cutting at 3 would split the character, so the length
  // drops to 2.
  EXPECT_EQ(utf8PrefixLength(split, 3), 2u);
}

TEST(Utf8, CopyTerminatesAndCutsOnABoundary) {
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  // The terminator takes one of the five bytes, which leaves four: 1 + 2 bytes fit, 3 more do not.
  EXPECT_EQ(utf8CopyTruncated(buffer, 5, kMixed), 3u);  // "a\xC3\xA4", the euro sign does not fit
  EXPECT_STREQ(buffer, "a\xC3\xA4");
  EXPECT_EQ(buffer[5], '#');
  EXPECT_EQ(utf8CopyTruncated(buffer, sizeof buffer, "short"), 5u);
  EXPECT_STREQ(buffer, "short");
  EXPECT_EQ(utf8CopyTruncated(buffer, 1, "x"), 0u);
  EXPECT_STREQ(buffer, "");
  buffer[0] = '#';
  // A size of zero has no room even for the terminator, so the buffer must stay untouched.
  EXPECT_EQ(utf8CopyTruncated(buffer, 0, "x"), 0u);
  EXPECT_EQ(buffer[0], '#');
}

TEST(Utf8, StepsGoFromBoundaryToBoundary) {
  const size_t bounds[] = {0, 1, 3, 6, 10};
  for (size_t i = 0; i + 1 < sizeof bounds / sizeof bounds[0]; ++i) {
    EXPECT_EQ(utf8Next(kMixed, bounds[i]), bounds[i + 1]);
    EXPECT_EQ(utf8Prev(kMixed, bounds[i + 1]), bounds[i]);
  }
  EXPECT_EQ(utf8Next(kMixed, 10), 10u);
  EXPECT_EQ(utf8Next(kMixed, 50), 10u);
  EXPECT_EQ(utf8Prev(kMixed, 0), 0u);
  // An offset past the end counts as the end, 10, and the step back lands on the start of the last
  // character.
  EXPECT_EQ(utf8Prev(kMixed, 50), 6u);
  // From inside a character, to the boundaries around it.
  EXPECT_EQ(utf8Next(kMixed, 4), 6u);
  EXPECT_EQ(utf8Prev(kMixed, 5), 3u);
  // Stray continuation bytes go with the character before them.
  EXPECT_EQ(utf8Next("a\x80\x80"
                     "b",
                     0),
            3u);
}

TEST(Utf8, DecodingTakesWellFormedSequencesAndLetsOtherBytesStandForThemselves) {
  const struct {
    const char* text;
    uint32_t codePoint;
    size_t length;
  } cases[] = {
      {"A", 0x41, 1},
      {"\xC3\xA4", 0xE4, 2},
      {"\xE2\x82\xAC", 0x20AC, 3},
      {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xC3(", 0xC3, 1},             // continuation missing
      {"\xC3", 0xC3, 1},              // cut off at the end
      {"\x80", 0x80, 1},              // stray continuation byte
      {"\xC0\x80", 0xC0, 1},          // overlong NUL
      {"\xE0\x80\xAF", 0xE0, 1},      // overlong slash
      {"\xF4\x90\x80\x80", 0xF4, 1},  // beyond U+10FFFF
      {"\xFF", 0xFF, 1},
  };
  for (const auto& c : cases) {
    // No case expects 99, so a decoder that leaves the length unwritten is noticed.
    size_t length = 99;
    EXPECT_EQ(utf8Decode(c.text, &length), c.codePoint) << c.text;
    EXPECT_EQ(length, c.length) << c.text;
  }
  size_t length = 99;
  EXPECT_EQ(utf8Decode("", &length), 0u);
  // Length 0 tells the end of the text from an encoded NUL, which also decodes to 0 but has length
  // 1.
  EXPECT_EQ(length, 0u);
}

TEST(Utf8, EncodingRoundTripsThroughDecoding) {
  // The values lie on both sides of each change in length: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF
  // and 0x10000.
  for (uint32_t cp : {0x0u, 0x41u, 0x7Fu, 0x80u, 0xE4u, 0x7FFu, 0x800u, 0x20ACu, 0xFFFFu, 0x10000u,
                      0x1F600u, 0x10FFFFu}) {
    const std::string text = utf8Encode(cp);
    size_t length = 0;
    EXPECT_EQ(utf8Decode(text, &length), cp);
    EXPECT_EQ(length, text.size());
    EXPECT_EQ(text.size(), cp < 0x80 ? 1u : cp < 0x800 ? 2u : cp < 0x10000 ? 3u : 4u);
  }
  EXPECT_EQ(utf8Encode(0x20AC), "\xE2\x82\xAC");
  EXPECT_EQ(utf8Encode(0xE4), "\xC3\xA4");
}

}  // namespace
