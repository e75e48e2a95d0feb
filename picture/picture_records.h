// Two records a picture carries beside its pixels: the animation parameters of a tiled picture
// and the link table of an overview picture. The picture window record holds one of each; the
// JPEG codec stores and restores them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AnimationParams {
  int32_t columns = 0;
  int32_t lines = 0;
  int32_t tiles = 0;
  int32_t speed = 0;      // ms between two tiles
  int32_t waitFirst = 0;  // in units of the speed
  int32_t waitLast = 0;
  int32_t rotation = 0;  // 90 left, -90 right, 0 none
  float gamma = 0.0f;
  uint32_t playFlags = 0;  // 1 forward, 2 backward

  // Present when columns is not 0.
  bool present() const { return columns != 0; }
  // Columns 4, lines 4, tiles 16, speed 175, no waits, no rotation, gamma 1.0; the play
  // flags stay as they are.
  void setDefaults();
};

// Directory and names come from the file as stored; the names are owned by the table, so
// copies are deep and a move hands them over.
struct MapTable {
  int32_t count = 0;
  int32_t columns = 0;
  int32_t rows = 0;
  std::string directory;
  std::vector<std::string> names;  // count entries once the header was complete

  bool hasNames() const { return !names.empty(); }
  // What the writer stores: at least one tile and the names.
  bool writable() const { return count > 0 && hasNames(); }
  // What a load takes over.
  bool complete() const { return count != 0 && columns != 0 && rows != 0 && hasNames(); }
  void clear();
};
