// Reading the printer queues and their forms from CUPS, and the built-in PDF queue.
#include "platform/dev/queues.h"

#include <cups/cups.h>

#include <map>

#include "platform/pm_texts.h"

namespace virel::dev {

// Turns CUPS destinations into Queue records and their media sizes into Form records, and adds a
// built-in PDF queue when CUPS has none of that name. queueList fills a static cache that
// findQueue searches, and queueForms adds a queue's forms to it on first need. A fresh read
// empties queues and forms together, so cached forms do not outlive the reading they belong to.
// pageGeometry stands apart from the cache: it orients a portrait form and works out its printable
// pixels.
const char* const kPdfQueueName = "PDF";

namespace {

struct Cache {
  bool read = false;
  std::vector<Queue> queues;
  std::map<std::string, std::vector<Form>> forms;
};

Cache& cache() {
  static Cache c;
  return c;
}

Form makeForm(const char* media, const char* label, int width, int length) {
  Form f;
  f.media = media;
  f.label = label;
  f.width = width;
  f.length = length;
  return f;
}

// A4 must stay first: the first form counts as the default, and queueForms takes element 0 as its
// fallback. The margins keep their zero defaults.
std::vector<Form> pdfForms() {
  return {makeForm("iso_a4_210x297mm", "A4", 21000, 29700),
          makeForm("na_letter_8.5x11in", "Letter", 21590, 27940),
          makeForm("iso_a3_297x420mm", "A3", 29700, 42000),
          makeForm("iso_a5_148x210mm", "A5", 14800, 21000)};
}

Form formFromSize(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, cups_size_t* size) {
  Form f;
  f.media = size->media;
  const char* label = cupsLocalizeDestMedia(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, size);
  f.label = label && *label ? label : size->media;
  f.width = size->width;
  f.length = size->length;
  f.left = size->left;
  f.bottom = size->bottom;
  f.right = size->right;
  f.top = size->top;
  return f;
}

// The strict comparisons leave a printable area above zero in both directions: a width of 21000
// with side margins of 10500 each is refused.
bool usable(const Form& f) {
  return f.width > f.left + f.right && f.length > f.bottom + f.top && !f.media.empty();
}

std::vector<Form> cupsForms(const std::string& name) {
  std::vector<Form> forms;
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
  if (!dest) return forms;
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  if (info) {
    cups_size_t size;
    if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
      Form f = formFromSize(CUPS_HTTP_DEFAULT, dest, info, &size);
      if (usable(f)) forms.push_back(f);
    }
    int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
    for (int i = 0; i < count; ++i) {
      if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT,
                                   &size))
        continue;
      Form f = formFromSize(CUPS_HTTP_DEFAULT, dest, info, &size);
      bool seen = false;
      // The default size was added before this loop and CUPS normally lists it again here.
      // Comparing media names keeps it first and single.
      for (const Form& g : forms) seen = seen || g.media == f.media;
      if (!seen && usable(f)) forms.push_back(f);
    }
    cupsFreeDestInfo(info);
  }
  cupsFreeDests(1, dest);
  return forms;
}

}  // namespace

PageGeometry pageGeometry(const Form& form, bool landscape) {
  PageGeometry g;
  if (landscape) {
    // Turned a quarter clockwise: the portrait top edge becomes the left edge.
    g.width = form.length;
    g.length = form.width;
    g.left = form.top;
    g.right = form.bottom;
    g.bottom = form.left;
    g.top = form.right;
  } else {
    g.width = form.width;
    g.length = form.length;
    g.left = form.left;
    g.right = form.right;
    g.bottom = form.bottom;
    g.top = form.top;
  }
  // An inch is 2540 hundredths of a millimetre. A4 without margins gives 21000 * 300 / 2540 = 2480
  // pixels across and 3507 down, fractions dropped. The product is taken in long long so that it
  // cannot overflow an int.
  g.pelsX = static_cast<LONG>(static_cast<long long>(g.width - g.left - g.right) * kDeviceDpi / 2540);
  g.pelsY = static_cast<LONG>(static_cast<long long>(g.length - g.bottom - g.top) * kDeviceDpi / 2540);
  return g;
}

// The reference points into the cache. A later refresh clears and refills the same vector, so
// references to single queues and iterators do not survive it.
const std::vector<Queue>& queueList(bool refresh) {
  Cache& c = cache();
  if (c.read && !refresh) {
    // The built-in queue's name is in the language the program gave since the list was read.
    for (Queue& q : c.queues)
      if (q.builtinPdf) q.comment = WinQueryStandardText(STX_PRINT_PDF_QUEUE);
    return c.queues;
  }
  // Set before CUPS is asked, so an empty answer also counts as a reading and is not repeated on
  // the next call.
  c.read = true;
  c.queues.clear();
  c.forms.clear();
  bool cupsHasPdf = false;
  cups_dest_t* dests = nullptr;
  int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  for (int i = 0; i < count; ++i) {
    const cups_dest_t& d = dests[i];
    if (d.instance) continue;  // instances are option sets of a queue listed anyway
    Queue q;
    q.name = d.name;
    const char* info = cupsGetOption("printer-info", d.num_options, d.options);
    q.comment = info ? info : "";
    q.printers = d.name;
    q.driver = std::string("CUPS.") + d.name;
    cupsHasPdf = cupsHasPdf || q.name == kPdfQueueName;
    c.queues.push_back(q);
  }
  cupsFreeDests(count, dests);
  // A CUPS queue named "PDF" (a PDF printer) takes the built-in queue's place.
  if (!cupsHasPdf) {
    Queue q;
    q.name = kPdfQueueName;
    q.comment = WinQueryStandardText(STX_PRINT_PDF_QUEUE);
    q.printers = kPdfQueueName;
    q.driver = "PDF.PDF";
    q.builtinPdf = true;
    c.queues.push_back(q);
  }
  return c.queues;
}

// The first pass searches the cached list, the second forces a new reading to catch a queue added
// since. The match is copied, so it outlives later refreshes; on failure *out is left unchanged.
bool findQueue(const std::string& name, Queue* out) {
  for (int pass = 0; pass < 2; ++pass) {
    for (const Queue& q : queueList(pass == 1)) {
      if (q.name == name) {
        *out = q;
        return true;
      }
    }
  }
  return false;
}

std::vector<Form> queueForms(const Queue& queue) {
  if (queue.builtinPdf) return pdfForms();
  auto it = cache().forms.find(queue.name);
  if (it != cache().forms.end()) return it->second;
  std::vector<Form> forms = cupsForms(queue.name);
  // A printer that reports no usable media still prints: on A4.
  if (forms.empty()) forms.push_back(pdfForms()[0]);
  // The A4 fallback is cached like a real answer, so CUPS is not asked about this queue again
  // until the list is refreshed.
  cache().forms[queue.name] = forms;
  return forms;
}

std::string defaultQueueName() {
  const char* name = cupsGetDefault2(CUPS_HTTP_DEFAULT);
  return name && *name ? name : kPdfQueueName;
}

}  // namespace virel::dev
