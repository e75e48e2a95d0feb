// A picture in a list of pictures: a named entry that is also an image, holding its picture
// already or waiting to read it from its file. Both bases share the one reference count.
#pragma once

#include <cstdint>

#include "files/named_list.h"
#include "picture/image.h"

class PictureEntry : public NamedEntry, public Image {
 public:
  // An empty entry: empty name and picture, no file, not pending.
  PictureEntry();
  // Waits for its file: name and file name set, pending, picture empty.
  PictureEntry(const char* name, const char* fileName);
  // Holds a picture at once, sharing the rasters' blocks (a reference on each); a mask without
  // data means no mask. No file, not pending.
  PictureEntry(const char* name, const Raster& picture, const Raster& mask, PictureKind kind,
               const ColorValue* palette, int32_t paletteCount, double gamma);
  // The same name and a picture that shares the other entry's blocks, mask, kind, palette and
  // gamma; no file, not pending.
  explicit PictureEntry(const PictureEntry& other);
  PictureEntry& operator=(const PictureEntry&) = delete;
  ~PictureEntry() override;

  bool isPending() const { return pending_ != 0; }
  const char* fileName() const { return fileName_; }

 private:
  char fileName_[516];
  int32_t pending_ = 0;
};
