// The printer layer: the default printer queue, its capabilities and forms.
#pragma once

#include <cstdint>

#include "platform/pm_types.h"

// Finds and sets up the default printer queue; non-zero when one was found.
int32_t initPrinter(HAB hab, void* previousQueue, int32_t* flags);
// Frees the queue enumeration when no print job is open; 1 when freed.
int32_t freePrinterQueues();
