// The program's two records inside JPEG files: the animation parameters of a tiled picture
// (APP12 text) and the link table of an overview picture (APP13). The picture window record
// holds one of each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pm_types.h"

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

// The longest field the APP13 reader keeps (directory or name), and the most tiles a table
// may name.
constexpr size_t kMapFieldMax = 515;
constexpr int32_t kMapTableMaxCount = 65533;

// The APP12 text as written (without the closing NUL).
std::string formatAnimationText(const AnimationParams& params);
// Reads an APP12 payload into the record; a foreign tag changes nothing.
void readAnimationMarker(const BYTE* data, size_t length, AnimationParams& params);

// The APP13 payload as written, or an empty vector when there is no table to store.
std::vector<BYTE> buildMapTableData(const MapTable& table);
// Reads an APP13 payload; the table is replaced only when the tag is the program's own.
void readMapTableMarker(const BYTE* data, size_t length, MapTable& table);
