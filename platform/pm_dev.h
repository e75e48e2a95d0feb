// Device contexts, printer queues and print jobs.
#pragma once

#include "platform/pm_gpi.h"
#include "platform/pm_types.h"

// ---- Results ----
#define DEV_OK 1L
#define DEVESC_ERROR (-1L)
#define DEVESC_NOTIMPLEMENTED 0L
#define DQHC_ERROR (-1L)
#define DPDM_ERROR (-1L)
#define DPDM_NONE 0L

// Job properties of a queue, edited in place by the job-properties dialog. The general data is
// the layer's own (form and orientation); cb is the size of the whole record.
struct DRIVDATA {
  LONG cb;
  LONG lVersion;
  CHAR szDeviceName[32];
  CHAR abGeneralData[1];
};
typedef DRIVDATA* PDRIVDATA;

// The nine open-data fields of DevOpenDC, in order (count 3 uses the first three).
struct DEVOPENSTRUC {
  PSZ pszLogAddress;  // the queue name
  PSZ pszDriverName;
  PDRIVDATA pdriv;
  PSZ pszDataType;  // "PM_Q_STD" for queued jobs
  PSZ pszComment;   // the job name
  PSZ pszQueueProcName;
  PSZ pszQueueProcParams;  // "COP=n" sets the copies
  PSZ pszSpoolerParams;
  PSZ pszNetworkParams;
};

// A spooler queue as SplEnumQueue level 3 returns it; the strings and the DRIVDATA live in the
// same buffer behind the records.
struct PRQINFO3 {
  PSZ pszName;
  USHORT uPriority;
  USHORT uStartTime;
  USHORT uUntilTime;
  USHORT fsType;
  PSZ pszSepFile;
  PSZ pszPrProc;
  PSZ pszParms;
  PSZ pszComment;
  USHORT fsStatus;
  USHORT cJobs;
  PSZ pszPrinters;    // comma-separated
  PSZ pszDriverName;  // "driver.device"
  PDRIVDATA pDriverData;
};
typedef PRQINFO3* PPRQINFO3;

#define PRQ3_TYPE_RAW 0x0001u
#define PRQ3_TYPE_APPDEFAULT 0x0004u

// A form of a printer; sizes and clip limits in millimetres, xPels/yPels the printable area in
// device pixels.
struct HCINFO {
  CHAR szFormname[32];
  LONG cx;
  LONG cy;
  LONG xLeftClip;
  LONG yBottomClip;
  LONG xRightClip;
  LONG yTopClip;
  LONG xPels;
  LONG yPels;
  LONG flAttributes;
};
typedef HCINFO* PHCINFO;

#define HCAPS_CURRENT 0x0001L
#define HCAPS_SELECTABLE 0x0002L

// The capability indices (CAPS_*), the device context types (OD_*), DEV_ERROR, PDEVOPENDATA,
// DevOpenDC, DevCloseDC and DevQueryCaps are declared with the graphics calls in pm_gpi.h.

// ---- Escapes ----
#define DEVESC_STARTDOC 8150L
#define DEVESC_ENDDOC 8151L
#define DEVESC_ABORTDOC 8152L
#define DEVESC_NEWFRAME 16300L

// ---- Job properties ----
#define DPDM_POSTJOBPROP 0u
#define DPDM_CHANGEPROP 1u
#define DPDM_QUERYJOBPROP 2u

typedef ULONG SPLERR;

// Printer queues: the CUPS destinations and the built-in queue "PDF", which writes each job as a
// PDF file into $XDG_DOCUMENTS_DIR (else $HOME). Level 3 only, local computer only (null or "").
// With a buffer too small (0 asks for the size) the result is ERROR_MORE_DATA and *pcbNeeded the
// size to pass.
SPLERR SplEnumQueue(PSZ pszComputerName, ULONG ulLevel, PVOID pBuf, ULONG cbBuf,
                    PULONG pcReturned, PULONG pcTotal, PULONG pcbNeeded, PVOID pReserved);

// Printer device contexts: DevOpenDC with OD_INFO or OD_QUEUED opens one on the queue named by
// the open data's logical address, with the job properties of its DRIVDATA (the queue's
// remembered ones when it has none); DevCloseDC drops a document that is still open.
// With lCount 0: the number of forms; else fills up to lCount forms from lStartForm and returns
// the number filled. DQHC_ERROR on failure.
LONG DevQueryHardcopyCaps(HDC hdc, LONG lStartForm, LONG lForms, PHCINFO phciHcInfo);
// DPDM_POSTJOBPROP: with no buffer the size of the printer's DRIVDATA; with a buffer the modal
// job-properties dialog (form, orientation) editing it in place, DEV_OK after OK, DPDM_NONE
// after Cancel, DPDM_ERROR on failure. The printer is named by pszName (else pszDeviceName).
LONG DevPostDeviceModes(HAB hab, PDRIVDATA pdrivDriverData, PCSZ pszDriverName,
                        PCSZ pszDeviceName, PCSZ pszName, ULONG flOptions);
// DEVESC_STARTDOC (document name as input), DEVESC_NEWFRAME, DEVESC_ENDDOC (the job id as
// output: 2 bytes, or 4 when the count allows), DEVESC_ABORTDOC on a queued printer context.
LONG DevEscape(HDC hdc, LONG lCode, LONG lInCount, PBYTE pbInData, PLONG plOutCount,
               PBYTE pbOutData);
