// Printer queues as the layer knows them: the CUPS destinations plus the built-in "PDF" queue.
#pragma once

#include <string>
#include <vector>

#include "platform/pm_types.h"

namespace virel::dev {

constexpr int kDeviceDpi = 300;
extern const char* const kPdfQueueName;

// A form in portrait orientation; sizes and margins in hundredths of millimetres.
struct Form {
  std::string media;  // the PWG media name, remembered in the job properties
  std::string label;  // the name shown to the user
  int width = 0;
  int length = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  int top = 0;
};

// The page as the program sees it, after orientation: device pixels at kDeviceDpi.
struct PageGeometry {
  int width = 0;  // hundredths of millimetres, oriented
  int length = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  int top = 0;
  LONG pelsX = 0;  // printable width in device pixels (CAPS_WIDTH)
  LONG pelsY = 0;  // printable height (CAPS_HEIGHT)
};

PageGeometry pageGeometry(const Form& form, bool landscape);

struct Queue {
  std::string name;
  std::string comment;
  std::string printers;
  std::string driver;  // "driver.device"
  bool builtinPdf = false;
};

// The queues, read again from CUPS when refresh is set (or never read yet).
const std::vector<Queue>& queueList(bool refresh);
// The queue of that name; the list is read again once when the name is unknown.
bool findQueue(const std::string& name, Queue* out);
// The forms of a queue, its default form first; never empty.
std::vector<Form> queueForms(const Queue& queue);
// The name of the default queue: the CUPS default, else "PDF".
std::string defaultQueueName();

}  // namespace virel::dev
