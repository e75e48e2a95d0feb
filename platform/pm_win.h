// Windows, messages, input, frames, controls, dialogs and menus.
#pragma once

#include "platform/pm_types.h"

// ---- Special window handles -------------------------------------------------------------------
#define HWND_DESKTOP ((HWND)1)
// These special values share the number space of real window handles, so a real window must not
// get one of the ids 1 to 4. HWND_TOP and HWND_BOTTOM are places in the z-order, given as
// hwndInsertBehind, and not windows to send messages to.
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

// ---- Messages ---------------------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_SETWINDOWPARAMS 0x000A
#define WM_QUERYWINDOWPARAMS 0x000B
#define WM_HITTEST 0x000C
#define WM_ACTIVATE 0x000D
#define WM_SETFOCUS 0x000F
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_APPTERMINATENOTIFY 0x002E
#define WM_CONTROL 0x0030
#define WM_VSCROLL 0x0031
#define WM_HSCROLL 0x0032
#define WM_INITMENU 0x0033
#define WM_MENUSELECT 0x0034
#define WM_MENUEND 0x0035
#define WM_DRAWITEM 0x0036
#define WM_MEASUREITEM 0x0037
#define WM_CONTROLPOINTER 0x0038
#define WM_QUERYDLGCODE 0x003A
#define WM_INITDLG 0x003B
#define WM_SUBSTITUTESTRING 0x003C
#define WM_MATCHMNEMONIC 0x003D
#define WM_FLASHWINDOW 0x0040
#define WM_FORMATFRAME 0x0041
#define WM_UPDATEFRAME 0x0042
#define WM_FOCUSCHANGE 0x0043
#define WM_TRACKFRAME 0x0045
#define WM_MINMAXFRAME 0x0046
#define WM_SETICON 0x0047
#define WM_QUERYICON 0x0048
#define WM_SETACCELTABLE 0x0049
#define WM_QUERYACCELTABLE 0x004A
#define WM_TRANSLATEACCEL 0x004B
#define WM_QUERYTRACKINFO 0x004C
#define WM_ERASEBACKGROUND 0x004F
#define WM_CALCFRAMERECT 0x0053
#define WM_WINDOWPOSCHANGED 0x0055
#define WM_ADJUSTFRAMEPOS 0x0056
#define WM_QUERYFRAMECTLCOUNT 0x0059
#define WM_PRESPARAMCHANGED 0x005F
#define WM_REALIZEPALETTE 0x005E
#define WM_MOUSEFIRST 0x0070
// Equal to WM_MOUSEFIRST on purpose: the FIRST and LAST names are the inclusive ends of a range,
// usable as the message filter of WinGetMsg or WinPeekMsg. 0x0070 to 0x0079 takes in moves and
// buttons, while WM_CHAR at 0x007A stays just outside.
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTONCLICKFIRST 0x0071
// The button messages come in threes (down, up, double click), so the down message of button n is
// 0x0071 + 3 * (n - 1): button 3 gives 0x0077. Code that computes with them depends on this
// spacing.
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_BUTTON3DOWN 0x0077
#define WM_BUTTON3UP 0x0078
#define WM_BUTTON3DBLCLK 0x0079
#define WM_BUTTONCLICKLAST 0x0079
#define WM_MOUSELAST 0x0079
#define WM_CHAR 0x007A
// Messages private to a program or window class are numbered from here up, which keeps them clear
// of the system messages above.
#define WM_USER 0x1000

// ---- Window styles ----------------------------------------------------------------------------
#define WS_VISIBLE 0x80000000UL
#define WS_DISABLED 0x40000000UL
#define WS_CLIPCHILDREN 0x20000000UL
#define WS_CLIPSIBLINGS 0x10000000UL
#define WS_PARENTCLIP 0x08000000UL
#define WS_SAVEBITS 0x04000000UL
#define WS_SYNCPAINT 0x02000000UL
#define WS_MINIMIZED 0x01000000UL
#define WS_MAXIMIZED 0x00800000UL
#define WS_ANIMATE 0x00400000UL
// The general window styles stop at this bit. The low 16 bits belong to the window's class, which
// is why FS_BORDER and other class-specific styles such as SBS_VERT can reuse the same small
// values.
#define WS_GROUP 0x00010000UL
#define WS_TABSTOP 0x00020000UL
#define WS_MULTISELECT 0x00040000UL

// Class styles
#define CS_MOVENOTIFY 0x00000001UL
#define CS_SIZEREDRAW 0x00000004UL
#define CS_HITTEST 0x00000008UL
#define CS_PUBLIC 0x00000010UL
#define CS_FRAME 0x00000020UL
// This and the four styles after it have the same bit values as their WS_ counterparts, so they
// can be merged into a window style without translation. The low CS_ bits cannot: CS_SIZEREDRAW is
// 0x4, which is FS_SHELLPOSITION in a frame's style.
#define CS_CLIPCHILDREN 0x20000000UL
#define CS_CLIPSIBLINGS 0x10000000UL
#define CS_PARENTCLIP 0x08000000UL
#define CS_SAVEBITS 0x04000000UL
#define CS_SYNCPAINT 0x02000000UL

// Frame styles
#define FS_ICON 0x00000001UL
// FS_ bits go into the window style and FCF_ bits into the creation flags, and their values
// differ: FS_SIZEBORDER is 0x800, which as a creation flag means FCF_TASKLIST.
#define FS_ACCELTABLE 0x00000002UL
#define FS_SHELLPOSITION 0x00000004UL
#define FS_TASKLIST 0x00000008UL
#define FS_NOBYTEALIGN 0x00000010UL
#define FS_NOMOVEWITHOWNER 0x00000020UL
#define FS_SYSMODAL 0x00000040UL
#define FS_DLGBORDER 0x00000080UL
#define FS_BORDER 0x00000100UL
#define FS_SCREENALIGN 0x00000200UL
#define FS_MOUSEALIGN 0x00000400UL
#define FS_SIZEBORDER 0x00000800UL
#define FS_AUTOICON 0x00001000UL

// Frame creation flags
#define FCF_TITLEBAR 0x00000001UL
#define FCF_SYSMENU 0x00000002UL
#define FCF_MENU 0x00000004UL
#define FCF_SIZEBORDER 0x00000008UL
#define FCF_MINBUTTON 0x00000010UL
#define FCF_MAXBUTTON 0x00000020UL
// Both button bits together, 0x10 | 0x20. A plain nonzero test against this mask is also true when
// only one of the buttons is requested.
#define FCF_MINMAX 0x00000030UL
#define FCF_VERTSCROLL 0x00000040UL
#define FCF_HORZSCROLL 0x00000080UL
#define FCF_DLGBORDER 0x00000100UL
#define FCF_BORDER 0x00000200UL
#define FCF_SHELLPOSITION 0x00000400UL
#define FCF_TASKLIST 0x00000800UL
#define FCF_NOBYTEALIGN 0x00001000UL
#define FCF_NOMOVEWITHOWNER 0x00002000UL
#define FCF_ICON 0x00004000UL
#define FCF_ACCELTABLE 0x00008000UL
#define FCF_SYSMODAL 0x00010000UL
#define FCF_SCREENALIGN 0x00020000UL
#define FCF_MOUSEALIGN 0x00040000UL
#define FCF_CLOSEBUTTON 0x04000000UL
#define FCF_AUTOICON 0x40000000UL
// Adds up to title bar, system menu, menu, size border, both min/max buttons, shell position, task
// list, icon and accelerator table. The menu, icon and accelerator table come from the program's
// resources; a frame without them uses FCF_STANDARD & ~(FCF_MENU | FCF_ICON | FCF_ACCELTABLE),
// which is 0x0C3B.
#define FCF_STANDARD 0x0000CC3FUL

// Frame control ids
#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
// The frame finds its parts by these child ids, so WinWindowFromID(hwndFrame, FID_CLIENT) gives
// the client window. A program's own children of a frame need other ids.
#define FID_CLIENT 0x8008

// Creation data of a WC_FRAME made with WinCreateWindow
struct FRAMECDATA {
  // The size of this structure in bytes. Fill it with sizeof: alignment puts two bytes of padding
  // after it, so the size is 12 and not the 10 that the members add up to.
  USHORT cb;
  ULONG flCreateFlags;
  USHORT hmodResources;
  USHORT idResources;
};
typedef FRAMECDATA* PFRAMECDATA;

// Pre-registered classes (names "#1", "#2", ... as atoms)
#define WC_FRAME ((PCSZ)(uintptr_t)0xFFFF0001UL)
// These are numbers in the shape of a pointer: 0xFFFF in the high word and the class number in the
// low one, so this is "#2" and WC_SPINBUTTON (0x20) is "#32". Code that receives a class name must
// check for this form before it reads characters through the pointer.
#define WC_COMBOBOX ((PCSZ)(uintptr_t)0xFFFF0002UL)
#define WC_BUTTON ((PCSZ)(uintptr_t)0xFFFF0003UL)
#define WC_MENU ((PCSZ)(uintptr_t)0xFFFF0004UL)
#define WC_STATIC ((PCSZ)(uintptr_t)0xFFFF0005UL)
#define WC_ENTRYFIELD ((PCSZ)(uintptr_t)0xFFFF0006UL)
#define WC_LISTBOX ((PCSZ)(uintptr_t)0xFFFF0007UL)
#define WC_SCROLLBAR ((PCSZ)(uintptr_t)0xFFFF0008UL)
#define WC_TITLEBAR ((PCSZ)(uintptr_t)0xFFFF0009UL)
#define WC_MLE ((PCSZ)(uintptr_t)0xFFFF000AUL)
#define WC_SPINBUTTON ((PCSZ)(uintptr_t)0xFFFF0020UL)

// ---- Positioning ------------------------------------------------------------------------------
#define SWP_SIZE 0x0001
// The position flags choose which arguments of WinSetWindowPos count. Without SWP_MOVE, x and y
// are ignored; without SWP_SIZE, cx and cy; without SWP_ZORDER, hwndInsertBehind.
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_EXTSTATECHANGE 0x0200
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000
#define SWP_FOCUSACTIVATE 0x2000
#define SWP_FOCUSDEACTIVATE 0x4000
#define SWP_NOAUTOCLOSE 0x8000

// WinQueryWindow
#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_NEXTTOP 6
#define QW_PREVTOP 7
#define QW_FRAMEOWNER 8

// Window words
#define QWL_USER 0
// Negative indices name the predefined window words, while indices from 0 up address the extra
// bytes reserved by cbWindowData. The prefix tells the accessor: QWS_ for the UShort calls, QWL_
// for ULong and QWP_ for Ptr.
#define QWS_ID (-1)
#define QWL_STYLE (-2)
// Read this one with WinQueryWindowPtr: a ULONG has 32 bits and would cut off the upper half of a
// 64-bit procedure address.
#define QWP_PFNWP (-3)
#define QWL_HMQ (-4)
// Frame flags (WinQueryWindowUShort): FF_ACTIVE while the frame is in the active chain. It
// changes together with the WM_ACTIVATE the frame is sent, so a local loop can read it after
// every message it handles or dispatches.
#define QWS_FLAGS (-8)
#define FF_ACTIVE 0x0002

// ---- Queue ------------------------------------------------------------------------------------
#define PM_REMOVE 0x0001
// Zero, so it cannot be tested as a bit; a message is left in the queue when PM_REMOVE is absent.
#define PM_NOREMOVE 0x0000

// Command sources (low word of mp2 of WM_COMMAND)
#define CMDSRC_PUSHBUTTON 1
// The sources are consecutive numbers and not flags, so compare for equality: SHORT1FROMMP(mp2) ==
// CMDSRC_MENU. CMDSRC_ACCELERATOR is 3 and would also pass a bit test for CMDSRC_MENU.
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_FONTDLG 4
#define CMDSRC_FILEDLG 5
#define CMDSRC_OTHER 0

// System commands
#define SC_SIZE 0x8000
// Some of these numbers equal frame control ids (SC_MINIMIZE and FID_SYSMENU are both 0x8002).
// They do not collide, because one is a command value and the other a window id.
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_NEXT 0x8005
#define SC_APPMENU 0x8006
#define SC_SYSMENU 0x8007
#define SC_RESTORE 0x8008

// ---- Keyboard ---------------------------------------------------------------------------------
#define KC_NONE 0x0000
// The KC_ values are flags and several may be set in one WM_CHAR. They tell which of the
// character, virtual key and scan code fields are valid, so check KC_CHAR or KC_VIRTUALKEY before
// using the matching field.
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
// Set when the key is released. WM_CHAR arrives for press and release alike, so a handler that
// ignores this flag acts twice for one keystroke.
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100
#define KC_DEADKEY 0x0200
#define KC_COMPOSITE 0x0400
#define KC_INVALIDCOMP 0x0800
#define KC_TOGGLE 0x1000
#define KC_INVALIDCHAR 0x2000

// Virtual keys are not character codes: VK_TAB is 0x06, while the tab character 0x09 has the value
// of VK_SHIFT. Compare them only with the virtual key field of WM_CHAR.
#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
// Shift+Tab has a key code of its own, so backward tabbing is recognised by this value rather than
// by VK_TAB with KC_SHIFT.
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ALTGRAF 0x0C
#define VK_PAUSE 0x0D
#define VK_CAPSLOCK 0x0E
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_SCRLLOCK 0x1C
#define VK_NUMLOCK 0x1D
// Separate from VK_NEWLINE: the keyboard's two Enter keys have different codes, so code that
// reacts to Enter should accept both.
#define VK_ENTER 0x1E
#define VK_SYSRQ 0x1F
// The function keys are consecutive, so key Fn is VK_F1 + n - 1: F12 is 0x20 + 11 = 0x2B.
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2A
#define VK_F12 0x2B
#define VK_F13 0x2C
#define VK_F14 0x2D
#define VK_F15 0x2E
#define VK_F16 0x2F
#define VK_F17 0x30
#define VK_F18 0x31
#define VK_F19 0x32
#define VK_F20 0x33
#define VK_F21 0x34
#define VK_F22 0x35
#define VK_F23 0x36
#define VK_F24 0x37
// The same value as VK_F10, so a switch cannot have a case for each of them.
#define VK_MENU VK_F10

// ---- Accelerators (tables are frame data; translation is a hook of the queue) -----------------
#define AF_CHAR 0x0001
// The first six AF_ bits, up to AF_ALT, have the values of the matching KC_ flags and can be
// compared under the mask 0x3F. Beyond that they differ: AF_LONEKEY is 0x40, which is KC_KEYUP,
// and KC_LONEKEY is 0x100, which is AF_SYSCOMMAND, so a lone key has to be translated.
#define AF_VIRTUALKEY 0x0002
#define AF_SCANCODE 0x0004
#define AF_SHIFT 0x0008
#define AF_CONTROL 0x0010
#define AF_ALT 0x0020
#define AF_LONEKEY 0x0040
// Turns the result of the key into WM_SYSCOMMAND, and AF_HELP turns it into WM_HELP; with neither
// flag it is WM_COMMAND.
#define AF_SYSCOMMAND 0x0100
#define AF_HELP 0x0200

struct ACCEL {
  USHORT fs;
  // How this is read depends on fs: a character with AF_CHAR, a VK_ value with AF_VIRTUALKEY, a
  // scan code with AF_SCANCODE.
  USHORT key;
  USHORT cmd;
};
typedef ACCEL* PACCEL;

struct ACCELTABLE {
  USHORT cAccel;
  USHORT codepage;
  // The first of cAccel entries that lie one after another in the same block, so sizeof covers
  // just one. A table of three needs 10 + 2 * 6 = 22 bytes, and copying the structure by value
  // loses the rest.
  ACCEL aaccel[1];
};
typedef ACCELTABLE* PACCELTABLE;

// ---- Scroll bars ------------------------------------------------------------------------------
#define SBS_HORZ 0x0000
// SBS_HORZ is 0, so a horizontal bar is recognised by the absence of this bit.
#define SBS_VERT 0x0001
#define SBS_THUMBSIZE 0x0002
#define SBS_AUTOTRACK 0x0004
#define SBS_AUTOSIZE 0x2000

#define SBM_SETSCROLLBAR 0x01A0
#define SBM_SETPOS 0x01A1
#define SBM_QUERYPOS 0x01A2
#define SBM_QUERYRANGE 0x01A3
#define SBM_SETTHUMBSIZE 0x01A6

#define SB_LINEUP 1
// The left and right codes repeat the up and down ones. The message tells the direction:
// WM_HSCROLL or WM_VSCROLL.
#define SB_LINELEFT 1
#define SB_LINEDOWN 2
#define SB_LINERIGHT 2
#define SB_PAGEUP 3
#define SB_PAGELEFT 3
#define SB_PAGEDOWN 4
#define SB_PAGERIGHT 4
// Reported repeatedly while the slider is dragged; SB_SLIDERPOSITION comes once, when it is let
// go. A window that is slow to redraw can ignore the first and act on the second.
#define SB_SLIDERTRACK 5
#define SB_SLIDERPOSITION 6
#define SB_ENDSCROLL 7

// Title bar messages
#define TBM_SETHILITE 0x01E3
#define TBM_QUERYHILITE 0x01E4

// ---- System values ----------------------------------------------------------------------------
#define SV_SWAPBUTTON 0
#define SV_DBLCLKTIME 1
#define SV_CXDBLCLK 2
#define SV_CYDBLCLK 3
#define SV_CXSIZEBORDER 4
#define SV_CYSIZEBORDER 5
#define SV_ALARM 6
#define SV_CURSORRATE 9
#define SV_FIRSTSCROLLRATE 10
#define SV_SCROLLRATE 11
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXVSCROLL 22
#define SV_CYHSCROLL 23
#define SV_CYVSCROLLARROW 24
#define SV_CXHSCROLLARROW 25
#define SV_CXBORDER 26
#define SV_CYBORDER 27
#define SV_CXDLGFRAME 28
#define SV_CYDLGFRAME 29
#define SV_CYTITLEBAR 30
#define SV_CYVSLIDER 31
#define SV_CXHSLIDER 32
#define SV_CXMINMAXBUTTON 33
#define SV_CYMINMAXBUTTON 34
#define SV_CYMENU 35
#define SV_CXFULLSCREEN 36
#define SV_CYFULLSCREEN 37
#define SV_CXICON 38
#define SV_CYICON 39
#define SV_CXPOINTER 40
#define SV_CYPOINTER 41
#define SV_CMOUSEBUTTONS 43
// The highest index plus one, for sizing a table by index. It is not the number of names above,
// since the indices have gaps, such as 7, 8 and 12 to 19.
#define SV_CSYSVALUES 44

// ---- System colours (also colour indices) ----------------------------------------------------
#define SYSCLR_SHADOWHILITEBGND (-50)
#define SYSCLR_SHADOWHILITEFGND (-49)
#define SYSCLR_SHADOWTEXT (-48)
#define SYSCLR_ENTRYFIELD (-47)
#define SYSCLR_MENUDISABLEDTEXT (-46)
#define SYSCLR_MENUHILITE (-45)
#define SYSCLR_MENUHILITEBGND (-44)
#define SYSCLR_PAGEBACKGROUND (-43)
#define SYSCLR_FIELDBACKGROUND (-42)
#define SYSCLR_BUTTONLIGHT (-41)
#define SYSCLR_BUTTONMIDDLE (-40)
#define SYSCLR_BUTTONDARK (-39)
#define SYSCLR_BUTTONDEFAULT (-38)
#define SYSCLR_TITLEBOTTOM (-37)
#define SYSCLR_SHADOW (-36)
#define SYSCLR_ICONTEXT (-35)
#define SYSCLR_DIALOGBACKGROUND (-34)
#define SYSCLR_HILITEFOREGROUND (-33)
#define SYSCLR_HILITEBACKGROUND (-32)
#define SYSCLR_INACTIVETITLETEXTBGND (-31)
#define SYSCLR_ACTIVETITLETEXTBGND (-30)
#define SYSCLR_INACTIVETITLETEXT (-29)
#define SYSCLR_ACTIVETITLETEXT (-28)
#define SYSCLR_OUTPUTTEXT (-27)
#define SYSCLR_WINDOWSTATICTEXT (-26)
#define SYSCLR_SCROLLBAR (-25)
#define SYSCLR_BACKGROUND (-24)
#define SYSCLR_ACTIVETITLE (-23)
#define SYSCLR_INACTIVETITLE (-22)
#define SYSCLR_MENU (-21)
#define SYSCLR_WINDOW (-20)
#define SYSCLR_WINDOWFRAME (-19)
#define SYSCLR_MENUTEXT (-18)
#define SYSCLR_WINDOWTEXT (-17)
#define SYSCLR_TITLETEXT (-16)
#define SYSCLR_ACTIVEBORDER (-15)
#define SYSCLR_INACTIVEBORDER (-14)
#define SYSCLR_APPWORKSPACE (-13)
#define SYSCLR_HELPBACKGROUND (-12)
#define SYSCLR_HELPTEXT (-11)
#define SYSCLR_HELPHILITE (-10)
// The colours run without a gap from -50 to -10, which makes 41. The table position is clr -
// SYSCLR_SHADOWHILITEBGND: SYSCLR_WINDOW gives -20 + 50 = 30. A new colour must extend the run at
// one end and raise this count.
#define SYSCLR_CSYSCOLORS 41

// ---- Pointers ---------------------------------------------------------------------------------
#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_SIZE 4
#define SPTR_MOVE 5
#define SPTR_SIZENWSE 6
#define SPTR_SIZENESW 7
#define SPTR_SIZEWE 8
#define SPTR_SIZENS 9
#define SPTR_APPICON 10
#define SPTR_ICONINFORMATION 11
#define SPTR_ICONQUESTION 12
#define SPTR_ICONERROR 13
#define SPTR_ICONWARNING 14
#define SPTR_ILLEGAL 18
#define SPTR_FILE 19
#define SPTR_FOLDER 20
#define SPTR_MULTFILE 21
#define SPTR_PROGRAM 22
// The highest pointer index, equal to SPTR_PROGRAM, and not one past it. Indices start at 1, so an
// array addressed directly by index needs SPTR_CPTR + 1 entries.
#define SPTR_CPTR 22

// ---- Presentation parameters ------------------------------------------------------------------
#define PP_FOREGROUNDCOLOR 1L
// Each colour attribute has two ids, one for an RGB value and the next for a colour index, so the
// index form is the RGB id plus one. PP_SHADOW has no such partner.
#define PP_FOREGROUNDCOLORINDEX 2L
#define PP_BACKGROUNDCOLOR 3L
#define PP_BACKGROUNDCOLORINDEX 4L
#define PP_HILITEFOREGROUNDCOLOR 5L
#define PP_HILITEFOREGROUNDCOLORINDEX 6L
#define PP_HILITEBACKGROUNDCOLOR 7L
#define PP_HILITEBACKGROUNDCOLORINDEX 8L
#define PP_DISABLEDFOREGROUNDCOLOR 9L
#define PP_DISABLEDFOREGROUNDCOLORINDEX 10L
#define PP_DISABLEDBACKGROUNDCOLOR 11L
#define PP_DISABLEDBACKGROUNDCOLORINDEX 12L
#define PP_BORDERCOLOR 13L
#define PP_BORDERCOLORINDEX 14L
// The value is a string with the point size, a dot and the face name, as in "10.Helv". The cbParam
// of WinSetPresParam must count its terminator.
#define PP_FONTNAMESIZE 15L
#define PP_FONTHANDLE 16L
#define PP_RESERVED 17L
#define PP_ACTIVECOLOR 18L
#define PP_ACTIVECOLORINDEX 19L
#define PP_INACTIVECOLOR 20L
#define PP_INACTIVECOLORINDEX 21L
#define PP_ACTIVETEXTFGNDCOLOR 22L
#define PP_ACTIVETEXTFGNDCOLORINDEX 23L
#define PP_ACTIVETEXTBGNDCOLOR 24L
#define PP_ACTIVETEXTBGNDCOLORINDEX 25L
#define PP_INACTIVETEXTFGNDCOLOR 26L
#define PP_INACTIVETEXTFGNDCOLORINDEX 27L
#define PP_INACTIVETEXTBGNDCOLOR 28L
#define PP_INACTIVETEXTBGNDCOLORINDEX 29L
#define PP_SHADOW 30L
#define PP_USER 0x8000L

// Restricts the query to the window itself; without it the search goes on through the chain of
// owners.
#define QPF_NOINHERIT 0x0001
// Says that id1 names a colour index, which is to be returned as an RGB value; QPF_ID2COLORINDEX
// says the same for id2.
#define QPF_ID1COLORINDEX 0x0002
#define QPF_ID2COLORINDEX 0x0004
#define QPF_PURERGBCOLOR 0x0008
// The union of the four flags above (1 + 2 + 4 + 8), so a new flag has to be added here too.
#define QPF_VALIDFLAGS 0x000F

// ---- Alarms -----------------------------------------------------------------------------------
#define WA_WARNING 0
#define WA_NOTE 1
#define WA_ERROR 2

// ---- Drawing helpers ---------------------------------------------------------------------------
#define DB_PATCOPY 0x0000
#define DB_PATINVERT 0x0001
#define DB_DESTINVERT 0x0002
#define DB_AREAMIXMODE 0x0003
// A mask for the operation field, not an operation. The operations are numbers in it:
// DB_AREAMIXMODE is 3, the bits of DB_PATINVERT and DB_DESTINVERT together, so compare (flCmd &
// DB_ROP) for equality.
#define DB_ROP 0x0007
#define DB_INTERIOR 0x0008
#define DB_AREAATTRS 0x0010
#define DB_STANDARD 0x0100
#define DB_DLGBORDER 0x0200

// DT_LEFT and DT_TOP are 0 and hold when no other alignment bit of their direction is set, so they
// cannot be tested with &.
#define DT_LEFT 0x0000
// Measures instead of drawing: the rectangle passed in is changed to the one the text would take
// up.
#define DT_QUERYEXTENT 0x0002
#define DT_UNDERSCORE 0x0010
#define DT_STRIKEOUT 0x0020
#define DT_TEXTATTRS 0x0040
#define DT_EXTERNALLEADING 0x0080
#define DT_CENTER 0x0100
#define DT_RIGHT 0x0200
#define DT_TOP 0x0000
#define DT_VCENTER 0x0400
#define DT_BOTTOM 0x0800
#define DT_HALFTONE 0x1000
#define DT_MNEMONIC 0x2000
#define DT_WORDBREAK 0x4000
#define DT_ERASERECT 0x8000

// ---- Errors (WinGetLastError: severity in the high word, code in the low word) ----------------
#define SEVERITY_NOERROR 0x0000
#define SEVERITY_WARNING 0x0004
#define SEVERITY_ERROR 0x0008
#define SEVERITY_SEVERE 0x000C
// MAKEULONG takes the low word first, hence the swapped arguments: SEVERITY_ERROR with
// PMERR_INVALID_HWND gives 0x00081001.
#define MAKEERRORID(sev, error) ((ERRORID)(MAKEULONG((error), (sev))))
// Use this before comparing with a PMERR_ constant, because the full value also carries the
// severity and would not match.
#define ERRORIDERROR(errid) (LOUSHORT(errid))
#define ERRORIDSEV(errid) (HIUSHORT(errid))

#define PMERR_OK 0x0000
#define PMERR_INVALID_HWND 0x1001
#define PMERR_INVALID_HMQ 0x1002
#define PMERR_PARAMETER_OUT_OF_RANGE 0x1003
#define PMERR_WINDOW_LOCK_UNDERFLOW 0x1004
#define PMERR_INVALID_INTEGER_ATOM 0x1016
#define PMERR_INVALID_FLAG 0x1019
#define PMERR_NO_MSG_QUEUE 0x1024
#define PMERR_INVALID_PARM 0x1303
#define PMERR_RESOURCE_NOT_FOUND 0x100A
#define PMERR_INVALID_PRESPARAM 0x1F00
#define PMERR_INVALID_HPTR 0x101B
#define PMERR_INVALID_HPS 0x207F
#define PMERR_NOT_IN_A_PM_SESSION 0x1011
#define PMERR_INSUFFICIENT_MEMORY 0x1030

// ---- Creation and window parameters ----------------------------------------------------------
struct CREATESTRUCT {
  // The members are the arguments of WinCreateWindow in exactly reversed order, from the last one
  // to the parent. A change to either list has to be mirrored in the other.
  PVOID pPresParams;
  PVOID pCtlData;
  ULONG id;
  HWND hwndInsertBehind;
  HWND hwndOwner;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  ULONG flStyle;
  PCSZ pszText;
  // May hold one of the WC_ numbers instead of an address, so do not read it as a string
  // unchecked.
  PCSZ pszClass;
  HWND hwndParent;
};
typedef CREATESTRUCT* PCREATESTRUCT;

#define WPM_TEXT 0x0001
#define WPM_CTLDATA 0x0002
#define WPM_PRESPARAMS 0x0004
#define WPM_CCHTEXT 0x0008
#define WPM_CBCTLDATA 0x0010
#define WPM_CBPRESPARAMS 0x0020

struct WNDPARAMS {
  // A combination of WPM_ bits that says which of the members below are meant. The lengths have
  // bits of their own, so a caller can ask for WPM_CCHTEXT first, allocate, and then ask for
  // WPM_TEXT.
  ULONG fsStatus;
  ULONG cchText;
  PSZ pszText;
  ULONG cbPresParams;
  PVOID pPresParams;
  ULONG cbCtlData;
  PVOID pCtlData;
};
typedef WNDPARAMS* PWNDPARAMS;

// ---- Functions --------------------------------------------------------------------------------
// Anchor block and queue
HAB WinInitialize(ULONG flOptions);
// The last step of the shutdown, which reverses the start: destroy the windows, then the message
// queue, then the anchor block.
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);
ERRORID WinGetLastError(HAB hab);
// The anchor block a window belongs to: one anchor block serves every window (0 for a handle
// that is no window).
HAB WinQueryAnchorBlock(HWND hwnd);

// Messages
BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
// Returns at once with FALSE when no message matches, whereas WinGetMsg waits for one. WinGetMsg
// returns FALSE for WM_QUIT, which is what ends the usual get-and-dispatch loop.
BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast,
                ULONG fl);
MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
// Returns before the message is handled, so memory that mp1 or mp2 points to must outlive the
// call; a local variable of the sender will not do.
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
// Returns only after the window procedure has handled the message, so the parameters may point to
// the caller's local variables and the result is the procedure's own.
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinWaitMsg(HAB hab, ULONG msgFirst, ULONG msgLast);
BOOL WinQueryMsgPos(HAB hab, PPOINTL pptl);
ULONG WinQueryMsgTime(HAB hab);
ULONG WinQueryQueueStatus(HWND hwndDesktop);
BOOL WinInSendMsg(HAB hab);

// Timers
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
// A window's timer is identified by hwnd and idTimer together, so two windows can use the same id
// and both values must match those given at the start.
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);
// A 32-bit count of milliseconds that wraps after about 49.7 days. Take differences in ULONG
// instead of comparing times: from 0xFFFFFFF0 to 0x10 the subtraction still gives 32.
ULONG WinGetCurrentTime(HAB hab);

// Classes and windows
BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData);
LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch);
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                     LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData,
                     PVOID pPresParams);
// Returns the frame, while the client window comes back through phwndClient. Keep both: title,
// position and destruction go through the frame, and drawing goes to the client.
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG styleClient, HMODULE hmod, ULONG idResources,
                        PHWND phwndClient);
// Takes the window's children with it, so their handles must not be used afterwards.
BOOL WinDestroyWindow(HWND hwnd);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Returns the previous procedure. The new one must keep it and call it for messages it does not
// handle itself, or the control loses its normal behaviour.
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
BOOL WinIsWindow(HAB hab, HWND hwnd);
BOOL WinIsChild(HWND hwnd, HWND hwndParent);

PVOID WinQueryWindowPtr(HWND hwnd, LONG index);
// The index is a byte offset into the extra window bytes. On a 64-bit host a pointer takes 8 of
// them, so after a pointer at 0 the next value starts at 8, and cbWindowData must cover both.
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
ULONG WinQueryWindowULong(HWND hwnd, LONG index);
BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index);
BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us);
// Changes only the bits set in flMask, giving them their values from flData: data 0 with mask
// WS_TABSTOP clears that style and leaves the others alone.
BOOL WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask);

HWND WinQueryWindow(HWND hwnd, LONG cmd);
BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner);
HWND WinQueryDesktopWindow(HAB hab, HDC hdc);
HWND WinQueryObjectWindow(HWND hwndDesktop);
HWND WinWindowFromID(HWND hwndParent, ULONG id);
HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren);
// Converts cwpt points in place. A RECTL can be passed as two points, because its four LONGs lie
// in the order x, y, x, y.
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
// Does not count the terminator, while cchBufferMax of WinQueryWindowText does, so allocate this
// length plus one.
LONG WinQueryWindowTextLength(HWND hwnd);
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);

// Position, size, z-order, visibility
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinSetMultWindowPos(HAB hab, PSWP pswp, ULONG cswp);
BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
// Gives the rectangle in the window's own coordinates, so left and bottom are 0. For the place
// within the parent use WinQueryWindowPos.
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
BOOL WinShowWindow(HWND hwnd, BOOL fShow);
BOOL WinIsWindowVisible(HWND hwnd);
// Asks whether some part can really be seen on the screen. WinIsWindowVisible looks at the visible
// state only and stays true for a window that is entirely covered.
BOOL WinIsWindowShowing(HWND hwnd);
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable);
// The rectangle a minimised or maximised frame returns to when restored.
BOOL WinQueryRestoreRect(HWND hwndFrame, PRECTL prcl);

// Activation, focus, capture
BOOL WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
HWND WinQueryActiveWindow(HWND hwndDesktop);
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
HWND WinQueryFocus(HWND hwndDesktop);
// Mouse messages go to this window until the capture is released with NULLHANDLE, so a drag that
// starts on button down must release it on every way out.
BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd);
HWND WinQueryCapture(HWND hwndDesktop);

// Presentation parameters
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
// Looks for id1 and id2 and stores through pulId which one was found, so a caller can ask for the
// RGB and the index form at once. The result is the length of the value, 0 when there is none.
ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf,
                        ULONG fs);
BOOL WinRemovePresParam(HWND hwnd, ULONG id);

// Input state
LONG WinGetKeyState(HWND hwndDesktop, LONG vkey);
// Takes a scan code and reports the key as it is now; WinGetKeyState takes a VK_ value and reports
// the state as of the message being handled.
LONG WinGetPhysKeyState(HWND hwndDesktop, LONG sc);
BOOL WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl);
BOOL WinSetPointerPos(HWND hwndDesktop, LONG x, LONG y);

// System values, colours, pointers, alarms
LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
LONG WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved);
HPOINTER WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fCopy);
// Pointers of the program's own resources: the resources register each image (0xAARRGGBB, top
// row first, alpha 0 transparent; 1 to 256 pixels a side) with its hot spot counted from the
// top-left pixel. Registering an id again replaces its image. WinLoadPointer fails (0,
// PMERR_RESOURCE_NOT_FOUND) for an id that has no image.
BOOL WinRegisterPointerImage(ULONG idPointer, const uint32_t* argb, LONG cx, LONG cy, LONG xHot,
                             LONG yHot);
HPOINTER WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres);
BOOL WinDestroyPointer(HPOINTER hptr);
// The default handling of WM_MOUSEMOVE sets the arrow again, so a window with its own pointer sets
// it in that message and does not pass the message on.
BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);
HPOINTER WinQueryPointer(HWND hwndDesktop);
// Hiding is counted, so each call with FALSE needs a matching one with TRUE before the pointer
// appears again.
BOOL WinShowPointer(HWND hwndDesktop, BOOL fShow);
BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType);

// Rectangles
BOOL WinSetRect(HAB hab, PRECTL prcl, LONG xLeft, LONG yBottom, LONG xRight, LONG yTop);
BOOL WinSetRectEmpty(HAB hab, PRECTL prcl);
BOOL WinCopyRect(HAB hab, PRECTL prclDst, const RECTL* prclSrc);
// Empty means no area: the right edge is not beyond the left, or the top is not above the bottom.
BOOL WinIsRectEmpty(HAB hab, const RECTL* prcl);
BOOL WinUnionRect(HAB hab, PRECTL prclDst, const RECTL* prcl1, const RECTL* prcl2);
BOOL WinIntersectRect(HAB hab, PRECTL prclDst, const RECTL* prcl1, const RECTL* prcl2);
// The result is a single rectangle, so a part is removed only if a rectangle remains: (0,0,10,10)
// less (5,0,10,10) leaves (0,0,5,10), but less (5,5,10,10) it stays whole.
BOOL WinSubtractRect(HAB hab, PRECTL prclDst, const RECTL* prcl1, const RECTL* prcl2);
// Moves each side outwards, so cx 2 makes a width of 10 into 14; negative values shrink the
// rectangle.
BOOL WinInflateRect(HAB hab, PRECTL prcl, LONG cx, LONG cy);
BOOL WinOffsetRect(HAB hab, PRECTL prcl, LONG cx, LONG cy);
// The left and bottom edges belong to the rectangle, the right and top ones do not, so a point on
// the border of two adjoining rectangles is in just one.
BOOL WinPtInRect(HAB hab, const RECTL* prcl, const POINTL* pptl);
BOOL WinEqualRect(HAB hab, const RECTL* prcl1, const RECTL* prcl2);

// Painting
BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
BOOL WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl);
// Has a pending WM_PAINT handled before it returns, instead of leaving it until the queue has
// nothing more urgent.
BOOL WinUpdateWindow(HWND hwnd);
// Moves the window's pixels of prclScroll (null: the whole window) by (dx, dy), the result cut
// to prclClip (null: the window). Pixels whose source is hidden or still waiting for a repaint
// are not copied; with SW_INVALIDATERGN what the move uncovered is invalidated (its bounds in
// prclUpdate). Invalid parts of the area move with the pixels. Child windows do not move.
#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATERGN 0x0002
LONG WinScrollWindow(HWND hwnd, LONG dx, LONG dy, const RECTL* prclScroll, const RECTL* prclClip,
                     HRGN hrgnUpdate, PRECTL prclUpdate, ULONG rgfsw);
// Limits drawing to the invalid area and marks that area valid. A WM_PAINT handler must call this
// even if it draws nothing, since the area otherwise stays invalid and the message keeps coming.
// Pair it with WinEndPaint.
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL WinEndPaint(HPS hps);
HPS WinGetPS(HWND hwnd);
// For a presentation space from WinGetPS; one from WinBeginPaint is given back with WinEndPaint
// instead.
BOOL WinReleasePS(HPS hps);
HPS WinGetScreenPS(HWND hwndDesktop);
BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor);
BOOL WinDrawBorder(HPS hps, const RECTL* prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBackground,
                   ULONG flCmd);
// Returns the number of characters that fitted. With DT_WORDBREAK one call draws one line, so the
// caller advances lpchText by the result, lowers the rectangle's top and repeats until the text is
// used up.
LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                 ULONG flCmd);

// Frames
BOOL WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient);
BOOL WinSetAccelTable(HAB hab, HACCEL haccel, HWND hwndFrame);
HACCEL WinQueryAccelTable(HAB hab, HWND hwndFrame);
// Flashing goes on until the call is repeated with FALSE.
BOOL WinFlashWindow(HWND hwndFrame, BOOL fFlash);
