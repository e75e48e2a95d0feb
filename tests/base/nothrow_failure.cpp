#include "nothrow_failure.h"

#include <new>

int failNothrowNew = 0;

// Replaces the nothrow form only; it still allocates through the ordinary operator new so that
// sanitizers see matching new and delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (failNothrowNew > 0) {
    --failNothrowNew;
    return nullptr;
  }
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}
