// Bubble-help texts of the built-in dictionaries: every help key is in both tables (apart from the
// keys that only one language has), and every text fits the bubble window whole.
#include "resources/dictionaries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The bubble-help keys of the controls, menu items and tools, in the order of the English table.
const char* const kHelpKeys[] = {
    "HLP_#1001", "HLP_#1002", "HLP_#1003", "HLP_#1004", "HLP_#1005", "HLP_#1006", "HLP_#1007",
    "HLP_#1008", "HLP_#1009", "HLP_#1010", "HLP_#1011", "HLP_#1012", "HLP_#1013", "HLP_#1014",
    "HLP_#1015", "HLP_#1016", "HLP_ZOOMSPIN_2", "HLP_ZOOM100_2", "HLP_TOOL_DOUBLECOLORVIEW",
    "HLP_ALERT_UNSAVEDPIC_REPEAT", "HLP_ALERT_SAVE_UNSAVEDPIC", "HLP_ALERT_SAVENOT_UNSAVEDPIC",
    "HLP_ALERT_SAVE_UNSAVEDMASK", "HLP_ALERT_SAVENOT_UNSAVEDMASK", "HLP_ALERT_SAVE_UNSAVEDLASSO",
    "HLP_ALERT_SAVENOT_UNSAVEDLASSO", "HLP_IDM_OPEN", "HLP_IDM_OPENOVERVIEW", "HLP_IDM_EMPTYWINDOW",
    "HLP_IDM_SCAN", "HLP_IDM_PAGEPRINT", "HLP_IDM_QUIT", "HLP_IDM_RECENTUSED_DIALOG",
    "HLP_IDM_RECENTUSED", "HLP_IDM_EDIT1_FORECOLOR", "HLP_IDM_EDIT1_BACKCOLOR",
    "HLP_IDM_EDIT1_SWAPCOLORS", "HLP_IDM_EDIT1_H", "HLP_IDM_EDIT1_S", "HLP_IDM_EDIT1_V",
    "HLP_IDM_CONFIG", "HLP_IDM_CONFIGNEWWIN", "HLP_IDM_CONFIGFILE", "HLP_IDM_ACCEL",
    "HLP_IDM_DONOTSHOWPICTURE", "HLP_IDM_WINDOW_00", "HLP_IDM_WINDOW_CASCADE",
    "HLP_IDM_WINDOW_ALLSAMEPOS", "HLP_IDM_WINDOW_MINIMIZEALL", "HLP_IDM_WINDOW_ARRANGE",
    "HLP_IDM_WINDOW_CLOSEALL", "HLP_IDM_INFO", "HLP_IDM_SAVE", "HLP_IDM_SAVE_AS",
    "HLP_IDM_CREATE_FILEICON", "HLP_IDM_ANIMATE", "HLP_IDM_PRINTPICTURE", "HLP_IDM_CLOSE",
    "HLP_IDM_ZOOM_MINUS", "HLP_IDM_ZOOM_100", "HLP_IDM_ZOOM_PLUS", "HLP_IDM_ZOOM_SIZEWINDOW",
    "HLP_IDM_ZOOM_SIZEPIC", "HLP_IDM_SHOWPIC", "HLP_IDM_SHOWMASK", "HLP_IDM_SHOW_PICANDMASK",
    "HLP_IDM_UNDO", "HLP_IDM_REDO", "HLP_IDM_EDIT_PIC", "HLP_IDM_EDIT_MASK", "HLP_IDM_USEMASK",
    "HLP_IDM_USETMPMASK", "HLP_IDM_KONVERTSUBMENU", "HLP_IDM_KONVERT", "HLP_IDM_KONVERT2BIT1",
    "HLP_IDM_KONVERT2BIT1FS", "HLP_IDM_KONVERT2BIT8G", "HLP_IDM_KONVERT2BIT8C",
    "HLP_IDM_KONVERT2BIT24", "HLP_IDM_ROTATESUBMENU", "HLP_IDM_ROTATE", "HLP_IDM_ROTATE45",
    "HLP_IDM_ROTATE90", "HLP_IDM_ROTATE180", "HLP_IDM_ROTATE270", "HLP_IDM_MIRRORSUBMENU",
    "HLP_IDM_MIRROR", "HLP_IDM_MIRRORHORIZ", "HLP_IDM_MIRRORVERT", "HLP_IDM_BORDER",
    "HLP_IDM_SIZEPICSUBMENU", "HLP_IDM_SIZEPIC", "HLP_IDM_SIZEPIC_LASTVALUESZOOM",
    "HLP_IDM_SIZEPIC_LASTVALUESPIXEL", "HLP_IDM_SIZEPIC_WHHALF", "HLP_IDM_SIZEPIC_WHDOUBLE",
    "HLP_IDM_KONTRAST_SUBMENU", "HLP_IDM_KONTRAST", "HLP_IDM_KONTRAST_LASTVALUES",
    "HLP_IDM_KONTRAST_KPLUS25", "HLP_IDM_KONTRAST_KPLUS100", "HLP_IDM_KONTRAST_KMINUS25",
    "HLP_IDM_KONTRAST_KMINUS100", "HLP_IDM_KONTRAST_HPLUS25", "HLP_IDM_KONTRAST_HPLUS100",
    "HLP_IDM_KONTRAST_HMINUS25", "HLP_IDM_KONTRAST_HMINUS100", "HLP_IDM_FILTER_SUBMENU",
    "HLP_IDM_FILTER_SHARP1", "HLP_IDM_FILTER_SHARP2", "HLP_IDM_FILTER_SMOOTH1",
    "HLP_IDM_FILTER_SMOOTH2", "HLP_IDM_FILTER_BLACKLIGHT1", "HLP_IDM_FILTER_BLACKLIGHT2",
    "HLP_IDM_FILTER_FRAKTAL1", "HLP_IDM_FILTER_FRAKTAL2", "HLP_IDM_FILTER_HIPHOP1",
    "HLP_IDM_FILTER_HIPHOP2", "HLP_IDM_FILTER_UV", "HLP_IDM_FILTER_RELIEF",
    "HLP_IDM_FILTER_STRIPES", "HLP_IDM_FILTER_NOISE", "HLP_IDM_COLORREPLACE", "HLP_IDM_CLUTDIALOG",
    "HLP_IDM_MULTIPICTURE", "HLP_IDM_DELETEMASK", "HLP_IDM_INVERTMASK", "HLP_IDM_SAVEMASK",
    "HLP_IDM_SAVEMASK_AS", "HLP_IDM_LOADMASK", "HLP_IDM_SETMASKCOLOR", "HLP_IDM_PIC2MASK",
    "HLP_IDM_LASSO_REMOVE", "HLP_IDM_LASSO_SELECTALL", "HLP_IDM_LASSO_FILLPIC",
    "HLP_IDM_LASSO_FILLMASK", "HLP_IDM_LASSO_CREATESTAMP", "HLP_IDM_LASSO_CREATESTAMP_M",
    "HLP_IDM_LASSO_CROP_OLDWIN", "HLP_IDM_LASSO_CROP_NEWWIN", "HLP_IDM_LASSO_LOAD",
    "HLP_IDM_LASSO_SAVE", "HLP_IDM_LASSO_DRAWPATHINPIC", "HLP_IDM_LASSO_DRAWPATHINMASK",
    "HLP_IDM_LASSO_STAMPPATHINPIC", "HLP_IDM_LASSO_STAMPPATHINMASK", "HLP_MASKDIALOG",
    "HLP_MD_RADIO_B", "HLP_MD_RADIO_M", "HLP_MD_RADIO_MODIFY_B", "HLP_MD_RADIO_MODIFY_M",
    "HLP_MD_SWITCH_MASK", "HLP_MD_MASKCOLORVIEW", "HLP_MD_PUSH_H", "HLP_MD_PUSH_S", "HLP_MD_PUSH_V",
    "HLP_GAMMA_MINUS", "HLP_GAMMA_PLUS", "HLP_GAMMA_SLIDER", "HLP_GAMMA_1", "HLP_GAMMA_APPLY",
    "HLP_DLGKONVERTPIC", "HLP_DLGKPOK", "HLP_DLGKPCANCEL", "HLP_DLGKPKEEPOLD", "HLP_DLGKPCOMBO",
    "HLP_ROTATE_DIALOG", "HLP_RD_OK", "HLP_RD_NEWWINDOW", "HLP_RD_90", "HLP_RD_180", "HLP_RD_270",
    "HLP_RD_VALUE", "HLP_LASSODIALOG", "HLP_LA_FILL", "HLP_LA_BRUSH", "HLP_LA_SWITCH_DELMASK",
    "HLP_LA_SWITCH_AUTOMASK", "HLP_LA_MASK", "HLP_LA_SPIN_INTENS", "HLP_DLGFontPanel",
    "HLP_DLGFontPanelOK", "HLP_DLGFontPanelAntialias", "HLP_DLGFontPanelFont", "HLP_DLGFontAngle",
    "HLP_DLGFontIntensity", "HLP_DLGFontPanelEntryField", "HLP_STAMPDIALOG", "HLP_SD_FROMPIC",
    "HLP_SD_FROMMASK", "HLP_SD_FROMPICANDMASK", "HLP_SD_VALUE_INTENS", "HLP_SD_SLIDERVIEW_STEP",
    "HLP_SD_VALUE_STEP", "HLP_SD_STEP_MINUS", "HLP_SD_STEP_PLUS", "HLP_DLGBRUSH",
    "HLP_DLGBrushRadioCircle", "HLP_DLGBrushRadioSquare", "HLP_DLGBrushPreview",
    "HLP_DLGBrushPreview1", "HLP_DLGBrushPreview2", "HLP_DLGBrushPreview3", "HLP_DLGBrushPreview4",
    "HLP_DLG_BRUSH_SLIDERVIEW_SIZE", "HLP_DLG_BRUSH_SLIDERVIEW_VERLAUF",
    "HLP_DLG_BRUSH_SLIDERVIEW_INTENS", "HLP_DLG_BRUSH_SLIDERVIEW_STEP", "HLP_DLG_BRUSH_SIZE_PLUS",
    "HLP_DLG_BRUSH_VERLAUF_PLUS", "HLP_DLG_BRUSH_INTENS_PLUS", "HLP_DLG_BRUSH_STEP_PLUS",
    "HLP_DLG_BRUSH_SIZE_MINUS", "HLP_DLG_BRUSH_VERLAUF_MINUS", "HLP_DLG_BRUSH_INTENS_MINUS",
    "HLP_DLG_BRUSH_STEP_MINUS", "HLP_DLG_BRUSH_VALUE_SIZE", "HLP_DLG_BRUSH_VALUE_VERLAUF",
    "HLP_DLG_BRUSH_VALUE_INTENS", "HLP_DLG_BRUSH_VALUE_STEP", "HLP_COL_PANEL", "HLP_COL_RGB",
    "HLP_COL_HIS", "HLP_COL_VAL_RED", "HLP_COL_SLIDVIEW_RED", "HLP_COL_VAL_GREEN",
    "HLP_COL_SLIDVIEW_GREEN", "HLP_COL_VAL_BLUE", "HLP_COL_SLIDVIEW_BLUE", "HLP_COL_OK",
    "HLP_COL_CANCEL", "HLP_COL_VIEWID", "HLP_COL_VIEWID1", "HLP_COL_VIEWID2", "HLP_COL_VIEWID3",
    "HLP_COL_VIEWID4", "HLP_COL_VIEWID5", "HLP_COL_VIEWID6", "HLP_COL_VIEWID7", "HLP_COL_VIEWID8",
    "HLP_COL_VIEWID9", "HLP_COL_VIEWID10", "HLP_COL_VIEWID11", "HLP_COL_VIEWID12",
    "HLP_COL_VIEWID13", "HLP_COL_VIEWID14", "HLP_COL_VIEWID15", "HLP_COL_VIEWID16",
    "HLP_COL_VIEWID17", "HLP_COL_VIEWID18", "HLP_COL_VIEWID19", "HLP_COL_VIEWID20",
    "HLP_COL_RED_MINUS", "HLP_COL_RED_PLUS", "HLP_COL_GREEN_MINUS", "HLP_COL_GREEN_PLUS",
    "HLP_COL_BLUE_MINUS", "HLP_COL_BLUE_PLUS", "HLP_PRT_PANEL", "HLP_PRT_SELECT",
    "HLP_PRT_PAGEVIEW", "HLP_PRT_COPIES", "HLP_PRT_TXT_PAGESIZE", "HLP_PRT_SPIN_POSX",
    "HLP_PRT_PUSH_POSOBEN", "HLP_PRT_PUSH_POSUNTEN", "HLP_PRT_PUSH_POSMITTE",
    "HLP_PRT_PUSH_POSRECHTS", "HLP_PRT_PUSH_POSLINKS", "HLP_PRT_SPIN_ZOOMX", "HLP_PRT_SPIN_ZOOMY",
    "HLP_PRT_SPIN_SIZEX", "HLP_PRT_SPIN_SIZEY", "HLP_PRT_RADIO_PIXEL", "HLP_PRT_RADIO_MM",
    "HLP_PRT_RADIO_SIZE", "HLP_PRT_RADIO_ZOOM", "HLP_PRT_OK", "HLP_PRT_CANCEL", "HLP_PRT_OPTIONS",
    "HLP_PRT_SWITCH_PROPORTIONAL", "HLP_PRT_PUSH_100PERCENT", "HLP_PRT_PUSH_FULLPAGE",
    "HLP_PRT_SHOWPIC", "HLP_PRT_GAMMA_MINUS", "HLP_PRT_GAMMA_PLUS", "HLP_PRT_GAMMA_SLIDER",
    "HLP_PRT_GAMMA_1", "HLP_PRT_GAMMA_APPLY", "HLP_AB_DIALOG", "HLP_AB_BORDER_N", "HLP_AB_BORDER_S",
    "HLP_AB_BORDER_E", "HLP_AB_BORDER_W", "HLP_AB_OK", "HLP_AB_CANCEL", "HLP_AB_NEWWIN",
    "HLP_COLORREPLACE_DIALOG", "HLP_COLORREPLACE_OK", "HLP_COLORREPLACE_CANCEL",
    "HLP_COLORREPLACE_SPIN_TOLERANZ", "HLP_COLORREPLACE_VIEW_S", "HLP_COLORREPLACE_TXT_RGBS",
    "HLP_COLORREPLACE_VIEW_E", "HLP_COLORREPLACE_TXT_RGBE", "HLP_COLORREPLACE_NEWWIN",
    "HLP_COLORREPLACE_GROUP_PREVIEW", "HLP_COLORREPLACE_ZOOMIN", "HLP_COLORREPLACE_ZOOMRESET",
    "HLP_COLORREPLACE_ZOOMOUT", "HLP_COLORREPLACE_SWITCH_I", "HLP_COLORREPLACE_SWITCH_MASK",
    "HLP_COLORREPLACE_RADIO_BILD", "HLP_COLORREPLACE_RADIO_MASKE", "HLP_EP_PANEL", "HLP_EP_KIND",
    "HLP_EP_XRES", "HLP_EP_YRES", "HLP_EP_SIZE", "HLP_EP_OK", "HLP_EP_CANCEL", "HLP_ACC_DIALOG",
    "HLP_ACC_ADD", "HLP_ACC_DEL", "HLP_ACC_UNDO", "HLP_ACC_RADIO_MAINMENU", "HLP_ACC_RADIO_PICMENU",
    "HLP_ACC_NEWCODE", "HLP_ACC_SHORTCUTLIST", "HLP_ACC_MAINMENULIST", "HLP_ACC_SUBMENULIST",
    "HLP_ACC_OLDCODE", "HLP_ACC_CLOSEBYESC", "HLP_ACC_OK", "HLP_ACC_CANCEL", "HLP_CFG_PANEL",
    "HLP_CFG_SHOWMASK", "HLP_CFG_USEMASK", "HLP_CFG_MASKCOLORVIEW", "HLP_CFG_VALUE_INTENS",
    "HLP_CFG_USE_TMPMASK", "HLP_CFG_UNDOSTEPS", "HLP_CFG_ZOOMNEWPIC", "HLP_CFG_OK",
    "HLP_CFG_DEFAULT", "HLP_CFG_CANCEL", "HLP_CFG_BUBBLE_ALLWAYS", "HLP_CFG_BUBBLE_SHORTCUT",
    "HLP_CFG_BLACKMASKPAINTING", "HLP_CFG_SWITCH_SAVEPIC", "HLP_CFG_SWITCH_SAVEMASK",
    "HLP_CFG_SWITCH_SAVELASSO", "HLP_CFG_BUBBLEHELPFONT", "HLP_CFG_DIALOGFONT",
    "HLP_CFG_RADIO_SCROLLFAST", "HLP_CFG_RADIO_SCROLLSAVE", "HLP_CFG_LANGUAGE_DEUTSCH",
    "HLP_CFG_LANGUAGE_ENGLISH", "HLP_CFG_BW_THRESHOLD", "HLP_SIZE_DIALOG", "HLP_SD_TXT_OLDSIZE",
    "HLP_SD_SPIN_XPIXEL", "HLP_SD_SPIN_YPIXEL", "HLP_SD_SPIN_XPROZENT", "HLP_SD_SPIN_YPROZENT",
    "HLP_SD_25PROZENT", "HLP_SD_50PROZENT", "HLP_SD_150PROZENT", "HLP_SD_200PROZENT",
    "HLP_SD_PROPORTIONAL", "HLP_SD_NEWWIN", "HLP_SD_OK", "HLP_SD_CANCEL", "HLP_KH_DIALOG",
    "HLP_KH_SPIN_HELLIGKEIT", "HLP_KH_SWITCH_MASK", "HLP_KH_SPIN_KONTRAST", "HLP_KH_RADIO_BILD",
    "HLP_KH_RADIO_MASKE", "HLP_KH_PREVIEW", "HLP_KH_ZOOMIN", "HLP_KH_ZOOMRESET", "HLP_KH_ZOOMOUT",
    "HLP_KH_NEWWIN", "HLP_KH_CANCEL", "HLP_KH_OK", "HLP_FF_DIALOG", "HLP_FF_SPIN_TOLERANZ",
    "HLP_FF_SPIN_INTENS", "HLP_FF_RADIO_RGB", "HLP_FF_RADIO_HSV", "HLP_FF_PUSH_R", "HLP_FF_PUSH_G",
    "HLP_FF_PUSH_B", "HLP_FF_PUSH_H", "HLP_FF_PUSH_S", "HLP_FF_PUSH_V", "HLP_FF_SWITCH_THRESHOLD",
    "HLP_FF_SPIN_THRESHOLD", "HLP_MIRROR_PANEL", "HLP_MP_RADIO_HORIZONTAL", "HLP_MP_RADIO_VERTICAL",
    "HLP_MP_NEWWIN", "HLP_MP_OK", "HLP_MP_CANCEL", "HLP_NEWWIN_DIALOG", "HLP_NW_SIZE",
    "HLP_NW_ROTATE", "HLP_NW_MIRROR", "HLP_NW_FILLLASSO", "HLP_NW_BRIGHTNESS", "HLP_NW_KONVERT",
    "HLP_NW_OK", "HLP_NW_CANCEL", "HLP_DLG_FILESETTINGS", "HLP_CFG_JPG_PROGRESSIV",
    "HLP_CFG_JPG_ANIMATION", "HLP_CFG_JPG_KOMPRESSIONVALUE", "HLP_CFG_BMP_OS2", "HLP_FS_BMPEXPAND",
    "HLP_FS_PNGBACKGROUND", "HLP_FS_PNG_A2M", "HLP_FS_EXPAND", "HLP_FS_PNG_M2A", "HLP_FS_ADAM7",
    "HLP_FS_SPIN_PNGCOMP", "HLP_FS_OK", "HLP_FS_CANCEL", "HLP_FS_DEFAULT", "HLP_CFG_SWITCH_ICON",
    "HLP_CFG_SPIN_ICONSIZE", "HLP_MULTI_PIC_DIALOG", "HLP_MP_SOURCE_ALL", "HLP_MP_DEST_ALL",
    "HLP_MP_TAKE", "HLP_MP_DELETE", "HLP_MP_CREATE", "HLP_MP_PRINT", "HLP_MP_SWITCH_SAMESIZE",
    "HLP_MP_SWITCH_PROPORTIONAL", "HLP_MP_SPIN_X", "HLP_MP_SPIN_Y", "HLP_MP_RADIO_UNCHANGED",
    "HLP_MP_RADIO_UPEND", "HLP_MP_RADIO_OBLONG", "HLP_MP_UP", "HLP_MP_COUNT_1", "HLP_MP_COUNT_2",
    "HLP_MP_COUNT_4", "HLP_MP_COUNT_8", "HLP_MP_COUNT_MINUS", "HLP_MP_COUNT_PLUS",
    "HLP_MP_TXT_COUNT", "HLP_MP_COUNT_SLIDER", "HLP_MP_LIST_SOURCE", "HLP_MP_LIST_DEST",
    "HLP_MP_DEST_CX", "HLP_MP_DEST_CY", "HLP_MP_TXT_KIND", "HLP_MP_COUNTPICS", "HLP_MP_SIZE",
    "HLP_MP_CLOSE", "HLP_DLG_PAGEPRINT", "HLP_PP_SOURCE_ALL", "HLP_PP_DEST_ALL",
    "HLP_PP_LIST_SOURCE", "HLP_PP_LIST_DEST", "HLP_PP_TAKE", "HLP_PP_DELETE", "HLP_PP_UP",
    "HLP_PP_CLOSE", "HLP_PP_PRINT", "HLP_PP_PRT_SELECT", "HLP_PP_RADIO_100", "HLP_PP_RADIO_PAGE",
    "HLP_PP_PRT_OPTIONS", "HLP_PP_SWITCH_PROPORTIONAL", "HLP_PP_SWITCH_OBEN", "HLP_PP_SWITCH_UNTEN",
    "HLP_PP_SWITCH_MITTE", "HLP_PP_SWITCH_RECHTS", "HLP_PP_SWITCH_LINKS", "HLP_PP_SWITCH_USEGAMMA",
    "HLP_CLUT_DIALOG", "HLP_CLT_OK", "HLP_CLT_CANCEL", "HLP_CLT_UP", "HLP_CLT_DOWN", "HLP_CLT_LEFT",
    "HLP_CLT_RIGHT", "HLP_CLT_MIRROR_H", "HLP_CLT_MIRROR_V", "HLP_CLT_SETTHRESHOLD",
    "HLP_CLT_SETSTEPS", "HLP_CLT_DEFAULT", "HLP_CLT_VALUE_THRESHOLD", "HLP_CLT_VALUE_STEPS",
    "HLP_CLT_ZOOMIN", "HLP_CLT_ZOOMRESET", "HLP_CLT_ZOOMOUT", "HLP_CLT_CURVEVIEW",
    "HLP_CLT_PREVIEW", "HLP_CLT_ENTRY_SOURCE", "HLP_CLT_ENTRY_DEST", "HLP_CLT_ENTRY_DEST2",
    "HLP_CLT_WATCHMASK", "HLP_CLT_NEWWIN", "HLP_CLT_VALUE_MOVE", "HLP_CLT_DROPDOWN",
    "HLP_CLT_PREVIEW_SRC", "HLP_CLT_PREVIEW_DST", "HLP_CLT_SAVE", "HLP_CLT_LOAD",
    "HLP_DLG_SCAN_SETTINGS", "HLP_SCAN_RADIO_PRGTYPE1", "HLP_SCAN_RADIO_PRGTYPE2",
    "HLP_SCAN_RADIO_PRGTYPE3", "HLP_SCAN_RADIO_PRGTYPE4", "HLP_SCAN_ENTRY_PRG",
    "HLP_SCAN_ENTRY_PATH", "HLP_SCAN_ENTRY_PARAM1", "HLP_SCAN_ENTRY_PARAM2",
    "HLP_SCAN_ENTRY_PARAM3", "HLP_SCAN_ENTRY_PARAM4", "HLP_SCAN_ENTRY_PICPATH",
    "HLP_SCAN_ENTRY_PREPARAM", "HLP_SCAN_ENTRY_PREPICPATH", "HLP_DLG_SS_ENTRY_MAXX",
    "HLP_DLG_SS_ENTRY_MAXY", "HLP_DLG_SS_RADIO_INCH", "HLP_DLG_SS_RADIO_MM", "HLP_DLG_SS_OK",
    "HLP_DLG_SS_CANCEL", "HLP_SCAN_DIALOG", "HLP_SCAN_BUTTON_SETTINGS", "HLP_SCAN_SPIN_RESX",
    "HLP_SCAN_SPIN_RESY", "HLP_SCAN_SWITCH_YDPI", "HLP_SCAN_MODE1", "HLP_SCAN_MODE2",
    "HLP_SCAN_MODE3", "HLP_SCAN_MODE4", "HLP_SCAN_RADIO_MM", "HLP_SCAN_RADIO_INCH",
    "HLP_SCAN_RADIO_PIXEL", "HLP_SCAN_SPIN_POSX", "HLP_SCAN_SPIN_POSY", "HLP_SCAN_SPIN_SIZEX",
    "HLP_SCAN_SPIN_SIZEY", "HLP_SCAN_OK", "HLP_SCAN_CANCEL", "HLP_SCAN_PREVIEW",
    "HLP_SCAN_BUTTON_PREVIEW", "HLP_DLG_RECENTUSEDFILES", "HLP_RUF_PUSH_CLEAR", "HLP_RUF_PUSH_OK",
    "HLP_RUF_PUSH_CANCEL", "HLP_RUF_SW_LOAD", "HLP_RUF_SW_SAVING", "HLP_RUF_SW_LOADDROP",
    "HLP_RUF_SW_LOADCMD", "HLP_RUF_SW_CLEARONEXIT", "HLP_DLG_OVERVIEW", "HLP_OV_OK",
    "HLP_OV_CANCEL", "HLP_OV_CHANGEDIR", "HLP_OV_RADIO_OBLONG", "HLP_OV_RADIO_UPEND",
    "HLP_OV_RADIO_UNCHANGED", "HLP_OV_SORT", "HLP_OV_LABEL", "HLP_OV_COUNT_1", "HLP_OV_COUNT_2",
    "HLP_OV_COUNT_4", "HLP_OV_COUNT_8", "HLP_OV_COUNT_MINUS", "HLP_OV_COUNT_PLUS",
    "HLP_OV_TXT_COUNT", "HLP_OV_COUNT_SLIDER", "HLP_OV_SPIN_X", "HLP_OV_SPIN_Y",
    "HLP_OV_SPIN_SPACING", "HLP_OV_DEST_CX", "HLP_OV_DEST_CY", "HLP_OV_COUNTPICS", "HLP_OV_SIZE",
    "HLP_OV_SELECTFONT", "HLP_OV_TXTPATH", "HLP_OV_ANTIALIAS", "HLP_ANIMATION_DIALOG",
    "HLP_DLGANI_ROTATELEFT", "HLP_DLGANI_ROTATERIGHT", "HLP_DLGANI_VAL_GAMMA",
    "HLP_DLGANI_ROTATENONE", "HLP_DLGANI_VAL_TIME", "HLP_DLGANI_VAL_WAITLAST",
    "HLP_DLGANI_VAL_WAITFIRST", "HLP_DLGANI_VAL_TILESCY", "HLP_DLGANI_VAL_TILESCX",
    "HLP_DLGANI_VAL_COUNTTILES", "HLP_DLGANI_PLAY_FORWARD", "HLP_DLGANI_PLAY_BACKWARD",
    "HLP_DLGANI_CANCEL", "HLP_DLGANI_OK", "HLP_MAP_DIALOG", "HLP_MAP_DLG_ENTRY_FILE",
    "HLP_MAP_DLG_ENTRY_PATH", "HLP_MAP_DLG_RADIO_ABSOLUTE", "HLP_MAP_DLG_RADIO_RELATIV",
    "HLP_MAP_DLG_RADIO_EXTRA", "HLP_MAP_DLG_PUSH_CLEAR", "HLP_ALERT_WHATSNEW_REPEAT",
    "HLP_ALERT_WHATSNEW_OK",
};

// Help keys of controls that the list above leaves out but whose dialogs register bubble help.
const char* const kFurtherHelpKeys[] = {"HLP_PRT_SPIN_POSY", "HLP_COLORREPLACE_PREVIEW"};

// One row of the comparison: a table to walk and the ways its help keys differ from the shared
// lists. The expected set is kHelpKeys and kFurtherHelpKeys plus ownKeys minus otherKeys, so a key
// that one language alone has must be entered as an own key for that table and as an other key for
// the second one.
struct TableCase {
  const char* language;
  // Points at the first pair. No length is stored with it; the loops in this test stop at the pair
  // whose key is null.
  const DictionaryPair* table;
  // A key may stand here and in kHelpKeys as well. The expected keys are collected in a set, so
  // adding it a second time changes nothing.
  std::vector<std::string> ownKeys;    // help keys that only this table holds
  // These keys are taken out of the expected set; erasing one that was not in it does no harm.
  std::vector<std::string> otherKeys;  // help keys that only the other table holds
  // Maps a key to the exact number of pairs wanted. Keys missing from this map are wanted once, so
  // an entry has to go when the second pair is removed from the table.
  std::map<std::string, int> twice;    // help keys listed twice in this table
};

// Builds one row per language and hands the two one-language lists over crosswise, so what is an
// own key in one row is an other key in the next.
std::vector<TableCase> tableCases() {
  // This key is also part of kHelpKeys, so the list does its work in the German row: without the
  // erase there, the German table would be reported as lacking the key.
  const std::vector<std::string> englishOnly = {"HLP_FS_BMPEXPAND"};
  // None of these is in kHelpKeys, so they reach the expected set through the German ownKeys.
  // Without them the reverse check would call them unexpected in the German table.
  const std::vector<std::string> germanOnly = {"HLP_IDM_FILTER", "HLP_FF_SWITCH_KEEPSV",
                                               "HLP_MP_GRP_SIZE", "HLP_MAP_DLG_ENTRY_EXTRA"};
  // The doubled keys differ by language: HLP_MAP_DLG_RADIO_EXTRA is wanted twice in the English
  // table but once in the German one, because the German map does not name it.
  return {
      {"English", englishDictionary, englishOnly, germanOnly,
       {{"HLP_PRT_SPIN_POSX", 2}, {"HLP_MAP_DLG_RADIO_EXTRA", 2}}},
      {"German", germanDictionary, germanOnly, englishOnly, {{"HLP_PRT_SPIN_POSX", 2}}},
  };
}

// strncmp stops at the end of a shorter string, so keys with fewer than four characters are
// compared without reading past their end.
bool isHelpKey(const char* key) { return std::strncmp(key, "HLP_", 4) == 0; }

// Counts pairs per help key instead of collecting a set, so that a key entered twice by accident
// shows up as 2 and fails against the wanted 1.
std::map<std::string, int> helpKeyCounts(const DictionaryPair* table) {
  std::map<std::string, int> counts;
  // The null key ends the walk, and the text pointer is not looked at here; null texts are caught
  // by the test of the help texts.
  for (; table->key != nullptr; ++table) {
    // A key seen for the first time starts at 0 in the map, so the increment makes it 1. Label
    // keys are skipped, which keeps them from being reported as unexpected.
    if (isHelpKey(table->key)) ++counts[table->key];
  }
  return counts;
}

// The lines into which the bubble window breaks a help text, with every character as wide as
// "x" and every byte counted as a character, which is the narrowest case for UTF-8 texts.
std::vector<std::string> bubbleLines(const std::string& text) {
  // Works in two steps: first a line width is derived from the size of the whole text, then the
  // text is cut at newlines and, where a piece is wider than that, at blanks or hyphens. An empty
  // text gives no lines at all.
  std::vector<std::string> lines;
  const size_t n = text.size();
  // Kept for texts of up to 20 bytes, which are split at their newlines alone.
  size_t width = 80;
  if (n > 20) {
    // Start of the search for a box that holds the text. Texts of 21 to 30 bytes already fit 15
    // times 2, so 15 is the narrowest width the wrapping below works with.
    size_t length = 15, rows = 2;
    bool growRows = true;
    // Grows rows and length in turn until the box holds n bytes. For n = 100 it goes 15x3 = 45,
    // 20x3 = 60, 20x4 = 80, 25x4 = 100 and stops with length 25. The first condition bounds the
    // growth: a text of more than 2100 bytes stops at length 105 with 21 rows.
    while (!((length >= 56 && rows > 20) || length * rows >= n)) {
      if (growRows) {
        ++rows;
      } else {
        length += 5;
      }
      growRows = !growRows;
    }
    // The length can pass 80 in the search: 1280 bytes still fit 80x16, one byte more leads to 85.
    // The rows found are dropped, since newlines and word breaks decide the real number of lines.
    width = std::min<size_t>(length, 80);
  }
  // A newline at the very end leaves pos equal to n, so it adds no empty last line. Two newlines
  // in a row do give an empty line between them.
  size_t pos = 0;
  while (pos < n) {
    const size_t newline = text.find('\n', pos);
    const size_t end = newline == std::string::npos ? n : newline;
    // The rest up to the newline fits, and a piece of exactly the width still counts as fitting.
    if (n <= 20 || end - pos <= width) {
      lines.push_back(text.substr(pos, end - pos));
      // Steps over the newline. At the last piece end is n, so pos becomes n + 1 and the loop
      // ends.
      pos = end + 1;
      continue;
    }
    // The piece is longer than width here, so limit lies before end: the index is inside the text
    // and no newline stands between pos and limit.
    const size_t limit = pos + width;
    // The blank sits right behind a full line, so the line is taken at full width and the blank is
    // swallowed instead of opening the next line.
    if (text[limit] == ' ') {
      lines.push_back(text.substr(pos, width));
      pos = limit + 1;
      continue;
    }
    // Stays at limit when no blank or hyphen is found, which cuts a long word in the middle at the
    // full width.
    size_t cut = limit;
    // Looks backwards for the last place to break, with i one past the character tested. The
    // character at pos is left out, so a cut takes at least two characters and the outer loop
    // moves on.
    for (size_t i = limit; i > pos + 1; --i) {
      if (text[i - 1] == ' ' || text[i - 1] == '-') {
        cut = i;
        break;
      }
    }
    // The cut lies behind the blank or hyphen, so the line still contains it. Blanks at the end
    // are then removed, while a hyphen stays visible.
    std::string line = text.substr(pos, cut - pos);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
    // Continues from cut and not from the trimmed length, otherwise the removed blanks would come
    // back at the start of the next line.
    pos = cut;
  }
  return lines;
}

// Compares in both directions: first each expected key against its wanted count, then each key
// found against the expected set. The first finds missing and doubled keys, the second finds keys
// that nobody listed.
TEST(DictionaryHelpTest, EveryTableHoldsTheHelpKeysOfItsLanguage) {
  for (const TableCase& c : tableCases()) {
    SCOPED_TRACE(c.language);
    // A set, so overlaps between the lists collapse; how often a key must occur comes from the
    // twice map instead.
    std::set<std::string> expected(std::begin(kHelpKeys), std::end(kHelpKeys));
    expected.insert(std::begin(kFurtherHelpKeys), std::end(kFurtherHelpKeys));
    expected.insert(c.ownKeys.begin(), c.ownKeys.end());
    // Has to run after the inserts, because a key to be removed can come from kHelpKeys, as
    // HLP_FS_BMPEXPAND does for the German table.
    for (const std::string& key : c.otherKeys) expected.erase(key);

    const std::map<std::string, int> counts = helpKeyCounts(c.table);
    for (const std::string& key : expected) {
      const auto twice = c.twice.find(key);
      const int wanted = twice == c.twice.end() ? 1 : twice->second;
      const auto found = counts.find(key);
      // A missing key is compared as 0, so the message shows 0 against 1 for a lacking key and 2
      // against 1 for an unplanned double.
      EXPECT_EQ(found == counts.end() ? 0 : found->second, wanted) << key;
    }
    for (const auto& [key, count] : counts) {
      EXPECT_TRUE(expected.count(key)) << "unexpected help key " << key;
    }
  }
}

// Goes through the raw pairs, so both texts of a doubled key are checked.
TEST(DictionaryHelpTest, EveryHelpTextFitsTheBubbleAndIsNoFormat) {
  for (const TableCase& c : tableCases()) {
    SCOPED_TRACE(c.language);
    for (const DictionaryPair* pair = c.table; pair->key != nullptr; ++pair) {
      if (!isHelpKey(pair->key)) continue;
      // Must be an ASSERT: building a std::string from a null pointer is undefined. It leaves the
      // whole test, so pairs after a null text are not looked at in that run.
      ASSERT_NE(pair->text, nullptr) << pair->key;
      const std::string text = pair->text;
      EXPECT_FALSE(text.empty()) << pair->key;
      // Stricter than the rule for labels: a plain percent sign as in "25%" is refused here too.
      EXPECT_EQ(text.find('%'), std::string::npos) << pair->key;
      // Refuses a text that starts with a newline, tab or other control character. The cast
      // matters for umlauts: their first UTF-8 byte is above 127 and would be negative where char
      // is signed.
      EXPECT_GE(static_cast<unsigned char>(text[0]), 32u) << pair->key;
      // The limit of 20 applies to the wrapped lines, so a text can break it through many short
      // lines as well as through its length.
      const std::vector<std::string> lines = bubbleLines(text);
      EXPECT_LE(lines.size(), 20u) << pair->key;
      for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << pair->key;
    }
  }
}

TEST(DictionaryHelpTest, BubbleLinesBreakAfterTheLastBlankThatFits) {
  // 100 characters without line breaks wrap at 25 characters per line.
  const std::string text(
      "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp qqqq "
      "rrrr sssss tttt");
  // The width depends on the size, so an edit of the sample could change each line expected below.
  // 100 is also the largest size that fits 25x4.
  ASSERT_EQ(text.size(), 100u);
  const std::vector<std::string> lines = bubbleLines(text);
  // An ASSERT, because lines[3] is read below.
  ASSERT_EQ(lines.size(), 4u);
  // Character 25 is the first f and the blank before it ends the line, so this shows the backward
  // search and the trimming: 25 characters are cut, 24 are kept.
  EXPECT_EQ(lines[0], "aaaa bbbb cccc dddd eeee");
  // The five letters of sssss make this rest exactly 25 characters long, which covers the case
  // that a piece as long as the width is not broken.
  EXPECT_EQ(lines[3], "pppp qqqq rrrr sssss tttt");
  // With 15 bytes the text stays below the size for wrapping, so the newline alone makes the two
  // lines.
  EXPECT_EQ(bubbleLines("Short\ntwo lines").size(), 2u);
}

}  // namespace
