// Fonts: fontconfig finds the faces, FreeType measures and renders them. Every face is an
// outline face scaled to the character box in pels. Outlines are used unhinted, so widths,
// text boxes and rendered ink agree at every size and angle.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "base/utf8.h"
#include "platform/gpi/font.h"
#include "platform/win/surface.h"

namespace gpi {

// One rendered glyph bitmap. `left` is the column offset from the pen and `top` the height of the
// first row above the baseline, both in pels. A default Glyph has no rows, so it draws nothing;
// drawText caches one when rendering fails.
struct Glyph {
  int left = 0, top = 0, w = 0, h = 0;
  std::vector<uint8_t> cov;  // coverage 0..255, row 0 at the top
};

// An opened face, owned by gFaces and shared through raw pointers by whatever resolves to the same
// file and index. The FT_Face inside carries a current size and transform, so code must set the
// size before loading a glyph and must not count on what an earlier caller left there.
struct Face {
  std::string file;
  int index = 0;
  std::string family, faceName;
  bool bold = false, italic = false;
  FT_Face ft = nullptr;
  // per character box: code point -> advance in pels; upright glyphs by (glyph << 1 | mono)
  std::unordered_map<uint64_t, std::unordered_map<uint32_t, LONG>> advances;
  // The outer key is Scaled::sizeKey(). The inner key keeps grey and mono bitmaps of one glyph
  // apart: glyph 5 is stored under 10 for grey and 11 for mono.
  std::unordered_map<uint64_t, std::unordered_map<uint64_t, Glyph>> glyphs;
};

namespace {

// Stored face names of the program's original system and the face each stands for.
struct Alias {
  const char* name;
  const char* family;
};
// Read in two places: listFonts puts these names at the head of the enumeration in this order, and
// resolveFace redirects them to the family on the right.
const Alias kAliases[] = {
    {"WarpSans", "DejaVu Sans"},
    {"Helv", "DejaVu Sans"},
    {"Helvetica", "DejaVu Sans"},
    {"System Proportional", "DejaVu Sans"},
    {"Workplace Sans", "DejaVu Sans"},
    {"Tms Rmn", "DejaVu Serif"},
    {"Times New Roman", "DejaVu Serif"},
    {"Courier", "DejaVu Sans Mono"},
    {"System Monospaced", "DejaVu Sans Mono"},
    {"System VIO", "DejaVu Sans Mono"},
};
const char* kDefaultFamily = "DejaVu Sans";

// One row of the font enumeration. An alias row has a name and a family but no file, so it must be
// opened through matchFamily and not openFace.
struct Listed {
  std::string faceName, family, file;
  int index = 0;
  bool bold = false, italic = false;
  bool alias = false;
};

FT_Library gLib = nullptr;
// Keyed by file and face index, because one collection file can hold several faces. Entries are
// not removed, which is what keeps the Face pointers in gResolved valid.
std::map<std::pair<std::string, int>, std::unique_ptr<Face>> gFaces;
// Requested name plus style flags to the face found. A null result is stored as well, so a failed
// search is not repeated.
std::map<std::string, Face*> gResolved;
// Filled once by listFonts and not changed afterwards. GpiQueryFonts keeps pointers into it and
// reports positions in it, so appending later would break both.
std::vector<Listed> gList;
bool gListed = false;

// Compares byte by byte, ignoring case. The casts to unsigned char matter because tolower is
// undefined for negative values, which UTF-8 bytes above 127 would give where char is signed.
bool sameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Copies a name into a 32-byte field, cut on a character boundary.
void copyName(char* dst, const std::string& src) { utf8CopyTruncated(dst, FACESIZE, src); }

bool fcInit() {
  // The static initialiser runs once, so a failure is remembered too and FcFini is registered a
  // single time.
  static bool ok = [] {
    if (!FcInit()) return false;
    std::atexit(FcFini);  // lets leak checkers see the configuration released
    return true;
  }();
  return ok;
}

// Returns the cached face for this file and index, or opens it. The names passed in count just for
// the first opening; a later call with other names gets the Face as it was first named. Returns
// null when FreeType cannot open the file or the face has no outlines.
Face* openFace(const std::string& file, int index, const std::string& family,
               const std::string& faceName) {
  auto key = std::make_pair(file, index);
  auto it = gFaces.find(key);
  if (it != gFaces.end()) return it->second.get();
  if (!gLib && FT_Init_FreeType(&gLib) != 0) return nullptr;
  FT_Face ft;
  if (FT_New_Face(gLib, file.c_str(), index, &ft) != 0) return nullptr;
  // Bitmap-only faces are turned away because the metrics code divides by units_per_EM, which has
  // a meaning for scalable faces alone.
  if (!FT_IS_SCALABLE(ft)) {
    FT_Done_Face(ft);
    return nullptr;
  }
  std::unique_ptr<Face> f(new Face);
  f->file = file;
  f->index = index;
  f->family = family.empty() ? (ft->family_name ? ft->family_name : "") : family;
  f->faceName = faceName.empty() ? f->family : faceName;
  // The style comes from the font file itself, not from what was asked for, so a bold request
  // answered by a regular face leaves `bold` false.
  f->bold = (ft->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  f->italic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  f->ft = ft;
  // Taken before the move; the Face stays at the same heap address when ownership passes to the
  // map.
  Face* raw = f.get();
  gFaces[key] = std::move(f);
  return raw;
}

// Builds a face name from family and style, leaving out styles that mean plain: "DejaVu Sans" with
// "Book" stays "DejaVu Sans", with "Bold" it becomes "DejaVu Sans Bold". The style comparison is
// case-sensitive.
std::string faceNameOf(const std::string& family, const std::string& style) {
  static const char* plain[] = {"Regular", "Book", "Normal", "Roman", "Medium"};
  for (const char* p : plain)
    if (style == p) return family;
  return style.empty() ? family : family + " " + style;
}

const std::vector<Listed>& listFonts() {
  if (gListed) return gList;
  // Set before the work starts, so if fontconfig cannot be initialised the list stays at the
  // aliases for the life of the process.
  gListed = true;
  for (const Alias& a : kAliases) {
    Listed l;
    l.faceName = a.name;
    l.family = a.family;
    l.alias = true;
    gList.push_back(l);
  }
  if (!fcInit()) return gList;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcObjectSet* os =
      FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr);
  FcFontSet* fs = FcFontList(nullptr, pat, os);
  std::vector<Listed> faces;
  for (int i = 0; fs && i < fs->nfont; ++i) {
    FcChar8 *fam = nullptr, *style = nullptr, *file = nullptr;
    // These defaults stand when a pattern lacks the property. A missing family or file, in
    // contrast, drops the pattern.
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    if (FcPatternGetString(fs->fonts[i], FC_FAMILY, 0, &fam) != FcResultMatch ||
        FcPatternGetString(fs->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
      continue;
    FcPatternGetString(fs->fonts[i], FC_STYLE, 0, &style);
    FcPatternGetInteger(fs->fonts[i], FC_INDEX, 0, &index);
    FcPatternGetInteger(fs->fonts[i], FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(fs->fonts[i], FC_SLANT, 0, &slant);
    Listed l;
    // The strings fontconfig returns belong to the pattern, so they are copied here, before
    // FcFontSetDestroy frees them.
    l.family = reinterpret_cast<const char*>(fam);
    l.faceName = faceNameOf(l.family, style ? reinterpret_cast<const char*>(style) : "");
    l.file = reinterpret_cast<const char*>(file);
    l.index = index;
    // Weights between regular and bold, such as demibold, count as not bold, while oblique counts
    // as italic along with true italic.
    l.bold = weight >= FC_WEIGHT_BOLD;
    l.italic = slant != FC_SLANT_ROMAN;
    faces.push_back(l);
  }
  if (fs) FcFontSetDestroy(fs);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  // Sorting by name puts equal names side by side, which the next loop needs to drop duplicates by
  // looking at the last kept row alone. The file name as second key decides which duplicate
  // survives.
  std::sort(faces.begin(), faces.end(), [](const Listed& a, const Listed& b) {
    return a.faceName != b.faceName ? a.faceName < b.faceName : a.file < b.file;
  });
  for (const Listed& l : faces)
    if (gList.empty() || gList.back().faceName != l.faceName) gList.push_back(l);
  return gList;
}

// fontconfig's best scalable face for a family and style.
Face* matchFamily(const std::string& family, bool bold, bool italic) {
  // fontconfig answers with its nearest match, so an unknown family normally still yields a face,
  // though perhaps of another family or style. Null means fontconfig found nothing or openFace
  // refused the file.
  if (!fcInit()) return nullptr;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddInteger(pat, FC_WIDTH, FC_WIDTH_NORMAL);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  // Both substitutions must come before FcFontMatch: the first applies the configured rules and
  // family substitutes, the second fills in properties the pattern leaves unset.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* m = FcFontMatch(nullptr, pat, &res);
  Face* f = nullptr;
  if (m) {
    FcChar8 *file = nullptr, *fam = nullptr, *style = nullptr;
    int index = 0;
    if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(m, FC_INDEX, 0, &index);
      FcPatternGetString(m, FC_FAMILY, 0, &fam);
      FcPatternGetString(m, FC_STYLE, 0, &style);
      // `file`, `fam` and `style` point into `m`, so openFace has to run before the pattern is
      // destroyed.
      std::string family2 = fam ? reinterpret_cast<const char*>(fam) : "";
      f = openFace(reinterpret_cast<const char*>(file), index, family2,
                   faceNameOf(family2, style ? reinterpret_cast<const char*>(style) : ""));
    }
    FcPatternDestroy(m);
  }
  FcPatternDestroy(pat);
  return f;
}

// Splits a trailing " Bold", " Italic", " Oblique" or " Bold Italic" off an alias name.
std::string stripStyle(const std::string& name, bool& bold, bool& italic) {
  // The two-word suffixes come first. With " Italic" tried earlier, "Helv Bold Italic" would be
  // cut to "Helv Bold" and match no alias.
  static const char* suffixes[] = {" Bold Italic", " Bold Oblique", " Bold", " Italic", " Oblique"};
  for (const char* s : suffixes) {
    size_t n = std::strlen(s);
    // The strict size test keeps a name that is nothing but a suffix from becoming empty. The
    // flags are only ever switched on here; a flag the caller had set stays set.
    if (name.size() > n && sameName(name.substr(name.size() - n), s)) {
      if (std::strstr(s, "Bold")) bold = true;
      if (std::strstr(s, "Italic") || std::strstr(s, "Oblique")) italic = true;
      return name.substr(0, name.size() - n);
    }
  }
  return name;
}

// ----- Scaling -----

struct Scaled {
  // A face with the size and direction to draw it in. scaledOf fills it from a PS; GpiQueryFonts
  // sets face and size itself and keeps the default horizontal direction.
  Face* f = nullptr;
  FT_F26Dot6 cx = 0, cy = 0;  // character box, 26.6 pels
  double c = 1, s = 0;        // baseline direction
  bool upright = true;
  // Width in the high half, height in the low half. Direction is not part of the key, so results
  // that depend on the angle must not be cached under it.
  uint64_t sizeKey() const {
    return static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32 | static_cast<uint32_t>(cy);
  }
  // Clears any transform and sets the size. At 72 dpi one point is one pel, so the 26.6 box can be
  // passed as the point size unchanged.
  bool apply() const {
    FT_Set_Transform(f->ft, nullptr, nullptr);
    return FT_Set_Char_Size(f->ft, cx, cy, 72, 72) == 0;
  }
};

struct Metrics {
  LONG asc = 0, desc = 0, ext = 0, em = 0;
};

// Takes the line box from the font's overall bounding box and rounds outward so ink is not cut
// off. With 2048 units per em, a 16 pel box, yMax 1900 and yMin -483, the ascent is 14.84 up to
// 15, the descent 3.77 up to 4, and the extent 19.
Metrics metricsOf(const Scaled& sc) {
  Metrics m;
  FT_Face ft = sc.f->ft;
  double s = sc.cy / 64.0 / ft->units_per_EM;
  m.asc = static_cast<LONG>(std::ceil(ft->bbox.yMax * s));
  m.desc = static_cast<LONG>(std::ceil(-ft->bbox.yMin * s));
  if (m.desc < 0) m.desc = 0;
  m.ext = m.asc + m.desc;
  // Adding half a pel (32/64) rounds to nearest: 1000 is 15.625 pels and gives 16.
  m.em = static_cast<LONG>((sc.cy + 32) >> 6);
  return m;
}

// Advance in whole pels, the shared source of widths for text boxes, drawing, width tables and
// controls; measuring any other way would make them disagree. A load failure is cached as 0.
LONG advanceOf(const Scaled& sc, uint32_t cp) {
  std::unordered_map<uint32_t, LONG>& table = sc.f->advances[sc.sizeKey()];
  auto it = table.find(cp);
  if (it != table.end()) return it->second;
  LONG adv = 0;
  // The size is set again before loading because the FT_Face may still hold that of another
  // Scaled. linearHoriAdvance is the unhinted advance in 16.16 pels, hence the division by 65536.
  if (sc.apply() && FT_Load_Char(sc.f->ft, cp, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
    adv = static_cast<LONG>(std::lround(sc.f->ft->glyph->linearHoriAdvance / 65536.0));
  table.emplace(cp, adv);
  return adv;
}

// Decodes UTF-8; a byte that starts no valid sequence stands for itself (Latin-1).
std::vector<uint32_t> decode(const char* s, LONG n) {
  std::vector<uint32_t> out;
  // A zero or negative count gives an empty result without reading `s`.
  std::string_view rest(s, n > 0 ? static_cast<size_t>(n) : 0);
  while (!rest.empty()) {
    size_t used = 0;
    out.push_back(utf8Decode(rest, &used));
    rest.remove_prefix(used);
  }
  return out;
}

// Renders one glyph into `g`, turned to the baseline direction. `delta` shifts the outline after
// the turn, in 1/64 pel, so a rotated glyph can sit between pels. On false `g` is left untouched.
bool renderGlyph(const Scaled& sc, uint32_t gi, bool mono, FT_Vector delta, Glyph& g) {
  FT_Face ft = sc.f->ft;
  if (FT_Set_Char_Size(ft, sc.cx, sc.cy, 72, 72) != 0) return false;
  FT_Matrix m;
  // A rotation in 16.16 with y pointing up. For text running straight up, c = 0 and s = 1 give xx
  // = 0, xy = -65536, yx = 65536, yy = 0.
  m.xx = static_cast<FT_Fixed>(std::lround(sc.c * 65536));
  m.xy = static_cast<FT_Fixed>(std::lround(-sc.s * 65536));
  m.yx = static_cast<FT_Fixed>(std::lround(sc.s * 65536));
  m.yy = static_cast<FT_Fixed>(std::lround(sc.c * 65536));
  FT_Set_Transform(ft, &m, &delta);
  FT_Int32 flags =
      FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  bool ok = FT_Load_Glyph(ft, gi, flags) == 0 &&
            FT_Render_Glyph(ft->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0;
  // The transform stays with the shared face, so it is reset before the result is tested; the
  // failure path then leaves none behind either.
  FT_Set_Transform(ft, nullptr, nullptr);
  if (!ok) return false;
  const FT_Bitmap& b = ft->glyph->bitmap;
  g.left = ft->glyph->bitmap_left;
  g.top = ft->glyph->bitmap_top;
  g.w = static_cast<int>(b.width);
  g.h = static_cast<int>(b.rows);
  // A glyph without ink, such as a space, gives an empty bitmap and still counts as success.
  g.cov.assign(static_cast<size_t>(g.w) * g.h, 0);
  for (int y = 0; y < g.h; ++y) {
    const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
    for (int x = 0; x < g.w; ++x) {
      // Mono rows pack eight pixels to a byte with the leftmost in the high bit: x = 10 reads byte
      // 1, bit 5. Widening to 0 or 255 lets blitGlyph treat both kinds alike.
      uint8_t v = b.pixel_mode == FT_PIXEL_MODE_MONO
                      ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0)
                      : row[x];
      g.cov[static_cast<size_t>(y) * g.w + x] = v;
    }
  }
  return true;
}

// The face, size and direction a PS draws text with now.
bool scaledOf(PS& ps, Scaled& sc) {
  // Id 0, or an id with no stored attributes, falls back to the default font. Returns false just
  // when no face can be resolved.
  const FATTRS* attrs = &ps.defaultFont.attrs;
  if (ps.a.charSet != 0) {
    auto it = ps.fonts.find(ps.a.charSet);
    if (it != ps.fonts.end()) attrs = &it->second;
  }
  sc.f = resolveFace(*attrs);
  if (!sc.f) return false;
  // From 16 fraction bits to FreeType's 6: a box of 16 pels is 1048576, shifted down to 1024. The
  // sign is then dropped, so a negative box sets the size but does not mirror the text.
  sc.cy = ps.a.charBox.cy >> 10;
  sc.cx = ps.a.charBox.cx >> 10;
  if (sc.cy < 0) sc.cy = -sc.cy;
  if (sc.cx < 0) sc.cx = -sc.cx;
  // The order matters: a zero height takes the width, or the default font's size if that is zero
  // too, and a zero width then takes the settled height.
  if (sc.cy == 0) sc.cy = sc.cx ? sc.cx : static_cast<FT_F26Dot6>(ps.defaultFont.pels) << 6;
  if (sc.cx == 0) sc.cx = sc.cy;
  double gx = ps.a.angle.x, gy = ps.a.angle.y, len = std::sqrt(gx * gx + gy * gy);
  // Scales the angle to unit length: (3, 4) gives c = 0.6, s = 0.8. A zero vector keeps the
  // horizontal default and avoids dividing by zero.
  if (len > 0) {
    sc.c = gx / len;
    sc.s = gy / len;
  }
  // An exact comparison is enough, since (5, 0) divides to exactly 1 and 0. It selects the cached
  // path in drawText.
  sc.upright = sc.c == 1.0 && sc.s == 0.0;
  return true;
}

void fillMetrics(const Scaled& sc, FONTMETRICS& fm) {
  std::memset(&fm, 0, sizeof fm);
  FT_Face ft = sc.f->ft;
  Metrics m = metricsOf(sc);
  // Vertical measures scale with the box height and horizontal ones with its width, so a stretched
  // box reports wide characters without becoming taller.
  double sy = sc.cy / 64.0 / ft->units_per_EM, sx = sc.cx / 64.0 / ft->units_per_EM;
  copyName(fm.szFamilyname, sc.f->family);
  copyName(fm.szFacename, sc.f->faceName);
  fm.usCodePage = 0;
  fm.lEmHeight = m.em;
  fm.lMaxAscender = m.asc;
  fm.lMaxDescender = m.desc;
  fm.lMaxBaselineExt = m.ext;
  fm.lLowerCaseAscent = static_cast<LONG>(std::lround(ft->ascender * sy));
  fm.lLowerCaseDescent = static_cast<LONG>(std::lround(-ft->descender * sy));
  fm.lInternalLeading = std::max<LONG>(m.ext - m.em, 0);
  fm.lExternalLeading = 0;
  TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  // The x-height field exists in OS/2 tables from version 2 on; older or absent tables get half
  // the em.
  fm.lXHeight =
      os2 && os2->version >= 2 ? static_cast<LONG>(std::lround(os2->sxHeight * sy)) : m.em / 2;
  fm.lAveCharWidth = os2 && os2->xAvgCharWidth > 0
                         ? static_cast<LONG>(std::lround(os2->xAvgCharWidth * sx))
                         : advanceOf(sc, 'x');
  fm.lMaxCharInc = static_cast<LONG>(std::ceil(ft->max_advance_width * sx));
  fm.lEmInc = static_cast<LONG>((sc.cx + 32) >> 6);
  fm.usWeightClass = os2 ? os2->usWeightClass : (sc.f->bold ? 700 : 400);
  fm.usWidthClass = os2 ? os2->usWidthClass : 5;
  fm.sXDeviceRes = 96;
  fm.sYDeviceRes = 96;
  fm.sFirstChar = 0;
  fm.sLastChar = 255;
  fm.sDefaultChar = 32;
  fm.sBreakChar = 32;
  // Tenths of a point at 96 dpi, limited to what a SHORT holds: 16 pels give (11520 + 48) / 96 =
  // 120, which is 12 points.
  fm.sNominalPointSize = static_cast<SHORT>(std::min<LONG>((m.em * 720 + 48) / 96, 32767));
  fm.sMinimumPointSize = 10;
  fm.sMaximumPointSize = 32767;
  fm.fsType = FT_IS_FIXED_WIDTH(ft) ? FM_TYPE_FIXED : 0;
  fm.fsDefn = FM_DEFN_OUTLINE;
  fm.fsSelection = (sc.f->bold ? FM_SEL_BOLD : 0) | (sc.f->italic ? FM_SEL_ITALIC : 0);
  fm.lUnderscoreSize =
      std::max<LONG>(1, static_cast<LONG>(std::lround(ft->underline_thickness * sy)));
  // FreeType counts a position below the baseline as negative; the sign is turned so that below is
  // positive here.
  fm.lUnderscorePosition = static_cast<LONG>(std::lround(-ft->underline_position * sy));
  fm.lStrikeoutSize = fm.lUnderscoreSize;
  fm.lStrikeoutPosition = fm.lXHeight / 2;
  // Integer fractions of the em: at 16 pels the script size is 10, the superscript offset 5 and
  // the subscript offset 3.
  fm.lSubscriptXSize = fm.lSuperscriptXSize = m.em * 2 / 3;
  fm.lSubscriptYSize = fm.lSuperscriptYSize = m.em * 2 / 3;
  fm.lSuperscriptYOffset = m.em / 3;
  fm.lSubscriptYOffset = m.em / 5;
}

// Turns a baseline-relative point counterclockwise with y up: (10, 0) with c = 0, s = 1 becomes
// (0, 10).
POINTL rotated(const Scaled& sc, double x, double y) {
  return POINTL{static_cast<LONG>(std::lround(x * sc.c - y * sc.s)),
                static_cast<LONG>(std::lround(x * sc.s + y * sc.c))};
}

// The text box points relative to the start point.
void textBox(const Scaled& sc, const std::vector<uint32_t>& cps, POINTL out[TXTBOX_COUNT]) {
  // Width is the sum of whole-pel advances, so drawText, which steps by the same values, ends at
  // the concatenation point. Empty text gives a box of zero width with full height.
  Metrics m = metricsOf(sc);
  double w = 0;
  for (uint32_t cp : cps) w += advanceOf(sc, cp);
  out[TXTBOX_TOPLEFT] = rotated(sc, 0, m.asc);
  out[TXTBOX_BOTTOMLEFT] = rotated(sc, 0, -m.desc);
  out[TXTBOX_TOPRIGHT] = rotated(sc, w, m.asc);
  out[TXTBOX_BOTTOMRIGHT] = rotated(sc, w, -m.desc);
  out[TXTBOX_CONCAT] = rotated(sc, w, 0);
}

// Draws a glyph with its origin at a device position, y running upward: penY 100 and top 12 put
// the first row at y = 111 and later rows below it. Clip rectangles exclude their right and top
// edges and are expected not to overlap, since a partly covered pixel in two of them would be
// blended twice.
void blitGlyph(Target& t, const Glyph& g, int64_t penX, int64_t penY, uint32_t colour, LONG mix) {
  int64_t gx0 = penX + g.left, gyTop = penY + g.top;  // device y of the row above the top row
  for (int row = 0; row < g.h; ++row) {
    int64_t y = gyTop - 1 - row;
    if (y < t.clipBounds.yBottom || y >= t.clipBounds.yTop) continue;
    const uint8_t* cov = g.cov.data() + static_cast<size_t>(row) * g.w;
    for (const RECTL& c : t.clip) {
      if (y < c.yBottom || y >= c.yTop) continue;
      int64_t x0 = std::max<int64_t>(gx0, c.xLeft), x1 = std::min<int64_t>(gx0 + g.w, c.xRight);
      if (x0 >= x1) continue;
      uint32_t* p = t.surface->row(static_cast<LONG>(y));
      for (int64_t x = x0; x < x1; ++x) {
        uint8_t a = cov[x - gx0];
        if (!a) continue;
        if (mix == FM_OVERPAINT) {
          // Full coverage stores `colour` as it is, because drawText has already passed it through
          // paintColour for overpaint.
          if (a == 255) {
            p[x] = colour;
          } else {
            uint32_t d = p[x], r = 0;
            // Blends the three low bytes separately. From 0 towards 255 at coverage 128 the result
            // is (32640 + 127) / 255 = 128. The mixed value goes through paintColour because it is
            // a new colour.
            for (int sh = 0; sh <= 16; sh += 8) {
              int dv = static_cast<int>(d >> sh & 255), cv = static_cast<int>(colour >> sh & 255);
              r |= static_cast<uint32_t>(dv + ((cv - dv) * a + 127) / 255) << sh;
            }
            p[x] = paintColour(t, r);
          }
        } else if (a >= 128) {
          // Other mixes combine whole pixels and cannot be applied in part, so coverage is cut at
          // half.
          mixPixel(p[x], colour, mix);
        }
      }
      t.touch(static_cast<LONG>(x0), static_cast<LONG>(y), static_cast<LONG>(x1),
              static_cast<LONG>(y) + 1);
    }
  }
}

}  // namespace

// Finds the face for a set of font attributes in stages: the cache, the alias table, the
// enumerated face names, fontconfig's nearest match for the family, and last the default family.
Face* resolveFace(const FATTRS& attrs) {
  char nameBuf[FACESIZE + 1];
  // The field may fill its bytes without a terminator, so one is added in a buffer one byte
  // longer.
  std::memcpy(nameBuf, attrs.szFacename, FACESIZE);
  nameBuf[FACESIZE] = 0;
  std::string name = nameBuf;
  bool bold = (attrs.fsSelection & FATTR_SEL_BOLD) != 0,
       italic = (attrs.fsSelection & FATTR_SEL_ITALIC) != 0;
  // Style belongs to the key: "Helv" plain, bold and bold italic are "Helv|", "Helv|b" and
  // "Helv|bi". Case is not folded, so another spelling gets its own entry.
  std::string key = name + (bold ? "|b" : "|") + (italic ? "i" : "");
  auto it = gResolved.find(key);
  if (it != gResolved.end()) return it->second;
  Face* f = nullptr;
  std::string family = kDefaultFamily;
  if (!name.empty()) {
    // Styles read from the name are held apart until an alias matches without its suffix. "Helv
    // Bold" then becomes DejaVu Sans with bold set, while a name that is no alias keeps its suffix
    // for the face-name search.
    bool b2 = bold, i2 = italic;
    std::string base = stripStyle(name, b2, i2);
    bool aliased = false;
    for (const Alias& a : kAliases)
      if (sameName(base, a.name) || sameName(name, a.name)) {
        family = a.family;
        if (sameName(base, a.name)) {
          bold = b2;
          italic = i2;
        }
        aliased = true;
        break;
      }
    if (!aliased) {
      family = name;
      // An enumerated face name; a name cut at the field's length matches on its beginning.
      for (const Listed& l : listFonts()) {
        if (l.alias) continue;
        // A 32-byte field holds 31 bytes and a terminator, and cutting on a character boundary can
        // lose up to 3 more. A name of 28 bytes or longer may therefore be a shortened one and is
        // compared as a prefix.
        bool match = sameName(l.faceName, name) ||
                     (name.size() >= FACESIZE - 4 && l.faceName.size() > name.size() &&
                      sameName(l.faceName.substr(0, name.size()), name));
        if (match) {
          // When the named face lacks a requested style, its family is searched again with both
          // sets of styles joined. Otherwise the listed file is opened directly, which gives
          // exactly the face named.
          if ((bold && !l.bold) || (italic && !l.italic))
            f = matchFamily(l.family, bold || l.bold, italic || l.italic);
          else
            f = openFace(l.file, l.index, l.family, l.faceName);
          break;
        }
      }
    }
  }
  // Also reached when a listed face was found but could not be opened.
  if (!f) f = matchFamily(family, bold, italic);
  if (!f) f = matchFamily(kDefaultFamily, bold, italic);
  gResolved[key] = f;
  return f;
}

std::string faceFile(const Face* f) { return f ? f->file : std::string(); }

namespace {

// Draws UTF-8 text with its first glyph's baseline origin at `start` (PS coordinates); returns
// the concatenation point.
POINTL drawText(PS& ps, Target* t, const POINTL& start, const char* text, LONG len) {
  Scaled sc;
  // Without a face nothing can be measured, so the position does not move.
  if (!scaledOf(ps, sc)) return start;
  std::vector<uint32_t> cps = decode(text, len);
  POINTL box[TXTBOX_COUNT];
  textBox(sc, cps, box);
  // Worked out before the early returns below, so the position advances even with no target, an
  // empty clip or a mix that leaves pixels alone.
  POINTL end{start.x + box[TXTBOX_CONCAT].x, start.y + box[TXTBOX_CONCAT].y};
  if (!t || t->clip.empty()) return end;
  LONG mix = ps.a.mix == FM_DEFAULT ? FM_OVERPAINT : ps.a.mix;
  if (mix == FM_LEAVEALONE) return end;
  uint32_t colour = resolveColour(ps, ps.a.colour, false);
  // Converted just for overpaint, where blitGlyph stores the value directly; the other mixes hand
  // the resolved colour to mixPixel.
  if (mix == FM_OVERPAINT) colour = paintColour(*t, colour);
  bool mono = t->bilevelText;
  double ox = static_cast<double>(start.x) + t->origin.x,
         oy = static_cast<double>(start.y) + t->origin.y;
  double along = 0;
  FT_Face ft = sc.f->ft;
  for (uint32_t cp : cps) {
    LONG adv = advanceOf(sc, cp);
    uint32_t gi = FT_Get_Char_Index(ft, cp);
    if (sc.upright) {
      // Upright pens fall on whole pels, as origin, start and advances are integers, so one bitmap
      // per glyph and size serves any position.
      std::unordered_map<uint64_t, Glyph>& cache = sc.f->glyphs[sc.sizeKey()];
      uint64_t key = static_cast<uint64_t>(gi) << 1 | (mono ? 1 : 0);
      auto it = cache.find(key);
      if (it == cache.end()) {
        Glyph g;
        // A failed render is cached as an empty glyph, so it is not tried again each time the
        // character is drawn.
        if (!renderGlyph(sc, gi, mono, FT_Vector{0, 0}, g)) g = Glyph();
        it = cache.emplace(key, std::move(g)).first;
      }
      blitGlyph(*t, it->second, static_cast<int64_t>(ox + along), static_cast<int64_t>(oy), colour,
                mix);
    } else {
      // A rotated pen lands between pels. It is split into a whole pel and a remainder of 0 to 63:
      // -10 gives pel -1 and remainder 54. The remainder goes into the rendering, which keeps
      // spacing even along the slope and is why these glyphs are not cached.
      int64_t px = std::llround((ox + along * sc.c) * 64),
              py = std::llround((oy + along * sc.s) * 64);
      int64_t ix = px >> 6, iy = py >> 6;
      Glyph g;
      if (renderGlyph(
              sc, gi, mono,
              FT_Vector{static_cast<FT_Pos>(px - ix * 64), static_cast<FT_Pos>(py - iy * 64)}, g))
        blitGlyph(*t, g, ix, iy, colour, mix);
    }
    along += adv;
  }
  return end;
}

}  // namespace

}  // namespace gpi

using namespace gpi;

// Fills up to *plReqFonts records, writes back the number given and returns how many matches were
// left out. Asking for 0 therefore returns the total. A null or empty face name matches the whole
// list.
LONG GpiQueryFonts(HPS hps, ULONG, PCSZ pszFacename, PLONG plReqFonts, LONG lMetricsLength,
                   PFONTMETRICS afm) {
  if (!psOf(hps) || !plReqFonts || lMetricsLength < 0) return GPI_ALTERROR;
  std::vector<const Listed*> hits;
  for (const Listed& l : listFonts())
    if (!pszFacename || !*pszFacename || sameName(l.faceName, pszFacename)) hits.push_back(&l);
  LONG want = std::max<LONG>(*plReqFonts, 0), given = 0;
  // Limits the copy to what both sides have: a shorter caller record gets the leading fields.
  size_t recLen = std::min<size_t>(static_cast<size_t>(lMetricsLength), sizeof(FONTMETRICS));
  for (size_t i = 0; i < hits.size() && given < want && afm && recLen; ++i) {
    const Listed& l = *hits[i];
    Face* f = l.alias ? matchFamily(l.family, false, false)
                      : openFace(l.file, l.index, l.family, l.faceName);
    FONTMETRICS fm;
    std::memset(&fm, 0, sizeof fm);
    // A face that cannot be opened is still reported, with its names and zero measurements.
    if (f) {
      Scaled sc;
      sc.f = f;
      // A nominal box of 16 pels, since an enumeration has no character box of its own.
      sc.cx = sc.cy = 16 << 6;
      fillMetrics(sc, fm);
    }
    // Replaces the names fillMetrics took from the opened face, so an alias is listed under its
    // own name and not that of its substitute.
    copyName(fm.szFacename, l.faceName);
    copyName(fm.szFamilyname, l.alias ? l.faceName : l.family);
    fm.fsDefn = FM_DEFN_OUTLINE;
    // One-based position in the full list, not among the hits, so it stays the same whatever name
    // was asked for.
    fm.lMatch = static_cast<LONG>(&l - &listFonts()[0]) + 1;
    // Records are lMetricsLength apart even when that exceeds the structure; the bytes beyond
    // recLen are left alone.
    std::memcpy(reinterpret_cast<BYTE*>(afm) + static_cast<size_t>(given) * lMetricsLength, &fm,
                recLen);
    ++given;
  }
  *plReqFonts = given;
  return static_cast<LONG>(hits.size()) - given;
}

LONG GpiCreateLogFont(HPS hps, const char*, LONG lLcid, const FATTRS* pfat) {
  PS* ps = psOf(hps);
  if (!ps || !pfat || lLcid < 1 || lLcid > 254) return GPI_ERROR;
  // Replacing the attributes of a selected id changes the font in use at once.
  ps->fonts[lLcid] = *pfat;
  // The attributes are already stored at this point, so they remain under the id even when no face
  // is found and GPI_ERROR is returned.
  Face* f = resolveFace(*pfat);
  if (!f) return GPI_ERROR;
  char name[FACESIZE + 1];
  std::memcpy(name, pfat->szFacename, FACESIZE);
  name[FACESIZE] = 0;
  // An alias such as "Helv" resolves to a face of another name and so reports FONT_DEFAULT. The
  // family test lets "DejaVu Sans" with the bold flag count as a match although its face name is
  // "DejaVu Sans Bold".
  return sameName(f->faceName, name) || sameName(f->family, name) ? FONT_MATCH : FONT_DEFAULT;
}

BOOL GpiDeleteSetId(HPS hps, LONG lLcid) {
  PS* ps = psOf(hps);
  if (!ps) return FALSE;
  // -1 deletes the whole set of ids. Here, as below, a deleted id that was selected gives way to
  // 0, the default font.
  if (lLcid == -1) {
    ps->fonts.clear();
    ps->a.charSet = 0;
    return TRUE;
  }
  if (!ps->fonts.erase(lLcid)) return FALSE;
  if (ps->a.charSet == lLcid) ps->a.charSet = 0;
  return TRUE;
}

BOOL GpiSetCharSet(HPS hps, LONG lcid) {
  PS* ps = psOf(hps);
  // Id 0 needs no entry because it stands for the default font; other ids must have been created
  // first.
  if (!ps || (lcid != 0 && !ps->fonts.count(lcid))) return FALSE;
  preserve(*ps, A_CHARSET);
  ps->a.charSet = lcid;
  return TRUE;
}

LONG GpiQueryCharSet(HPS hps) {
  PS* ps = psOf(hps);
  return ps ? ps->a.charSet : LCID_ERROR;
}

BOOL GpiQueryLogicalFont(HPS hps, LONG lcid, char* pName, PFATTRS pfat, LONG lLength) {
  PS* ps = psOf(hps);
  if (!ps || !pfat || lLength <= 0) return FALSE;
  FATTRS a;
  // For the default font the name of the face really found is returned in place of the stored one,
  // which may be an alias. The field is cleared first so no tail of the longer old name remains.
  if (lcid == 0) {
    a = ps->defaultFont.attrs;
    if (Face* f = resolveFace(a)) {
      std::memset(a.szFacename, 0, FACESIZE);
      copyName(a.szFacename, f->faceName);
    }
  } else {
    auto it = ps->fonts.find(lcid);
    if (it == ps->fonts.end()) return FALSE;
    a = it->second;
  }
  a.usRecordLength = sizeof(FATTRS);
  // Copies no more than the caller's length, though usRecordLength gives the full size.
  std::memcpy(pfat, &a, std::min<size_t>(static_cast<size_t>(lLength), sizeof(FATTRS)));
  if (pName) pName[0] = 0;
  return TRUE;
}

BOOL GpiSetCharBox(HPS hps, const SIZEF* p) {
  PS* ps = psOf(hps);
  if (!ps || !p) return FALSE;
  preserve(*ps, A_CHARBOX);
  // Stored as given; scaledOf deals with zero and negative sizes when the box is used.
  ps->a.charBox = *p;
  return TRUE;
}

BOOL GpiQueryCharBox(HPS hps, PSIZEF p) {
  PS* ps = psOf(hps);
  if (!ps || !p) return FALSE;
  *p = ps->a.charBox;
  return TRUE;
}

BOOL GpiSetCharAngle(HPS hps, const GRADIENTL* g) {
  PS* ps = psOf(hps);
  if (!ps || !g) return FALSE;
  preserve(*ps, A_ANGLE);
  // A zero vector has no direction, so horizontal is stored in its place.
  ps->a.angle = (g->x == 0 && g->y == 0) ? GRADIENTL{1, 0} : *g;
  return TRUE;
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfm) {
  PS* ps = psOf(hps);
  Scaled sc;
  if (!ps || !pfm || lMetricsLength <= 0 || !scaledOf(*ps, sc)) return FALSE;
  FONTMETRICS fm;
  fillMetrics(sc, fm);
  std::memcpy(pfm, &fm, std::min<size_t>(static_cast<size_t>(lMetricsLength), sizeof fm));
  return TRUE;
}

// Takes Unicode code points, not bytes of text: first 65 and count 3 give the advances of A, B and
// C.
BOOL GpiQueryWidthTable(HPS hps, LONG lFirstChar, LONG lCount, PLONG alData) {
  PS* ps = psOf(hps);
  Scaled sc;
  if (!ps || lFirstChar < 0 || lCount < 0 || (lCount && !alData) || !scaledOf(*ps, sc))
    return FALSE;
  for (LONG i = 0; i < lCount; ++i)
    alData[i] = advanceOf(sc, static_cast<uint32_t>(lFirstChar + i));
  return TRUE;
}

BOOL GpiQueryTextBox(HPS hps, LONG lCount1, const char* pch, LONG lCount2, PPOINTL aptl) {
  PS* ps = psOf(hps);
  Scaled sc;
  if (!ps || lCount1 < 0 || (lCount1 && !pch) || lCount2 < 0 || (lCount2 && !aptl) ||
      !scaledOf(*ps, sc))
    return FALSE;
  POINTL box[TXTBOX_COUNT];
  textBox(sc, decode(pch, lCount1), box);
  // A count below TXTBOX_COUNT gets just the first points; a larger one leaves the extra entries
  // unwritten.
  for (LONG i = 0; i < std::min<LONG>(lCount2, TXTBOX_COUNT); ++i) aptl[i] = box[i];
  return TRUE;
}

LONG GpiCharStringAt(HPS hps, PPOINTL pptl, LONG lCount, const char* pch) {
  PS* ps = psOf(hps);
  if (!ps || !pptl || lCount < 0 || (lCount && !pch)) return GPI_ERROR;
  Target* t = nullptr;
  // With no target to draw on, drawText still measures, so the current position moves as if the
  // text had been drawn.
  if (!target(*ps, t)) t = nullptr;
  ps->pos = drawText(*ps, t, *pptl, pch, lCount);
  ps->posDrawn = false;
  if (t) t->finish();
  return GPI_OK;
}

LONG GpiCharString(HPS hps, LONG lCount, const char* pch) {
  PS* ps = psOf(hps);
  if (!ps) return GPI_ERROR;
  // A copy, so the start point is separate from the position that GpiCharStringAt overwrites.
  POINTL p = ps->pos;
  return GpiCharStringAt(hps, &p, lCount, pch);
}

// ----- Text for the window manager's controls --------------------------------------------------

LONG gpiDrawText(HPS hps, LONG cchText, const char* text, RECTL* rect, LONG clrFore, LONG clrBack,
                 ULONG flags) {
  // Lays out one line in `rect`, then measures or draws it. The PS attributes are borrowed for
  // drawing and put back, and the current position is not changed.
  PS* ps = psOf(hps);
  Scaled sc;
  if (!ps || !rect || !text || !scaledOf(*ps, sc)) return 0;
  if (cchText < 0) cchText = static_cast<LONG>(std::strlen(text));
  std::string shown;
  LONG mnemonic = -1;  // byte offset of the mnemonic character in `shown`
  for (LONG i = 0; i < cchText; ++i) {
    // "~File" shows "File" with the mnemonic at byte 0, and "A~~B" shows "A~B". Later single
    // markers are dropped without effect, and a tilde at the very end is shown as it is.
    if ((flags & DT_MNEMONIC) && text[i] == '~' && i + 1 < cchText) {
      if (text[i + 1] == '~') {
        shown += '~';
        ++i;
      } else if (mnemonic < 0) {
        mnemonic = static_cast<LONG>(shown.size());
      }
      continue;
    }
    shown += text[i];
  }
  std::vector<uint32_t> cps = decode(shown.data(), static_cast<LONG>(shown.size()));
  Metrics m = metricsOf(sc);
  LONG w = 0;
  for (uint32_t cp : cps) w += advanceOf(sc, cp);
  // Starts at left and top; the tests below run in order, so right wins over centre and bottom
  // over vertical centre. In a rectangle from 0 to 30 high, extent 19 and descent 4 put the
  // centred baseline at 5 + 4 = 9.
  LONG x = rect->xLeft, base = rect->yTop - m.asc;
  if (flags & DT_CENTER) x = rect->xLeft + (rect->xRight - rect->xLeft - w) / 2;
  if (flags & DT_RIGHT) x = rect->xRight - w;
  if (flags & DT_VCENTER) base = rect->yBottom + (rect->yTop - rect->yBottom - m.ext) / 2 + m.desc;
  if (flags & DT_BOTTOM) base = rect->yBottom + m.desc;
  // Returns the text's own box in `rect` and draws nothing; the box may be larger than the
  // rectangle passed in.
  if (flags & DT_QUERYEXTENT) {
    *rect = RECTL{x, base - m.desc, x + w, base + m.asc};
    return cchText;
  }
  Target* t;
  if (!target(*ps, t)) return cchText;
  // Works on a copy so that narrowing the clip does not affect the PS's target. The rectangle is
  // in PS coordinates and the clip in device ones, hence the origin added to each edge.
  Target clipped = *t;
  clipped.clip = intersect(t->clip, RECTL{rect->xLeft + t->origin.x, rect->yBottom + t->origin.y,
                                          rect->xRight + t->origin.x, rect->yTop + t->origin.y});
  clipped.clipBounds = bounds(clipped.clip);
  if (flags & DT_ERASERECT)
    fillDevice(clipped, clipped.clipBounds, paintColour(clipped, resolveColour(*ps, clrBack, true)),
               FM_OVERPAINT);
  // drawText reads colour and mix from the PS, so they are set there for the call and restored
  // once the underline is done.
  Attrs saved = ps->a;
  ps->a.colour = clrFore;
  ps->a.mix = FM_OVERPAINT;
  drawText(*ps, &clipped, POINTL{x, base}, shown.data(), static_cast<LONG>(shown.size()));
  if (mnemonic >= 0) {
    // The mnemonic is a byte offset, so the text before it is decoded and its advances added up to
    // find where the underline starts.
    std::vector<uint32_t> before = decode(shown.data(), mnemonic);
    LONG ux = x;
    for (uint32_t cp : before) ux += advanceOf(sc, cp);
    std::vector<uint32_t> ch =
        decode(shown.data() + mnemonic, static_cast<LONG>(shown.size()) - mnemonic);
    LONG uw = ch.empty() ? 0 : advanceOf(sc, ch[0]);
    // One pel high, half the descent below the baseline and at least one pel under it: a descent
    // of 4 puts it at base - 2.
    LONG uy = base - std::max<LONG>(1, m.desc / 2);
    fillDevice(
        clipped,
        RECTL{ux + t->origin.x, uy + t->origin.y, ux + uw + t->origin.x, uy + 1 + t->origin.y},
        paintColour(clipped, resolveColour(*ps, clrFore, false)), FM_OVERPAINT);
  }
  ps->a = saved;
  // Drawing recorded its touched area on the copy, so it is handed back before finish() runs on
  // the real target.
  t->touched = clipped.touched;
  t->finish();
  return cchText;
}
