// The printer device behind a printer device context: the queue, its forms and job properties,
// and the open document. The graphics layer draws on its page surface.
#pragma once

#include <cairo.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dev/job_properties.h"
#include "platform/dev/queues.h"
#include "platform/gpi/gpi.h"

namespace virel::dev {

// One page of device pixels (white at the start), with the area drawn on it since.
struct PageSurface : gpi::Surface {
  cairo_surface_t* image = nullptr;
  RECTL drawn{0, 0, 0, 0};
  void changed(const RECTL& r) override;
};

class PrinterDevice : public gpi::Device {
 public:
  ~PrinterDevice() override;
  gpi::Surface* surface() override;
  LONG caps(LONG index) override;

  LONG type = 0;  // OD_INFO or OD_QUEUED
  Queue queue;
  std::vector<Form> forms;
  JobProperties props;
  PageGeometry page;
  std::string comment;  // the job name given at open
  int copies = 1;

  // The open document (between STARTDOC and ENDDOC).
  bool started = false;
  std::string docName;
  FILE* out = nullptr;   // the PDF being written
  std::string tempPath;  // for the PDF queue: the file beside its final name
  cairo_surface_t* pdf = nullptr;
  cairo_t* cr = nullptr;
  PageSurface pageSurface;
  bool writeFailed = false;
};

PrinterDevice* printerDevice(HDC hdc);
// Makes DevOpenDC open printer contexts through this layer (done at start-up as well).
void registerPrinterDevices();

// The document: STARTDOC, NEWFRAME, ENDDOC and dropping it.
bool startDocument(PrinterDevice& dev, const std::string& docName);
bool newPage(PrinterDevice& dev);
// Finishes the PDF and delivers it; the job id, or -1. The document is gone afterwards.
long endDocument(PrinterDevice& dev);
void dropDocument(PrinterDevice& dev);

// The copies of "COP=n" among the queue processor parameters (1 when absent or out of range).
int copiesFromParams(const char* params);

}  // namespace virel::dev
