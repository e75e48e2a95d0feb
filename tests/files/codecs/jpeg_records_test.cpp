/*
 * Tests the two records, animation settings and link table, as raw bytes without a JPEG around
 * them. The readers change an object handed to them, so the helpers take a start value and return
 * the result, which shows both what a record sets and what it leaves alone. A foreign tag leaves
 * the object untouched, whereas a broken link table under the right tag ends up without names.
 */
#include "files/codecs/jpeg_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A text with embedded NULs, whole.
template <size_t N>
std::string lit(const char (&text)[N]) {
  // N includes the terminator added by the compiler, and only that one is dropped. A NUL written
  // at the end of the literal stays, as do those in the middle.
  return std::string(text, N - 1);
}

AnimationParams readText(const std::string& text, AnimationParams start = AnimationParams()) {
  // The size excludes the string's own terminator, so a test that wants a closing NUL in the data
  // must append it.
  readAnimationMarker(reinterpret_cast<const BYTE*>(text.data()), text.size(), start);
  return start;
}

MapTable readTable(const std::string& data, MapTable start = MapTable()) {
  readMapTableMarker(reinterpret_cast<const BYTE*>(data.data()), data.size(), start);
  return start;
}

TEST(AnimationRecord, DefaultTextAndRoundTrip) {
  AnimationParams p;
  p.setDefaults();
  const std::string text = formatAnimationText(p);
  EXPECT_EQ(text,
            "Virelmanta_Animation -CX 4 -CY 4 -PICS 16 -TIMER 175 -WAITFIRST 0 -WAITLAST 0 "
            "-GAMMA 1.00 -ROTATENONE -PLAY_FORWARD ");
  AnimationParams back = readText(text + '\0');
  EXPECT_EQ(back.columns, 4);
  EXPECT_EQ(back.tiles, 16);
  EXPECT_EQ(back.speed, 175);
  EXPECT_FLOAT_EQ(back.gamma, 1.0f);
  EXPECT_EQ(back.playFlags, 1u);
}

TEST(AnimationRecord, PlayFlagsAndRotationWords) {
  AnimationParams p;
  p.setDefaults();
  // Flag 1 writes the forward word, 2 the backward word and 3 both. Negative rotation means right,
  // positive left.
  p.playFlags = 2;
  p.rotation = -90;
  const std::string text = formatAnimationText(p);
  EXPECT_NE(text.find("-ROTATERIGHT  -PLAY_BACKWARD"), std::string::npos);
  EXPECT_EQ(readText(text + '\0').playFlags, 2u);
  EXPECT_EQ(readText(text + '\0').rotation, -90);
  p.playFlags = 3;
  p.rotation = 90;
  EXPECT_NE(formatAnimationText(p).find("-ROTATELEFT -PLAY_FORWARD -PLAY_BACKWARD"),
            std::string::npos);
}

TEST(AnimationRecord, ReaderClampsAndSkips) {
  struct Case {
    const char* text;
    int32_t speed, waitFirst, columns;
    float gamma;
  };
  // Fields the text does not name stay at 0, as reading starts from an empty object, not from the
  // defaults. The tag and options match in any case. Speed is held to 10..20000 and gamma to
  // 0.1..9.9; a gamma that is no number becomes 1.0, and a column count too large for 32 bits
  // becomes INT32_MAX.
  const Case cases[] = {
      {"virelmanta_animation -timer 5 ", 10, 0, 0, 0.0f},
      {"Virelmanta_Animation -TIMER 99999 -WAITFIRST -3 ", 20000, 0, 0, 0.0f},
      {"Virelmanta_Animation -CX 7x -GAMMA ", 0, 0, 7, 0.0f},  // last word: no value
      {"Virelmanta_Animation -GAMMA nan -CX 99999999999 ", 0, 0, INT32_MAX, 1.0f},
      {"Virelmanta_Animation -GAMMA 3.4e38 ", 0, 0, 0, 9.9f},
      {"Virelmanta_Animation -GAMMA -1 ", 0, 0, 0, 0.1f},
      {"Virelmanta_Animation -CX 3", 0, 0, 0, 0.0f},  // unterminated last word does not count
      {"Other_Tag -CX 3 ", 0, 0, 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AnimationParams p = readText(c.text);
    EXPECT_EQ(p.speed, c.speed);
    EXPECT_EQ(p.waitFirst, c.waitFirst);
    EXPECT_EQ(p.columns, c.columns);
    EXPECT_FLOAT_EQ(p.gamma, c.gamma);
  }
  // A word of 100 characters and all after it are dropped.
  AnimationParams p = readText("Virelmanta_Animation -CY 2 " + std::string(100, 'x') + " -CX 5 ");
  EXPECT_EQ(p.lines, 2);
  EXPECT_EQ(p.columns, 0);
  // A wide gamma still formats within bounds.
  p.gamma = 3.4e38f;
  EXPECT_LT(formatAnimationText(p).size(), 300u);
}

// Bars separate the header fields; a NUL ends the header, the directory and each name, so a name
// may contain a bar. When editing, note that \0 followed by a digit from 0 to 7 would be read as
// one longer octal escape.
const std::string kTable =
    lit("Virelmanta_MapTable|-CX|3|-CY|2|-PICS|3\0/pics/\0a|1.jpg\0b.bmp\0c.png\0");

TEST(MapTableRecord, BuildAndReadBack) {
  MapTable t;
  t.count = 3;
  t.columns = 3;
  t.rows = 2;
  t.directory = "/pics/";
  t.names = {"a|1.jpg", "b.bmp", "c.png"};
  const std::vector<BYTE> data = buildMapTableData(t);
  EXPECT_EQ(std::string(data.begin(), data.end()), kTable);
  MapTable back = readTable(kTable);
  EXPECT_TRUE(back.complete());
  EXPECT_EQ(back.directory, "/pics/");
  EXPECT_EQ(back.names, t.names);
  EXPECT_TRUE(buildMapTableData(MapTable()).empty());
}

TEST(MapTableRecord, CountDecidesHowManyNamesAreKept) {
  // Five names fit the five tiles, but the count of 3 keeps only the first three. The options may
  // come in any order.
  MapTable fewer = readTable(lit("Virelmanta_MapTable|-PICS|3|-CY|1|-CX|5\0d\0a\0b\0c\0d\0e\0"));
  EXPECT_EQ(fewer.names, (std::vector<std::string>{"a", "b", "c"}));
  // Only two names follow for a count of 3, so the third is filled in as empty.
  MapTable more = readTable(lit("Virelmanta_MapTable|-CX|2|-CY|2|-PICS|3\0d\0a\0b\0"));
  EXPECT_EQ(more.names, (std::vector<std::string>{"a", "b", ""}));
}

TEST(MapTableRecord, ForeignOrBrokenHeadersChangeNothingOrKeepNoNames) {
  const MapTable first = readTable(kTable);
  // A later foreign APP13 (another program's resource blocks) leaves the table alone.
  MapTable t = readTable("Photoshop 3.0\0" + std::string(40, 'x'), first);
  EXPECT_EQ(t.names, first.names);
  // This tag is matched by exact case, unlike the animation tag, so the lower-case form counts as
  // foreign.
  t = readTable(lit("virelmanta_maptable|-CX|1|-CY|1|-PICS|1\0d\0n\0"), first);
  EXPECT_EQ(t.names, first.names);

  // Multiplying the sides is not enough as a check: -2 x -2 gives the matching 4, and 65536 x
  // 65536 wraps to 0 in 32 bits.
  const char* const bad[] = {
      "Virelmanta_MapTable|-CX|2|-CY|2|-PICS|99999",       // more than the data could name
      "Virelmanta_MapTable|-CX|-2|-CY|-2|-PICS|4",         // negative sides
      "Virelmanta_MapTable|-CX|1|-CY|1|-PICS|2",           // more names than tiles
      "Virelmanta_MapTable|-CX|65536|-CY|65536|-PICS|-1",  // negative count
      "Virelmanta_MapTable|-WHAT|2",
  };
  for (const char* h : bad) {
    SCOPED_TRACE(h);
    // Directory and names are well formed, so only the header can be the cause of the refusal.
    MapTable b = readTable(std::string(h) + lit("\0d\0a\0b\0c\0d\0"));
    EXPECT_FALSE(b.hasNames());
    EXPECT_FALSE(b.complete());
  }
  // A directory or a name that does not fit refuses the whole table: no tile links to a wrong
  // or empty name. A name of 515 bytes still fits.
  const std::string header = lit("Virelmanta_MapTable|-CX|3|-CY|1|-PICS|3\0/d/\0");
  const std::string fits(515, 'n'), tooLong(516, 'n');
  MapTable longest = readTable(header + "a" + lit("\0") + fits + lit("\0c\0"));
  EXPECT_TRUE(longest.complete());
  EXPECT_EQ(longest.names, (std::vector<std::string>{"a", fits, "c"}));
  for (const std::string& data :
       {lit("Virelmanta_MapTable|-CX|1|-CY|1|-PICS|1\0") + std::string(516, 'd') + lit("\0n\0"),
        header + "a" + lit("\0") + tooLong + lit("\0c\0"), header + tooLong + lit("\0b\0c\0"),
        header + lit("a\0b\0") + tooLong}) {
    // Starting from a filled table shows that a refusal clears the old names and directory and
    // does not keep them.
    MapTable refused = readTable(data, first);
    EXPECT_FALSE(refused.hasNames());
    EXPECT_FALSE(refused.complete());
    EXPECT_TRUE(refused.directory.empty());
  }
}

}  // namespace
