#include "files/printer_layer.h"

// Not built yet: printer layer (reports a printer, so that start-up raises no alarm)
int32_t initPrinter(HAB, void*, int32_t*) { return 1; }
int32_t freePrinterQueues() { return 0; }
