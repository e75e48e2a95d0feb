// Printer device contexts: opening on a queue, capabilities, forms and escapes.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/utf8.h"
#include "platform/dev/printer_dc.h"
#include "platform/pm_dev.h"

namespace virel::dev {

namespace {

// count is the number of fields the caller filled in; a field beyond it reads as null instead of
// being fetched from past the array.
PCSZ field(PDEVOPENDATA data, LONG count, LONG index) {
  return index < count ? data[index] : nullptr;
}

gpi::Device* openPrinter(LONG type, PCSZ token, LONG count, PDEVOPENDATA data) {
  (void)token;  // "*" or a device name: the queue alone decides
  if (!data || count < 1 || !data[0] || !*data[0]) return nullptr;
  // Any type other than OD_INFO is treated as a queued job.
  type = type == OD_INFO ? OD_INFO : OD_QUEUED;
  if (type == OD_QUEUED) {
    PCSZ dataType = field(data, count, 3);
    // Only standard (drawn) jobs: raw printer data cannot be turned into a page.
    if (dataType && *dataType && strcmp(dataType, "PM_Q_STD") != 0) return nullptr;
  }
  auto* dev = new PrinterDevice;
  if (!findQueue(data[0], &dev->queue)) {
    delete dev;
    return nullptr;
  }
  dev->type = type;
  dev->forms = queueForms(dev->queue);
  // A missing or null record is fine: readDrivData refuses null, and the remembered properties are
  // used instead.
  const DRIVDATA* driv = count > 2 ? reinterpret_cast<const DRIVDATA*>(data[2]) : nullptr;
  if (!readDrivData(driv, dev->forms, &dev->props))
    dev->props = rememberedProperties(dev->queue, dev->forms);
  // The geometry is fixed here for the life of the context, so properties remembered later do not
  // change its page size.
  dev->page = pageGeometry(dev->forms[formIndex(dev->forms, dev->props)], dev->props.landscape);
  if (type == OD_QUEUED) {
    PCSZ comment = field(data, count, 4);
    dev->comment = comment ? comment : "";
    dev->copies = copiesFromParams(field(data, count, 6));
  }
  return dev;
}

}  // namespace

// Printer contexts are made by this layer; the graphics layer asks for them here.
void registerPrinterDevices() { gpi::setDeviceFactory(openPrinter); }

namespace {
// Its constructor runs during static initialisation, which registers the factory without an
// explicit call.
struct Registration {
  Registration() { registerPrinterDevices(); }
} registration;
}  // namespace

// Grows the drawn area to the box around the old area and r: (0,0)-(10,10) and (50,20)-(60,30)
// give (0,0)-(60,30). emitPage outputs this box and preparePage whitens it, so drawing that is not
// reported here would be missed by both.
void PageSurface::changed(const RECTL& r) {
  if (r.xLeft >= r.xRight || r.yBottom >= r.yTop) return;
  // An empty area is replaced, not joined; otherwise its corner at (0, 0) would stretch the box to
  // the page origin.
  if (drawn.xLeft >= drawn.xRight || drawn.yBottom >= drawn.yTop) {
    drawn = r;
    return;
  }
  drawn.xLeft = std::min(drawn.xLeft, r.xLeft);
  drawn.yBottom = std::min(drawn.yBottom, r.yBottom);
  drawn.xRight = std::max(drawn.xRight, r.xRight);
  drawn.yTop = std::max(drawn.yTop, r.yTop);
}

// Closing a context with a document still open discards it; nothing is delivered.
PrinterDevice::~PrinterDevice() { dropDocument(*this); }

// There is a surface to draw on only between a successful STARTDOC and the end of the document.
gpi::Surface* PrinterDevice::surface() { return started ? &pageSurface : nullptr; }

LONG PrinterDevice::caps(LONG index) {
  // Pixels per metre, multiplied before dividing to keep the precision: 300 dpi would give 3000000
  // / 254 = 11811.
  const LONG perMetre = static_cast<LONG>(kDeviceDpi * 10000L / 254);
  switch (index) {
    case CAPS_FAMILY: return type;
    case CAPS_IO_CAPS: return 2;  // output only
    case CAPS_TECHNOLOGY: return CAPS_TECH_RASTER_PRINTER;
    case CAPS_DRIVER_VERSION: return 1;
    case CAPS_HEIGHT: return page.pelsY;
    case CAPS_WIDTH: return page.pelsX;
    // Character sizes assume 6 lines and 10 characters to the inch.
    case CAPS_HEIGHT_IN_CHARS: return page.pelsY / (kDeviceDpi / 6);
    case CAPS_WIDTH_IN_CHARS: return page.pelsX / (kDeviceDpi / 10);
    case CAPS_VERTICAL_RESOLUTION:
    case CAPS_HORIZONTAL_RESOLUTION: return perMetre;
    case CAPS_CHAR_HEIGHT: return kDeviceDpi / 6;
    case CAPS_CHAR_WIDTH: return kDeviceDpi / 10;
    case CAPS_COLORS:
    case CAPS_PHYS_COLORS: return 16777216;
    case CAPS_COLOR_PLANES: return 1;
    case CAPS_COLOR_BITCOUNT: return 24;
    case CAPS_BITMAP_FORMATS: return 4;
    case CAPS_HORIZONTAL_FONT_RES:
    case CAPS_VERTICAL_FONT_RES: return kDeviceDpi;
    case CAPS_LINEWIDTH_THICK: return kDeviceDpi / 100;
    default: return 0;
  }
}

// Null when the context's device is not a printer, which the callers take as an error.
PrinterDevice* printerDevice(HDC hdc) { return dynamic_cast<PrinterDevice*>(gpi::deviceOf(hdc)); }

int copiesFromParams(const char* params) {
  if (!params) return 1;
  // The step forward is at the end of the body, which skips the rest of the current word; a match
  // is thus tried just at the start of a word, and "XCOP=2" does not count.
  for (const char* p = params; *p;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!strncmp(p, "COP=", 4)) {
      char* end;
      long n = strtol(p + 4, &end, 10);
      // The number must end its word and lie in range. A bad one does not stop the search: "COP=3x
      // COP=2" gives 2.
      if (end != p + 4 && (*end == 0 || *end == ' ' || *end == '\t') && n >= 1 && n <= 999)
        return static_cast<int>(n);
    }
    while (*p && *p != ' ' && *p != '\t') ++p;
  }
  return 1;
}

}  // namespace virel::dev

using namespace virel::dev;

LONG DevQueryHardcopyCaps(HDC hdc, LONG lStartForm, LONG lForms, PHCINFO phciHcInfo) {
  PrinterDevice* dev = printerDevice(hdc);
  if (!dev || lStartForm < 0 || lForms < 0) return DQHC_ERROR;
  LONG total = static_cast<LONG>(dev->forms.size());
  // Asking for zero forms is the way to learn how many there are, and needs no buffer.
  if (lForms == 0) return total;
  if (!phciHcInfo) return DQHC_ERROR;
  size_t current = formIndex(dev->forms, dev->props);
  LONG n = 0;
  // The result is the number of entries filled: with 5 forms, a start of 3 and room for 10, it is
  // 2. A start past the end gives 0.
  for (LONG i = lStartForm; i < total && n < lForms; ++i, ++n) {
    const Form& f = dev->forms[static_cast<size_t>(i)];
    PageGeometry g = pageGeometry(f, dev->props.landscape);
    HCINFO& h = phciHcInfo[n];
    memset(&h, 0, sizeof h);
    utf8CopyTruncated(h.szFormname, sizeof h.szFormname, f.label);
    // From hundredths of a millimetre to whole millimetres, rounded down: 21000 becomes 210.
    h.cx = g.width / 100;
    h.cy = g.length / 100;
    h.xLeftClip = g.left / 100;
    h.yBottomClip = g.bottom / 100;
    // g.right and g.top are margins, while the clip limits count from the left and bottom edges: a
    // width of 21000 with a right margin of 500 gives 205.
    h.xRightClip = (g.width - g.right) / 100;
    h.yTopClip = (g.length - g.top) / 100;
    h.xPels = g.pelsX;
    h.yPels = g.pelsY;
    h.flAttributes = HCAPS_SELECTABLE | (static_cast<size_t>(i) == current ? HCAPS_CURRENT : 0);
  }
  return n;
}

LONG DevEscape(HDC hdc, LONG lCode, LONG lInCount, PBYTE pbInData, PLONG plOutCount,
               PBYTE pbOutData) {
  PrinterDevice* dev = printerDevice(hdc);
  if (!dev) return DEVESC_ERROR;
  switch (lCode) {
    case DEVESC_STARTDOC: {
      // An information context cannot print, and a second STARTDOC is refused without disturbing
      // the open document.
      if (dev->type != OD_QUEUED || dev->started) return DEVESC_ERROR;
      std::string name;
      // The name need not be terminated: it ends at a zero byte or after lInCount bytes. If it is
      // empty, startDocument picks a substitute.
      if (pbInData && lInCount > 0)
        name.assign(reinterpret_cast<const char*>(pbInData),
                    strnlen(reinterpret_cast<const char*>(pbInData), static_cast<size_t>(lInCount)));
      return startDocument(*dev, name) ? DEV_OK : DEVESC_ERROR;
    }
    case DEVESC_NEWFRAME:
      return newPage(*dev) ? DEV_OK : DEVESC_ERROR;
    case DEVESC_ENDDOC: {
      if (!dev->started) return DEVESC_ERROR;
      long job = endDocument(*dev);
      if (job < 0) return DEVESC_ERROR;
      // Without a buffer of at least 2 bytes the id is not returned, but the job still counts as
      // delivered.
      if (plOutCount && pbOutData && *plOutCount >= 2) {
        // The program reads a 16-bit job number; a wider buffer gets the whole id.
        if (*plOutCount >= 4) {
          ULONG id = static_cast<ULONG>(job);
          memcpy(pbOutData, &id, 4);
          *plOutCount = 4;
        } else {
          // Just the low 16 bits fit here: job 70000 is reported as 4464.
          USHORT id = static_cast<USHORT>(job & 0xFFFF);
          memcpy(pbOutData, &id, 2);
          *plOutCount = 2;
        }
      }
      return DEV_OK;
    }
    case DEVESC_ABORTDOC:
      if (!dev->started) return DEVESC_ERROR;
      dropDocument(*dev);
      return DEV_OK;
    default:
      return DEVESC_NOTIMPLEMENTED;
  }
}
