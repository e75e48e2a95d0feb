// The default shortcut tables in the accelerator text of the configuration: a header of count
// and code page, then one group of flags, key and command per shortcut, all in hexadecimal.
// Keys are characters (lower case without Shift, upper case with it).
#include "resources/default_shortcuts.h"

// The main window.
const char kFrameAccelDefault[] =
    "000d 0000 "
    ">0011 006c 006e<"   // Ctrl+l          110 IDM_OPEN
    ">0011 006e 0078<"   // Ctrl+n          120 IDM_EMPTYWINDOW
    ">0011 0071 0082<"   // Ctrl+q          130 IDM_QUIT
    ">0021 0031 03f3<"   // Alt+1          1011 picture window 1
    ">0021 0032 03f4<"   // Alt+2          1012 picture window 2
    ">0021 0033 03f5<"   // Alt+3          1013 picture window 3
    ">0021 0034 03f6<"   // Alt+4          1014 picture window 4
    ">0021 0035 03f7<"   // Alt+5          1015 picture window 5
    ">0021 0036 03f8<"   // Alt+6          1016 picture window 6
    ">0021 0037 03f9<"   // Alt+7          1017 picture window 7
    ">0021 0038 03fa<"   // Alt+8          1018 picture window 8
    ">0021 0039 03fb<"   // Alt+9          1019 picture window 9
    ">0021 0030 03fc<";  // Alt+0          1020 picture window 10

// Picture windows.
const char kPictureAccelDefault[] =
    "0018 0000 "
    ">0011 0073 2724<"   // Ctrl+s        10020 IDM_SAVE
    ">0019 0053 272e<"   // Ctrl+Shift+S  10030 IDM_SAVE_AS
    ">0011 0070 2738<"   // Ctrl+p        10040 IDM_PRINTPICTURE
    ">0019 0051 2742<"   // Ctrl+Shift+Q  10050 IDM_CLOSE
    ">0021 0069 2bd4<"   // Alt+i         11220 IDM_INVERTMASK
    ">0021 0073 2bde<"   // Alt+s         11230 IDM_SAVEMASK
    ">0029 0053 2be8<"   // Alt+Shift+S   11240 IDM_SAVEMASK_AS
    ">0021 0062 2bfc<"   // Alt+b         11260 IDM_MASKUSEMASK
    ">0021 006c 2bca<"   // Alt+l         11210 IDM_DELETEMASK
    ">0009 0045 2cf6<"   // Shift+E       11510 IDM_LASSO_REMOVE
    ">0009 0042 2d00<"   // Shift+B       11520 IDM_LASSO_FILLPIC
    ">0009 004d 2d14<"   // Shift+M       11540 IDM_LASSO_FILLMASK
    ">0009 0053 2d1e<"   // Shift+S       11550 IDM_LASSO_CREATESTAMP
    ">0009 004e 2d32<"   // Shift+N       11570 IDM_LASSO_CROP_NEWWIN
    ">0009 004c 2d3c<"   // Shift+L       11580 IDM_LASSO_LOAD
    ">0011 007a 2846<"   // Ctrl+z        10310 IDM_UNDO
    ">0019 005a 2850<"   // Ctrl+Shift+Z  10320 IDM_REDO
    ">0011 0062 2864<"   // Ctrl+b        10340 IDM_EDIT_PIC
    ">0011 006d 286e<"   // Ctrl+m        10350 IDM_EDIT_MASK
    ">0019 004d 2882<"   // Ctrl+Shift+M  10370 IDM_USEMASK
    ">0011 006f 2a9e<"   // Ctrl+o        10910 IDM_ZOOM_MINUS
    ">0011 0031 2aa8<"   // Ctrl+1        10920 IDM_ZOOM_100
    ">0011 0069 2ab2<"   // Ctrl+i        10930 IDM_ZOOM_PLUS
    ">0011 0064 297d<";  // Ctrl+d        10621 IDM_ROTATE
