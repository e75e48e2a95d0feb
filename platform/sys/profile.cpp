// The system profile: the one value the program reads is the default printer queue.
#include <cstring>
#include <string>

#include "platform/dev/queues.h"
#include "platform/pm_sys.h"

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax) {
  if (hini != HINI_PROFILE && hini != HINI_USERPROFILE && hini != HINI_SYSTEMPROFILE) return 0;
  if (!pBuffer || cchBufferMax == 0) return 0;
  std::string value;
  if (pszApp && pszKey && !strcmp(pszApp, "PM_SPOOLER") && !strcmp(pszKey, "QUEUE"))
    value = virel::dev::defaultQueueName() + ";";
  else if (pszDefault)
    value = pszDefault;
  else
    return 0;
  // The size is at least 1 here, so the subtraction cannot wrap. A long value is cut but still
  // terminated, and the count includes the terminator: "Laser;" in 4 bytes gives "Las" and returns
  // 4.
  size_t n = value.size() < cchBufferMax - 1 ? value.size() : cchBufferMax - 1;
  memcpy(pBuffer, value.data(), n);
  static_cast<char*>(pBuffer)[n] = 0;
  return static_cast<ULONG>(n + 1);
}
