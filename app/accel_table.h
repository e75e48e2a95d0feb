// Editable shortcut tables: a window-system accelerator table in a memory-manager block, stored
// in the configuration under its name when the object goes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pm.h"

// A shortcut's flags and key as one value: flags in the low half, key in the high half.
inline constexpr ULONG accelFsKey(USHORT fs, USHORT key) {
  return static_cast<ULONG>(fs) | (static_cast<ULONG>(key) << 16);
}
inline constexpr USHORT accelFs(ULONG fsKey) { return static_cast<USHORT>(fsKey & 0xFFFF); }
inline constexpr USHORT accelKey(ULONG fsKey) { return static_cast<USHORT>(fsKey >> 16); }

// One shortcut or one menu command, as the shortcut editor lists them: the dictionary key of
// the item's text (null for a shortcut), the shortcut's flags and key (zero for a menu command)
// and the command.
struct AccelEntry {
  const char* textKey;
  ULONG fsKey;
  USHORT cmd;
};

// Field selection of find and removeAll.
inline constexpr ULONG kAccelFieldFs = 1;
inline constexpr ULONG kAccelFieldKey = 2;
inline constexpr ULONG kAccelFieldCmd = 4;

class AccelTable {
 public:
  static constexpr int32_t kGrowth = 100;

  // An unnamed empty table (never stored), ready for use.
  AccelTable();
  // The table stored under the name, else the default text.
  AccelTable(const char* name, const char* defaultText);
  AccelTable(const AccelTable&) = delete;
  AccelTable& operator=(const AccelTable&) = delete;
  // A named table is stored under its name in the configuration.
  virtual ~AccelTable();
  // 1 when the shortcut was added (in front of the command's other shortcuts); 0 when the table
  // could not grow.
  virtual int add(ULONG fsKey, USHORT cmd);

  // Reads the table stored under the name (at most 255 bytes of it kept), else the default
  // text; a missing or unreadable text gives an empty table. Shortcuts that repeat an earlier
  // one, or one of the other menu's table, are dropped. Always 1.
  int load(const char* name, const char* defaultText);
  // A window-system table made from the entries; remembered, and the caller destroys a handle
  // it replaces. 0 when none could be made.
  HACCEL createHandle();
  HACCEL handle() const { return handle_; }

  int32_t count() const;
  // {null, flags and key, command}; zeros for an index outside the table.
  AccelEntry entryAt(int32_t index) const;
  int32_t indexOfCommand(USHORT cmd) const;
  // The first entry at or after start whose selected fields equal the given ones, or -1.
  int32_t find(int32_t start, ULONG fields, ULONG fsKey, USHORT cmd) const;
  // 1 when removed, 0 for an index not below the count.
  int removeAt(int32_t index);
  // 1 when at least one entry matched and was removed.
  int removeAll(ULONG fields, ULONG fsKey, USHORT cmd);
  // Drops every entry with a zero flag, key or command.
  void compact();
  const ACCELTABLE* table() const { return table_; }
  // Makes the table an exact copy of the source. 1 on success; 0 when the block could not grow
  // (the table is then unchanged).
  int copyFrom(const ACCELTABLE* source);

  // Appends the menu-style text of the command's first shortcut; false when it has none or the
  // text does not fit (the buffer is then unchanged).
  bool keyTextForCommand(USHORT cmd, char* text, size_t size) const;
  // Appends the text of a key combination ("Alt+Ctrl+Shift+F1"; in menu style a tab first) to
  // the text in the buffer of the given size, always leaving it terminated. False for a key it
  // cannot name or a text that does not fit; the buffer is then unchanged.
  static bool keyText(ULONG fsKey, char* text, size_t size, bool menuStyle);

  const char* name() const { return name_; }

 private:
  bool grow(int32_t capacity);

  HACCEL handle_ = 0;
  ACCELTABLE* table_ = nullptr;
  int32_t capacity_ = 0;
  char name_[256] = {};
};
