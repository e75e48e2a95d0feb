// Controls, dialogs, menus, accelerator tables, the message box and the file and font dialogs.
#pragma once

#include "platform/pm_types.h"
#include "platform/pm_win.h"
#include "platform/pm_gpi.h"

// ---- Dialogs ----------------------------------------------------------------------------------
#define DID_OK 1
#define DID_CANCEL 2
// Results come back as ULONG, so failure reads as 65535 and not as -1. Compare with this constant;
// a test for a negative result can never succeed.
#define DID_ERROR 0xFFFF

// WM_QUERYDLGCODE answers
#define DLGC_ENTRYFIELD 0x0001
// The answers are single bits and are combined, so test them with &. A default push button can
// answer DLGC_BUTTON | DLGC_PUSHBUTTON | DLGC_DEFAULT, which is 0x0032.
#define DLGC_BUTTON 0x0002
#define DLGC_RADIOBUTTON 0x0004
#define DLGC_STATIC 0x0008
#define DLGC_DEFAULT 0x0010
#define DLGC_PUSHBUTTON 0x0020
#define DLGC_CHECKBOX 0x0040
#define DLGC_SCROLLBAR 0x0080
#define DLGC_MENU 0x0100
#define DLGC_TABONCLICK 0x0200
#define DLGC_MLE 0x0400

// WinEnumDlgItem
#define EDI_FIRSTTABITEM 0
// Unlike the DLGC_ bits, these codes are plain numbers: 1 | 2 gives 3, which is EDI_PREVTABITEM
// and not a mixture of the two.
#define EDI_LASTTABITEM 1
#define EDI_NEXTTABITEM 2
#define EDI_PREVTABITEM 3
#define EDI_FIRSTGROUPITEM 4
#define EDI_LASTGROUPITEM 5
#define EDI_NEXTGROUPITEM 6
#define EDI_PREVGROUPITEM 7

// Returns the window without running it. The caller goes on with WinProcessDlg and destroys the
// window afterwards, whereas WinDlgBox does all of this in one call and returns the result.
HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams);
ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams);
ULONG WinProcessDlg(HWND hwndDlg);
// usResult becomes the return value of the WinProcessDlg or WinDlgBox call that is waiting.
// Dismissing hides the dialog but does not destroy it.
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
// Dialog procedures hand on the messages they don't treat. The default for WM_COMMAND dismisses
// the dialog with the command's id, so a button that must keep the dialog open has to be handled
// before this call.
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
HWND WinEnumDlgItem(HWND hwndDlg, HWND hwnd, ULONG code);
BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
// lMaxText counts the terminating zero, while WinQueryDlgItemTextLength leaves it out: a text of
// length 5 needs lMaxText 6.
ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG lMaxText, PSZ pszText);
LONG WinQueryDlgItemTextLength(HWND hwndDlg, ULONG idItem);
// pResult points to a SHORT even when fSigned is false. An unsigned 40000 is therefore seen as
// -25536 until the caller casts it to USHORT.
BOOL WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned);
BOOL WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned);

// ---- Buttons ----------------------------------------------------------------------------------
#define BS_PUSHBUTTON 0L
#define BS_CHECKBOX 1L
#define BS_AUTOCHECKBOX 2L
#define BS_RADIOBUTTON 3L
#define BS_AUTORADIOBUTTON 4L
#define BS_3STATE 5L
#define BS_AUTO3STATE 6L
#define BS_USERBUTTON 7L
// The button kind is a number in the low four bits, so mask first and compare for equality; the
// styles from BS_TEXT on are separate bits. Example: 0x0402 & 0x000F is 2, BS_AUTOCHECKBOX, and
// the remaining 0x0400 is BS_DEFAULT.
#define BS_PRIMARYSTYLES 0x000FL
#define BS_TEXT 0x0010L
#define BS_MINIICON 0x0020L
#define BS_BITMAP 0x0040L
#define BS_ICON 0x0080L
#define BS_HELP 0x0100L
#define BS_SYSCOMMAND 0x0200L
#define BS_DEFAULT 0x0400L
#define BS_NOPOINTERFOCUS 0x0800L
#define BS_NOBORDER 0x1000L
#define BS_NOCURSORSELECT 0x2000L
#define BS_AUTOSIZE 0x4000L

// These are message numbers. pm_gpi.h uses the same BM_ prefix for background mixes such as
// BM_OVERPAINT, which are attribute values.
#define BM_CLICK 0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126

// Notification codes travel in the high half of mp1 of WM_CONTROL, with the control's id in the
// low half. Look at the id first, because the codes overlap: 1 is BN_CLICKED here, but also
// LN_SELECT, EN_SETFOCUS and CBN_EFCHANGE.
#define BN_CLICKED 1
#define BN_DBLCLICKED 2
#define BN_PAINT 3

// Pictures of BS_ICON buttons and SS_ICON statics, whose text "#n" names icon resource n. The
// resources register each icon's pixels (0xAARRGGBB, top row first; alpha 0 is transparent).
BOOL WinRegisterIconImage(ULONG idIcon, const uint32_t* argb, LONG cx, LONG cy);

// ---- Static controls --------------------------------------------------------------------------
#define SS_TEXT 0x0001L
// The kinds up to SS_SYSICON are numbers, not bits: SS_ICON (3) equals SS_TEXT | SS_GROUPBOX. Mask
// out flags such as SS_AUTOSIZE and compare for equality.
#define SS_GROUPBOX 0x0002L
#define SS_ICON 0x0003L
#define SS_BITMAP 0x0004L
#define SS_FGNDRECT 0x0005L
#define SS_HALFTONERECT 0x0006L
#define SS_BKGNDRECT 0x0007L
#define SS_FGNDFRAME 0x0008L
#define SS_HALFTONEFRAME 0x0009L
#define SS_BKGNDFRAME 0x000AL
#define SS_SYSICON 0x000BL
#define SS_AUTOSIZE 0x0040L

#define SM_SETHANDLE 0x0100
#define SM_QUERYHANDLE 0x0101

// ---- Entry field ------------------------------------------------------------------------------
#define ES_LEFT 0x00000000L
// ES_LEFT is 0 and can't be tested with &; left alignment means that neither this bit nor ES_RIGHT
// is set.
#define ES_CENTER 0x00000001L
#define ES_RIGHT 0x00000002L
#define ES_AUTOSCROLL 0x00000004L
#define ES_MARGIN 0x00000008L
#define ES_AUTOTAB 0x00000010L
#define ES_READONLY 0x00000020L
#define ES_COMMAND 0x00000040L
#define ES_UNREADABLE 0x00000080L
#define ES_AUTOSIZE 0x00000200L

#define EM_QUERYCHANGED 0x0140
#define EM_QUERYSEL 0x0141
#define EM_SETSEL 0x0142
#define EM_SETTEXTLIMIT 0x0143
#define EM_CUT 0x0144
#define EM_COPY 0x0145
#define EM_CLEAR 0x0146
#define EM_PASTE 0x0147
#define EM_QUERYFIRSTCHAR 0x0148
#define EM_SETFIRSTCHAR 0x0149
#define EM_QUERYREADONLY 0x014A
#define EM_SETREADONLY 0x014B
#define EM_SETINSERTMODE 0x014C

#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004
#define EN_SCROLL 0x0008
#define EN_MEMERROR 0x0010
#define EN_OVERFLOW 0x0020

// ---- Multi-line entry -------------------------------------------------------------------------
#define MLS_WORDWRAP 0x00000001L
#define MLS_BORDER 0x00000002L
#define MLS_VSCROLL 0x00000004L
#define MLS_HSCROLL 0x00000008L
#define MLS_READONLY 0x00000010L
#define MLS_IGNORETAB 0x00000020L
#define MLS_DISABLEUNDO 0x00000040L

// Position in the text of a multi-line entry, counted from its start and not by line and column.
// MLM_IMPORT and MLM_EXPORT take a pointer to one and advance it, so repeated calls walk through a
// long text.
typedef LONG IPT;
typedef IPT* PIPT;

// Line-end formats for MLM_FORMAT, to be chosen before a transfer because they change its length.
// Two lines "a" and "b" take 4 bytes with the CR LF of MLFIE_CFTEXT, but 3 with the single LF of
// MLFIE_NOTRANS.
#define MLFIE_CFTEXT 0
#define MLFIE_NOTRANS 1
#define MLFIE_WINFMT 2

#define MLM_SETTEXTLIMIT 0x01B0
#define MLM_QUERYTEXTLIMIT 0x01B1
#define MLM_SETREADONLY 0x01B8
#define MLM_QUERYREADONLY 0x01B9
#define MLM_QUERYCHANGED 0x01BA
#define MLM_SETCHANGED 0x01BB
#define MLM_QUERYLINECOUNT 0x01BC
#define MLM_QUERYTEXTLENGTH 0x01C0
#define MLM_FORMAT 0x01C1
// Names the buffer that later MLM_IMPORT and MLM_EXPORT messages use, so it has to be sent before
// them and the buffer must outlive the transfers.
#define MLM_SETIMPORTEXPORT 0x01C2
#define MLM_IMPORT 0x01C3
#define MLM_EXPORT 0x01C4
#define MLM_DELETE 0x01C6
#define MLM_INSERT 0x01C9
#define MLM_SETSEL 0x01CA
#define MLM_QUERYSEL 0x01CB

// Packs both ends of the selection into two 16-bit halves. A position such as 70000 doesn't fit
// there; ask with MLFQS_MINSEL and MLFQS_MAXSEL separately for long texts.
#define MLFQS_MINMAXSEL 0
#define MLFQS_MINSEL 1
#define MLFQS_MAXSEL 2
#define MLFQS_ANCHORSEL 3
#define MLFQS_CURSORSEL 4

#define MLN_OVERFLOW 0x0001
// The numbers differ from those of the entry field, where EN_CHANGE is 4 and 8 means EN_SCROLL,
// not a focus change. Code moved from one control to the other must switch constants too.
#define MLN_CHANGE 0x0007
#define MLN_SETFOCUS 0x0008
#define MLN_KILLFOCUS 0x0009

// ---- List box ---------------------------------------------------------------------------------
#define LS_MULTIPLESEL 0x00000001L
#define LS_OWNERDRAW 0x00000002L
#define LS_NOADJUSTPOS 0x00000004L
#define LS_HORZSCROLL 0x00000008L
#define LS_EXTENDEDSEL 0x00000010L

#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5

#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161
#define LM_SETTOPINDEX 0x0162
// The items behind the deleted one move up by one index, so delete several items from the highest
// index down.
#define LM_DELETEITEM 0x0163
#define LM_SELECTITEM 0x0164
#define LM_QUERYSELECTION 0x0165
#define LM_SETITEMTEXT 0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168
#define LM_SETITEMHANDLE 0x0169
#define LM_QUERYITEMHANDLE 0x016A
#define LM_SEARCHSTRING 0x016B
#define LM_SETITEMHEIGHT 0x016C
#define LM_QUERYTOPINDEX 0x016D
#define LM_DELETEALL 0x016E

#define LIT_CURSOR (-4)
#define LIT_ERROR (-3)
#define LIT_MEMERROR (-2)
// Three names share -1, and the use decides the meaning: as a result it says no item, as the start
// of a query it means from the beginning, as an insert position it appends. Likewise -2 and -3 are
// sort orders on insertion but errors as results.
#define LIT_NONE (-1)
#define LIT_FIRST (-1)
#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_SORTDESCENDING (-3)

#define LSS_SUBSTRING 0x0001
#define LSS_PREFIX 0x0002
#define LSS_CASESENSITIVE 0x0004

// ---- Combo box --------------------------------------------------------------------------------
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0004L

// Ids of the list and the entry field inside a combo box, for reaching these child windows through
// the combo box.
#define CBID_LIST 0x029A
#define CBID_EDIT 0x029B

#define CBM_SHOWLIST 0x0170
#define CBM_HILITE 0x0171
#define CBM_ISLISTSHOWING 0x0172

#define CBN_EFCHANGE 1
#define CBN_EFSCROLL 2
#define CBN_MEMERROR 3
// A selection in the list part is reported with this code and not with LN_SELECT, whose value 1
// means CBN_EFCHANGE here.
#define CBN_LBSELECT 4
#define CBN_LBSCROLL 5
#define CBN_SHOWLIST 6
#define CBN_ENTER 7

// ---- Spin button ------------------------------------------------------------------------------
#define SPBS_ALLCHARACTERS 0x00000000L
#define SPBS_NUMERICONLY 0x00000001L
#define SPBS_READONLY 0x00000002L
#define SPBS_JUSTDEFAULT 0x00000000L
#define SPBS_JUSTRIGHT 0x00000004L
#define SPBS_JUSTLEFT 0x00000008L
// Equals SPBS_JUSTRIGHT | SPBS_JUSTLEFT, so testing one of those bits also hits centred fields.
// Mask the style with 0x000C and compare the result.
#define SPBS_JUSTCENTER 0x0000000CL
#define SPBS_MASTER 0x00000010L
#define SPBS_SERVANT 0x00000000L
#define SPBS_NOBORDER 0x00000020L
#define SPBS_PADWITHZEROS 0x00000080L
#define SPBS_FASTSPIN 0x00000100L

#define SPBM_OVERRIDESETLIMITS 0x0200
#define SPBM_QUERYLIMITS 0x0201
#define SPBM_SETTEXTLIMIT 0x0202
#define SPBM_SPINUP 0x0203
#define SPBM_SPINDOWN 0x0204
#define SPBM_QUERYVALUE 0x0205
#define SPBM_SETARRAY 0x0206
#define SPBM_SETLIMITS 0x0207
#define SPBM_SETCURRENTVALUE 0x0208
#define SPBM_SETMASTER 0x0209

// Tells SPBM_QUERYVALUE what to do with typed text: take it over if it is valid, take it over or
// reset it, or leave the field alone. The values are numbers, not bits.
#define SPBQ_UPDATEIFVALID 0
#define SPBQ_ALWAYSUPDATE 1
#define SPBQ_DONOTUPDATE 3

// These codes continue directly after SPBM_SETMASTER (0x0209) and so, unlike those of the other
// controls, do not overlap with the small codes from 1 up.
#define SPBN_UPARROW 0x020A
#define SPBN_DOWNARROW 0x020B
#define SPBN_ENDSPIN 0x020C
#define SPBN_CHANGE 0x020D
#define SPBN_SETFOCUS 0x020E
#define SPBN_KILLFOCUS 0x020F

// ---- Menus ------------------------------------------------------------------------------------
#define MS_ACTIONBAR 0x00000001L
#define MS_TITLEBUTTON 0x00000002L
#define MS_VERTICALFLIP 0x00000004L

#define MM_INSERTITEM 0x0180
#define MM_SETITEM 0x0181
#define MM_DELETEITEM 0x0182
#define MM_QUERYITEM 0x0183
#define MM_SETITEMTEXT 0x0184
#define MM_QUERYITEMTEXTLENGTH 0x0185
#define MM_QUERYITEMTEXT 0x0186
// Takes the item out but leaves its submenu alive for reuse, whereas MM_DELETEITEM destroys the
// submenu as well. After a removal the caller has to look after that window.
#define MM_REMOVEITEM 0x0187
#define MM_SETITEMHANDLE 0x0188
#define MM_STARTMENUMODE 0x0189
#define MM_ENDMENUMODE 0x018A
#define MM_SELECTITEM 0x018B
#define MM_QUERYSELITEMID 0x018C
#define MM_QUERYITEMCOUNT 0x018D
#define MM_QUERYITEMRECT 0x018E
#define MM_ITEMPOSITIONFROMID 0x0190
#define MM_ITEMIDFROMPOSITION 0x0191
// Takes a mask and the new bits: mask MIA_CHECKED with value MIA_CHECKED sets the check mark, the
// same mask with value 0 clears it, and attributes outside the mask stay as they are.
#define MM_SETITEMATTR 0x0192
#define MM_QUERYITEMATTR 0x0193

#define MIS_TEXT 0x0001
#define MIS_BITMAP 0x0002
#define MIS_SEPARATOR 0x0004
#define MIS_OWNERDRAW 0x0008
#define MIS_SUBMENU 0x0010
#define MIS_MULTMENU 0x0020
#define MIS_SYSCOMMAND 0x0040
#define MIS_HELP 0x0080
#define MIS_STATIC 0x0100
#define MIS_BUTTONSEPARATOR 0x0200
#define MIS_BREAK 0x0400
#define MIS_BREAKSEPARATOR 0x0800

#define MIA_NODISMISS 0x0020
#define MIA_FRAMED 0x1000
#define MIA_CHECKED 0x2000
#define MIA_DISABLED 0x4000
#define MIA_HILITED 0x8000

// Four names share -1. As an insert position it appends; as a result it doesn't tell a missing
// item from a failure.
#define MIT_END (-1)
#define MIT_NONE (-1)
#define MIT_MEMERROR (-1)
#define MIT_ERROR (-1)
#define MIT_FIRST (-2)
#define MIT_LAST (-3)

struct MENUITEM {
  SHORT iPosition;
  USHORT afStyle;
  // MIA_ bits. Keep it unsigned: MIA_HILITED (0x8000) would turn negative in a SHORT.
  USHORT afAttribute;
  USHORT id;
  // Meaningful together with MIS_SUBMENU in afStyle.
  HWND hwndSubMenu;
  uintptr_t hItem;
};
typedef MENUITEM* PMENUITEM;

// An empty pull-down menu owned by hwndParent (the parent of a pull-down is the desktop).
HWND WinCreateMenu(HWND hwndParent, PVOID lpmt);
// Shows `hwndMenu` as a pop-up at (x, y) of hwndParent; commands go to hwndOwner.
BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem, ULONG fs);

// ---- Accelerator tables -----------------------------------------------------------------------
HACCEL WinCreateAccelTable(HAB hab, PACCELTABLE pAccelTable);
BOOL WinDestroyAccelTable(HACCEL haccel);
// With a null table and cbCopyMax 0 it returns the number of bytes needed, so callers ask for the
// size, allocate, and call again.
ULONG WinCopyAccelTable(HACCEL haccel, PACCELTABLE pAccelTable, ULONG cbCopyMax);
// Rewrites *pqmsg in place when the key matches an entry, turning the WM_CHAR into the command
// message. Dispatch the changed message afterwards.
BOOL WinTranslateAccel(HAB hab, HWND hwnd, HACCEL haccel, PQMSG pqmsg);

// ---- Message box ------------------------------------------------------------------------------
#define MB_OK 0x0000
// flStyle is made of fields, one choice from each: buttons in 0x000F, icon in 0x00F0, default
// button in 0x0F00. MB_YESNO | MB_WARNING | MB_DEFBUTTON2 is 0x0124. Two icons must not be
// combined: MB_ICONQUESTION | MB_ICONEXCLAMATION gives 0x0030, MB_ICONASTERISK.
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008

#define MB_NOICON 0x0000
#define MB_CUANOTIFICATION 0x0000
#define MB_ICONQUESTION 0x0010
#define MB_ICONEXCLAMATION 0x0020
#define MB_CUAWARNING 0x0020
#define MB_ICONASTERISK 0x0030
#define MB_ICONHAND 0x0040
#define MB_CUACRITICAL 0x0040
#define MB_QUERY MB_ICONQUESTION
#define MB_WARNING MB_CUAWARNING
#define MB_INFORMATION MB_ICONASTERISK
#define MB_CRITICAL MB_CUACRITICAL
#define MB_ERROR MB_CRITICAL

#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_HELP 0x2000
#define MB_MOVEABLE 0x4000
#define MB_NONMODAL 0x8000

#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
// Not zero, so a yes/no answer has to be compared with MBID_YES and not used as a truth value.
#define MBID_NO 7
#define MBID_HELP 8
#define MBID_ENTER 9
#define MBID_ERROR 0xFFFF

ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle);

// ---- File dialog ------------------------------------------------------------------------------
#define FDS_CENTER 0x00000001L
#define FDS_CUSTOM 0x00000002L
#define FDS_FILTERUNION 0x00000004L
#define FDS_HELPBUTTON 0x00000008L
#define FDS_APPLYBUTTON 0x00000010L
#define FDS_PRELOAD_VOLINFO 0x00000020L
#define FDS_MODELESS 0x00000040L
#define FDS_INCLUDE_EAS 0x00000080L
#define FDS_OPEN_DIALOG 0x00000100L
#define FDS_SAVEAS_DIALOG 0x00000200L
#define FDS_MULTIPLESEL 0x00000400L
#define FDS_ENABLEFILELB 0x00000800L

#define FDS_SUCCESSFUL 0
#define FDS_ERR_DEALLOCATE_MEMORY 1
#define FDS_ERR_FILTER_TRUNC 2
#define FDS_ERR_INVALID_DIALOG 3
#define FDS_ERR_INVALID_PATHFILE 10
#define FDS_ERR_OUT_OF_MEMORY 11

// Sent to the dialog procedure in pfnDlgProc, whose private messages must therefore keep clear of
// WM_USER + 40 to + 42.
#define FDM_FILTER (WM_USER + 40)
#define FDM_VALIDATE (WM_USER + 41)
#define FDM_ERROR (WM_USER + 42)

#define DID_FILE_DIALOG 256
#define DID_FILENAME_TXT 257
#define DID_FILENAME_ED 258
#define DID_DRIVE_TXT 259
#define DID_DRIVE_CB 260
#define DID_FILTER_TXT 261
#define DID_FILTER_CB 262
#define DID_DIRECTORY_TXT 263
#define DID_DIRECTORY_LB 264
#define DID_FILES_TXT 265
#define DID_FILES_LB 266
#define DID_HELP_PB 267
#define DID_APPLY_PB 268
#define DID_OK_PB DID_OK
#define DID_CANCEL_PB DID_CANCEL

// Declared with one entry but standing for a list of arbitrary length. Through a PAPSZ p, string i
// is (*p)[i]; p[i] is an array and not a string.
typedef PSZ APSZ[1];
typedef APSZ* PAPSZ;

#ifndef CCHMAXPATH
// Sizes szFullFile, including the terminating zero, so 259 bytes of path fit. An earlier
// definition wins; it must be the same everywhere, or the fields behind szFullFile move.
#define CCHMAXPATH 260
#endif

// Carries both request and answer. Clear the whole record and set cbSize before filling in fields,
// so that unused pointers are null.
struct FILEDLG {
  ULONG cbSize;
  ULONG fl;
  uintptr_t ulUser;  // the caller's word; wide enough for a pointer
  // The button that ended the dialog. Compare it with DID_OK before using the file name; the
  // return value of WinFileDlg doesn't say whether the user cancelled.
  LONG lReturn;
  LONG lSRC;
  PSZ pszTitle;
  PSZ pszOKButton;
  PFNWP pfnDlgProc;
  PSZ pszIType;
  PAPSZ papszITypeList;  // list of type names, ended by a null entry
  PSZ pszIDrive;
  PAPSZ papszIDriveList;
  HMODULE hMod;
  // On input the initial name or filter mask, on return the chosen path.
  CHAR szFullFile[CCHMAXPATH];
  // Filled for FDS_MULTIPLESEL with ulFQFCount names; the caller releases the list with
  // WinFreeFileDlgList.
  PAPSZ papszFQFilename;
  ULONG ulFQFCount;
  USHORT usDlgId;
  SHORT x;
  SHORT y;
  SHORT sEAType;
};
typedef FILEDLG* PFILEDLG;

HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild);
// A custom pfnDlgProc passes unhandled messages here and not to WinDefDlgProc, because this
// procedure runs the standard file controls.
MRESULT WinDefFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinFreeFileDlgList(PAPSZ papszFQFilename);

// ---- Font dialog ------------------------------------------------------------------------------
#define FNTS_CENTER 0x00000001L
#define FNTS_CUSTOM 0x00000002L
#define FNTS_OWNERDRAWPREVIEW 0x00000004L
#define FNTS_HELPBUTTON 0x00000008L
#define FNTS_APPLYBUTTON 0x00000010L
#define FNTS_RESETBUTTON 0x00000020L
#define FNTS_MODELESS 0x00000040L
#define FNTS_INITFROMFATTRS 0x00000080L
#define FNTS_BITMAPONLY 0x00000100L
#define FNTS_VECTORONLY 0x00000200L
#define FNTS_FIXEDWIDTHONLY 0x00000400L
#define FNTS_PROPORTIONALONLY 0x00000800L
#define FNTS_NOSYNTHESIZEDFONTS 0x00001000L

#define FNTS_SUCCESSFUL 0

#define DID_FONT_DIALOG 300
#define DID_NAME 301
#define DID_STYLE 302
#define DID_DISPLAY_FILTER 303
#define DID_PRINTER_FILTER 304
#define DID_SIZE 305
#define DID_SAMPLE 306
#define DID_OUTLINE 307
#define DID_UNDERSCORE 308
#define DID_STRIKEOUT 309
#define DID_HELP_BUTTON 310
#define DID_APPLY_BUTTON 311
#define DID_RESET_BUTTON 312
#define DID_OK_BUTTON DID_OK
#define DID_CANCEL_BUTTON DID_CANCEL
#define DID_NAME_PREFIX 313
#define DID_STYLE_PREFIX 314
#define DID_SIZE_PREFIX 315
#define DID_SAMPLE_GROUPBOX 316

// As with the file dialog, a custom procedure has to keep its private messages off these numbers;
// they lie above the FDM_ range.
#define FNTM_FACENAMECHANGED (WM_USER + 50)
#define FNTM_POINTSIZECHANGED (WM_USER + 51)
#define FNTM_STYLECHANGED (WM_USER + 52)
#define FNTM_UPDATEPREVIEW (WM_USER + 54)

struct FONTDLG {
  ULONG cbSize;
  HPS hpsScreen;
  HPS hpsPrinter;
  PSZ pszTitle;
  PSZ pszPreview;
  PSZ pszPtSizeList;
  PFNWP pfnDlgProc;
  // The caller's buffer, usFamilyBufLen bytes long, which receives the chosen family name; it must
  // stay valid while the dialog runs.
  PSZ pszFamilyname;
  // 16.16 fixed point: 10.5 points is MAKEFIXED(10, 0x8000), or 0x000A8000.
  FIXED fxPointSize;
  ULONG fl;
  ULONG flFlags;
  ULONG flType;
  ULONG flTypeMask;
  ULONG flStyle;
  ULONG flStyleMask;
  LONG clrFore;
  LONG clrBack;
  uintptr_t ulUser;
  LONG lReturn;
  LONG lSRC;
  LONG lEmHeight;
  LONG lXHeight;
  LONG lExternalLeading;
  HMODULE hMod;
  // Ready for GpiCreateLogFont, but it has no point size. For an outline font keep fxPointSize as
  // well and set the size through GpiSetCharBox.
  FATTRS fAttrs;
  SHORT sNominalPointSize;
  USHORT usWeight;
  USHORT usWidth;
  SHORT x;
  SHORT y;
  USHORT usDlgId;
  USHORT usFamilyBufLen;
  USHORT usReserved;
};
typedef FONTDLG* PFONTDLG;

HWND WinFontDlg(HWND hwndParent, HWND hwndOwner, PFONTDLG pfntd);
MRESULT WinDefFontDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
