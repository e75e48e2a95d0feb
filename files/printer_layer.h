// The printer layer: the only code that talks to the spooler and the printer devices. At start
// it finds the queues and makes the default one current with its capabilities and current form;
// later it fills a dialog's printer list, makes the chosen queue current, shows the job
// properties, opens an information context for measuring and runs one print job at a time.
//
// Every operation returns 1 on success and 0 on failure, shows no message and sounds no alarm;
// the callers decide what the user sees. Four flags form a small state machine (uninitialised,
// idle, selecting, measuring, printing) and every operation first checks them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pm.h"

// The capabilities kept of the current queue's printer: CAPS_FAMILY .. CAPS_DEVICE_POLYSET_POINTS.
constexpr int32_t kPrinterCapsCount = 42;

// The one state of the run. The handles are the window system's opaque handle types (checked
// ids of the layer, never pointers), kept in their own types.
struct PrinterState {
  HAB anchorBlock;
  HWND listBox;        // the list given to the last fillPrinterList, 0 for none
  HDC deviceContext;   // the open information or queued context
  HPS presSpace;       // its presentation space
  PRQINFO3* queues;    // the SplEnumQueue records, one DosAllocMem block owned here
  DEVOPENSTRUC openData;
  int32_t selectedQueue;
  uint32_t queueCount;
  int32_t printerOk;   // after a successful initPrinter until freePrinterQueues
  int32_t jobRunning;  // between startPrintJob and endPrintJob (or abortPrintJob)
  int32_t selecting;   // between fillPrinterList and endPrinterSelection
  int32_t infoPsOpen;  // between openPrinterInfoPS and closePrinterInfoPS
  int32_t listBound;   // the selection uses the list box
  PRQINFO3 currentQueue;
  HCINFO currentForm;
  LONG caps[kPrinterCapsCount];
  std::string driverPart;  // the open data's driver name: the queue's driver name before its "."
};

// The state as it stands (the dialogs read the current form and the capabilities).
const PrinterState& printerState();

// Finds the queues and the default queue (the profile's "PM_SPOOLER"/"QUEUE"), reads its
// capabilities and current form. Only from the uninitialised state.
int32_t initPrinter(HAB anchorBlock);
// Idle -> selecting. With a list box: fills it with the queues (comment, else name) in buffer
// order and selects the current one; with 0 only the state is entered.
int32_t fillPrinterList(HWND listBox);
// Selecting: makes the list's selected queue (unbound: the current one) current with fresh
// capabilities and form. On failure the current queue stays as it was.
int32_t selectPrinter();
// Selecting: the driver's job-properties dialog for the list's selected queue; when that is the
// current queue, its capabilities and form are read again.
int32_t printerJobProperties();
// Selecting -> idle.
int32_t endPrinterSelection();
// Idle -> measuring: an information context on the current queue and a presentation space on it
// (options 0 mean PU_PELS), stored in *ps.
int32_t openPrinterInfoPS(HPS* ps, ULONG options);
// Measuring -> idle.
int32_t closePrinterInfoPS();
// Idle -> printing: a queued context on the current queue with the comment and the queue
// processor parameters ("COP=n" sets the copies), a presentation space stored in *ps (cleared
// first; 0 on failure) and the document started.
int32_t startPrintJob(const char* comment, const char* documentName, const char* queueProcParams,
                      ULONG options, HPS* ps);
// Printing: the next page.
int32_t newPrintPage();
// Printing -> idle: ends the document, which delivers the job; *jobId gets the spooler's job id
// (0 when unknown). 0 when the job could not be delivered; the job is over either way.
int32_t endPrintJob(int32_t* jobId);
// Printing -> idle without delivering anything: the document is dropped.
int32_t abortPrintJob();
// Idle -> uninitialised: frees the queue buffer.
int32_t freePrinterQueues();
