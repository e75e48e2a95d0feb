#include "files/picture_composer.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/application_record.h"
#include "base/memory.h"
#include "files/file_driver.h"
#include "files/picture_entry.h"
#include "picture/blit.h"
#include "picture/image.h"
#include "window/font_panel.h"
#include "window/image_window.h"

namespace {

// The oriented size of a picture for the format.
void orient(int32_t format, int64_t& w, int64_t& h) {
  if ((format == COMPOSE_FORMAT_OBLONG && h > w) || (format == COMPOSE_FORMAT_UPRIGHT && w > h)) std::swap(w, h);
}

const SettingsBlock& settings() { return applicationRecord().settings; }

}  // namespace

const char* pathBaseName(const char* path) {
  if (!path) return "";
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

void sortNamedList(NamedList& list, int (*compare)(const char* a, const char* b)) {
  std::vector<NamedEntry*> entries;
  entries.reserve(static_cast<size_t>(list.count()));
  // Taken out through the base list, the entries keep the list's references.
  while (list.count() > 0) entries.push_back(list.PtrList<NamedEntry*>::removeAt(0));
  // Stable, as the passes over neighbouring pairs are: equal names keep their order.
  std::stable_sort(entries.begin(), entries.end(),
                   [compare](const NamedEntry* a, const NamedEntry* b) { return compare(a->name(), b->name()) < 0; });
  for (NamedEntry* e : entries) list.PtrList<NamedEntry*>::append(e);
}

PictureComposer::PictureComposer() { std::memset(&captionFont, 0, sizeof captionFont); }

PictureComposer::~PictureComposer() {}

void PictureComposer::showStatus(const char*, const char*) {}
void PictureComposer::showProgress(const char*, const char*, int32_t) {}

int32_t PictureComposer::columnsUsed() const {
  // A composer nobody set up has 0 columns: it lays out one tile a row rather than dividing by 0.
  const int32_t c = std::max<int32_t>(columns, 1);
  return std::min(c, count());
}

void PictureComposer::measure() {
  resultWidth = resultHeight = resultBytes = 0;
  resultKind = PIC_KIND_UNKNOWN;
  const int64_t n = count();
  if (n == 0) return;
  const int64_t c = std::max<int32_t>(columns, 1);
  const int64_t s = spacing;
  if (uniformSize) {
    int64_t cw = tileWidth, ch = tileHeight;
    orient(format, cw, ch);
    const int64_t u = std::min(c, n);
    const int64_t r = (n + c - 1) / c;
    resultWidth = u * cw + (u - 1) * s;
    resultHeight = r * ch + (r - 1) * s;
  } else {
    int64_t rowWidth = 0, rowHeight = 0, inRow = 0;
    for (int32_t i = 0; i < n; ++i) {
      const PictureEntry* e = dynamic_cast<const PictureEntry*>(at(i));
      // Pending entries have no size yet; only overviews hold them, and they are uniform.
      assert(!e || !e->isPending());
      int64_t w = e ? e->width() : 0, h = e ? e->height() : 0;
      orient(format, w, h);
      rowWidth += w;
      rowHeight = std::max(rowHeight, h);
      const bool last = i == n - 1;
      if (++inRow == c || last) {
        if (!last) resultHeight += s;
        resultHeight += rowHeight;
        resultWidth = std::max(resultWidth, rowWidth);
        rowWidth = rowHeight = inRow = 0;
      } else {
        rowWidth += s;
      }
    }
  }
  resultKind = PIC_KIND_GRAY8;
  for (int32_t i = 0; i < n; ++i) {
    const PictureEntry* e = dynamic_cast<const PictureEntry*>(at(i));
    if (e && (e->isPending() || e->kind() == PIC_KIND_COLOR8 || e->kind() == PIC_KIND_COLOR24)) {
      resultKind = PIC_KIND_COLOR24;
      break;
    }
  }
  const int64_t bits = resultKind == PIC_KIND_COLOR24 ? 24 : 8;
  resultBytes = (resultWidth * bits + 31) / 32 * 4 * resultHeight;
}

Image* PictureComposer::compose(int measureOnly) {
  measure();
  if (buildLinkTable) {
    linkTable.count = 0;
    linkTable.names.clear();
  }
  if (measureOnly || count() == 0) return nullptr;
  // A picture beyond the program's limit is refused before anything is allocated.
  if (resultTooLarge() || resultWidth < 1 || resultHeight < 1) return nullptr;
  const ColorValue background = settings().backColor;
  Image* result = new (std::nothrow) Image(static_cast<int32_t>(resultWidth), static_cast<int32_t>(resultHeight),
                                           resultKind, 0, spacing > 0 ? &background : nullptr);
  if (!result) return nullptr;
  if (!result->isValid()) {
    result->releaseNow();
    return nullptr;
  }
  if (buildLinkTable) {
    linkTable.columns = columnsUsed();
    const int32_t c = std::max<int32_t>(columns, 1);
    linkTable.rows = (count() + c - 1) / c;
  }
  int32_t x = 0, y = 0, inRow = 0, tallest = 0;
  for (int32_t i = 0; i < count(); ++i)
    placeTile(result, dynamic_cast<PictureEntry*>(at(i)), i, x, y, inRow, tallest);
  if (buildLinkTable) linkTable.count = static_cast<int32_t>(linkTable.names.size());
  result->releaseLater();
  return result;
}

// One entry's tile at (x, y) from the top left; an entry that cannot be read or prepared leaves
// no tile and no name, and the next one takes its cell.
void PictureComposer::placeTile(Image* result, PictureEntry* entry, int32_t index, int32_t& x, int32_t& y,
                                int32_t& inRow, int32_t& tallest) {
  if (!entry) return;
  const char* shortName = pathBaseName(entry->name());
  showProgress("MP_STATUS_LOAD", shortName, index);
  PictureEntry* work = PictureEntry::workCopy(entry);
  if (!work) return;
  int64_t cw = tileWidth, ch = tileHeight;
  orient(format, cw, ch);
  bool ok = true;
  if (work->isPending()) {
    ReadSizeHint hint;
    if (uniformSize) {
      hint.boxWidth = static_cast<int32_t>(cw);
      hint.boxHeight = static_cast<int32_t>(ch);
      hint.keepAspect = proportional != 0;
      hint.turn = format == COMPOSE_FORMAT_OBLONG ? 1 : format == COMPOSE_FORMAT_UPRIGHT ? 2 : 0;
    }
    ok = work->load(LOAD_MODE_EXPAND, &hint) != 0;
  }
  // The tile's name: the file's own name, else the entry's, without the directory.
  const char* tileName = pathBaseName(entry->fileName()[0] ? entry->fileName() : entry->name());
  // The mask is not copied; dropping the tile's share of it spares turning and scaling it.
  if (ok) work->releaseMask();
  if (ok && work->kind() != resultKind) ok = work->convertKind(resultKind, settings().bwThreshold) != 0;
  const bool turn = ok && ((format == COMPOSE_FORMAT_OBLONG && work->height() > work->width()) ||
                           (format == COMPOSE_FORMAT_UPRIGHT && work->width() > work->height()));
  if (turn) {
    showStatus("MP_STATUS_ROTATE", shortName);
    ok = work->rotate(90.0, settings().backColor, settings().maskPaintBlackWhite) != 0;
  }
  if (ok && uniformSize) ok = fitToCell(work, static_cast<int32_t>(cw), static_cast<int32_t>(ch)) != 0;
  if (ok && work->isValid()) {
    if (buildLinkTable) linkTable.names.push_back(tileName);
    showStatus("MP_STATUS_COPY", shortName);
    Image::copyInto(result, work, x, y, 0, 1);
    const int32_t w = work->width(), h = work->height();
    if (captions) drawCaption(result, tileName, x, y, w, h);
    tallest = std::max(tallest, h);
    x += w + spacing;
    if (++inRow == std::max<int32_t>(columns, 1)) {
      y += tallest + spacing;
      x = inRow = tallest = 0;
    }
  }
  work->releaseNow();
  // Only one source picture at a time: what the tile let go is freed now, not on the timer.
  memoryManager().flushReleased();
}

// Scales the picture into the cell (keeping its aspect when proportional) and centres it on a
// canvas of the cell's size in the background colour.
int PictureComposer::fitToCell(PictureEntry* work, int32_t cellWidth, int32_t cellHeight) {
  const int32_t w = work->width(), h = work->height();
  if (w == cellWidth && h == cellHeight) return 1;
  int32_t tw = cellWidth, th = cellHeight;
  if (proportional && w > 0 && h > 0) {
    const double ratio = static_cast<double>(w) / h;
    th = static_cast<int32_t>(cellWidth / ratio);
    if (th > cellHeight) {
      th = cellHeight;
      tw = static_cast<int32_t>(cellHeight * ratio);
    }
    tw = std::min<int32_t>(std::max<int32_t>(tw, 1), kMaxComposedSide);
    th = std::min<int32_t>(std::max<int32_t>(th, 1), kMaxComposedSide);
  }
  const char* shortName = pathBaseName(work->name());
  if (tw != w || th != h) {
    showStatus("MP_STATUS_SIZE", shortName);
    if (!work->resize(tw, th)) return 0;
  }
  if (work->width() != cellWidth || work->height() != cellHeight) {
    showStatus("MP_STATUS_SIZE", shortName);
    if (!work->setCanvasSize(cellWidth, cellHeight, settings().backColor)) return 0;
  }
  return 1;
}

// The file name at the foot of the tile, black on a white box as wide as the text, centred.
void PictureComposer::drawCaption(Image* result, const char* text, int32_t x, int32_t y, int32_t w, int32_t h) {
  FontPanel* panel = applicationRecord().fontPanel;
  if (!panel) return;
  showStatus("MP_STATUS_TEXT", text);
  panel->setTextAndFont(text, captionFont, captionPointSize, captionAntialias, 0.0, 100);
  const int32_t tw = panel->textRasterWidth(), th = panel->textRasterHeight();
  if (tw <= 0 || th <= 0) return;
  const Raster target = result->bitmapDescriptor();
  const int32_t left = x + w / 2 - tw / 2;
  const int32_t bottom = target.height - y - h;
  RECTL box{left, bottom, left + tw, bottom + th};
  paintColorMasked(0xFFFFFF, nullptr, nullptr, &target, nullptr, &box, nullptr, 100, 0);
  RECTL covered;
  panel->stampTextAt(target, POINTL{left + tw / 2, bottom + th / 2}, 0, &covered, 0);
}

PictureWindow* PictureComposer::createWindow(HWND parent) {
  Image* picture = compose(0);
  if (!picture) return nullptr;
  picture->addRef();
  PictureWindow* w = openAsWindow(picture, parent);
  if (w && buildLinkTable) w->linkMap = linkTable;
  // The table went to the window, or nowhere: the composer keeps none of its names.
  linkTable.names.clear();
  linkTable.count = 0;
  picture->releaseNow();
  return w;
}
