// Files and directories, started programs, dropped files, file icons and profiles.
#pragma once

#include <cstddef>

#include "platform/pm_types.h"

// ---- Result codes of the Dos*, Spl* and Prf* calls ----
#define NO_ERROR 0u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_INVALID_DRIVE 15u
#define ERROR_NO_MORE_FILES 18u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_BUFFER_OVERFLOW 111u
#define ERROR_FILENAME_EXCED_RANGE 206u
#define ERROR_MORE_DATA 234u
#define ERROR_INVALID_FUNCTION 1u

// ---- Memory ----
#define PAG_READ 0x0001u
#define PAG_WRITE 0x0002u
#define PAG_EXECUTE 0x0004u
#define PAG_COMMIT 0x0010u
#define OBJ_TILE 0x0040u

typedef PVOID* PPVOID;

// Committed, zero-filled memory of at least cb bytes (cb 0 is refused).
APIRET DosAllocMem(PPVOID ppb, ULONG cb, ULONG flags);
APIRET DosFreeMem(PVOID pb);

// ---- Sleep ----
// Blocks the thread for msec milliseconds of the host clock: real time on a display, the
// virtual clock on the headless host (which jumps ahead at once). Messages wait meanwhile.
APIRET DosSleep(ULONG msec);

// ---- Current drive and directory ----
// There are no drive letters: drive 1 is the root "/". The current directory is the layer's
// own; it is never changed with chdir, so other code that works with relative paths is unaffected.
APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical);
APIRET DosSetDefaultDisk(ULONG disknum);
// The absolute current directory with "/" separators, terminated; *pcb gets the needed size
// (terminator included) when the buffer is too small.
APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf);
// Makes an existing directory current (relative names resolve against the current one).
APIRET DosSetCurrentDir(PCSZ pszDir);

// ---- Directory search ----
typedef ULONG HDIR;
typedef HDIR* PHDIR;
#define HDIR_SYSTEM 1u
#define HDIR_CREATE 0xFFFFFFFFu

#define FIL_STANDARD 1u

#define FILE_NORMAL 0x0000u
#define FILE_READONLY 0x0001u
#define FILE_HIDDEN 0x0002u
#define FILE_SYSTEM 0x0004u
#define FILE_DIRECTORY 0x0010u
#define FILE_ARCHIVED 0x0020u

#define CCHMAXPATH 260
#define CCHMAXPATHCOMP 256

// Dates and times packed in 16 bits: day 1-31 | month 1-12 << 5 | (year - 1980) << 9 and
// seconds / 2 | minutes << 5 | hours << 11, in local time.
struct FDATE {
  USHORT value;
};
struct FTIME {
  USHORT value;
};

struct FILEFINDBUF3 {
  ULONG oNextEntryOffset;  // 0: one entry per call
  FDATE fdateCreation;
  FTIME ftimeCreation;
  FDATE fdateLastAccess;
  FTIME ftimeLastAccess;
  FDATE fdateLastWrite;
  FTIME ftimeLastWrite;
  uint64_t cbFile;  // file lengths are 64-bit here
  uint64_t cbFileAlloc;
  ULONG attrFile;
  UCHAR cchName;
  CHAR achName[CCHMAXPATHCOMP];
};
typedef FILEFINDBUF3* PFILEFINDBUF3;

// Searches one directory for names matching the last component of pszFileMask. The wildcard
// ('*' any run, '?' one character; "*.*" every name) ignores case. Found are regular files, plus
// directories with FILE_DIRECTORY and names starting with "." with FILE_HIDDEN in attr.
// One entry per call (*pcFileNames is set to 1 or 0); the end is ERROR_NO_MORE_FILES, after
// which the handle is closed. With *phdir == HDIR_CREATE a new handle is returned;
// HDIR_SYSTEM restarts the one shared handle.
APIRET DosFindFirst(PCSZ pszFileMask, PHDIR phdir, ULONG attr, PVOID pfindbuf, ULONG cbBuf,
                    PULONG pcFileNames, ULONG ulInfoLevel);
APIRET DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames);
APIRET DosFindClose(HDIR hDir);

// Matches a name against a search wildcard the way DosFindFirst does.
bool SysWildcardMatch(const char* pattern, const char* name);

// ---- Files ----
// True for an existing regular file that this process may read (a directory is not a file).
bool SysIsReadableFile(const char* path);
bool SysIsDirectory(const char* path);
// The absolute path of the running executable, or "" when it cannot be found.
// (Returned in a static buffer, valid for the run.)
const char* SysProgramPath();
// Replaces path with data: a temporary file in the same directory, every write and the close
// checked, fsync, then rename (base/safe_file.h). The old file stays when anything fails. The
// file keeps its mode; a new one gets mode less the umask.
bool SysWriteFileSafely(const char* path, const void* data, size_t size, unsigned mode);

// ---- Profiles ----
typedef LHANDLE HINI;
#define HINI_PROFILE ((HINI)0)
#define HINI_USERPROFILE ((HINI)0xFFFFFFFFu)
#define HINI_SYSTEMPROFILE ((HINI)0xFFFFFFFEu)

// The profile value of key in app, or pszDefault when it has none; the result is the length
// copied including the terminator, 0 when there is neither (or no room).
// "PM_SPOOLER"/"QUEUE" holds the default printer queue followed by ";".
ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax);

// ---- Started programs ----
#define PROG_DEFAULT 0u
#define PROG_FULLSCREEN 1u
#define PROG_WINDOWABLEVIO 2u
#define PROG_PM 3u
#define PROG_WINDOWEDVDM 7u
#define PROG_31_ENHSEAMLESSCOMMON 20u

#define SHE_VISIBLE 0x0000u
#define SHE_INVISIBLE 0x0001u

#define SAF_INSTALLEDCMDLINE 0x0001u
#define SAF_STARTCHILDAPP 0x0002u

struct PROGTYPE {
  ULONG progc;  // kept, no meaning here
  ULONG fbVisible;
};

struct PROGDETAILS {
  ULONG Length;
  PROGTYPE progt;
  PSZ pszTitle;  // accepted, not used
  PSZ pszExecutable;
  PSZ pszParameters;
  PSZ pszStartupDir;
  PSZ pszIcon;
  PSZ pszEnvironment;
  SWP swpInitial;  // no meaning here
  // The layer's own: the file that takes the program's standard error (made or emptied at the
  // start, mode 0600); null or empty: the program writes to this program's standard error.
  PSZ pszErrorFile;
};
typedef PROGDETAILS* PPROGDETAILS;

// Starts the executable (searched in PATH when it has no "/") with the parameter line split
// into words as a shell splits them (quotes and backslashes honoured, nothing expanded), in the
// start-up directory, standard input from /dev/null. The result is the process id, or 0 with
// WinGetLastError giving the errno (a missing program fails here, at once). When the program
// ends, WM_APPTERMINATENOTIFY is posted to hwndNotify: mp1 the process id, mp2 its exit code,
// or 0x100 | signal when a signal ended it. The parameters are those of the details with
// SAF_INSTALLEDCMDLINE (or when pszParams is null), else pszParams. An error file that cannot
// be opened fails the start with its errno.
HAPP WinStartApp(HWND hwndNotify, const PROGDETAILS* pDetails, PCSZ pszParams, PVOID pReserved,
                 ULONG fbOptions);

// ---- Dropped files ----
typedef LHANDLE HSTR;

#define DM_DISCARDOBJECT 0x031F
#define DM_PRINTOBJECT 0x0320
#define DM_DRAGOVERNOTIFY 0x0321
#define DM_RENDERFILE 0x0322
#define DM_FILERENDERED 0x0323
#define DM_DRAGERROR 0x0324
#define DM_EMPHASIZETARGET 0x0325
#define DM_DRAGFILECOMPLETE 0x0326
#define DM_RENDERPREPARE 0x0327
#define DM_RENDERCOMPLETE 0x0328
#define DM_RENDER 0x0329
#define DM_PRINT 0x032A
#define DM_ENDCONVERSATION 0x032B
#define DM_DROPHELP 0x032C
#define DM_DRAGLEAVE 0x032D
#ifndef DM_DRAGOVER
#define DM_DRAGOVER 0x032E
#endif
#ifndef DM_DROP
#define DM_DROP 0x032F
#endif

#ifndef DOR_NODROP
#define DOR_NODROP 0x0000u
#endif
#ifndef DOR_DROP
#define DOR_DROP 0x0001u
#endif
#define DOR_NODROPOP 0x0002u
#define DOR_NEVERDROP 0x0003u
#define DO_DEFAULT 0xBFFEu
#ifndef DO_COPY
#define DO_COPY 0x0010u
#endif
#define DO_MOVE 0x0020u
#define DO_LINK 0x0018u
#define DO_COPYABLE 0x0001u
#define DO_MOVEABLE 0x0002u
#define DO_LINKABLE 0x0004u

#define DRM_OS2FILE "DRM_OS2FILE"
#define DRF_UNKNOWN "DRF_UNKNOWN"
#define DRT_UNKNOWN "UnknownType"

struct DRAGITEM {
  HWND hwndItem;
  ULONG ulItemID;
  HSTR hstrType;
  HSTR hstrRMF;  // "<DRM_OS2FILE,DRF_UNKNOWN>"
  HSTR hstrContainerName;  // the directory, ending in "/"
  HSTR hstrSourceName;     // the file name
  HSTR hstrTargetName;
  SHORT cxOffset;
  SHORT cyOffset;
  USHORT fsControl;
  USHORT fsSupportedOps;
};
typedef DRAGITEM* PDRAGITEM;

struct DRAGINFO {
  ULONG cbDraginfo;
  USHORT cbDragitem;
  USHORT usOperation;
  HWND hwndSource;
  SHORT xDrop;  // desktop coordinates of the drop
  SHORT yDrop;
  USHORT cditem;
  USHORT usReserved;
};
typedef DRAGINFO* PDRAGINFO;

BOOL DrgAccessDraginfo(PDRAGINFO pdinfo);
BOOL DrgFreeDraginfo(PDRAGINFO pdinfo);
ULONG DrgQueryDragitemCount(PDRAGINFO pdinfo);
PDRAGITEM DrgQueryDragitemPtr(PDRAGINFO pdinfo, ULONG i);
// The text of a string handle, cut to cbBuffer - 1 and terminated; the result is the length
// copied, 0 for an unknown handle.
ULONG DrgQueryStrName(HSTR hstr, ULONG cbBuffer, PSZ pBuffer);
ULONG DrgQueryStrNameLen(HSTR hstr);
// True when the item offers the rendering mechanism and format (either may be null for any).
BOOL DrgVerifyRMF(PDRAGITEM pditem, PCSZ pszMech, PCSZ pszFmt);

// ---- File icons ----
#define ICON_FILE 1u
#define ICON_RESOURCE 2u
#define ICON_DATA 3u
#define ICON_CLEAR 4u

struct ICONINFO {
  ULONG cb;
  ULONG fFormat;
  PSZ pszFileName;
  HMODULE hmod;
  ULONG resid;
  ULONG cbIconData;
  PVOID pIconData;
};
typedef ICONINFO* PICONINFO;

// Stores the icon as the file's freedesktop thumbnail (ICON_DATA: colour icon data with its
// XOR/AND mask), or removes the thumbnail (ICON_CLEAR or a null icon).
BOOL WinSetFileIcon(PCSZ pszFileName, const ICONINFO* pIcon);
