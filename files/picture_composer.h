// The composition engine: a list of picture entries laid out as tiles in rows and copied into
// one new picture, with uniform cells (optionally keeping each picture's aspect), a gap between
// the tiles, file-name captions and a link table that leads from each tile back to its file.
// The multi-picture dialog composes open pictures with it, the overview dialog the picture
// files of a folder.
#pragma once

#include <cstdint>

#include "files/named_list.h"
#include "picture/picture_records.h"
#include "picture/raster.h"
#include "platform/pm.h"

class Image;
class PictureEntry;
struct PictureWindow;

// Formats of the tiles.
enum : int32_t {
  COMPOSE_FORMAT_UNCHANGED = 1,
  COMPOSE_FORMAT_OBLONG = 2,   // every tile at least as wide as high
  COMPOSE_FORMAT_UPRIGHT = 3,  // every tile at least as high as wide
};

// The largest side a composed picture may have, and the most tiles a row may hold.
constexpr int64_t kMaxComposedSide = 30000;
constexpr int32_t kMaxComposeColumns = 999;

class PictureComposer : public NamedList {
 public:
  // Every setting 0 except the format (unchanged); an empty link table.
  PictureComposer();
  ~PictureComposer() override;

  // Measures the result (width, height, size, kind, always) and, unless measureOnly, composes
  // it: the new image with its release already scheduled (a caller that keeps it adds a
  // reference), or null for an empty list, a result above kMaxComposedSide, or a shortage.
  Image* compose(int measureOnly);
  // Composes and hands the picture to a new picture window under the parent (0: a record
  // without a window), with the link table when one is built. Null when nothing was composed.
  PictureWindow* createWindow(HWND parent);

  // Progress texts of a composition; empty here, dialogs show them in their status lines.
  virtual void showStatus(const char* key, const char* text);
  virtual void showProgress(const char* key, const char* name, int32_t number);

  // True when the last measure gave a side above kMaxComposedSide.
  bool resultTooLarge() const {
    return resultWidth > kMaxComposedSide || resultHeight > kMaxComposedSide;
  }
  // The columns a composition of the list uses: the smaller of the setting (at least 1) and
  // the number of entries.
  int32_t columnsUsed() const;

  int32_t uniformSize = 0;
  int32_t proportional = 0;
  int32_t tileWidth = 0;
  int32_t tileHeight = 0;
  int32_t spacing = 0;
  int32_t columns = 0;
  int32_t format = COMPOSE_FORMAT_UNCHANGED;
  // Written by every composition, the measuring one too; 64 bits, so that no layout wraps.
  int64_t resultWidth = 0;
  int64_t resultHeight = 0;
  int64_t resultBytes = 0;
  PictureKind resultKind = PIC_KIND_UNKNOWN;
  int32_t captions = 0;
  FATTRS captionFont = {};
  int32_t captionPointSize = 0;
  int32_t captionAntialias = 0;
  int32_t buildLinkTable = 0;
  // The table of the last composition with buildLinkTable; a window created from it takes it
  // over (the composer's is empty afterwards).
  MapTable linkTable;

 private:
  void measure();
  void placeTile(Image* result, PictureEntry* entry, int32_t index, int32_t& x, int32_t& y,
                 int32_t& inRow, int32_t& tallest);
  int fitToCell(PictureEntry* work, int32_t cellWidth, int32_t cellHeight);
  void drawCaption(Image* result, const char* text, int32_t x, int32_t y, int32_t w, int32_t h);
};

// The part of a path after its last '/' (the whole text without one).
const char* pathBaseName(const char* path);
// Sorts the list stably by its names: an entry moves before every earlier one that compares
// greater (compare returns below 0, 0 or above 0, as strcmp does).
void sortNamedList(NamedList& list, int (*compare)(const char* a, const char* b));
