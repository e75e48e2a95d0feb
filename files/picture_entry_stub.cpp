// Not built yet: picture entries of the composition (the entries that hold a picture, as the
// page print dialog makes them; reading pending files comes with the composition engine)
#include "files/picture_entry.h"

#include "base/utf8.h"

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
