/*
 * Resets the records in place; a cleared table is neither writable nor complete.
 */
#include "picture/picture_records.h"

void AnimationParams::setDefaults() {
  columns = 4;
  lines = 4;
  tiles = 16;
  speed = 175;
  waitFirst = 0;
  waitLast = 0;
  rotation = 0;
  gamma = 1.0f;
}

void MapTable::clear() {
  count = 0;
  columns = 0;
  rows = 0;
  directory.clear();
  names.clear();
}
