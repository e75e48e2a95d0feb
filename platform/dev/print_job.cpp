// A print job: the PDF drawn with cairo, then written into a folder (the PDF queue) or handed to
// CUPS as one job.
#include <cairo-pdf.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/utf8.h"
#include "platform/dev/printer_dc.h"

namespace virel::dev {

namespace {

// Page sizes are in hundredths of a millimetre, 2540 to the inch: a width of 21000 gives about
// 595.3 points.
constexpr double kPointsPerHmm = 72.0 / 2540.0;

// Cairo calls this with pieces of the PDF whenever it chooses, even while a surface is being
// finished. The flag keeps a failed write visible to emitPage, newPage and endDocument.
cairo_status_t writeOut(void* closure, const unsigned char* data, unsigned int length) {
  PrinterDevice* dc = static_cast<PrinterDevice*>(closure);
  if (fwrite(data, 1, length, dc->out) != length) {
    dc->writeFailed = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

// An empty result means that no folder is known, and openPdfFile then fails.
std::string pdfFolder() {
  const char* docs = getenv("XDG_DOCUMENTS_DIR");
  if (docs && *docs) return docs;
  const char* home = getenv("HOME");
  return home && *home ? home : "";
}

// The job name made safe as a file name: no separators or control characters.
std::string fileNameOf(const std::string& job) {
  std::string s;
  // Reading the bytes as unsigned keeps UTF-8 text intact: bytes from 0x80 up would otherwise be
  // negative and count as control characters.
  for (unsigned char c : job) s += (c < 0x20 || c == '/' || c == 0x7F) ? '_' : static_cast<char>(c);
  // A leading dot would make the file hidden, so ".x" becomes "Print.x".
  if (s.empty() || s[0] == '.') s = "Print" + s;
  utf8Truncate(s, 120);  // keeps room for the time and a counter under NAME_MAX
  return s;
}

std::string timeStamp() {
  time_t now = time(nullptr);
  struct tm tm;
  char buf[32] = "";
  if (localtime_r(&now, &tm)) strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// The temporary file is created in the target folder itself because placePdfFile gives it its
// final name with a hard link, which cannot cross file systems.
bool openPdfFile(PrinterDevice& dc) {
  std::string dir = pdfFolder();
  if (dir.empty()) return false;
  if (dir.back() != '/') dir += '/';
  std::string temp = dir + ".print-XXXXXX";
  int fd = mkstemp(&temp[0]);
  if (fd < 0) return false;
  // The mask can be read only by setting it, so it is put back at once. mkstemp creates the file
  // for its owner alone; with a mask of 022 the mode becomes 0644, as for an ordinary new file.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  dc.out = fdopen(fd, "wb");
  if (!dc.out) {
    close(fd);
    unlink(temp.c_str());
    return false;
  }
  dc.tempPath = temp;
  return true;
}

// Gives the finished file its name beside the temporary one, never replacing a file.
long placePdfFile(PrinterDevice& dc) {
  // The PDF queue has no spooler to hand out job ids, so this counter supplies them, starting from
  // 1 in each run.
  static long jobs = 0;
  std::string dir = dc.tempPath.substr(0, dc.tempPath.rfind('/') + 1);
  std::string stem = dir + fileNameOf(dc.docName) + "-" + timeStamp();
  for (int n = 1; n < 1000; ++n) {
    std::string name = stem + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".pdf";
    // link fails with EEXIST when the name is taken, where rename would replace the file. The
    // names tried are stem.pdf, stem-2.pdf and so on up to stem-999.pdf.
    if (link(dc.tempPath.c_str(), name.c_str()) == 0) {
      unlink(dc.tempPath.c_str());
      // Tells dropDocument that there is no temporary file left to remove.
      dc.tempPath.clear();
      return ++jobs;
    }
    // Another number would not cure any other error, such as a full disk.
    if (errno != EEXIST) break;
  }
  return -1;
}

// Returns the CUPS job id, or -1. The PDF must be complete and flushed in dc.out, which stays open
// for dropDocument to close.
long submitToCups(PrinterDevice& dc) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, dc.queue.name.c_str(), nullptr);
  if (!dest) return -1;
  long result = -1;
  cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
  if (info) {
    int numOptions = 0;
    cups_option_t* options = nullptr;
    numOptions = cupsAddOption(CUPS_COPIES, std::to_string(dc.copies).c_str(), numOptions, &options);
    if (!dc.props.media.empty())
      numOptions = cupsAddOption(CUPS_MEDIA, dc.props.media.c_str(), numOptions, &options);
    std::string title = dc.comment.empty() ? dc.docName : dc.comment;
    int job = 0;
    if (cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info, &job, title.c_str(), numOptions,
                          options) == IPP_STATUS_OK &&
        job > 0) {
      bool ok = cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, info, job, dc.docName.c_str(),
                                      CUPS_FORMAT_PDF, 0, nullptr, 1) == HTTP_STATUS_CONTINUE;
      if (ok) {
        // The same stream was used for writing, so its position is at the end.
        rewind(dc.out);
        char buf[65536];
        size_t n;
        while (ok && (n = fread(buf, 1, sizeof buf, dc.out)) > 0)
          ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, buf, n) == HTTP_STATUS_CONTINUE;
        // fread returns 0 both at the end of the file and on an error; ferror tells them apart.
        ok = !ferror(dc.out) && ok;
        // The call stands before "&& ok" so that the document is finished even after a failed
        // write.
        ok = cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info) == IPP_STATUS_OK && ok;
      }
      // A job that was created but did not get its whole document is cancelled, so it does not
      // stay in the queue.
      if (ok)
        result = job;
      else
        cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, job);
    }
    cupsFreeOptions(numOptions, options);
    cupsFreeDestInfo(info);
  }
  cupsFreeDests(1, dest);
  return result;
}

// Clearing the pointers makes a second call harmless: endDocument calls this and then dropDocument
// does so again.
void releaseDrawing(PrinterDevice& dc) {
  if (dc.cr) cairo_destroy(dc.cr);
  if (dc.pdf) cairo_surface_destroy(dc.pdf);
  if (dc.pageSurface.image) cairo_surface_destroy(dc.pageSurface.image);
  dc.cr = nullptr;
  dc.pdf = nullptr;
  dc.pageSurface.image = nullptr;
  dc.pageSurface.pixels = nullptr;
}

bool empty(const RECTL& r) { return r.xLeft >= r.xRight || r.yBottom >= r.yTop; }

// A white page of device pixels for the graphics layer to draw on.
bool preparePage(PrinterDevice& dc) {
  // The page image is created once and reused. A new one is marked as drawn all over so that the
  // loop below whitens it completely; later pages whiten just the area the previous page used.
  PageSurface& p = dc.pageSurface;
  if (!p.image) {
    p.image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, dc.page.pelsX, dc.page.pelsY);
    if (cairo_surface_status(p.image) != CAIRO_STATUS_SUCCESS) return false;
    cairo_surface_flush(p.image);
    p.pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(p.image));
    p.width = dc.page.pelsX;
    p.height = dc.page.pelsY;
    // Cairo gives the stride in bytes; rows are addressed here in 4-byte pixels.
    p.stride = cairo_image_surface_get_stride(p.image) / 4;
    p.drawn = RECTL{0, 0, p.width, p.height};
  }
  if (!empty(p.drawn)) {
    for (LONG y = p.drawn.yBottom; y < p.drawn.yTop; ++y)
      std::fill(p.row(y) + p.drawn.xLeft, p.row(y) + p.drawn.xRight, 0x00FFFFFFu);
  }
  p.drawn = RECTL{0, 0, 0, 0};
  return true;
}

// Puts what was drawn on the page into the PDF: one image of the drawn area, its device pixels
// at kDeviceDpi, sampled without interpolation.
bool emitPage(PrinterDevice& dc) {
  PageSurface& p = dc.pageSurface;
  // PageSurface::changed does not clip, so the area may reach beyond the page and is cut to it
  // before any row is read.
  RECTL r = p.drawn;
  r.xLeft = std::max(r.xLeft, LONG(0));
  r.yBottom = std::max(r.yBottom, LONG(0));
  r.xRight = std::min(r.xRight, p.width);
  r.yTop = std::min(r.yTop, p.height);
  // A blank page is a success and simply gets no image.
  if (empty(r)) return true;
  int w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
  cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(part) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(part);
    return false;
  }
  cairo_surface_flush(part);
  unsigned char* dst = cairo_image_surface_get_data(part);
  int stride = cairo_image_surface_get_stride(part);
  // With yTop at 500, image row 0 is copied from device row 499.
  for (int i = 0; i < h; ++i)  // image row i is device row yTop - 1 - i
    memcpy(dst + static_cast<size_t>(i) * stride, p.row(r.yTop - 1 - i) + r.xLeft,
           static_cast<size_t>(w) * 4);
  cairo_surface_mark_dirty(part);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_matrix_t m;  // device (x, y) to image (x - xLeft, yTop - y)
  // A pattern matrix maps from drawing space to the image. With xLeft 100 and yTop 500, the centre
  // of the top left pixel, (100.5, 499.5), lands on (0.5, 0.5), the centre of the first image
  // pixel.
  cairo_matrix_init(&m, 1, 0, 0, -1, -r.xLeft, r.yTop);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_save(dc.cr);
  cairo_rectangle(dc.cr, r.xLeft, r.yBottom, w, h);
  cairo_clip(dc.cr);
  cairo_set_source(dc.cr, pattern);
  cairo_paint(dc.cr);
  cairo_restore(dc.cr);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(part);
  return cairo_status(dc.cr) == CAIRO_STATUS_SUCCESS && !dc.writeFailed;
}

}  // namespace

bool startDocument(PrinterDevice& dc, const std::string& docName) {
  if (dc.started) return false;
  dc.docName = !docName.empty() ? docName : !dc.comment.empty() ? dc.comment : "Print";
  dc.writeFailed = false;
  // The PDF queue writes to a named temporary file; other queues use an anonymous one that
  // vanishes when closed.
  if (dc.queue.builtinPdf ? !openPdfFile(dc) : !(dc.out = tmpfile())) return false;
  dc.started = true;
  double widthPt = dc.page.width * kPointsPerHmm;
  double heightPt = dc.page.length * kPointsPerHmm;
  dc.pdf = cairo_pdf_surface_create_for_stream(writeOut, &dc, widthPt, heightPt);
  dc.cr = cairo_create(dc.pdf);
  // A context made on a failed surface carries that error, so this one status check covers both
  // creations.
  if (cairo_status(dc.cr) != CAIRO_STATUS_SUCCESS || !preparePage(dc)) {
    dropDocument(dc);
    return false;
  }
  cairo_pdf_surface_set_metadata(dc.pdf, CAIRO_PDF_METADATA_TITLE, dc.docName.c_str());
  // Device pixels from the lower left corner of the printable area, y upwards.
  cairo_translate(dc.cr, dc.page.left * kPointsPerHmm, heightPt - dc.page.bottom * kPointsPerHmm);
  // kDeviceDpi pixels become 72 points, one inch; the negative factor turns y upwards.
  cairo_scale(dc.cr, 72.0 / kDeviceDpi, -72.0 / kDeviceDpi);
  return true;
}

// Ends the current page and whitens the surface for the next. The last page needs no call, as
// endDocument emits it.
bool newPage(PrinterDevice& dc) {
  if (!dc.started || !emitPage(dc)) return false;
  cairo_show_page(dc.cr);
  return cairo_status(dc.cr) == CAIRO_STATUS_SUCCESS && !dc.writeFailed && preparePage(dc);
}

long endDocument(PrinterDevice& dc) {
  if (!dc.started) return -1;
  bool ok = emitPage(dc);
  cairo_destroy(dc.cr);
  dc.cr = nullptr;
  // Finishing makes cairo write the rest of the PDF through writeOut, so success can be judged
  // only after it.
  cairo_surface_finish(dc.pdf);
  ok = cairo_surface_status(dc.pdf) == CAIRO_STATUS_SUCCESS && !dc.writeFailed && ok;
  releaseDrawing(dc);
  ok = fflush(dc.out) == 0 && ok;
  long job = -1;
  if (dc.queue.builtinPdf) {
    // The data is forced to disk and the file closed before it gets its final name, so an
    // incomplete PDF does not appear under that name.
    ok = fsync(fileno(dc.out)) == 0 && ok;
    ok = fclose(dc.out) == 0 && ok;
    dc.out = nullptr;
    if (ok) job = placePdfFile(dc);
  } else if (ok) {
    job = submitToCups(dc);
  }
  dropDocument(dc);
  return job;
}

// Works in any state, also after a failed start. The drawing is released while dc.out is still
// open, because destroying an unfinished PDF surface still writes to it.
void dropDocument(PrinterDevice& dc) {
  releaseDrawing(dc);
  if (dc.out) fclose(dc.out);
  dc.out = nullptr;
  if (!dc.tempPath.empty()) unlink(dc.tempPath.c_str());
  dc.tempPath.clear();
  dc.started = false;
}

}  // namespace virel::dev
