// The program's two records inside JPEG files: the animation parameters of a tiled picture
// (APP12 text) and the link table of an overview picture (APP13), serialised and read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/picture_records.h"
#include "platform/pm_types.h"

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
