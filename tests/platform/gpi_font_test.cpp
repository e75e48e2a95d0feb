// Fonts: faces found through the alias table, metrics, widths, text boxes and rendered text.
// The pinned face is DejaVu Sans of the fonts-dejavu-core package.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gpi_helpers.h"
#include "platform/gpi/font.h"

namespace {

// Checks font lookup, metrics, text boxes and drawn text, mostly on small memory presentation
// spaces. attrsOf builds a font request, useFont makes it logical font 1 and selects it at a given
// size, and setAngle turns the baseline. That state stays in the presentation space, so tests set
// it before they measure or draw. For ink checks, indices reads the bitmap back and inkOf reduces
// it to a bounding box.
FATTRS attrsOf(const char* face, USHORT sel = 0) {
  FATTRS a{};
  a.usRecordLength = sizeof(FATTRS);
  a.fsSelection = sel;
  // A longer name is cut to FACESIZE - 1 bytes, and the zeroed struct supplies the terminator.
  std::memcpy(a.szFacename, face, std::min<size_t>(std::strlen(face), FACESIZE - 1));
  return a;
}

void useFont(HPS hps, const char* face, LONG size) {
  FATTRS a = attrsOf(face);
  // ASSERT_NE returns from this helper only, so after a failure the calling test carries on with
  // the font it had.
  ASSERT_NE(GPI_ERROR, GpiCreateLogFont(hps, nullptr, 1, &a));
  // The box is 16.16 fixed point: size 12 becomes 0x000C0000, meaning 12 pels in a PU_PELS space.
  SIZEF box{MAKEFIXED(size, 0), MAKEFIXED(size, 0)};
  GpiSetCharBox(hps, &box);
  GpiSetCharSet(hps, 1);
}

void setAngle(HPS hps, double degrees) {
  double a = degrees / 180 * 3.141592654;
  // The angle is passed as a direction vector, truncated to whole numbers: 45 degrees gives {707,
  // 707} and 90 gives {0, 1000}.
  GRADIENTL g{(LONG)(std::cos(a) * 1000), (LONG)(std::sin(a) * 1000)};
  GpiSetCharAngle(hps, &g);
}

// Reads an 8-bit memory bitmap as grey indices, row 0 at the bottom.
std::vector<BYTE> indices(const MemPS& m) {
  // Bitmap rows are padded to 4 bytes: a width of 182 gives a stride of 184, and the copy below
  // drops the 2 spare bytes.
  size_t stride = ((size_t)m.cx + 3) / 4 * 4;
  std::vector<BYTE> buf(stride * m.cy), out(m.cx * m.cy);
  // Holds a header and 256 four-byte colours, since an 8-bit query may return the colour table
  // too.
  std::vector<BYTE> info(64 + 1024);
  BITMAPINFO2* bi = (BITMAPINFO2*)info.data();
  bi->cbFix = 16;
  bi->cPlanes = 1;
  bi->cBitCount = 8;
  GpiQueryBitmapBits(m.hps, 0, m.cy, buf.data(), bi);
  for (LONG y = 0; y < m.cy; ++y) std::memcpy(&out[y * m.cx], &buf[y * stride], m.cx);
  return out;
}

struct Ink {
  // The box starts inside out, so the first ink pixel sets all four edges and x1 stays -1 when
  // there is no ink.
  LONG x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  int other = 0;  // pixels neither ink nor background
};

Ink inkOf(const MemPS& m) {
  Ink k;
  std::vector<BYTE> px = indices(m);
  for (LONG y = 0; y < m.cy; ++y)
    for (LONG x = 0; x < m.cx; ++x) {
      BYTE v = px[y * m.cx + x];
      if (v == 0) {
        k.x0 = std::min(k.x0, x), k.x1 = std::max(k.x1, x);
        k.y0 = std::min(k.y0, y), k.y1 = std::max(k.y1, y);
      } else if (v != 255) {
        ++k.other;
      }
    }
  return k;
}

// 17 characters in 24 bytes, as seven of them take two bytes in UTF-8; the calls are given the
// byte length.
const char* kSample = "AgÂjÿ|@Wq°±öüß_{}";

}  // namespace

TEST(GpiFonts, AliasesAndPinnedFace) {
  gpi::Face* warp = gpi::resolveFace(attrsOf("WarpSans"));
  ASSERT_NE(nullptr, warp);
  EXPECT_NE(std::string::npos, gpi::faceFile(warp).find("DejaVuSans.ttf"));
  EXPECT_EQ(warp, gpi::resolveFace(attrsOf("")));
  EXPECT_NE(std::string::npos, gpi::faceFile(gpi::resolveFace(attrsOf("WarpSans", FATTR_SEL_BOLD))).find("DejaVuSans-Bold.ttf"));
  EXPECT_NE(std::string::npos, gpi::faceFile(gpi::resolveFace(attrsOf("WarpSans Bold"))).find("DejaVuSans-Bold.ttf"));
  EXPECT_NE(std::string::npos, gpi::faceFile(gpi::resolveFace(attrsOf("DejaVu Sans Bold"))).find("DejaVuSans-Bold.ttf"));
  EXPECT_NE(std::string::npos, gpi::faceFile(gpi::resolveFace(attrsOf("Courier"))).find("DejaVuSansMono.ttf"));
  // A name cut at the field's length still finds its face.
  EXPECT_NE(nullptr, gpi::resolveFace(attrsOf("DejaVu Sans Condensed Bold Oblique")));
}

// Enumeration is asked twice: first the count, then the records.
TEST(GpiFonts, Enumeration) {
  MemPS m(2, 2);
  LONG req = 0;
  // With no room offered, the return value is the number of fonts left out, here all of them.
  LONG total = GpiQueryFonts(m.hps, QF_PUBLIC, nullptr, &req, sizeof(FONTMETRICS), nullptr);
  ASSERT_GT(total, 10);
  std::vector<FONTMETRICS> fm(total);
  // The count goes in as the room in the buffer and comes back as the number of records filled.
  req = total;
  EXPECT_EQ(0, GpiQueryFonts(m.hps, QF_PUBLIC, nullptr, &req, sizeof(FONTMETRICS), fm.data()));
  EXPECT_EQ(total, req);
  bool warp = false;
  for (const FONTMETRICS& f : fm) {
    EXPECT_TRUE(f.fsDefn & FM_DEFN_OUTLINE);
    EXPECT_LT(std::strlen(f.szFacename), (size_t)FACESIZE);
    warp |= std::strcmp(f.szFacename, "WarpSans") == 0;
  }
  EXPECT_TRUE(warp);
  req = 5;
  FONTMETRICS one[5];
  EXPECT_EQ(0, GpiQueryFonts(m.hps, QF_PUBLIC, "warpsans", &req, sizeof(FONTMETRICS), one));
  EXPECT_EQ(1, req);
}

// The widths of the width table add up to the text box; a UTF-8 character counts once.
TEST(GpiFonts, WidthsAndTextBoxAgree) {
  MemPS m(2, 2);
  for (LONG size : {7, 12, 31}) {
    useFont(m.hps, "WarpSans", size);
    LONG w[256];
    ASSERT_TRUE(GpiQueryWidthTable(m.hps, 0, 256, w));
    POINTL box[TXTBOX_COUNT];
    const char* text = "Hello, Wörld";
    ASSERT_TRUE(GpiQueryTextBox(m.hps, (LONG)std::strlen(text), text, TXTBOX_COUNT, box));
    LONG sum = 0;
    for (const char* p = "Hello, W"; *p; ++p) sum += w[(unsigned char)*p];
    // The table is indexed by character code, so ö is 0xF6 although the string holds it as two
    // bytes: 13 bytes, 12 widths.
    sum += w[0xF6] + w['r'] + w['l'] + w['d'];
    EXPECT_EQ(sum, box[TXTBOX_CONCAT].x);
    EXPECT_EQ(0, box[TXTBOX_CONCAT].y);
    FONTMETRICS fm;
    ASSERT_TRUE(GpiQueryFontMetrics(m.hps, sizeof fm, &fm));
    EXPECT_EQ(size, fm.lEmHeight);
    EXPECT_EQ(fm.lMaxAscender, box[TXTBOX_TOPLEFT].y);
    // Box points are relative to the start on the baseline, so the positive descender shows up as
    // a negative y.
    EXPECT_EQ(-fm.lMaxDescender, box[TXTBOX_BOTTOMLEFT].y);
    EXPECT_EQ(fm.lMaxBaselineExt, fm.lMaxAscender + fm.lMaxDescender);
  }
}

TEST(GpiFonts, RotatedTextBox) {
  MemPS m(2, 2);
  useFont(m.hps, "WarpSans", 20);
  POINTL flat[TXTBOX_COUNT];
  // Measured before any setAngle call, because the angle would stay in force for this query.
  GpiQueryTextBox(m.hps, 5, "Hello", TXTBOX_COUNT, flat);
  LONG w = flat[TXTBOX_CONCAT].x;
  struct Case {
    double deg;
    LONG x, y;
  };
  // The end point turns with the baseline: an advance of 50 at 45 degrees ends near (35, 35).
  for (Case c : {Case{90, 0, w}, Case{180, -w, 0}, Case{45, (LONG)std::lround(w * 0.7071), (LONG)std::lround(w * 0.7071)}}) {
    setAngle(m.hps, c.deg);
    POINTL box[TXTBOX_COUNT];
    GpiQueryTextBox(m.hps, 5, "Hello", TXTBOX_COUNT, box);
    EXPECT_NEAR(c.x, box[TXTBOX_CONCAT].x, 1) << c.deg;
    EXPECT_NEAR(c.y, box[TXTBOX_CONCAT].y, 1) << c.deg;
  }
}

// Text drawn into a memory bitmap is bi-level: ink reads 0, background 255, and the ink lies
// within the rows the metrics promise, at every size; rotated ink stays within the rotated box.
TEST(GpiFonts, MemoryTextInkWithinMetrics) {
  struct Case {
    LONG size;
    double deg;
  };
  for (Case c : {Case{8, 0}, Case{13, 0}, Case{24, 0}, Case{57, 0}, Case{20, 45}, Case{20, 90}, Case{31, 180}}) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " angle " << c.deg);
    MemPS m(c.size * 14, c.size * 14, 8);
    // Sets the background first; otherwise the new bitmap's own contents would be counted as ink
    // or as other.
    GpiErase(m.hps);
    useFont(m.hps, "WarpSans", c.size);
    setAngle(m.hps, c.deg);
    FONTMETRICS fm;
    ASSERT_TRUE(GpiQueryFontMetrics(m.hps, sizeof fm, &fm));
    POINTL start{m.cx / 2, m.cy / 2};
    LONG len = (LONG)std::strlen(kSample);
    POINTL box[TXTBOX_COUNT];
    GpiQueryTextBox(m.hps, len, kSample, TXTBOX_COUNT, box);
    ASSERT_EQ(GPI_OK, GpiCharStringAt(m.hps, &start, len, kSample));
    Ink k = inkOf(m);
    EXPECT_EQ(0, k.other);
    // Stops on a blank bitmap, whose untouched Ink limits would slip through the bounds below.
    ASSERT_GE(k.x1, 0);
    LONG bx0 = 1 << 30, by0 = 1 << 30, bx1 = -(1 << 30), by1 = -(1 << 30);
    // Only the first four points are corners; the fifth, TXTBOX_CONCAT, is where the next string
    // would start.
    for (int i = 0; i < 4; ++i) {
      bx0 = std::min(bx0, box[i].x), bx1 = std::max(bx1, box[i].x);
      by0 = std::min(by0, box[i].y), by1 = std::max(by1, box[i].y);
    }
    if (c.deg == 0) {
      // The rows form a half-open range: with start 168, descender 5 and extent 24, ink may use
      // rows 163 to 186.
      EXPECT_GE(k.y0, start.y - fm.lMaxDescender);
      EXPECT_LT(k.y1, start.y - fm.lMaxDescender + fm.lMaxBaselineExt);
    }
    // Glyphs may overhang their advance a little at the ends.
    LONG slack = 2 + c.size / 8;
    EXPECT_GE(k.x0, start.x + bx0 - slack);
    EXPECT_LE(k.x1, start.x + bx1 + slack);
    EXPECT_GE(k.y0, start.y + by0 - 1);
    EXPECT_LE(k.y1, start.y + by1 + 1);
    POINTL cur;
    GpiQueryCurrentPosition(m.hps, &cur);
    EXPECT_EQ(start.x + box[TXTBOX_CONCAT].x, cur.x);
    EXPECT_EQ(start.y + box[TXTBOX_CONCAT].y, cur.y);
  }
}

// A logical font id made again while selected replaces the font in use.
TEST(GpiFonts, LogicalFontReplacedWhileSelected) {
  MemPS m(2, 2);
  useFont(m.hps, "WarpSans", 16);
  FONTMETRICS fm;
  GpiQueryFontMetrics(m.hps, sizeof fm, &fm);
  EXPECT_STREQ("DejaVu Sans", fm.szFamilyname);
  EXPECT_FALSE(fm.fsType & FM_TYPE_FIXED);
  FATTRS mono = attrsOf("Courier");
  // There is no new GpiSetCharSet, so the changed metrics below come from replacing id 1 while it
  // is selected.
  EXPECT_NE(GPI_ERROR, GpiCreateLogFont(m.hps, nullptr, 1, &mono));
  GpiQueryFontMetrics(m.hps, sizeof fm, &fm);
  EXPECT_STREQ("DejaVu Sans Mono", fm.szFamilyname);
  EXPECT_TRUE(fm.fsType & FM_TYPE_FIXED);
  FATTRS back{};
  ASSERT_TRUE(GpiQueryLogicalFont(m.hps, 1, nullptr, &back, sizeof back));
  // Id 1 reports the name that was asked for, not the face it resolved to.
  EXPECT_STREQ("Courier", back.szFacename);
  ASSERT_TRUE(GpiQueryLogicalFont(m.hps, 0, nullptr, &back, sizeof back));
  EXPECT_STREQ("DejaVu Sans", back.szFacename);
  EXPECT_FALSE(GpiQueryLogicalFont(m.hps, 7, nullptr, &back, sizeof back));
  // Deleting the selected id succeeds and drops the space back to set 0; the id cannot be selected
  // again afterwards.
  EXPECT_TRUE(GpiDeleteSetId(m.hps, 1));
  EXPECT_EQ(0, GpiQueryCharSet(m.hps));
  EXPECT_FALSE(GpiSetCharSet(m.hps, 1));
}

// A picture of rendered text to look at: bi-level in an 8-bit bitmap, antialiased on a
// 24-bit target through the same calls.
TEST(GpiFonts, TextPicture) {
  MemPS m(420, 150);
  m.fill(CLR_WHITE);
  LONG y = 120;
  for (LONG size : {9, 14, 22}) {
    useFont(m.hps, "WarpSans", size);
    POINTL p{6, y};
    const char* t = "Virelmanta: Größe ±5° — WarpSans";
    GpiCharStringAt(m.hps, &p, (LONG)std::strlen(t), t);
    // Row 0 is at the bottom, so smaller y moves down the page: the baselines are 120, 101 and 77.
    y -= size + 10;
  }
  useFont(m.hps, "Tms Rmn", 26);
  setAngle(m.hps, 20);
  GpiSetColor(m.hps, CLR_BLUE);
  POINTL p{200, 10};
  GpiCharStringAt(m.hps, &p, 7, "Rotated");
  std::string path = savePng("gpi_text.png", m.pixels(), m.cx, m.cy);
  EXPECT_FALSE(path.empty());
}
