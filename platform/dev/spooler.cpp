// SplEnumQueue: the queue records with their strings and job properties in one buffer.
#include <cstring>

#include "platform/dev/job_properties.h"
#include "platform/dev/printer_dc.h"
#include "platform/dev/queues.h"
#include "platform/pm_dev.h"
#include "platform/pm_sys.h"

using namespace virel::dev;

namespace {

// Packs the printer queues into one caller-owned buffer: the array of records, a shared empty
// string, then for each queue an aligned driver-data block and four strings. A call without a
// buffer reports the size needed, and a second call with that much room fills it. The sizing loop
// and the filling loop must step through the same parts with the same alignment, or the writes
// would run past the size reported. Record pointers lead into the buffer itself, so its bytes
// cannot simply be copied elsewhere.
size_t align8(size_t n) { return (n + 7) & ~size_t(7); }

// The 4 counts the terminating zeros of the four strings.
size_t stringsSize(const Queue& q) {
  return q.name.size() + q.comment.size() + q.printers.size() + q.driver.size() + 4;
}

}  // namespace

SPLERR SplEnumQueue(PSZ pszComputerName, ULONG ulLevel, PVOID pBuf, ULONG cbBuf,
                    PULONG pcReturned, PULONG pcTotal, PULONG pcbNeeded, PVOID pReserved) {
  (void)pReserved;
  registerPrinterDevices();
  if (!pcReturned || !pcTotal || !pcbNeeded) return ERROR_INVALID_PARAMETER;
  *pcReturned = 0;
  *pcTotal = 0;
  *pcbNeeded = 0;
  if (pszComputerName && *pszComputerName) return ERROR_INVALID_PARAMETER;
  if (ulLevel != 3) return ERROR_INVALID_PARAMETER;

  // The size probe reads the queues afresh; the call that fills the buffer reuses that reading,
  // so that the size it was given fits.
  const std::vector<Queue>& queues = queueList(cbBuf == 0 || !pBuf);
  size_t need = align8(queues.size() * sizeof(PRQINFO3)) + 1;  // + one shared empty string
  for (const Queue& q : queues) need = align8(need) + align8(drivDataSize()) + stringsSize(q);
  need = align8(need);
  if (need > 0xFFFFFFFFu) return ERROR_NOT_ENOUGH_MEMORY;
  *pcTotal = static_cast<ULONG>(queues.size());
  *pcbNeeded = static_cast<ULONG>(need);
  // The total and the size are already stored here, so a caller whose buffer is too small still
  // learns how much to allocate.
  if (!pBuf || cbBuf < need) return ERROR_MORE_DATA;

  char* base = static_cast<char*>(pBuf);
  memset(base, 0, need);
  PRQINFO3* records = reinterpret_cast<PRQINFO3*>(base);
  size_t at = align8(queues.size() * sizeof(PRQINFO3));
  // The memset has already made this byte a terminator; the increment reserves it so that no later
  // string overwrites it.
  char* empty = base + at++;
  auto put = [&](const std::string& s) {
    char* p = base + at;
    memcpy(p, s.c_str(), s.size() + 1);
    at += s.size() + 1;
    return p;
  };
  for (size_t i = 0; i < queues.size(); ++i) {
    const Queue& q = queues[i];
    PRQINFO3& r = records[i];
    // The previous queue's strings can end at any offset, so the position is rounded up again
    // before driver data is placed: 13 becomes 16.
    at = align8(at);
    r.pDriverData = reinterpret_cast<PDRIVDATA>(base + at);
    std::vector<Form> forms = queueForms(q);
    writeDrivData(q.name, rememberedProperties(q, forms), r.pDriverData);
    at += align8(drivDataSize());
    r.pszName = put(q.name);
    r.pszComment = put(q.comment);
    r.pszPrinters = put(q.printers);
    r.pszDriverName = put(q.driver);
    r.pszSepFile = empty;
    r.pszPrProc = empty;
    r.pszParms = empty;
    r.uPriority = 5;
    r.fsType = PRQ3_TYPE_APPDEFAULT;
  }
  *pcReturned = static_cast<ULONG>(queues.size());
  return NO_ERROR;
}
