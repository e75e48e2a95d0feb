// Command ids of the two menu bars: the main window's and the one every picture window shares.
// Each id is named after the dictionary key of its item's text; the ids reach window procedures
// as WM_COMMAND and are stored in the shortcut tables of the configuration, so they never change.
#pragma once

#include "platform/pm_types.h"

// ---- Main window -------------------------------------------------------------------------------
// File
inline constexpr USHORT IDM_DATEI = 100;
// Ids of the main window run from 100 to 1610, those of the picture windows from 10000 to 13123.
// The two ranges don't meet, so a number alone tells which menu bar it belongs to. A new id has to
// stay inside its own range and fit a USHORT, because WM_COMMAND carries the id in the low 16 bits
// of mp1.
inline constexpr USHORT IDM_OPEN = 110;
inline constexpr USHORT IDM_OPENOVERVIEW = 115;
inline constexpr USHORT IDM_EMPTYWINDOW = 120;
inline constexpr USHORT IDM_SCAN = 125;
inline constexpr USHORT IDM_PAGEPRINT = 128;
inline constexpr USHORT IDM_QUIT = 130;
inline constexpr USHORT IDM_DATEI_SEPARATOR = 179;
// An entry of its own directly before the ten file entries; a range test for recent files starts
// at 181, not here.
inline constexpr USHORT IDM_RECENTUSED_DIALOG = 180;
// The ten recently used files, texts set at run time.
inline constexpr USHORT IDM_RECENTUSED_FIRST = 181;
// Both ends belong to the range: 190 - 181 + 1 = 10 entries. A longer list needs more consecutive
// ids, and 191 upwards is unused up to the Tools group at 400.
inline constexpr USHORT IDM_RECENTUSED_LAST = 190;

// Edit
inline constexpr USHORT IDM_EDIT1 = 700;
// This Edit group belongs to the main window; the picture windows have their own under IDM_EDIT at
// 10300, so the two must not be mixed up in a switch.
inline constexpr USHORT IDM_EDIT1_FORECOLOR = 710;
inline constexpr USHORT IDM_EDIT1_BACKCOLOR = 720;
inline constexpr USHORT IDM_EDIT1_SWAPCOLORS = 725;
inline constexpr USHORT IDM_EDIT1_SEPARATOR = 730;
inline constexpr USHORT IDM_EDIT1_H = 740;
inline constexpr USHORT IDM_EDIT1_S = 750;
inline constexpr USHORT IDM_EDIT1_V = 760;

// Tools
inline constexpr USHORT IDM_TOOLS = 400;
// The numbers don't follow the order of the groups here: Tools starts at 400 although it comes
// after Edit at 700. Nothing may be derived from one id being smaller than another.
inline constexpr USHORT IDM_TOOL_COLORBRUSH = 410;
inline constexpr USHORT IDM_TOOL_BRUSH = 420;
inline constexpr USHORT IDM_TOOL_STAMPLINE = 423;
inline constexpr USHORT IDM_TOOL_COLORLINE = 425;
inline constexpr USHORT IDM_TOOL_COLORTEXT = 430;
inline constexpr USHORT IDM_TOOL_TEXT = 440;
inline constexpr USHORT IDM_TOOL_LASSO = 450;
inline constexpr USHORT IDM_TOOL_LASSOMOVE = 455;
inline constexpr USHORT IDM_TOOL_LASSORECT = 460;
inline constexpr USHORT IDM_TOOL_LASSOCIRCLE = 465;
inline constexpr USHORT IDM_TOOL_STAMP = 470;
inline constexpr USHORT IDM_TOOL_FREESTAMPLINE = 475;
inline constexpr USHORT IDM_TOOL_FLOODFILL = 480;
// Lies between the tool ids without carrying their prefix. A test for 410 to 500 as "some tool"
// would take this command in as well.
inline constexpr USHORT IDM_MULTIPICTURE = 485;
inline constexpr USHORT IDM_TOOL_ROTATE = 495;
inline constexpr USHORT IDM_TOOL_MAP = 500;

// Window: the twenty open pictures (texts set at run time), then the arranging commands.
inline constexpr USHORT IDM_WINDOW = 1000;
inline constexpr USHORT IDM_WINDOW_FIRST = 1011;
// Inclusive again: 1030 - 1011 + 1 = 20 entries, one for each open picture. The separator and the
// arranging commands start at 1040, so they stay outside a test for the picture entries.
inline constexpr USHORT IDM_WINDOW_LAST = 1030;
inline constexpr USHORT IDM_WINDOW_SEPARATOR = 1040;
inline constexpr USHORT IDM_WINDOW_CASCADE = 1050;
inline constexpr USHORT IDM_WINDOW_ALLSAMEPOS = 1060;
inline constexpr USHORT IDM_WINDOW_ARRANGE = 1070;
inline constexpr USHORT IDM_WINDOW_MINIMIZEALL = 1080;
inline constexpr USHORT IDM_WINDOW_CLOSEALL = 1090;

// Settings
inline constexpr USHORT IDM_SETTINGS = 1300;
// ConfigDialog uses 1310, 1320 and 1330 too, as ids of its controls, and 1300 as its template. The
// numbers don't clash as long as each is read in the window that received it.
inline constexpr USHORT IDM_CONFIG = 1310;
inline constexpr USHORT IDM_CONFIGNEWWIN = 1320;
inline constexpr USHORT IDM_CONFIGFILE = 1330;
inline constexpr USHORT IDM_ACCEL = 1350;

// Help
inline constexpr USHORT IDM_HELP = 1600;
inline constexpr USHORT IDM_INFO = 1610;

// ---- Picture windows ---------------------------------------------------------------------------
// Picture
inline constexpr USHORT IDM_BILD = 10000;
inline constexpr USHORT IDM_SAVE = 10020;
inline constexpr USHORT IDM_SAVE_AS = 10030;
inline constexpr USHORT IDM_CREATE_FILEICON = 10035;
inline constexpr USHORT IDM_PRINTPICTURE = 10040;
inline constexpr USHORT IDM_ANIMATE = 10045;
inline constexpr USHORT IDM_CLOSE = 10050;

// Edit
inline constexpr USHORT IDM_EDIT = 10300;
inline constexpr USHORT IDM_UNDO = 10310;
inline constexpr USHORT IDM_REDO = 10320;
inline constexpr USHORT IDM_EDIT_SEPARATOR1 = 10330;
inline constexpr USHORT IDM_EDIT_PIC = 10340;
inline constexpr USHORT IDM_EDIT_MASK = 10350;
inline constexpr USHORT IDM_EDIT_SEPARATOR2 = 10360;
// Not the same command as IDM_MASKUSEMASK in the Mask group; each has its own id and needs its own
// case.
inline constexpr USHORT IDM_USEMASK = 10370;
inline constexpr USHORT IDM_EDIT_SEPARATOR3 = 10380;
inline constexpr USHORT IDM_USETMPMASK = 10390;

// Actions
inline constexpr USHORT IDM_MODIFY = 10600;
inline constexpr USHORT IDM_KONVERTSUBMENU = 10610;
// The items of a submenu are numbered upwards from the submenu's own id, here 10612 to 10616 after
// 10610. 10611 is unused.
inline constexpr USHORT IDM_KONVERT2BIT1 = 10612;
inline constexpr USHORT IDM_KONVERT2BIT8G = 10613;
inline constexpr USHORT IDM_KONVERT2BIT8C = 10614;
inline constexpr USHORT IDM_KONVERT2BIT24 = 10615;
inline constexpr USHORT IDM_KONVERT2BIT1FS = 10616;
inline constexpr USHORT IDM_ROTATESUBMENU = 10620;
inline constexpr USHORT IDM_ROTATE = 10621;
inline constexpr USHORT IDM_ROTATE45 = 10622;
inline constexpr USHORT IDM_ROTATE90 = 10623;
inline constexpr USHORT IDM_ROTATE180 = 10624;
inline constexpr USHORT IDM_ROTATE270 = 10625;
inline constexpr USHORT IDM_MIRRORSUBMENU = 10630;
inline constexpr USHORT IDM_MIRRORHORIZ = 10632;
inline constexpr USHORT IDM_MIRRORVERT = 10633;
inline constexpr USHORT IDM_BORDER = 10640;
inline constexpr USHORT IDM_COLORREPLACE = 10660;
inline constexpr USHORT IDM_SIZEPICSUBMENU = 10670;
inline constexpr USHORT IDM_SIZEPIC = 10671;
inline constexpr USHORT IDM_SIZEPIC_LASTVALUESZOOM = 10672;
inline constexpr USHORT IDM_SIZEPIC_LASTVALUESPIXEL = 10673;
inline constexpr USHORT IDM_SIZEPIC_WHHALF = 10674;
inline constexpr USHORT IDM_SIZEPIC_WHDOUBLE = 10675;
inline constexpr USHORT IDM_KONTRAST_SUBMENU = 10680;
// This block fills 10681 to 10690, so its last item is already in the next group of ten. Dividing
// an id by ten doesn't find its submenu: 10690 / 10 is 1069, while 10680 / 10 is 1068.
inline constexpr USHORT IDM_KONTRAST = 10681;
inline constexpr USHORT IDM_KONTRAST_LASTVALUES = 10682;
inline constexpr USHORT IDM_KONTRAST_KPLUS25 = 10683;
inline constexpr USHORT IDM_KONTRAST_KPLUS100 = 10684;
inline constexpr USHORT IDM_KONTRAST_KMINUS25 = 10685;
inline constexpr USHORT IDM_KONTRAST_KMINUS100 = 10686;
inline constexpr USHORT IDM_KONTRAST_HPLUS25 = 10687;
inline constexpr USHORT IDM_KONTRAST_HPLUS100 = 10688;
inline constexpr USHORT IDM_KONTRAST_HMINUS25 = 10689;
inline constexpr USHORT IDM_KONTRAST_HMINUS100 = 10690;
inline constexpr USHORT IDM_CLUTDIALOG = 10700;

// View
inline constexpr USHORT IDM_DIVERS = 10900;
inline constexpr USHORT IDM_ZOOM_MINUS = 10910;
inline constexpr USHORT IDM_ZOOM_100 = 10920;
inline constexpr USHORT IDM_ZOOM_PLUS = 10930;
inline constexpr USHORT IDM_ZOOM_SIZEWINDOW = 10940;
inline constexpr USHORT IDM_ZOOM_SIZEPIC = 10950;
inline constexpr USHORT IDM_DIVERS_SEPARATOR = 10960;
inline constexpr USHORT IDM_SHOWPIC = 10970;
inline constexpr USHORT IDM_SHOWMASK = 10980;
inline constexpr USHORT IDM_SHOW_PICANDMASK = 10990;

// Mask
inline constexpr USHORT IDM_MASK = 11200;
inline constexpr USHORT IDM_DELETEMASK = 11210;
inline constexpr USHORT IDM_INVERTMASK = 11220;
inline constexpr USHORT IDM_SAVEMASK = 11230;
inline constexpr USHORT IDM_SAVEMASK_AS = 11240;
inline constexpr USHORT IDM_LOADMASK = 11250;
inline constexpr USHORT IDM_MASKUSEMASK = 11260;
inline constexpr USHORT IDM_SETMASKCOLOR = 11270;
inline constexpr USHORT IDM_PIC2MASK = 11280;

// Lasso
inline constexpr USHORT IDM_LASSO = 11500;
inline constexpr USHORT IDM_LASSO_REMOVE = 11510;
inline constexpr USHORT IDM_LASSO_SELECTALL = 11515;
inline constexpr USHORT IDM_LASSO_FILLPIC = 11520;
inline constexpr USHORT IDM_LASSO_FILLMASK = 11540;
inline constexpr USHORT IDM_LASSO_CREATESTAMP = 11550;
inline constexpr USHORT IDM_LASSO_CREATESTAMP_M = 11555;
inline constexpr USHORT IDM_LASSO_CROP_OLDWIN = 11560;
inline constexpr USHORT IDM_LASSO_CROP_NEWWIN = 11570;
// Four ids squeezed in between 11570 and 11580, with only 11579 left unused behind them.
inline constexpr USHORT IDM_LASSO_DRAWPATHINPIC = 11575;
inline constexpr USHORT IDM_LASSO_DRAWPATHINMASK = 11576;
inline constexpr USHORT IDM_LASSO_STAMPPATHINPIC = 11577;
inline constexpr USHORT IDM_LASSO_STAMPPATHINMASK = 11578;
inline constexpr USHORT IDM_LASSO_LOAD = 11580;
inline constexpr USHORT IDM_LASSO_SAVE = 11590;

// Filter (under Actions)
inline constexpr USHORT IDM_FILTER_SUBMENU = 13100;
// Filters have a range of their own, 13110 to 13123 without a gap, far from the other Actions ids
// at 10600. Code that handles Actions by range has to name this range separately.
inline constexpr USHORT IDM_FILTER_SHARP1 = 13110;
inline constexpr USHORT IDM_FILTER_SHARP2 = 13111;
inline constexpr USHORT IDM_FILTER_SMOOTH1 = 13112;
inline constexpr USHORT IDM_FILTER_SMOOTH2 = 13113;
inline constexpr USHORT IDM_FILTER_BLACKLIGHT1 = 13114;
inline constexpr USHORT IDM_FILTER_BLACKLIGHT2 = 13115;
inline constexpr USHORT IDM_FILTER_FRAKTAL1 = 13116;
inline constexpr USHORT IDM_FILTER_FRAKTAL2 = 13117;
inline constexpr USHORT IDM_FILTER_HIPHOP1 = 13118;
inline constexpr USHORT IDM_FILTER_HIPHOP2 = 13119;
inline constexpr USHORT IDM_FILTER_UV = 13120;
inline constexpr USHORT IDM_FILTER_RELIEF = 13121;
inline constexpr USHORT IDM_FILTER_STRIPES = 13122;
inline constexpr USHORT IDM_FILTER_NOISE = 13123;

// ---- Condition masks of menu items ------------------------------------------------------------
// Bit (1 << kind) enables an item for a picture of that kind; the high bits add conditions.
inline constexpr ULONG kMenuAnyPicture = 0x1e;
// Bits 2 and 4. A picture of kind 3 gives 1 << 3 = 8, and 8 & 0x14 is 0, so the item is disabled;
// kind 4 gives 16, and 16 & 0x14 is 16, so it is enabled.
inline constexpr ULONG kMenuGrayOrTrueColor = 0x14;
// Bits 2, 3 and 4, which is kMenuAnyPicture without bit 1: kind 1 gives 2, and 2 & 0x1c is 0.
inline constexpr ULONG kMenuNotBlackWhite = 0x1c;
// The conditions take bits 27 to 30 and the dynamic mark bit 31. They are combined with the kind
// bits by OR, so a picture kind has to stay below 27 or its bit would be read as a condition.
inline constexpr ULONG kMenuNeedsFileType = 0x08000000;
inline constexpr ULONG kMenuNeedsRedo = 0x10000000;
inline constexpr ULONG kMenuNeedsUndo = 0x20000000;
inline constexpr ULONG kMenuNeedsLassoArea = 0x40000000;
// Text and enabling set by other code (recent files, window list); the enabling pass skips it.
inline constexpr ULONG kMenuDynamic = 0x80000000;
