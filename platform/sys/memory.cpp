// Committed memory objects: plain heap blocks, remembered so that a stray free is refused.
#include <cstdlib>
#include <unordered_set>

#include "platform/pm_sys.h"

namespace {

std::unordered_set<void*>& blocks() {
  static std::unordered_set<void*> set;
  return set;
}

}  // namespace

APIRET DosAllocMem(PPVOID ppb, ULONG cb, ULONG flags) {
  (void)flags;  // every block is committed, readable and writable
  if (!ppb) return ERROR_INVALID_PARAMETER;
  *ppb = nullptr;
  if (cb == 0) return ERROR_INVALID_PARAMETER;
  void* p = calloc(1, cb);
  if (!p) return ERROR_NOT_ENOUGH_MEMORY;
  blocks().insert(p);
  *ppb = p;
  return NO_ERROR;
}

APIRET DosFreeMem(PVOID pb) {
  auto it = blocks().find(pb);
  if (it == blocks().end()) return ERROR_INVALID_PARAMETER;
  blocks().erase(it);
  free(pb);
  return NO_ERROR;
}
