// Basic types and handles of the window-system interface.
// Handles are checked 32-bit ids into tables; message parameters are pointer-sized.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint32_t ULONG;
typedef int32_t LONG;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint8_t UCHAR;
typedef uint8_t BYTE;
typedef char CHAR;
// A BOOL is a 32-bit number, not a C++ bool, so test it against zero: a nonzero value other than 1
// counts as true but does not equal TRUE.
typedef uint32_t BOOL;
typedef uint32_t APIRET;
typedef int32_t FIXED;  // 16.16 fixed point

typedef void* PVOID;
typedef char* PSZ;
typedef const char* PCSZ;
typedef ULONG* PULONG;
typedef LONG* PLONG;
typedef BYTE* PBYTE;
typedef CHAR* PCH;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULLHANDLE
#define NULLHANDLE 0u
#endif

// The handle types below are aliases of this one integer type, so the compiler accepts an HPS
// where an HWND is expected, and overloads cannot tell them apart.
typedef uint32_t LHANDLE;
typedef LHANDLE HWND;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HPS;
typedef LHANDLE HDC;
typedef LHANDLE HBITMAP;
typedef LHANDLE HPOINTER;
typedef LHANDLE HRGN;
typedef LHANDLE HPAL;
typedef LHANDLE HACCEL;
typedef LHANDLE HMODULE;
typedef LHANDLE HAPP;
typedef LHANDLE HSPL;
typedef HWND* PHWND;

typedef void* MPARAM;
typedef void* MRESULT;
typedef MRESULT (*PFNWP)(HWND, ULONG, MPARAM, MPARAM);

struct POINTL {
  LONG x;
  LONG y;
};
typedef POINTL* PPOINTL;

struct RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;
  LONG yTop;
};
typedef RECTL* PRECTL;

struct SIZEL {
  LONG cx;
  LONG cy;
};
typedef SIZEL* PSIZEL;

// pm_sys.h declares HSTR and HINI too. C++ allows a repeated typedef only while both name the same
// type, so change them together.
typedef LHANDLE HSTR;
typedef LHANDLE HINI;
typedef ULONG ERRORID;
typedef SHORT* PSHORT;
typedef USHORT* PUSHORT;

#ifndef NULL
#define NULL nullptr
#endif

// Packing helpers for message parameters and results (pointer-sized).
#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(h) ((MPARAM)(uintptr_t)(ULONG)(h))
#define MPFROMCHAR(c) ((MPARAM)(uintptr_t)(UCHAR)(c))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
// The USHORT casts keep a negative low half out of the high half, and the ULONG cast makes the
// shift unsigned: (0x12, -1) packs to 0xFFFF0012.
#define MPFROM2SHORT(s1, s2) \
  ((MPARAM)(uintptr_t)((ULONG)(USHORT)(s1) | ((ULONG)(USHORT)(s2) << 16)))
#define MPFROMSH2CH(s, c1, c2) \
  ((MPARAM)(uintptr_t)((ULONG)(USHORT)(s) | ((ULONG)(UCHAR)(c1) << 16) | ((ULONG)(UCHAR)(c2) << 24)))
// The value passes through ULONG, so it is zero-extended on a 64-bit host: -1 travels as
// 0xFFFFFFFF, and the reader casts LONGFROMMP back to LONG to get -1 again.
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))

#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define HWNDFROMMP(mp) ((HWND)(uintptr_t)(mp))
#define CHAR1FROMMP(mp) ((UCHAR)(uintptr_t)(mp))
#define CHAR2FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 8))
#define CHAR3FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 24))
#define SHORT1FROMMP(mp) ((USHORT)(uintptr_t)(mp))
// The result is unsigned. For a signed coordinate cast it to SHORT: 0xFFFF0012 yields 65535 here,
// which the cast turns into -1.
#define SHORT2FROMMP(mp) ((USHORT)((uintptr_t)(mp) >> 16))
#define LONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))

#define MRFROMP(p) ((MRESULT)(p))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) \
  ((MRESULT)(uintptr_t)((ULONG)(USHORT)(s1) | ((ULONG)(USHORT)(s2) << 16)))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define PVOIDFROMMR(mr) ((PVOID)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(uintptr_t)(mr))
#define SHORT2FROMMR(mr) ((USHORT)((uintptr_t)(mr) >> 16))
#define LONGFROMMR(mr) ((ULONG)(uintptr_t)(mr))

// The fraction is added upwards even for negative numbers, so -1.5 is MAKEFIXED(-2, 0x8000):
// -131072 + 32768 = -98304.
#define MAKEFIXED(intpart, fractpart) ((FIXED)(((LONG)(intpart) << 16) + (USHORT)(fractpart)))
#define FIXEDINT(fx) ((SHORT)((fx) >> 16))
#define FIXEDFRAC(fx) ((USHORT)((fx) & 0xFFFF))

#define MAKEULONG(l, h) ((ULONG)(((USHORT)(l)) | ((ULONG)((USHORT)(h))) << 16))
#define MAKELONG(l, h) ((LONG)MAKEULONG(l, h))
#define MAKEUSHORT(l, h) ((USHORT)(((UCHAR)(l)) | ((USHORT)((UCHAR)(h))) << 8))
#define LOUCHAR(w) ((UCHAR)(w))
#define HIUCHAR(w) ((UCHAR)((USHORT)(w) >> 8))
#define LOUSHORT(l) ((USHORT)(ULONG)(l))
#define HIUSHORT(l) ((USHORT)((ULONG)(l) >> 16))

// Height stands before width and y before x, so a positional initialiser must follow this order
// and not that of WinSetWindowPos.
struct SWP {
  ULONG fl;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  HWND hwndInsertBehind;
  HWND hwnd;
  ULONG ulReserved1;
  ULONG ulReserved2;
};
typedef SWP* PSWP;

struct QMSG {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
  ULONG reserved;
};
typedef QMSG* PQMSG;
