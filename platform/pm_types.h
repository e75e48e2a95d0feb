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
