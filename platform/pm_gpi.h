// Graphics: presentation spaces, device contexts, drawing, bitmaps, palettes, regions and fonts.
// Coordinates are pixels, origin at the lower left, y upwards; rectangles exclusive at the right
// and top unless a call says otherwise.
#pragma once

#include "platform/pm_types.h"

// ----- Fixed point, sizes, angles ------------------------------------------------------------

#define MAKEFIXED(intpart, fractpart) ((FIXED)(((LONG)(intpart) << 16) + (USHORT)(fractpart)))
#define FIXEDINT(fx) ((SHORT)((fx) >> 16))
#define FIXEDFRAC(fx) ((USHORT)((fx) & 0xFFFF))

struct SIZEF {
  FIXED cx;
  FIXED cy;
};
typedef SIZEF* PSIZEF;

// Direction vector of the character baseline, counter-clockwise in y-up space.
struct GRADIENTL {
  LONG x;
  LONG y;
};
typedef GRADIENTL* PGRADIENTL;

typedef PSZ* PDEVOPENDATA;

// ----- Bitmap headers --------------------------------------------------------------------------
// Packed exactly as the program copies them by byte counts: a 64-byte header followed by the
// colour table. A header may be short (cbFix 16: cbFix, cx, cy, cPlanes, cBitCount only); the
// colour table always starts at byte offset cbFix.

#pragma pack(push, 1)
struct RGB2 {
  BYTE bBlue;
  BYTE bGreen;
  BYTE bRed;
  BYTE fcOptions;
};
typedef RGB2* PRGB2;

struct BITMAPINFOHEADER2 {
  ULONG cbFix;
  ULONG cx;
  ULONG cy;
  USHORT cPlanes;
  USHORT cBitCount;
  ULONG ulCompression;
  ULONG cbImage;
  ULONG cxResolution;
  ULONG cyResolution;
  ULONG cclrUsed;
  ULONG cclrImportant;
  USHORT usUnits;
  USHORT usReserved;
  USHORT usRecording;
  USHORT usRendering;
  ULONG cSize1;
  ULONG cSize2;
  ULONG ulColorEncoding;
  ULONG ulIdentifier;
};
typedef BITMAPINFOHEADER2* PBITMAPINFOHEADER2;

// The header followed by its colour table (declared with one entry, as the program sizes
// blocks by sizeof plus the further entries).
struct BITMAPINFO2 : BITMAPINFOHEADER2 {
  RGB2 argbColor[1];
};
typedef BITMAPINFO2* PBITMAPINFO2;
#pragma pack(pop)

static_assert(sizeof(BITMAPINFOHEADER2) == 64, "bitmap header layout");
static_assert(sizeof(BITMAPINFO2) == 68, "bitmap info layout");

// ----- Fonts -----------------------------------------------------------------------------------

#define FACESIZE 32

struct FATTRS {
  USHORT usRecordLength;
  USHORT fsSelection;
  LONG lMatch;
  CHAR szFacename[FACESIZE];
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lMaxBaselineExt;
  LONG lAveCharWidth;
  USHORT fsType;
  USHORT fsFontUse;
};
typedef FATTRS* PFATTRS;

struct FONTMETRICS {
  CHAR szFamilyname[FACESIZE];
  CHAR szFacename[FACESIZE];
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lEmHeight;
  LONG lXHeight;
  LONG lMaxAscender;
  LONG lMaxDescender;
  LONG lLowerCaseAscent;
  LONG lLowerCaseDescent;
  LONG lInternalLeading;
  LONG lExternalLeading;
  LONG lAveCharWidth;
  LONG lMaxCharInc;
  LONG lEmInc;
  LONG lMaxBaselineExt;
  SHORT sCharSlope;
  SHORT sInlineDir;
  SHORT sCharRot;
  USHORT usWeightClass;
  USHORT usWidthClass;
  SHORT sXDeviceRes;
  SHORT sYDeviceRes;
  SHORT sFirstChar;
  SHORT sLastChar;
  SHORT sDefaultChar;
  SHORT sBreakChar;
  SHORT sNominalPointSize;  // tenths of a point
  SHORT sMinimumPointSize;
  SHORT sMaximumPointSize;
  USHORT fsType;
  USHORT fsDefn;
  USHORT fsSelection;
  USHORT fsCapabilities;
  LONG lSubscriptXSize;
  LONG lSubscriptYSize;
  LONG lSubscriptXOffset;
  LONG lSubscriptYOffset;
  LONG lSuperscriptXSize;
  LONG lSuperscriptYSize;
  LONG lSuperscriptXOffset;
  LONG lSuperscriptYOffset;
  LONG lUnderscoreSize;
  LONG lUnderscorePosition;
  LONG lStrikeoutSize;
  LONG lStrikeoutPosition;
  SHORT sKerningPairs;
  SHORT sFamilyClass;
  LONG lMatch;
};
typedef FONTMETRICS* PFONTMETRICS;

enum : USHORT {
  FATTR_SEL_ITALIC = 0x0001,
  FATTR_SEL_UNDERSCORE = 0x0002,
  FATTR_SEL_OUTLINE = 0x0008,
  FATTR_SEL_STRIKEOUT = 0x0010,
  FATTR_SEL_BOLD = 0x0020,
};
enum : USHORT { FATTR_FONTUSE_NOMIX = 0x0002, FATTR_FONTUSE_OUTLINE = 0x0004 };
enum : USHORT { FM_DEFN_OUTLINE = 0x0001, FM_DEFN_IFI = 0x0002, FM_DEFN_GENERIC = 0x0004 };
enum : USHORT { FM_TYPE_FIXED = 0x0001, FM_TYPE_KERNING = 0x0004 };
enum : USHORT { FM_SEL_ITALIC = 0x0001, FM_SEL_UNDERSCORE = 0x0002, FM_SEL_BOLD = 0x0020 };
enum : ULONG { QF_PUBLIC = 0x0001, QF_PRIVATE = 0x0002 };

// Points of GpiQueryTextBox, relative to the start point.
enum : LONG {
  TXTBOX_TOPLEFT = 0,
  TXTBOX_BOTTOMLEFT = 1,
  TXTBOX_TOPRIGHT = 2,
  TXTBOX_BOTTOMRIGHT = 3,
  TXTBOX_CONCAT = 4,
  TXTBOX_COUNT = 5,
};

enum : LONG { LCID_DEFAULT = 0, FONT_MATCH = 2, FONT_DEFAULT = 1, LCID_ERROR = -1 };

// ----- Colours ---------------------------------------------------------------------------------

enum : LONG {
  CLR_ERROR = -255,
  CLR_FALSE = -5,
  CLR_TRUE = -4,
  CLR_DEFAULT = -3,
  CLR_WHITE = -2,
  CLR_BLACK = -1,
  CLR_BACKGROUND = 0,
  CLR_BLUE = 1,
  CLR_RED = 2,
  CLR_PINK = 3,
  CLR_GREEN = 4,
  CLR_CYAN = 5,
  CLR_YELLOW = 6,
  CLR_NEUTRAL = 7,
  CLR_DARKGRAY = 8,
  CLR_DARKBLUE = 9,
  CLR_DARKRED = 10,
  CLR_DARKPINK = 11,
  CLR_DARKGREEN = 12,
  CLR_DARKCYAN = 13,
  CLR_BROWN = 14,
  CLR_PALEGRAY = 15,
};

// Logical colour table formats and options.
enum : ULONG { LCOLF_DEFAULT = 0, LCOLF_INDRGB = 1, LCOLF_CONSECRGB = 2, LCOLF_RGB = 3 };
enum : ULONG { LCOL_RESET = 0x0001, LCOL_PURECOLOR = 0x0004 };

// ----- Mixes, lines, attributes ----------------------------------------------------------------

enum : LONG {
  FM_ERROR = -1,
  FM_DEFAULT = 0,
  FM_OR = 1,
  FM_OVERPAINT = 2,
  FM_XOR = 4,
  FM_LEAVEALONE = 5,
  FM_AND = 6,
  FM_INVERT = 12,
};
enum : LONG { BM_ERROR = -1, BM_DEFAULT = 0, BM_OVERPAINT = 2, BM_LEAVEALONE = 5 };

enum : LONG {
  LINETYPE_ERROR = -1,
  LINETYPE_DEFAULT = 0,
  LINETYPE_DOT = 1,
  LINETYPE_SHORTDASH = 2,
  LINETYPE_DASHDOT = 3,
  LINETYPE_DOUBLEDOT = 4,
  LINETYPE_LONGDASH = 5,
  LINETYPE_DASHDOUBLEDOT = 6,
  LINETYPE_SOLID = 7,
  LINETYPE_INVISIBLE = 8,
  LINETYPE_ALTERNATE = 9,
};
#define LINEWIDTH_NORMAL ((FIXED)0x00010000)
#define LINEWIDTH_THICK ((FIXED)0x00020000)

enum : LONG { AM_ERROR = -1, AM_NOPRESERVE = 0, AM_PRESERVE = 1 };

// GpiBox options.
enum : LONG { DRO_FILL = 1, DRO_OUTLINE = 2, DRO_OUTLINEFILL = 3 };

// Results.
enum : LONG { GPI_ALTERROR = -1, GPI_ERROR = 0, GPI_OK = 1, GPI_HITS = 2 };

// ----- Bitmaps ---------------------------------------------------------------------------------

enum : LONG { ROP_SRCCOPY = 0x00CC, ROP_NOTSRCCOPY = 0x0033, ROP_SRCINVERT = 0x0066 };
enum : LONG { BBO_OR = 0, BBO_AND = 1, BBO_IGNORE = 2 };
enum : ULONG { CBM_INIT = 0x0004 };
#define HBM_ERROR ((HBITMAP)0xFFFFFFFFu)

// ----- Presentation spaces and device contexts -------------------------------------------------

enum : ULONG {
  PU_ARBITRARY = 0x0004,
  PU_PELS = 0x0008,
  PU_LOMETRIC = 0x000C,
  GPIF_DEFAULT = 0,
  GPIF_SHORT = 0x0100,
  GPIF_LONG = 0x0200,
  GPIT_NORMAL = 0,
  GPIT_MICRO = 0x1000,
  GPIA_NOASSOC = 0,
  GPIA_ASSOC = 0x4000,
};

enum : LONG { OD_QUEUED = 2, OD_DIRECT = 5, OD_INFO = 6, OD_METAFILE = 7, OD_MEMORY = 8 };
#define DEV_ERROR 0

// DevQueryCaps indices.
enum : LONG {
  CAPS_FAMILY = 0,
  CAPS_IO_CAPS = 1,
  CAPS_TECHNOLOGY = 2,
  CAPS_DRIVER_VERSION = 3,
  CAPS_HEIGHT = 4,
  CAPS_WIDTH = 5,
  CAPS_HEIGHT_IN_CHARS = 6,
  CAPS_WIDTH_IN_CHARS = 7,
  CAPS_VERTICAL_RESOLUTION = 8,    // pels per metre
  CAPS_HORIZONTAL_RESOLUTION = 9,  // pels per metre
  CAPS_CHAR_HEIGHT = 10,
  CAPS_CHAR_WIDTH = 11,
  CAPS_SMALL_CHAR_HEIGHT = 12,
  CAPS_SMALL_CHAR_WIDTH = 13,
  CAPS_COLORS = 14,
  CAPS_COLOR_PLANES = 15,
  CAPS_COLOR_BITCOUNT = 16,
  CAPS_COLOR_TABLE_SUPPORT = 17,
  CAPS_MOUSE_BUTTONS = 18,
  CAPS_FOREGROUND_MIX_SUPPORT = 19,
  CAPS_BACKGROUND_MIX_SUPPORT = 20,
  CAPS_VIO_LOADABLE_FONTS = 21,
  CAPS_WINDOW_BYTE_ALIGNMENT = 22,
  CAPS_BITMAP_FORMATS = 23,
  CAPS_RASTER_CAPS = 24,
  CAPS_MARKER_HEIGHT = 25,
  CAPS_MARKER_WIDTH = 26,
  CAPS_DEVICE_FONTS = 27,
  CAPS_GRAPHICS_SUBSET = 28,
  CAPS_GRAPHICS_VERSION = 29,
  CAPS_GRAPHICS_VECTOR_SUBSET = 30,
  CAPS_DEVICE_WINDOWING = 31,
  CAPS_ADDITIONAL_GRAPHICS = 32,
  CAPS_PHYS_COLORS = 33,
  CAPS_COLOR_INDEX = 34,
  CAPS_GRAPHICS_CHAR_WIDTH = 35,
  CAPS_GRAPHICS_CHAR_HEIGHT = 36,
  CAPS_HORIZONTAL_FONT_RES = 37,
  CAPS_VERTICAL_FONT_RES = 38,
  CAPS_DEVICE_FONT_SIM = 39,
  CAPS_LINEWIDTH_THICK = 40,
  CAPS_DEVICE_POLYSET_POINTS = 41,
  CAPS_COUNT = 42,
};
enum : LONG { CAPS_TECH_RASTER_DISPLAY = 2, CAPS_TECH_RASTER_PRINTER = 3 };

// ----- Regions and palettes --------------------------------------------------------------------

#define HRGN_ERROR ((HRGN)0xFFFFFFFFu)
enum : LONG { RGN_ERROR = 0, RGN_NULL = 1, RGN_RECT = 2, RGN_COMPLEX = 3 };
#define PAL_ERROR ((HPAL)0xFFFFFFFFu)

// ----- Functions -------------------------------------------------------------------------------

// Device contexts. Memory DCs ("*" token, any data) are compatible with the display; queued and
// information DCs are the printer layer's.
HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData,
              HDC hdcComp);
HDC DevCloseDC(HDC hdc);  // NULLHANDLE on success, the DC on failure
BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray);
HDC WinOpenWindowDC(HWND hwnd);

// Presentation spaces.
HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions);
BOOL GpiDestroyPS(HPS hps);
HDC GpiQueryDevice(HPS hps);
BOOL GpiErase(HPS hps);

// Colours, mixes, attributes.
BOOL GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                            PLONG alTable);
BOOL GpiSetColor(HPS hps, LONG lColor);
LONG GpiQueryColor(HPS hps);
BOOL GpiSetBackColor(HPS hps, LONG lColor);
BOOL GpiSetMix(HPS hps, LONG lMixMode);
LONG GpiQueryMix(HPS hps);
BOOL GpiSetBackMix(HPS hps, LONG lMixMode);
BOOL GpiSetLineType(HPS hps, LONG lLineType);
BOOL GpiSetLineWidth(HPS hps, FIXED fxLineWidth);
LONG GpiSetAttrMode(HPS hps, LONG lMode);  // the previous mode, or AM_ERROR
BOOL GpiPop(HPS hps, LONG lCount);

// Lines and boxes. Lines include both end points; a line that continues a drawn figure does not
// draw its start point again, so mixes such as FM_XOR touch every pixel once.
BOOL GpiMove(HPS hps, PPOINTL pptl);
BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptl);
LONG GpiLine(HPS hps, PPOINTL pptl);
LONG GpiPolyLine(HPS hps, LONG lCount, PPOINTL aptl);
LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptl, LONG lHRound, LONG lVRound);
LONG GpiSetPel(HPS hps, PPOINTL pptl);
LONG GpiQueryPel(HPS hps, PPOINTL pptl);  // RGB 0x00RRGGBB, or CLR_ERROR

// Borders: flCmd DB_INTERIOR (of the window flags) fills the inside with clrBack;
// DB_RAISED draws the top and left edges in clrFore and the bottom and right edges in clrBack,
// DB_DEPRESSED the other way round; otherwise all edges are clrFore.
#ifndef DB_RAISED
#define DB_RAISED 0x0400
#endif
#ifndef DB_DEPRESSED
#define DB_DEPRESSED 0x0800
#endif
BOOL WinDrawBorder(HPS hps, PRECTL prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack,
                   ULONG flCmd);

// Bitmaps. GpiDrawBits: aptl = {target lower left, target upper right (both inclusive),
// source lower left, source upper right (exclusive)}; with BBO_IGNORE a stretch samples the
// nearest source pixel. The bits are only read.
LONG GpiDrawBits(HPS hps, const void* pBits, const BITMAPINFO2* pbmiInfoTable, LONG lCount,
                 const POINTL* aptlPoints, LONG lRop, ULONG flOptions);
HBITMAP GpiCreateBitmap(HPS hps, const BITMAPINFOHEADER2* pbmpNew, ULONG flOptions,
                        const BYTE* pbInitData, const BITMAPINFO2* pbmiInfoTable);
HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm);  // the previous bitmap, or HBM_ERROR
BOOL GpiDeleteBitmap(HBITMAP hbm);
BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 pbmpData);
// Rows bottom-up, padded to 4 bytes, in the depth pbmiInfo names (1, 4, 8 or 24); the colour
// table is written at offset cbFix. 8-bit reads of memory bitmaps use the grey ramp: index i is
// grey i. Returns the number of rows copied, or GPI_ALTERROR.
LONG GpiQueryBitmapBits(HPS hps, LONG lScanStart, LONG lScans, PBYTE pbBuffer,
                        PBITMAPINFO2 pbmiInfo);
LONG GpiSetBitmapBits(HPS hps, LONG lScanStart, LONG lScans, const BYTE* pbBuffer,
                      const BITMAPINFO2* pbmiInfo);

// Regions (rectangles in the PS's coordinates) and the clip region.
HRGN GpiCreateRegion(HPS hps, LONG lCount, const RECTL* arclRectangles);
BOOL GpiDestroyRegion(HPS hps, HRGN hrgn);
LONG GpiSetClipRegion(HPS hps, HRGN hrgn, HRGN* phrgnOld);  // RGN_* or RGN_ERROR
LONG GpiQueryClipBox(HPS hps, PRECTL prclBound);

// Palettes. Without a 256-colour display they are bookkeeping; with one, window drawing maps
// colours to the selected palette.
HPAL GpiCreatePalette(HAB hab, ULONG flOptions, ULONG ulFormat, ULONG ulCount,
                      const ULONG* aulTable);
HPAL GpiSelectPalette(HPS hps, HPAL hpal);  // the previous palette, or PAL_ERROR
BOOL GpiDeletePalette(HPAL hpal);
LONG GpiQueryPaletteInfo(HPAL hpal, HPS hps, ULONG flOptions, ULONG ulStart, ULONG ulCount,
                         PULONG aulArray);
LONG WinRealizePalette(HWND hwnd, HPS hps, PULONG pcclr);

// Fonts.
LONG GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG plReqFonts,
                   LONG lMetricsLength, PFONTMETRICS afmMetrics);  // fonts not returned
LONG GpiCreateLogFont(HPS hps, const char* pName, LONG lLcid, const FATTRS* pfatAttrs);
BOOL GpiDeleteSetId(HPS hps, LONG lLcid);
BOOL GpiSetCharSet(HPS hps, LONG llcid);
LONG GpiQueryCharSet(HPS hps);
BOOL GpiQueryLogicalFont(HPS hps, LONG lcid, char* pName, PFATTRS pfatAttrs, LONG lLength);
BOOL GpiSetCharBox(HPS hps, const SIZEF* psizfxBox);
BOOL GpiQueryCharBox(HPS hps, PSIZEF psizfxSize);
BOOL GpiSetCharAngle(HPS hps, const GRADIENTL* pgradlAngle);
BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);
// Advance widths in pels of the code points lFirstChar .. lFirstChar + lCount - 1.
BOOL GpiQueryWidthTable(HPS hps, LONG lFirstChar, LONG lCount, PLONG alData);
// Texts are UTF-8; lCount is in bytes.
BOOL GpiQueryTextBox(HPS hps, LONG lCount1, const char* pchString, LONG lCount2,
                     PPOINTL aptlPoints);
LONG GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, const char* pchString);
LONG GpiCharString(HPS hps, LONG lCount, const char* pchString);

