// A picture in a list of pictures: a named entry that is also an image, holding its picture
// already or waiting to read it from its file. Both bases share the one reference count.
#pragma once

#include <cstdint>

#include "files/codecs/codec_table.h"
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

  // A fresh entry for one composition step: a pending entry with the same name and file for a
  // pending one, else an entry of the same name sharing the picture's blocks. Null on a
  // shortage (or for none).
  static PictureEntry* workCopy(const PictureEntry* entry);
  // Reads the pending file in the load mode, without its records; the picture (no mask, gamma
  // 1.0) replaces the empty one. The hint lets a reader decode a picture reduced that will be
  // fitted into a smaller box. 1 when read; 0 when nothing was pending or the file could not be
  // read. The entry is no longer pending afterwards in both cases.
  int load(uint8_t mode, const ReadSizeHint* hint = nullptr);

  bool isPending() const { return pending_ != 0; }
  const char* fileName() const { return fileName_; }

 private:
  char fileName_[516];
  int32_t pending_ = 0;
};
