/*
 * Creates the entries of a picture list and reads a waiting entry's file when asked. An entry made
 * with a file name starts pending and empty, and load fills it; entries made from rasters or from
 * another entry hold their picture at once. workCopy picks the matching constructor, so a
 * composition step can load or change its own entry while the list's stays as it was.
 */
#include "files/picture_entry.h"

#include <new>

#include "base/memory.h"
#include "base/utf8.h"
#include "files/file_driver.h"

PictureEntry::PictureEntry() { fileName_[0] = 0; }

PictureEntry::PictureEntry(const char* name, const char* fileName) : NamedEntry(name) {
  utf8CopyTruncated(fileName_, sizeof fileName_, fileName ? fileName : "");
  pending_ = 1;
}

PictureEntry::PictureEntry(const char* name, const Raster& picture, const Raster& mask, PictureKind kind,
                           const ColorValue* palette, int32_t paletteCount, double gamma)
    : NamedEntry(name), Image(picture, mask, kind, palette, paletteCount, gamma) {
  fileName_[0] = 0;
}

PictureEntry::PictureEntry(const PictureEntry& other)
    : RefCounted(), NamedEntry(other.name()),
      Image(other.bitmapDescriptor(), other.maskDescriptor(), other.kind(), other.palette(), other.paletteCount(),
            other.gamma()) {
  fileName_[0] = 0;
}

PictureEntry::~PictureEntry() {}

PictureEntry* PictureEntry::workCopy(const PictureEntry* entry) {
  if (!entry) return nullptr;
  // The copy constructor leaves the pending state behind, so a pending entry has to be rebuilt
  // from its file name or its twin would stay empty.
  if (entry->isPending()) return new (std::nothrow) PictureEntry(entry->name(), entry->fileName());
  // The copy shares the picture's blocks; every change of a tile replaces them.
  return new (std::nothrow) PictureEntry(*entry);
}

int PictureEntry::load(uint8_t mode, const ReadSizeHint* hint) {
  if (!pending_) return 0;
  // Cleared before the outcome is known: a file that fails is not tried again by a second call.
  pending_ = 0;
  if (!fileName_[0]) return 0;
  Raster picture;
  PictureKind kind = PIC_KIND_UNKNOWN;
  ColorValue* palette = nullptr;
  int32_t paletteCount = 0;
  if (!loadPictureFile(fileName_, &picture, &kind, &palette, &paletteCount, nullptr, mode, 0, nullptr, nullptr,
                       nullptr, hint))
    return 0;
  // setAll takes references of its own; the loader's go.
  setAll(picture, Raster(), kind, palette, paletteCount, 1.0);
  memoryManager().release(picture.data);
  if (palette) memoryManager().release(palette);
  return isValid() ? 1 : 0;
}
