// Checks of the built-in dictionaries: every key the program looks up is present, the texts
// other code relies on are exact, and format texts carry the conversions their callers pass.
#include "resources/dictionaries.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Labels, menu items, messages and names, each present in both languages unless listed below.
const char* const kLabelKeys[] = {
    "#1001", "#1001_help", "#1002", "#1002_help", "#1003", "#1003_help", "#1004", "#1004_help",
    "#1005", "#1005_help", "#1006", "#1006_help", "#1006_help2", "#1007", "#1007_help", "#1008",
    "#1008_help", "#1009", "#1009_help", "INFOLEISTE_DREHWINKEL", "RGB", "RGB_R", "RGB_G", "RGB_B",
    "RGB_RED", "RGB_GREEN", "RGB_BLUE", "HIS", "HIS_H", "HIS_I", "HIS_S", "HIS_HUE",
    "HIS_INTENSITY", "HIS_SATURATION", "neu_", "Alt", "Ctrl", "Shift", "bild laden", "laden",
    "bild speichern", "speichern", "maske laden", "maske speichern", "ERROR_OVDIALOG_PATH_TITLE",
    "ERROR_OVDIALOG_PATH_TEXT %s", "FEHLERBEIMSPEICHER", "BILD_NICHT_GESICHERT",
    "MASKE_NICHT_GESICHERT", "bildladen", "Bild konnte nicht geladen werden", "maskeladen",
    "Maske konnte nicht geladen werden", "fehler beim speichern",
    "1-Bit tiefe Bitmaps können nicht als JPEG gesichert werden.",
    "es koennen nur 1-Bit tiefe Bitmaps im IMG-Format gesichert werden.",
    "bild groesser als 65535 pixel", "KeinDrucker", "DruckenNichtMoeglich",
    "BildartKannNichtBearbeitetWerden", "BildartAendern?", "NichtUnterstuetzteBildart",
    "BMPLADEN_FALSCHEFARBTIEFE %d", "BMPLADEN_FALSCHEPLANEANZAHL %d",
    "BMPLADEN_FALSCHEBILDART_ICON", "BMPLADEN_FALSCHEBILDART_POINTER",
    "BMPLADEN_FALSCHEBILDART_COLORICON", "BMPLADEN_FALSCHEBILDART_COLORPOINTER",
    "BMPLADEN_FALSCHEBILDART_COMPRESSED", "keine maske vorhanden", "Bild_Speichern",
    "Lasso_Speichern", "OVERWRITE_FILE", "ungueltige bildgroesse",
    "leeres bild kann nicht erzeugt werden!", "ungueltige masse", "werte wurden korrigiert!",
    "ERROR_TITLE_NO_BUBBLEHELPFONT", "ERROR_TEXT_NO_BUBBLEHELPFONT", "FloodFill_ERROR",
    "ZU_WENIG_SPEICHER_AKTUELLE_BEARBEITUNG_MUSS_ABGEBROCHEN_WERDEN", "FEHLER_KEIN_SPEICHER",
    "FEHLER_KEIN_UNDO", "FEHLER_LASSOLADEN", "LASSO_KONNTE_NICHT_GELADEN_WERDEN",
    "FEHLER_LASSOSPEICHERN", "LASSO_KONNTE_NICHT_GESPEICHERT_WERDEN", "FEHLER_CLUTLADEN",
    "CLUT_KONNTE_NICHT_GELADEN_WERDEN", "FEHLER_CLUTSPEICHERN",
    "CLUT_KONNTE_NICHT_GESPEICHERT_WERDEN", "ALERT_AENDERUNGEN_SICHERN_BILD",
    "ALERT_AENDERUNGEN_SICHERN_MASKE", "ALERT_AENDERUNGEN_SICHERN_LASSO",
    "ALERT_FENSTER_SCHLIESSEN", "ALERT_UNSAVEDPIC_REPEAT", "ALERT_SAVE_UNSAVEDPIC",
    "ALERT_SAVENOT_UNSAVEDPIC", "ALERT_SAVE_UNSAVEDMASK", "ALERT_SAVENOT_UNSAVEDMASK",
    "ALERT_SAVE_UNSAVEDLASSO", "ALERT_SAVENOT_UNSAVEDLASSO", "IDM_DATEI", "IDM_OPEN",
    "IDM_OPENOVERVIEW", "IDM_EMPTYWINDOW", "IDM_SCAN", "IDM_PAGEPRINT", "IDM_QUIT",
    "IDM_RECENTUSED_DIALOG", "IDM_EDIT1", "IDM_EDIT1_FORECOLOR", "IDM_EDIT1_BACKCOLOR",
    "IDM_EDIT1_SWAPCOLORS", "IDM_EDIT1_H", "IDM_EDIT1_S", "IDM_EDIT1_V", "IDM_TOOLS",
    "IDM_TOOL_COLORBRUSH", "IDM_TOOL_COLORLINE", "IDM_TOOL_STAMPLINE", "IDM_TOOL_BRUSH",
    "IDM_TOOL_COLORTEXT", "IDM_TOOL_TEXT", "IDM_TOOL_LASSO", "IDM_TOOL_LASSOMOVE",
    "IDM_TOOL_LASSORECT", "IDM_TOOL_LASSOCIRCLE", "IDM_TOOL_STAMP", "IDM_TOOL_FREESTAMPLINE",
    "IDM_TOOL_FLOODFILL", "IDM_TOOL_ROTATE", "IDM_TOOL_MAP", "IDM_SETTINGS", "IDM_CONFIG",
    "IDM_CONFIGNEWWIN", "IDM_CONFIGFILE", "IDM_ACCEL", "IDM_DONOTSHOWPICTURE", "IDM_WINDOW",
    "IDM_WINDOW_CASCADE", "IDM_WINDOW_ALLSAMEPOS", "IDM_WINDOW_MINIMIZEALL", "IDM_WINDOW_ARRANGE",
    "IDM_WINDOW_CLOSEALL", "IDM_HELP", "IDM_INFO", "IDM_BILD", "IDM_SAVE", "IDM_SAVE_AS",
    "IDM_CREATE_FILEICON", "IDM_ANIMATE", "IDM_PRINTPICTURE", "IDM_CLOSE", "IDM_DIVERS",
    "IDM_ZOOM_MINUS", "IDM_ZOOM_100", "IDM_ZOOM_PLUS", "IDM_ZOOM_SIZEWINDOW", "IDM_ZOOM_SIZEPIC",
    "IDM_SHOWPIC", "IDM_SHOWMASK", "IDM_SHOW_PICANDMASK", "IDM_EDIT", "IDM_UNDO", "IDM_REDO",
    "IDM_EDIT_PIC", "IDM_EDIT_MASK", "IDM_USEMASK", "IDM_MASKUSEMASK", "IDM_USETMPMASK",
    "IDM_MODIFY", "IDM_KONVERTSUBMENU", "IDM_KONVERT", "IDM_KONVERT2BIT1", "IDM_KONVERT2BIT1FS",
    "IDM_KONVERT2BIT8G", "IDM_KONVERT2BIT8C", "IDM_KONVERT2BIT24", "IDM_ROTATESUBMENU",
    "IDM_ROTATE", "IDM_ROTATE45", "IDM_ROTATE90", "IDM_ROTATE180", "IDM_ROTATE270",
    "IDM_MIRRORSUBMENU", "IDM_MIRROR", "IDM_MIRRORHORIZ", "IDM_MIRRORVERT", "IDM_BORDER",
    "IDM_SIZEPICSUBMENU", "IDM_SIZEPIC", "IDM_SIZEPIC_LASTVALUESZOOM",
    "IDM_SIZEPIC_LASTVALUESPIXEL", "IDM_SIZEPIC_WHHALF", "IDM_SIZEPIC_WHDOUBLE",
    "IDM_KONTRAST_SUBMENU", "IDM_KONTRAST", "IDM_KONTRAST_LASTVALUES", "IDM_KONTRAST_KPLUS25",
    "IDM_KONTRAST_KPLUS100", "IDM_KONTRAST_KMINUS25", "IDM_KONTRAST_KMINUS100",
    "IDM_KONTRAST_HPLUS25", "IDM_KONTRAST_HPLUS100", "IDM_KONTRAST_HMINUS25",
    "IDM_KONTRAST_HMINUS100", "IDM_FILTER_SUBMENU", "IDM_FILTER_SHARP1", "IDM_FILTER_SHARP2",
    "IDM_FILTER_SMOOTH1", "IDM_FILTER_SMOOTH2", "IDM_FILTER_BLACKLIGHT1", "IDM_FILTER_BLACKLIGHT2",
    "IDM_FILTER_FRAKTAL1", "IDM_FILTER_FRAKTAL2", "IDM_FILTER_HIPHOP1", "IDM_FILTER_HIPHOP2",
    "IDM_FILTER_UV", "IDM_FILTER_RELIEF", "IDM_FILTER_STRIPES", "IDM_FILTER_NOISE",
    "IDM_COLORREPLACE", "IDM_CLUTDIALOG", "IDM_MULTIPICTURE", "IDM_MASK", "IDM_DELETEMASK",
    "IDM_INVERTMASK", "IDM_SAVEMASK", "IDM_SAVEMASK_AS", "IDM_LOADMASK", "IDM_SETMASKCOLOR",
    "IDM_PIC2MASK", "IDM_LASSO", "IDM_LASSO_REMOVE", "IDM_LASSO_SELECTALL", "IDM_LASSO_FILLPIC",
    "IDM_LASSO_FILLMASK", "IDM_LASSO_CREATESTAMP", "IDM_LASSO_CREATESTAMP_M",
    "IDM_LASSO_CROP_OLDWIN", "IDM_LASSO_CROP_NEWWIN", "IDM_LASSO_LOAD", "IDM_LASSO_SAVE",
    "IDM_LASSO_DRAWPATHINPIC", "IDM_LASSO_DRAWPATHINMASK", "IDM_LASSO_STAMPPATHINPIC",
    "IDM_LASSO_STAMPPATHINMASK", "MASKDIALOG", "MD_RADIO_B", "MD_RADIO_M", "MD_RADIO_BM",
    "MD_RADIO_MODIFY_B", "MD_RADIO_MODIFY_M", "MD_SWITCH_MASK", "MD_DELETEMASK", "MD_INVERTMASK",
    "MD_GROUP_SHOW", "MD_GROUP_WORK", "MD_GROUP_MASK", "MD_GRP_KEEPHSV", "MD_PUSH_H", "MD_PUSH_S",
    "MD_PUSH_V", "GAMMA_GROUP", "GAMMA_MINUS", "GAMMA_PLUS", "GAMMA_1", "GAMMA_APPLY",
    "Gamma:%2.1f", "STR_BITMAP", "STR_GRAUBILD", "STR_FARBBILD256", "STR_ECHTFARBBILD", "bitmap",
    "graubild_256", "farbbild 256", "echtfarbbild_16mio", "KonvertiertesBild", "DLGKONVERTPIC",
    "DLGKPBILDARTTXT", "DLGKPOK", "DLGKPCANCEL", "DLGKPKEEPOLD", "ROTATE_DIALOG", "RD_TXT", "RD_OK",
    "RD_NEWWINDOW", "GedrehtesBild", "LASSODIALOG", "LA_GRP_PIC", "LA_FILL", "LA_GRP_STAMP",
    "LA_BRUSH", "LA_GRP_MASK", "LA_SWITCH_DELMASK", "LA_SWITCH_AUTOMASK", "LA_MASK",
    "LA_TXT_INTENS", "LA_GRP_FILL", "TITLE_LOAD_LASSO", "TITLE_SAVE_LASSO", "OK_BUTTON_LOAD_LASSO",
    "OK_BUTTON_SAVE_LASSO", "DLGFontPanel", "DLGFontPanelOK", "DLGFontPanelAntialias",
    "DLGFontPanelGroup", "DLGFontPanelText1", "DLGFontPanelText2", "DLGFontPanelText3",
    "STAMPDIALOG", "SD_FROMPIC", "SD_FROMMASK", "SD_FROMPICANDMASK", "SD_GRP_CREATE",
    "SD_GRP_INTENS", "SD_TextStep", "SD_STEP_MINUS", "SD_STEP_PLUS", "DLGBRUSH", "DLGBrushTextSize",
    "DLGBrushTextVerlauf", "DLGBrushTextIntens", "DLGBrushRadioCircle", "DLGBrushRadioSquare",
    "DLGBrushTextForm", "DLGBrushTextStep", "DLG_BRUSH_SIZE_PLUS", "DLG_BRUSH_VERLAUF_PLUS",
    "DLG_BRUSH_INTENS_PLUS", "DLG_BRUSH_STEP_PLUS", "DLG_BRUSH_SIZE_MINUS",
    "DLG_BRUSH_VERLAUF_MINUS", "DLG_BRUSH_INTENS_MINUS", "DLG_BRUSH_STEP_MINUS", "KEY_MODE_R",
    "KEY_MODE_G", "KEY_MODE_B", "KEY_MODE_H", "KEY_MODE_S", "KEY_MODE_V", "COL_PANEL",
    "COL_TXT_RED", "COL_TXT_GREEN", "COL_TXT_BLUE", "COL_TXT_CYAN", "COL_TXT_MAGENTA",
    "COL_TXT_YELLOW", "COL_OK", "COL_CANCEL", "COL_RGB", "COL_HIS", "COL_TXT_COLORS",
    "COL_RED_MINUS", "COL_RED_PLUS", "COL_GREEN_MINUS", "COL_GREEN_PLUS", "COL_BLUE_MINUS",
    "COL_BLUE_PLUS", "PRT_PANEL", "PRT_TXT", "PRT_TXT2", "PRT_TXT3", "PRT_TXT4",
    "PRT_TXT_PAGESIZE_TEXT", "PRT_GROUP_POS", "PRT_TXT_POSX", "PRT_TXT_POSY", "PRT_PUSH_POSOBEN",
    "PRT_PUSH_POSUNTEN", "PRT_PUSH_POSMITTE", "PRT_PUSH_POSRECHTS", "PRT_PUSH_POSLINKS",
    "PRT_GROUP_SIZE", "PRT_TXT_ZOOMX", "PRT_TXT_ZOOMY", "PRT_TXT_SIZEX", "PRT_TXT_SIZEY",
    "PRT_RADIO_PIXEL", "PRT_RADIO_MM", "PRT_RADIO_SIZE", "PRT_RADIO_ZOOM", "PRT_OK", "PRT_CANCEL",
    "PRT_OPTIONS", "PRT_SWITCH_PROPORTIONAL", "PRT_PUSH_100PERCENT", "PRT_PUSH_FULLPAGE",
    "PRT_SHOWPIC", "PRT_GAMMA_GROUP", "PRT_GAMMA_MINUS", "PRT_GAMMA_PLUS", "PRT_GAMMA_1",
    "PRT_GAMMA_APPLY", "PRT_Gamma:%2.1f", "AB_DIALOG", "AB_TEXT_N", "AB_TEXT_S", "AB_TEXT_E",
    "AB_TEXT_W", "AB_TEXT_HELP", "AB_OK", "AB_CANCEL", "AB_NEWWIN", "GroessenAngepasstesBild",
    "COLORREPLACE_DIALOG", "COLORREPLACE_OK", "COLORREPLACE_CANCEL", "COLORREPLACE_TXT_ST",
    "COLORREPLACE_TXT_SF", "COLORREPLACE_TXT_EF", "COLORREPLACE_NEWWIN",
    "COLORREPLACE_GROUP_PREVIEW", "COLORREPLACE_SWITCH_I", "COLORREPLACE_TXT_BRIGHT",
    "COLORREPLACE_SWITCH_MASK", "COLORREPLACE_TXT_BEARBEITEN", "COLORREPLACE_TXT_BEACHTEN",
    "COLORREPLACE_RADIO_BILD", "COLORREPLACE_RADIO_MASKE", "EP_PANEL", "EP_TEXT_1", "EP_TEXT_2",
    "EP_TXT_X", "EP_TXT_Y", "EP_OK", "EP_CANCEL", "speicherbedarf: ", "ACC_DIALOG", "ACC_ADD",
    "ACC_DEL", "ACC_UNDO", "ACC_RADIO_MAINMENU", "ACC_RADIO_PICMENU", "ACC_TXT_NEU", "ACC_TXT_CODE",
    "ACC_TXT_ALT", "ACC_CLOSEBYESC", "ACC_OK", "ACC_CANCEL", "CFG_PANEL", "CFG_GRP_MASK",
    "CFG_MASKCOLORTXT", "CFG_SHOWMASK", "CFG_USEMASK", "CFG_TXT_INTENS", "CFG_GRP_TOOLINTENSITY",
    "CFG_USE_TMPMASK", "CFG_GRP_UNDO", "CFG_GRP_ZOOM", "CFG_ZOOMNEWPIC", "CFG_OK", "CFG_DEFAULT",
    "CFG_CANCEL", "CFG_BUBBLE_ALLWAYS", "CFG_BUBBLE_SHORTCUT", "CFG_GRP_BUBBLEHELP",
    "CFG_GRP_FORNEWPIC", "CFG_GRP_BLACKMASKPAINTING", "CFG_BLACKMASKPAINTING", "CFG_GRP_WARNING",
    "CFG_SWITCH_SAVEPIC", "CFG_SWITCH_SAVEMASK", "CFG_SWITCH_SAVELASSO", "CFG_GRP_DIALOGFONT",
    "CFG_GRP_SCROLL", "CFG_RADIO_SCROLLFAST", "CFG_RADIO_SCROLLSAVE", "CFG_GRP_LANGUAGE",
    "CFG_LANGUAGE_DEUTSCH", "CFG_LANGUAGE_ENGLISH", "CFG_GRP_BW_THRESHOLD", "breite:%ld  hoehe:%ld",
    "SIZE_DIALOG", "SD_TXT_PICSIZE", "SD_GROUP", "SD_GRP_PIXEL", "SD_GRP_PROZENT",
    "SD_PROPORTIONAL", "SD_NEWWIN", "SD_OK", "SD_CANCEL", "KH_DIALOG", "KH_TXT_HELLIGKEIT",
    "KH_SWITCH_MASK", "KH_TXT_KONTRAST", "KH_GRP_BEARBEITEN", "KH_RADIO_BILD", "KH_RADIO_MASKE",
    "KH_GRP_BEACHTEN", "KH_GRP_VORSCHAU", "KH_NEWWIN", "KH_CANCEL", "KH_OK", "FF_DIALOG",
    "FF_GRP_TOLERANZ", "FF_GRP_INTENS", "FF_GRP_MODE", "FF_PUSH_R", "FF_PUSH_G", "FF_PUSH_B",
    "FF_PUSH_H", "FF_PUSH_S", "FF_PUSH_V", "FF_GRP_MASK", "FF_SWITCH_THRESHOLD", "MIRROR_PANEL",
    "MP_RADIO_HORIZONTAL", "MP_RADIO_VERTICAL", "MP_NEWWIN", "MP_OK", "MP_CANCEL", "NEWWIN_DIALOG",
    "NW_INFO", "NW_SIZE", "NW_ROTATE", "NW_MIRROR", "NW_FILLLASSO", "NW_BRIGHTNESS", "NW_KONVERT",
    "NW_OK", "NW_CANCEL", "DID_APPLY_PB", "DLG_FILESETTINGS", "CFG_GRP_JPEG", "CFG_JPG_PROGRESSIV",
    "CFG_JPG_ANIMATION", "CFG_JPG_KOMPRESSIONTXT", "CFG_GRP_BMP", "CFG_BMP_OS2", "FS_EXPAND",
    "FS_GRP_PNG", "FS_GRP_PNGLOAD", "FS_PNGBACKGROUND", "FS_PNG_A2M", "FS_GRP_PNGSAVE",
    "FS_PNG_M2A", "FS_ADAM7", "FS_TXT_PGNCOMP", "FS_OK", "FS_CANCEL", "FS_DEFAULT", "CFG_GRP_ICON",
    "CFG_TXT_ICONSIZE", "CFG_SWITCH_ICON", "PIC_KIND_UNKNOWN", "PIC_KIND_BW", "PIC_KIND_GRAY8",
    "PIC_KIND_COLOR8", "PIC_KIND_COLOR24", "MULTI_PIC_DIALOG", "MP_SOURCE_ALL", "MP_DEST_ALL",
    "MP_TAKE", "MP_DELETE", "MP_TXT_SOURCE", "MP_TXT_DEST", "MP_CREATE", "MP_PRINT", "MP_GRP_SIZE",
    "MP_SWITCH_SAMESIZE", "MP_SWITCH_PROPORTIONAL", "MP_TXT_X", "MP_TXT_Y", "MP_GRP_FORMAT",
    "MP_RADIO_UNCHANGED", "MP_RADIO_UPEND", "MP_RADIO_OBLONG", "MP_UP", "MP_GRP_COUNT",
    "MP_COUNT_1", "MP_COUNT_2", "MP_COUNT_4", "MP_COUNT_8", "MP_COUNT_MINUS", "MP_COUNT_PLUS",
    "MP_GRP_RESULT", "MP_TXT_SIZE", "MP_TXT_DEST_X", "MP_TXT_DEST_CY", "MP_TXT_MB",
    "MP_TXT_COUNTPICS", "MP_CLOSE", "DLG_PAGEPRINT", "PP_SOURCE_ALL", "PP_TXT_SOURCE",
    "PP_DEST_ALL", "PP_TXT_DEST", "PP_TAKE", "PP_DELETE", "PP_UP", "PP_CLOSE", "PP_PRINT",
    "PP_GRP_SETTINGS", "PP_GRP_PICPOS", "PP_GRP_SIZE", "PP_RADIO_100", "PP_RADIO_PAGE",
    "PP_GRP_PRT", "PP_PRT_OPTIONS", "PP_SWITCH_PROPORTIONAL", "PP_SWITCH_OBEN", "PP_SWITCH_UNTEN",
    "PP_SWITCH_RECHTS", "PP_SWITCH_LINKS", "PP_SWITCH_MITTE", "PP_SWITCH_USEGAMMA",
    "TITLE_LOAD_CLUT", "TITLE_SAVE_CLUT", "OK_BUTTON_LOAD_CLUT", "OK_BUTTON_SAVE_CLUT",
    "CLUTDIALOG_RGB_STR", "CLT_RGB_CURVE", "CLT_RED_CURVE", "CLT_GREEN_CURVE", "CLT_BLUE_CURVE",
    "CLT_GRAY_CURVE", "CLUT_DIALOG", "CLT_OK", "CLT_CANCEL", "CLT_SETTHRESHOLD", "CLT_SETSTEPS",
    "CLT_GRP_MODIFY", "CLT_DEFAULT", "CLT_GRP_CHANNEL", "CLT_GRP_PREVIEW", "CLT_GRP_VALUE",
    "CLT_WATCHMASK", "CLT_NEWWIN", "CLT_SAVE", "CLT_LOAD", "DLG_SCAN_SETTINGS", "SCAN_TXT_PRG",
    "SCAN_TXT_PRGTYPE", "SCAN_RADIO_PRGTYPE1", "SCAN_RADIO_PRGTYPE2", "SCAN_RADIO_PRGTYPE3",
    "SCAN_RADIO_PRGTYPE4", "SCAN_TXT_PATH", "SCAN_TXT_PARAM1", "SCAN_TXT_PARAM2", "SCAN_TXT_PARAM3",
    "SCAN_TXT_PARAM4", "SCAN_TXT_LOAD", "DLG_SS_GRP_PREVIEW", "SCAN_TXT_PREPARAM",
    "SCAN_TXT_PRELOAD", "DLG_SS_GRP_SCANNER", "DLG_SS_TXT_X", "DLG_SS_TXT_Y", "DLG_SS_RADIO_INCH",
    "DLG_SS_RADIO_MM", "DLG_SS_HELP", "DLG_SS_MLE_HELP", "DLG_SS_OK", "DLG_SS_CANCEL",
    "SCAN_DIALOG", "SCAN_TEXT_BETA", "SCAN_BUTTON_SETTINGS", "SCAN_GRP_RES", "SCAN_TXT_X",
    "SCAN_SWITCH_YDPI", "SCAN_GRP_MODE", "SCAN_MODE1", "SCAN_MODE2", "SCAN_MODE3", "SCAN_MODE4",
    "SCAN_GRP_POSSIZE", "SCAN_RADIO_MM", "SCAN_RADIO_INCH", "SCAN_RADIO_PIXEL", "SCAN_TXT_POSX",
    "SCAN_TXT_POSY", "SCAN_TXT_SIZEX", "SCAN_TXT_SIZEY", "SCAN_OK", "SCAN_CANCEL",
    "SCAN_GRP_PREVIEW", "SCAN_BUTTON_PREVIEW", "DLG_RECENTUSEDFILES", "RUF_PUSH_CLEAR",
    "RUF_PUSH_OK", "RUF_PUSH_CANCEL", "RUF_GRP_ADD", "RUF_SW_LOAD", "RUF_SW_SAVING",
    "RUF_SW_LOADDROP", "RUF_SW_LOADCMD", "RUF_SW_CLEARONEXIT", "MP_STATUS_SEARCH", "MP_STATUS_TEXT",
    "MP_STATUS_COPY", "MP_STATUS_SIZE", "MP_STATUS_ROTATE", "MP_STATUS_LOAD",
    "MP_STATUS_FONTTOOLARGE", "MP_STATUS_PICTOOLARGE", "DLG_OVERVIEW", "OV_OK", "OV_CANCEL",
    "OV_CHANGEDIR", "OV_DIRGRP", "OV_GRP_FORMAT", "OV_RADIO_OBLONG", "OV_RADIO_UPEND",
    "OV_RADIO_UNCHANGED", "OV_GRP_SIZE", "OV_OPTIONSGRP", "OV_SORT", "OV_LABEL", "OV_GRP_COUNT",
    "OV_COUNT_MINUS", "OV_COUNT_PLUS", "OV_TXT_X", "OV_TXT_Y", "OV_TXT_SPACING", "OV_GRP_RESULT",
    "OV_TXT_DEST_X", "OV_TXT_DEST_CY", "OV_TXT_COUNTPICS", "OV_TXT_SIZE", "OV_TXT_MB",
    "OV_ANTIALIAS", "OVERVIEW_FILEDIALOG_TITLE", "OVERVIEW_FILEDIALOG_BUTTON", "ANIMATION_DIALOG",
    "DLGANI_MLE_HLP", "DLGANI_TXT_HLP", "DLGANI_GRP_MODIFY", "DLGANI_GRP_TILES",
    "DLGANI_ROTATELEFT", "DLGANI_ROTATERIGHT", "DLGANI_ROTATENONE", "DLGANI_TXT_GAMMA",
    "DLGANI_TXT_MS", "DLGANI_TXT_TIME", "DLGANI_TXT_WAITLAST", "DLGANI_TXT_WAITFIRST",
    "DLGANI_TXT_TILESCY", "DLGANI_TXT_TILESCX", "DLGANI_TXT_COUNTTILES", "DLGANI_GRP_MOVEMENT",
    "DLGANI_PLAY_FORWARD", "DLGANI_PLAY_BACKWARD", "DLGANI_CANCEL", "DLGANI_OK", "MAP_DIALOG",
    "MAP_DLG_TXT_PATH", "MAP_DLG_TXT_FILE", "MAP_DLG_GRP_PATH", "MAP_DLG_RADIO_ABSOLUTE",
    "MAP_DLG_RADIO_RELATIV", "MAP_DLG_RADIO_EXTRA", "MAP_DLG_PUSH_CLEAR", "WHATSNEW_README",
    "ALERT_WHATSNEW_TITLE", "ALERT_WHATSNEW_REPEAT", "ALERT_WHATSNEW_OK", "INFO_DIALOG",
    "ID_COPYRIGHT", "ID_VERSION", "MAIN_WINDOW_TITLE", "ID_INFOTEXT", "ID_OK", "MASKFILENAME",
};

// Keys the German table must hold and the English one must not. None of them is in kLabelKeys.
// "Gamma: %2.1f" with a blank is a different key from "Gamma:%2.1f", which both tables have.
const char* const kGermanOnly[] = {
    "IDM_FILTER", "Gamma: %2.1f", "FF_SWITCH_KEEPSV", "MP_SPIN_X", "MP_SPIN_Y",
    "MAP_DLG_ENTRY_FILE", "MAP_DLG_ENTRY_PATH", "MAP_DLG_ENTRY_EXTRA",
};
// This key is in kLabelKeys too. That list demands it of the English table, and this one exempts
// the German table from it.
const char* const kEnglishOnly[] = {"PRT_Gamma:%2.1f"};

// Names of virtual keys in shortcut texts.
const char* const kKeyNames[] = {
    "Backspace", "Tab", "Newline", "Pause", "Esc", "Space", "Pageup", "Pagedown", "End", "Home",
    "Print", "Insert", "Delete", "Enter", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9",
    "F10", "F11", "F12",
};

using Table = std::vector<std::pair<std::string, std::string>>;

// Reads a table up to its ending pair; a pair with only one null pointer fails the test.
Table readTable(const DictionaryPair* table) {
  // Copies the pairs in table order and keeps doubled keys, because the test of doubled keys needs
  // them; lookup is what reduces them to one text per key.
  Table pairs;
  // The bound keeps a table without an ending pair from looping on forever.
  for (size_t i = 0; i < 100000; ++i) {
    // The end needs both pointers null. A pair with one null pointer falls through to the two
    // checks below and is reported with its index.
    if (table[i].key == nullptr && table[i].text == nullptr) return pairs;
    // EXPECT and not ASSERT, since an ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_NE(table[i].key, nullptr) << "pair " << i;
    EXPECT_NE(table[i].text, nullptr) << "pair " << i;
    // Stops after a half-empty pair, because a std::string cannot be made from a null pointer. The
    // pairs read so far are still returned.
    if (table[i].key == nullptr || table[i].text == nullptr) return pairs;
    pairs.emplace_back(table[i].key, table[i].text);
  }
  // Reached when the bound ran out; the failure is recorded and the caller still gets the pairs.
  ADD_FAILURE() << "no ending pair";
  return pairs;
}

// Later pairs win, as in the store built from a table.
std::map<std::string, std::string> lookup(const Table& pairs) {
  std::map<std::string, std::string> texts;
  // Assignment through the index operator overwrites an earlier text, whereas insert would keep
  // the first one. This decides which text of a doubled key such as "maske speichern" the other
  // tests see.
  for (const auto& pair : pairs) texts[pair.first] = pair.second;
  return texts;
}

// compare looks at no more characters than the key has, so a short key such as "HIS" is simply
// unequal.
bool isHelpKey(const std::string& key) { return key.compare(0, 4, "HLP_") == 0; }

// Reads the table once, on the first call, and gives out the same object afterwards, so the tests
// can keep references and pointers to it.
const Table& english() {
  // A failure inside readTable is reported in whichever test makes this first call, and later
  // calls do not repeat it.
  static const Table table = readTable(englishDictionary);
  return table;
}
const Table& german() {
  static const Table table = readTable(germanDictionary);
  return table;
}

// The conversions of a printf format, e.g. {"%s", "%2.1f"}; "%%" is no conversion. A '%' that
// starts no valid conversion is returned as "%?".
std::vector<std::string> conversions(const std::string& text) {
  // Follows the parts of a conversion in their fixed order: flags, width, precision, length,
  // letter. "%03d" is read as flag 0, width 3 and letter d, while "%2.1f" has no flag, width 2,
  // precision 1 and letter f.
  std::vector<std::string> found;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    // Skips the second percent sign as well, otherwise it would be taken as the start of a new
    // conversion.
    if (i + 1 < text.size() && text[i + 1] == '%') {
      ++i;
      continue;
    }
    // The size is tested before each character because strchr also finds the ending zero, so the
    // loops would otherwise run past the end. A blank is a valid flag: "5% darker" therefore
    // yields the conversion "% d" and is not taken as a plain percent sign.
    size_t j = i + 1;
    while (j < text.size() && std::strchr("-+ #0", text[j]) != nullptr) ++j;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    // The digits after the point may be missing, so "%.f" is accepted. A star as width or
    // precision is not, so "%*d" gives "%?".
    if (j < text.size() && text[j] == '.') {
      ++j;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    }
    while (j < text.size() && std::strchr("hlLqjzt", text[j]) != nullptr) ++j;
    // The size test decides for a text such as "Contrast +25%": nothing follows the percent sign,
    // so it goes to the else branch.
    if (j < text.size() && std::strchr("diouxXeEfFgGaAcsp", text[j]) != nullptr) {
      // Stores the conversion as it is written, with flags and width. "%d" and "%03d" are thus
      // different when the lists are compared.
      found.push_back(text.substr(i, j - i + 1));
      // Continues behind the letter; the loop adds the one step more.
      i = j;
    } else {
      // i stays on the percent sign, so the characters after it are scanned again and a real
      // conversion that follows is still found.
      found.push_back("%?");
    }
  }
  return found;
}

// The checks for null pointers and for the end are made in readTable, which english() and german()
// call on first use; the sizes make sure that the walk did not end early.
TEST(DictionaryLabels, TablesEndWithTheNullPairAndHoldNoNullText) {
  // Counts all pairs, including help texts and doubled keys, and is a lower limit, so new pairs do
  // not break it.
  EXPECT_GT(english().size(), 700u);
  EXPECT_GT(german().size(), 700u);
}

// Checks the hand-kept lists against the tables. It notices a key that is gone from both tables at
// once, which comparing the tables with each other cannot do.
TEST(DictionaryLabels, EveryLabelKeyIsInBothTablesExceptTheOneLanguageKeys) {
  const auto en = lookup(english());
  const auto de = lookup(german());
  for (const char* key : kLabelKeys) {
    EXPECT_TRUE(en.count(key)) << "English lacks " << key;
    // strcmp is needed because the lists hold pointers to separate literals, and comparing the
    // pointers would say nothing about the text.
    bool englishOnly = false;
    for (const char* only : kEnglishOnly) englishOnly |= std::strcmp(only, key) == 0;
    if (!englishOnly) {
      EXPECT_TRUE(de.count(key)) << "German lacks " << key;
    }
  }
  // Key names have no exception by language, so each is wanted in both tables.
  for (const char* key : kKeyNames) {
    EXPECT_TRUE(en.count(key)) << key;
    EXPECT_TRUE(de.count(key)) << key;
  }
  // The absence is checked as well: once a key gets an English text, it has to leave this list.
  for (const char* key : kGermanOnly) {
    EXPECT_TRUE(de.count(key)) << key;
    EXPECT_FALSE(en.count(key)) << key;
  }
  // Only the absence is tested here, since the presence in the English table was covered by the
  // loop over kLabelKeys.
  for (const char* key : kEnglishOnly) EXPECT_FALSE(de.count(key)) << key;
}

// Compares the tables with each other and does not use kLabelKeys, so a new label that is put into
// one table alone fails even when nobody listed it.
TEST(DictionaryLabels, NonHelpKeysAreTheSameInBothTablesApartFromTheOneLanguageKeys) {
  // Both lists are merged, because each direction below has to skip the keys that the other table
  // lacks by intent.
  std::set<std::string> oneLanguage(std::begin(kGermanOnly), std::end(kGermanOnly));
  oneLanguage.insert(std::begin(kEnglishOnly), std::end(kEnglishOnly));
  const auto en = lookup(english());
  const auto de = lookup(german());
  // Help keys are left out; they have their own one-language lists in the help test.
  for (const auto& pair : en) {
    if (!isHelpKey(pair.first) && !oneLanguage.count(pair.first)) {
      EXPECT_TRUE(de.count(pair.first)) << "German lacks " << pair.first;
    }
  }
  // The other direction: the loop above cannot see a key that the German table alone holds.
  for (const auto& pair : de) {
    if (!isHelpKey(pair.first) && !oneLanguage.count(pair.first)) {
      EXPECT_TRUE(en.count(pair.first)) << "English lacks " << pair.first;
    }
  }
}

// Works on the raw pairs, because lookup would already have merged the doubled keys.
TEST(DictionaryLabels, OnlyTheKnownLabelKeysOccurTwice) {
  // Compared for equality in each table, so the test also fails when one of these keys is no
  // longer doubled; the set must then be shortened.
  const std::set<std::string> expected = {"maske speichern", "Bild konnte nicht geladen werden"};
  for (const Table* table : {&english(), &german()}) {
    // Counted anew for each table, otherwise a key present in both languages would look doubled.
    std::map<std::string, int> count;
    for (const auto& pair : *table)
      if (!isHelpKey(pair.first)) ++count[pair.first];
    std::set<std::string> twice;
    for (const auto& entry : count) {
      // A third pair would not change the set below, so the number itself is limited to two.
      EXPECT_LE(entry.second, 2) << entry.first;
      if (entry.second > 1) twice.insert(entry.first);
    }
    EXPECT_EQ(twice, expected);
  }
}

// Pins the wording of selected texts, so changing one of them in a table means changing it here as
// well.
TEST(DictionaryLabels, TextsOtherCodeReliesOnAreExact) {
  struct Case {
    const char* key;
    const char* english;
    const char* german;  // null: any German text
  };
  // A null in the third column leaves the German text open. The case then does not even ask for
  // the German key, whose presence is the matter of the key lists.
  const Case cases[] = {
      {"FEHLER_KEIN_SPEICHER", "Not enough memory", nullptr},
      {"ZU_WENIG_SPEICHER_AKTUELLE_BEARBEITUNG_MUSS_ABGEBROCHEN_WERDEN",
       "Virelmanta ran out of memory: The current action has been stopped!", nullptr},
      {"FEHLER_KEIN_UNDO", "Creating Undo failed", nullptr},
      {"Alt", "Alt", nullptr},
      {"Ctrl", "Ctrl", nullptr},
      {"Shift", "Shift", nullptr},
      {"neu_", "new_", nullptr},
      {"PIC_KIND_UNKNOWN", "-----", "-----"},
      {"PIC_KIND_BW", "1 Bit Black/White", "1 Bit Schwarz/Weiß"},
      {"PIC_KIND_GRAY8", "8 Bit Gray", "8 Bit Grau"},
      {"PIC_KIND_COLOR8", "8 Bit Color", "8 Bit Farbe"},
      {"PIC_KIND_COLOR24", "24 Bit Color", "24 Bit Farbe"},
      {"BildartKannNichtBearbeitetWerden", "Wrong Picture Type", nullptr},
      {"BildartAendern?",
       "1 bit and 8 bit color pictures can not be modified. Do you want to convert the picture?",
       nullptr},
      {"ALERT_AENDERUNGEN_SICHERN_BILD", "Changes in picture\n%s\nunsaved. Save now?", nullptr},
      {"ALERT_AENDERUNGEN_SICHERN_MASKE", "Changes in mask\n%s\nunsaved. Save now?", nullptr},
      {"ALERT_AENDERUNGEN_SICHERN_LASSO", "Changes in lasso\n%s\nunsaved. Save now?", nullptr},
      {"ALERT_FENSTER_SCHLIESSEN", "Close Window", nullptr},
      {"OVERWRITE_FILE", "A file\n%s\nalready exists. Do you want to overwrite it?", nullptr},
      {"ERROR_TITLE_NO_BUBBLEHELPFONT", "Font:%s can not be found!", nullptr},
      {"ERROR_TEXT_NO_BUBBLEHELPFONT",
       "Bubblehelp is not available because the bubblehelp font can not be found on your "
       "system. The bubblehelp font can be set in the menu 'Settings'.",
       nullptr},
      {"FloodFill_ERROR", "Error during filling area", nullptr},
      {"FEHLER_LASSOLADEN", "Error loading lasso", nullptr},
      {"LASSO_KONNTE_NICHT_GELADEN_WERDEN", "Unable to load lasso.", nullptr},
      {"FEHLER_LASSOSPEICHERN", "Error saving lasso", nullptr},
      {"LASSO_KONNTE_NICHT_GESPEICHERT_WERDEN", "Lasso could not be saved.", nullptr},
      {"leeres bild kann nicht erzeugt werden!", "The requested new picture can not be created.",
       nullptr},
      {"ungueltige bildgroesse", "Invalid size for picture", nullptr},
      {"IDM_OPEN", "~Load Picture...", nullptr},
      {"ACC_DIALOG", "Shortcuts", nullptr},
      {"MASKFILENAME", "mask.bmp", nullptr},
      {"Gamma:%2.1f", "Gamma:%2.1f", nullptr},
      {"INFOLEISTE_DREHWINKEL", "Rotation", "Drehwinkel"},
      {"bild laden", "Load Picture", nullptr},
      {"maske laden", "Load Mask", nullptr},
      {"laden", "Load", nullptr},
      {"bild speichern", "Save Picture", nullptr},
      {"maske speichern", "Save mask", nullptr},
      {"speichern", "Save", nullptr},
      {"BMPLADEN_FALSCHEFARBTIEFE %d",
       "This is a %d bit picture. Virelmanta only supports pictures with 1, 8 or 24 bit.", nullptr},
      {"breite:%ld  hoehe:%ld", "Width:%ld  Height:%ld", nullptr},
      {"PRT_TXT_PAGESIZE_TEXT", "Page Size x:%ld y:%ld", "Seitengröße x:%ld y:%ld"},
      {"IDM_KONTRAST_KPLUS25", "Contrast +25%", nullptr},
      {"IDM_WINDOW_ALLSAMEPOS", "Arrange ~Same Pos", nullptr},
      {"IDM_SIZEPIC_LASTVALUESPIXEL", "Repeat: ~absolute", nullptr},
      {"FF_PUSH_V", "V", nullptr},
      {"CFG_BUBBLE_SHORTCUT", "Ctrl+Shift", "Strg-Umschalt"},
  };
  // lookup keeps the last pair of a key, so for the doubled "maske speichern" the later text is
  // the one compared.
  const auto en = lookup(english());
  const auto de = lookup(german());
  for (const Case& c : cases) {
    // An ASSERT, because at() throws on a missing key. It ends the test, so the cases after the
    // missing key are not compared in that run.
    ASSERT_TRUE(en.count(c.key)) << c.key;
    EXPECT_EQ(en.at(c.key), c.english) << c.key;
    // The null test comes first, since comparing a std::string with a null pointer is undefined.
    if (c.german != nullptr) {
      ASSERT_TRUE(de.count(c.key)) << c.key;
      EXPECT_EQ(de.at(c.key), c.german) << c.key;
    }
  }
}

// Every text the program uses as a format, with the conversions its callers pass, in order.
// Every other label text must hold no conversion at all.
TEST(DictionaryLabels, FormatTextsCarryExactlyTheCallersConversions) {
  // Maps a key to its conversions in the order of the arguments. The order counts: {"%s", "%d"}
  // and {"%d", "%s"} are different lists, as a swapped pair would read the wrong argument. A new
  // format text needs an entry here, or its conversions fail as unexpected.
  const std::map<std::string, std::vector<std::string>> formats = {
      {"ERROR_OVDIALOG_PATH_TEXT %s", {"%s"}},
      {"BMPLADEN_FALSCHEFARBTIEFE %d", {"%d"}},
      {"BMPLADEN_FALSCHEPLANEANZAHL %d", {"%d"}},
      {"OVERWRITE_FILE", {"%s"}},
      {"ERROR_TITLE_NO_BUBBLEHELPFONT", {"%s"}},
      {"ALERT_AENDERUNGEN_SICHERN_BILD", {"%s"}},
      {"ALERT_AENDERUNGEN_SICHERN_MASKE", {"%s"}},
      {"ALERT_AENDERUNGEN_SICHERN_LASSO", {"%s"}},
      {"Gamma:%2.1f", {"%2.1f"}},
      {"Gamma: %2.1f", {"%2.1f"}},
      {"PRT_Gamma:%2.1f", {"%2.1f"}},
      {"PRT_TXT_PAGESIZE_TEXT", {"%ld", "%ld"}},
      {"breite:%ld  hoehe:%ld", {"%ld", "%ld"}},
      {"CLUTDIALOG_RGB_STR", {"%03d", "%03d", "%03d"}},
      {"MP_STATUS_SEARCH", {"%ld"}},
      {"MP_STATUS_LOAD", {"%ld"}},
      {"PP_ERR_SKIPPED %d", {"%d"}},
      {"BILD_NICHT_GESICHERT %s", {"%s"}},
      {"MASKE_NICHT_GESICHERT %s", {"%s"}},
      {"SPEICHERFEHLER_SYSTEM %s", {"%s"}},
      {"STDDLG_FILE_NODIRECTORY %s", {"%s"}},
      {"STDDLG_FILE_TOOLONG %s", {"%s"}},
      {"STDDLG_JOBPROP %s", {"%s"}},
      // The scanner's failed runs and the settings file not saved.
      {"SCAN_ERR_EXIT %d %s %s", {"%d", "%s", "%s"}},
      {"SCAN_ERR_SIGNAL %d %s %s", {"%d", "%s", "%s"}},
      {"CONFIG_NOT_SAVED %s %s", {"%s", "%s"}},
      // Refused loads and command-line files.
      {"BILD_NICHT_GELADEN %s %s", {"%s", "%s"}},
      {"MASKE_NICHT_GELADEN %s %s", {"%s", "%s"}},
      {"KOMMANDOZEILE_NICHT_GEOEFFNET %s", {"%s"}},
      {"KOMMANDOZEILE_NICHT_GEOEFFNET_WEITERE %s %d", {"%s", "%d"}},
  };
  for (const Table* table : {&english(), &german()}) {
    // Runs over the pairs of the tables and not over the map, so the map constrains texts that a
    // table holds; whether a key is present is not tested here. Both pairs of a doubled key are
    // visited.
    for (const auto& pair : *table) {
      // Help texts may not contain a percent sign at all, which the help test checks.
      if (isHelpKey(pair.first)) continue;
      const auto found = conversions(pair.second);
      const auto format = formats.find(pair.first);
      // The lists must be equal, so a missing, extra or changed conversion fails, and so does a
      // stray percent sign in a format text.
      if (format != formats.end()) {
        EXPECT_EQ(found, format->second) << pair.first;
      } else {
        // A label that is no format may show a percent sign as it is: "Contrast +25%" gives "%?"
        // and passes, while a "%d" in it would fail.
        for (const auto& conversion : found)
          EXPECT_EQ(conversion, "%?") << pair.first << " is no format but holds " << conversion;
      }
    }
  }
  // A key that carries a conversion itself names what its callers pass.
  for (const auto& format : formats) {
    // Checks the map itself: "BMPLADEN_FALSCHEFARBTIEFE %d" has {"%d"} in its key and must have
    // the same as its value. A key without conversions, such as "OVERWRITE_FILE", promises nothing
    // and is skipped.
    const auto inKey = conversions(format.first);
    if (!inKey.empty()) {
      EXPECT_EQ(inKey, format.second) << format.first;
    }
  }
}

// Covers texts outside the format map too. Plain percent signs are compared as "%?", so both
// languages must also have the same number of those.
TEST(DictionaryLabels, EnglishAndGermanTextsOfAKeyHaveTheSameConversions) {
  const auto de = lookup(german());
  // The map returned by lookup is itself the range of the loop and therefore lives until the loop
  // ends.
  for (const auto& pair : lookup(english())) {
    const auto other = de.find(pair.first);
    // Keys of one language have no partner to compare with; the key tests decide whether that is
    // allowed.
    if (other == de.end()) continue;
    EXPECT_EQ(conversions(pair.second), conversions(other->second)) << pair.first;
  }
}

// The tilde marks the mnemonic letter, as in "~Load Picture...", and a tab in a menu text would
// start the shortcut column.
TEST(DictionaryLabels, MenuTextsHaveAtMostOneMnemonicAndNoShortcutText) {
  for (const Table* table : {&english(), &german()}) {
    for (const auto& pair : *table) {
      // The prefix is compared at the start of the key, so the bubble help of a menu item, which
      // begins with "HLP_IDM_", is not counted as a menu text.
      if (pair.first.compare(0, 4, "IDM_") != 0) continue;
      size_t tildes = 0;
      // The comparison gives 0 or 1, so the sum is the number of tildes.
      for (char c : pair.second) tildes += c == '~';
      // None is allowed as well, as in "Contrast +25%".
      EXPECT_LE(tildes, 1u) << pair.first;
      EXPECT_EQ(pair.second.find('\t'), std::string::npos) << pair.first;
      EXPECT_FALSE(pair.second.empty()) << pair.first;
    }
  }
}

// Lines a text needs when each of its lines is word-wrapped at the given width.
size_t wrappedLines(const std::string& text, size_t width) {
  size_t lines = 0;
  size_t start = 0;
  // The comparison includes the size, so an empty text counts as one line and a newline at the end
  // adds an empty one.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    // Without a further newline the rest of the text is the last line; start then becomes size + 1
    // and ends the loop.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // Columns filled in the current output line; 0 means that no word has been placed yet.
    size_t used = 0;
    size_t pos = 0;
    // Counted before the words are looked at, so an empty line between two newlines takes its
    // place too.
    ++lines;
    while (pos < line.size()) {
      size_t space = line.find(' ', pos);
      if (space == std::string::npos) space = line.size();
      // Starts as the number of bytes; the loop below takes off the UTF-8 continuation bytes,
      // which have the form 10xxxxxx. "Größe" has 7 bytes, two of them continuation bytes, and so
      // becomes 5 columns.
      size_t word = space - pos;
      // Count characters, not bytes, so that umlauts take one column.
      for (size_t k = pos; k < space; ++k)
        if ((static_cast<unsigned char>(line[k]) & 0xC0) == 0x80) --word;
      // A wider word is not split but fails the calling test, because the line count would no
      // longer be right for it.
      EXPECT_LE(word, width) << "word too long in: " << line;
      // The 1 is the blank between two words. At width 10, "aaaa bbbb cccc" fills 4, then 4 + 1 +
      // 4 = 9 columns; the third word would need 14 and opens line two with 4. The first word of a
      // line cannot open another one.
      if (used > 0 && used + 1 + word > width) {
        ++lines;
        used = word;
      } else {
        // Adds the blank only between words. Two blanks in a row give a word of length 0, which
        // still takes one column for its blank.
        used += (used > 0 ? 1 : 0) + word;
      }
      // Steps over the blank; at the last word this lies behind the end of the line and stops the
      // loop.
      pos = space + 1;
    }
    start = end + 1;
  }
  return lines;
}

// Applies to both tables, so a translation that runs longer than its counterpart is caught as
// well.
TEST(DictionaryLabels, LongHelpTextsFitTwentyLinesOfEighty) {
  // Long texts whose keys do not contain "_help" and must be named one by one. A new text of this
  // sort has to be added here to be checked.
  const char* const longTexts[] = {"DLG_SS_MLE_HELP", "DLGANI_MLE_HLP", "WHATSNEW_README",
                                   "ID_INFOTEXT", "SCAN_TEXT_BETA"};
  for (const Table* table : {&english(), &german()}) {
    for (const auto& pair : *table) {
      // Searches anywhere in the key and not just at its end, so that "#1006_help2" is found too.
      // The search is case-sensitive, so "HLP_" does not match.
      bool isLong = pair.first.find("_help") != std::string::npos;
      for (const char* key : longTexts) isLong |= pair.first == key;
      if (isLong) {
        // The limit is the number of wrapped lines, so adding one newline can break it even though
        // the text gets hardly longer.
        EXPECT_LE(wrappedLines(pair.second, 80), 20u) << pair.first;
      }
    }
  }
}

// Spin buttons, entry fields, lists and views have bubble help only: a label text would be
// written into the control.
TEST(DictionaryLabels, ValueControlsHaveNoLabelText) {
  // Keys without the "HLP_" prefix, which must be missing from both tables. The matching help
  // keys, such as "HLP_CFG_VALUE_INTENS", are different keys and do not disturb the lookup.
  const char* const valueControls[] = {
      "CFG_VALUE_INTENS", "CFG_UNDOSTEPS", "CFG_BW_THRESHOLD", "CFG_MASKCOLORVIEW",
      "LA_SPIN_INTENS", "SD_VALUE_INTENS", "FF_SPIN_TOLERANZ", "FF_SPIN_INTENS",
      "FF_SPIN_THRESHOLD", "EP_XRES", "EP_YRES", "EP_KIND", "ACC_NEWCODE", "ACC_OLDCODE",
      "ACC_SHORTCUTLIST", "ACC_MAINMENULIST", "ACC_SUBMENULIST", "PRT_SPIN_POSX",
      "PRT_SPIN_SIZEX", "PRT_COPIES", "MP_LIST_SOURCE", "MP_LIST_DEST", "PP_LIST_SOURCE",
      "OV_SPIN_X", "OV_SPIN_SPACING", "SCAN_ENTRY_PRG", "SCAN_SPIN_RESX", "DLG_SS_ENTRY_MAXX",
      "DLGANI_VAL_GAMMA", "DLGANI_VAL_TIME", "CLT_VALUE_THRESHOLD", "CLT_CURVEVIEW",
      "KH_SPIN_HELLIGKEIT", "COLORREPLACE_SPIN_TOLERANZ", "SD_SPIN_XPIXEL", "ZOOMSPIN_2",
      "TOOL_DOUBLECOLORVIEW", "FS_SPIN_PNGCOMP", "CFG_SPIN_ICONSIZE",
  };
  const auto en = lookup(english());
  const auto de = lookup(german());
  // An empty text would fail here too, since the key itself must be absent; the German exceptions
  // are treated separately below.
  for (const char* key : valueControls) {
    EXPECT_FALSE(en.count(key)) << key;
    EXPECT_FALSE(de.count(key)) << key;
  }
  // The German table names a few such controls; their text is empty so no value is replaced.
  for (const char* key : {"MP_SPIN_X", "MP_SPIN_Y", "MAP_DLG_ENTRY_FILE", "MAP_DLG_ENTRY_PATH",
                          "MAP_DLG_ENTRY_EXTRA"}) {
    // The key has to exist before at() reads it. That the English table lacks these keys is
    // checked through kGermanOnly.
    ASSERT_TRUE(de.count(key)) << key;
    // Filling in one of these texts breaks the rule, even though the key itself is allowed in the
    // German table.
    EXPECT_EQ(de.at(key), "") << key;
  }
}

}  // namespace
