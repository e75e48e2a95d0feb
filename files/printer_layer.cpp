// The printer layer over the spooler queues and printer device contexts.
#include "files/printer_layer.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

// The function-local static starts value-initialised, so before the first initPrinter all flags
// are 0, which is the uninitialised state.
PrinterState& state() {
  static PrinterState s{};
  return s;
}

// Each of the three checks asks for one exact combination of flags, so no two hold together, and
// none holds while printerOk is 0.
bool isIdle(const PrinterState& s) {
  return s.printerOk && !s.jobRunning && !s.selecting && !s.infoPsOpen;
}

bool isSelecting(const PrinterState& s) {
  return s.printerOk && !s.jobRunning && s.selecting && !s.infoPsOpen;
}

bool isPrinting(const PrinterState& s) {
  return s.printerOk && s.jobRunning && !s.selecting && !s.infoPsOpen;
}

// The records point to strings and driver data inside this same block, so a copy of a record, such
// as currentQueue, is usable only until this call.
void freeQueueBuffer(PrinterState& s) {
  if (s.queues) DosFreeMem(s.queues);
  s.queues = nullptr;
  s.queueCount = 0;
}

// The open data is built from the queue of the context about to be opened, every time, so that
// no context ever opens with the address, driver or job properties of another queue.
void pointOpenDataAt(PrinterState& s, uint32_t index) {
  const PRQINFO3& q = s.queues[index];
  const char* driver = q.pszDriverName ? q.pszDriverName : "";
  // "DRV.Model A" gives "DRV"; a name without a dot is taken whole and a null one becomes empty.
  const char* dot = std::strchr(driver, '.');
  s.driverPart.assign(driver, dot ? static_cast<size_t>(dot - driver) : std::strlen(driver));
  // Starting from an empty structure drops the data type, comment and parameter pointers that an
  // earlier startPrintJob left here.
  s.openData = DEVOPENSTRUC{};
  s.openData.pszLogAddress = q.pszName;
  // Points into the string kept in the state, because a local one would be gone before the context
  // is opened. The assign must come first, as it may move the characters.
  s.openData.pszDriverName = &s.driverPart[0];
  s.openData.pdriv = q.pDriverData;
}

HDC openInfoContext(PrinterState& s, uint32_t index) {
  pointOpenDataAt(s, index);
  // The 3 makes DevOpenDC read only the first three fields: address, driver name and driver data.
  return DevOpenDC(s.anchorBlock, OD_INFO, "*", 3, reinterpret_cast<PDEVOPENDATA>(&s.openData),
                   NULLHANDLE);
}

// The current form of the printer behind the context: the form marked current, else the first
// one, else (a printer that reports no forms) the printable area of its capabilities.
bool readCurrentForm(HDC dc, const LONG* caps, HCINFO* form) {
  LONG count = DevQueryHardcopyCaps(dc, 0, 0, nullptr);
  if (count == DQHC_ERROR || count < 0) return false;
  *form = HCINFO{};
  if (count == 0) {
    form->xPels = caps[CAPS_WIDTH];
    form->yPels = caps[CAPS_HEIGHT];
    form->flAttributes = HCAPS_CURRENT;
    return true;
  }
  std::unique_ptr<HCINFO[]> forms(new (std::nothrow) HCINFO[static_cast<size_t>(count)]);
  if (!forms) return false;
  LONG filled = DevQueryHardcopyCaps(dc, 0, count, forms.get());
  if (filled == DQHC_ERROR || filled <= 0) return false;
  // Keeps the search inside the array, should the second query report more forms than the first.
  if (filled > count) filled = count;
  *form = forms[0];
  for (LONG i = 0; i < filled; ++i) {
    if (forms[i].flAttributes & HCAPS_CURRENT) {
      *form = forms[i];
      break;
    }
  }
  return true;
}

// Capabilities and current form of the queue at the index; false leaves the outputs unknown.
bool measureQueue(PrinterState& s, uint32_t index, LONG* caps, HCINFO* form) {
  HDC dc = openInfoContext(s, index);
  if (!dc) return false;
  // The capabilities come first because readCurrentForm falls back on them; starting at
  // CAPS_FAMILY lets caps be indexed by the CAPS_ constants.
  bool ok = DevQueryCaps(dc, CAPS_FAMILY, kPrinterCapsCount, caps) && readCurrentForm(dc, caps, form);
  DevCloseDC(dc);
  return ok;
}

// The queue the selection names: the list's selected line while bound, else the current queue.
bool selectionIndex(const PrinterState& s, uint32_t* index) {
  if (!s.listBound) {
    if (s.selectedQueue < 0 || static_cast<uint32_t>(s.selectedQueue) >= s.queueCount) return false;
    *index = static_cast<uint32_t>(s.selectedQueue);
    return true;
  }
  // The line number serves as the queue index, because fillPrinterList inserts in buffer order and
  // checks each position. With nothing selected the answer is negative and is refused below.
  SHORT line = SHORT1FROMMR(WinSendMsg(s.listBox, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
  if (line < 0 || static_cast<uint32_t>(line) >= s.queueCount) return false;
  *index = static_cast<uint32_t>(line);
  return true;
}

HPS createPresentationSpace(PrinterState& s, HDC dc, ULONG options) {
  SIZEL size{0, 0};
  // Non-zero options replace PU_PELS altogether, so the caller must then include its own page
  // unit. A size of 0 x 0 takes the device's default page size.
  return GpiCreatePS(s.anchorBlock, dc, &size, (options ? options : PU_PELS) | GPIA_ASSOC);
}

void closeJobContext(PrinterState& s) {
  // The presentation space goes first, since it is associated with the device context.
  if (s.presSpace) GpiDestroyPS(s.presSpace);
  if (s.deviceContext) DevCloseDC(s.deviceContext);
  s.presSpace = 0;
  s.deviceContext = 0;
  s.jobRunning = 0;
}

}  // namespace

const PrinterState& printerState() { return state(); }

int32_t initPrinter(HAB anchorBlock) {
  PrinterState& s = state();
  if (s.printerOk || s.jobRunning || s.selecting || s.infoPsOpen) return 0;
  std::memset(s.caps, 0, sizeof s.caps);
  s.currentQueue = PRQINFO3{};
  s.openData = DEVOPENSTRUC{};
  s.currentForm = HCINFO{};
  s.anchorBlock = anchorBlock;

  char name[256];
  if (!PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER", "QUEUE", nullptr, name, sizeof name)) return 0;
  // "Q1;" becomes "Q1", so that it can match the plain names in the queue records.
  if (char* semicolon = std::strchr(name, ';')) *semicolon = 0;

  ULONG returned = 0, total = 0, needed = 0;
  // Asks only for the size: ERROR_MORE_DATA with a size in needed is the expected answer, and a
  // system without queues ends here with 0.
  if (SplEnumQueue(nullptr, 3, nullptr, 0, &returned, &total, &needed, nullptr) != ERROR_MORE_DATA ||
      needed == 0)
    return 0;
  PVOID buffer = nullptr;
  if (DosAllocMem(&buffer, needed, PAG_COMMIT | PAG_READ | PAG_WRITE) != NO_ERROR || !buffer) return 0;
  s.queues = static_cast<PRQINFO3*>(buffer);
  if (SplEnumQueue(nullptr, 3, buffer, needed, &returned, &total, &needed, nullptr) != NO_ERROR) {
    freeQueueBuffer(s);
    return 0;
  }
  s.queueCount = returned;

  int32_t found = -1;
  for (uint32_t i = 0; i < s.queueCount; ++i)
    if (s.queues[i].pszName && std::strcmp(s.queues[i].pszName, name) == 0) found = static_cast<int32_t>(i);
  if (found < 0) {
    freeQueueBuffer(s);
    return 0;
  }
  // Measured into locals, so that the state takes the queue over only once its printer has
  // answered; printerOk is set last.
  LONG caps[kPrinterCapsCount];
  HCINFO form;
  if (!measureQueue(s, static_cast<uint32_t>(found), caps, &form)) {
    freeQueueBuffer(s);
    return 0;
  }
  s.selectedQueue = found;
  s.currentQueue = s.queues[found];
  std::memcpy(s.caps, caps, sizeof caps);
  s.currentForm = form;
  s.printerOk = 1;
  return 1;
}

int32_t fillPrinterList(HWND listBox) {
  PrinterState& s = state();
  s.listBox = listBox;
  if (!isIdle(s)) return 0;
  s.listBound = listBox != 0;
  if (!s.listBound) {
    s.selecting = 1;
    return 1;
  }
  bool ok = LONGFROMMR(WinSendMsg(listBox, LM_DELETEALL, 0, 0)) != 0;
  for (uint32_t i = 0; ok && i < s.queueCount; ++i) {
    const PRQINFO3& q = s.queues[i];
    const char* text = q.pszComment && *q.pszComment ? q.pszComment : q.pszName;
    SHORT at = SHORT1FROMMR(WinSendMsg(listBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text)));
    // An error code or a position changed by sorting ends the filling, because the lines would no
    // longer match the queue indexes.
    ok = at == static_cast<SHORT>(i);
  }
  ok = ok && LONGFROMMR(WinSendMsg(listBox, LM_SELECTITEM, MPFROMSHORT(s.selectedQueue), MPFROMSHORT(TRUE))) != 0;
  if (!ok) {
    s.listBound = 0;
    return 0;
  }
  s.selecting = 1;
  return 1;
}

int32_t selectPrinter() {
  PrinterState& s = state();
  if (!isSelecting(s)) return 0;
  uint32_t index = 0;
  if (!selectionIndex(s, &index)) return 0;
  LONG caps[kPrinterCapsCount];
  HCINFO form;
  // What can fail comes before the first assignment, so a failed call leaves queue, form and
  // capabilities matching each other.
  if (!measureQueue(s, index, caps, &form)) return 0;
  s.currentForm = form;
  s.currentQueue = s.queues[index];
  s.selectedQueue = static_cast<int32_t>(index);
  std::memcpy(s.caps, caps, sizeof caps);
  return 1;
}

int32_t printerJobProperties() {
  PrinterState& s = state();
  if (!isSelecting(s)) return 0;
  uint32_t index = 0;
  if (!selectionIndex(s, &index)) return 0;
  PRQINFO3& q = s.queues[index];
  if (!q.pDriverData) return 0;
  if (q.pszPrinters) {
    // Keeps the first printer of the list: "P1,P2" becomes "P1" in the queue buffer itself and
    // stays so until the buffer is freed.
    if (char* comma = std::strchr(q.pszPrinters, ',')) *comma = 0;
  }
  std::string driver = q.pszDriverName ? q.pszDriverName : "";
  std::string device;
  size_t dot = driver.find('.');
  if (dot != std::string::npos) {
    device = driver.substr(dot + 1);
    driver.resize(dot);
  }
  const char* devicePtr = dot != std::string::npos ? device.c_str() : nullptr;
  // Without a data block the call only reports the size it needs. The next call writes the
  // driver's answer into the queue's existing block, so that size must equal the block's cb, or
  // the write could run past it.
  LONG size = DevPostDeviceModes(s.anchorBlock, nullptr, driver.c_str(), devicePtr, q.pszPrinters,
                                 DPDM_POSTJOBPROP);
  if (size <= 0 || size != q.pDriverData->cb) return 0;
  if (DevPostDeviceModes(s.anchorBlock, q.pDriverData, driver.c_str(), devicePtr, q.pszPrinters,
                         DPDM_POSTJOBPROP) == DPDM_ERROR)
    return 0;
  // Changed properties of another queue wait in its record until selectPrinter makes that queue
  // current.
  if (static_cast<int32_t>(index) != s.selectedQueue) return 1;
  // The current queue's form may have changed with the properties.
  return selectPrinter();
}

int32_t endPrinterSelection() {
  PrinterState& s = state();
  s.listBound = 0;
  s.selecting = 0;
  return 1;
}

int32_t openPrinterInfoPS(HPS* ps, ULONG options) {
  PrinterState& s = state();
  if (!isIdle(s) || !ps) return 0;
  HDC dc = openInfoContext(s, static_cast<uint32_t>(s.selectedQueue));
  if (!dc) return 0;
  HPS hps = createPresentationSpace(s, dc, options);
  if (!hps) {
    DevCloseDC(dc);
    return 0;
  }
  s.deviceContext = dc;
  s.presSpace = hps;
  *ps = hps;
  s.infoPsOpen = 1;
  return 1;
}

int32_t closePrinterInfoPS() {
  PrinterState& s = state();
  if (!s.printerOk || !s.infoPsOpen) return 0;
  GpiDestroyPS(s.presSpace);
  DevCloseDC(s.deviceContext);
  s.presSpace = 0;
  s.deviceContext = 0;
  s.infoPsOpen = 0;
  return 1;
}

int32_t startPrintJob(const char* comment, const char* documentName, const char* queueProcParams,
                      ULONG options, HPS* ps) {
  PrinterState& s = state();
  if (ps) *ps = 0;
  if (!isIdle(s) || !ps) return 0;
  pointOpenDataAt(s, static_cast<uint32_t>(s.selectedQueue));
  s.openData.pszDataType = const_cast<PSZ>("PM_Q_STD");
  s.openData.pszComment = const_cast<PSZ>(comment ? comment : "");
  s.openData.pszQueueProcParams = const_cast<PSZ>(queueProcParams ? queueProcParams : "");
  // The 9 passes the whole structure; fields not set above are still null from pointOpenDataAt.
  HDC dc = DevOpenDC(s.anchorBlock, OD_QUEUED, "*", 9, reinterpret_cast<PDEVOPENDATA>(&s.openData),
                     NULLHANDLE);
  if (!dc) return 0;
  HPS hps = createPresentationSpace(s, dc, options);
  if (!hps) {
    DevCloseDC(dc);
    return 0;
  }
  const char* name = documentName ? documentName : "";
  LONG length = static_cast<LONG>(std::strlen(name));
  if (DevEscape(dc, DEVESC_STARTDOC, length, reinterpret_cast<PBYTE>(const_cast<char*>(name)), nullptr,
                nullptr) != DEV_OK) {
    GpiDestroyPS(hps);
    DevCloseDC(dc);
    return 0;
  }
  s.deviceContext = dc;
  s.presSpace = hps;
  *ps = hps;
  s.jobRunning = 1;
  return 1;
}

int32_t newPrintPage() {
  PrinterState& s = state();
  if (!isPrinting(s)) return 0;
  // DEVESC_STARTDOC has already begun the first page, so a job of three pages calls this twice.
  return DevEscape(s.deviceContext, DEVESC_NEWFRAME, 0, nullptr, nullptr, nullptr) == DEV_OK ? 1 : 0;
}

int32_t endPrintJob(int32_t* jobId) {
  PrinterState& s = state();
  if (jobId) *jobId = 0;
  if (!isPrinting(s)) return 0;
  // Job ids of the spooler do not fit 16 bits: the whole id is asked for.
  uint32_t id = 0;
  // On entry the room in id, on return the number of bytes the driver wrote.
  LONG count = sizeof id;
  LONG result = DevEscape(s.deviceContext, DEVESC_ENDDOC, 0, nullptr, &count, reinterpret_cast<PBYTE>(&id));
  // Closed before the result is looked at, so that a failed end of document also frees the handles
  // and returns to idle.
  closeJobContext(s);
  if (result != DEV_OK) return 0;
  // A driver that writes only 2 bytes has filled just the low half of id, so the rest is masked
  // off.
  if (jobId) *jobId = count >= 4 ? static_cast<int32_t>(id) : static_cast<int32_t>(id & 0xFFFFu);
  return 1;
}

int32_t abortPrintJob() {
  PrinterState& s = state();
  if (!isPrinting(s)) return 0;
  DevEscape(s.deviceContext, DEVESC_ABORTDOC, 0, nullptr, nullptr, nullptr);
  closeJobContext(s);
  return 1;
}

int32_t freePrinterQueues() {
  PrinterState& s = state();
  if (!isIdle(s) || !s.queues) return 0;
  freeQueueBuffer(s);
  s.printerOk = 0;
  s.selectedQueue = 0;
  // This record and the open data hold pointers into the block just freed, so both are emptied.
  s.currentQueue = PRQINFO3{};
  s.openData = DEVOPENSTRUC{};
  return 1;
}
