/*
 * Keeps a list of shortcuts in one resizable accelerator-table block and turns shortcuts into
 * readable text. load() gets the block from the configuration or a default text, the editing
 * methods change it, createHandle() makes the window system's table from it, and the destructor
 * stores a named table back. table_, its cAccel and capacity_ belong together: the first cAccel
 * entries are in use, and the block must have room for capacity_ entries. table_ may be null after
 * a failed allocation, which count() reports as 0.
 */
#include "app/accel_table.h"

#include <locale.h>
#include <clocale>
#include <cstring>
#include <cwctype>
#include <string>

#include "app/menu.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "base/utf8.h"

namespace {

int32_t blockSizeFor(int32_t capacity) {
  // An entry takes 6 bytes and 10 are added to the sum, so a capacity of 100 gives 610 bytes.
  return checkedBlockSize(static_cast<uint64_t>(capacity), 6) + 10;
}

ACCELTABLE* newBlock(int32_t capacity) {
  return static_cast<ACCELTABLE*>(memoryManager().alloc(blockSizeFor(capacity), true));
}

const char* lookUp(const char* key) {
  const KeyValueStore* dict = menuHooks().dictionary ? menuHooks().dictionary() : nullptr;
  const char* text = dict ? dict->get(key) : nullptr;
  return text ? text : key;
}

// Upper case by code point, whatever the program's locale: the built-in UTF-8 "C" locale
// knows the case pairs of every script.
uint32_t upperCase(uint32_t c) {
  // Made once, at the first call, and kept. If it cannot be made, the program's own locale
  // decides, which may leave letters outside ASCII unchanged.
  static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  const wint_t u =
      utf8 ? towupper_l(static_cast<wint_t>(c), utf8) : std::towupper(static_cast<wint_t>(c));
  return static_cast<uint32_t>(u);
}

const char* virtualKeyName(USHORT vk) {
  switch (vk) {
    case VK_BACKSPACE: return "Backspace";
    case VK_TAB: return "Tab";
    case VK_NEWLINE: return "Newline";
    case VK_PAUSE: return "Pause";
    case VK_ESC: return "Esc";
    case VK_SPACE: return "Space";
    case VK_PAGEUP: return "Pageup";
    case VK_PAGEDOWN: return "Pagedown";
    case VK_END: return "End";
    case VK_HOME: return "Home";
    case VK_PRINTSCRN: return "Print";
    case VK_INSERT: return "Insert";
    case VK_DELETE: return "Delete";
    case VK_ENTER: return "Enter";
    default: break;
  }
  static const char* const fkeys[24] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                        "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16",
                                        "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
  if (vk >= VK_F1 && vk <= VK_F24) return fkeys[vk - VK_F1];
  return nullptr;
}

// Appends the parts of a key text one by one, each only when it fits whole.
class TextBuilder {
 public:
  TextBuilder(char* buffer, size_t size) : buf_(buffer), size_(size), len_(std::strlen(buffer)) {}
  bool append(const char* part, size_t n) {
    // One byte is kept for the terminator: in a buffer of 10 that holds 3 characters a part of 6
    // still fits, while one of 7 is refused and leaves the text untouched.
    if (len_ + n + 1 > size_) return false;
    std::memcpy(buf_ + len_, part, n);
    len_ += n;
    buf_[len_] = '\0';
    return true;
  }
  bool append(const char* part) { return append(part, std::strlen(part)); }

 private:
  char* buf_;
  size_t size_;
  size_t len_;
};

}  // namespace

AccelTable::AccelTable() {
  table_ = newBlock(kGrowth);
  if (table_) capacity_ = kGrowth;
}

AccelTable::AccelTable(const char* name, const char* defaultText) { load(name, defaultText); }

AccelTable::~AccelTable() {
  if (!table_) return;
  KeyValueStore* config = menuHooks().configuration ? menuHooks().configuration() : nullptr;
  if (name_[0] && config) {
    // Compacting first keeps entries with a zero flag, key or command out of the configuration. An
    // unnamed table, such as the shortcut editor's working copies, skips both steps.
    compact();
    config->setAccelTable(name_, table_);
  }
  memoryManager().release(table_);
}

int AccelTable::load(const char* name, const char* defaultText) {
  utf8CopyTruncated(name_, sizeof name_, name ? name : "");
  // Shortcuts of the other menu win; this table's own old entries are not counted against it.
  const ACCELTABLE* others[2] = {nullptr, nullptr};
  const MenuHooks& h = menuHooks();
  const Menu* frame = h.frameMenu ? h.frameMenu() : nullptr;
  const Menu* picture = h.pictureMenu ? h.pictureMenu() : nullptr;
  if (frame && static_cast<const AccelTable*>(frame) != this) others[0] = frame->table();
  if (picture && static_cast<const AccelTable*>(picture) != this) others[1] = picture->table();

  KeyValueStore* config = h.configuration ? h.configuration() : nullptr;
  ACCELTABLE* read = nullptr;
  if (config) {
    read = config->getAccelTable(name_, defaultText, others[0], others[1]);
  } else if (defaultText) {
    KeyValueStore none{std::string()};
    read = none.getAccelTable(name_, defaultText, others[0], others[1]);
  }
  if (table_) memoryManager().release(table_);
  table_ = read;
  // A table just read counts as full: with 37 entries, none of them dropped by compact(), the next
  // add() grows it to 137.
  capacity_ = read ? read->cAccel : 0;
  if (!table_) {
    table_ = newBlock(kGrowth);
    capacity_ = table_ ? kGrowth : 0;
  }
  compact();
  return 1;
}

HACCEL AccelTable::createHandle() {
  if (!table_) return 0;
  // The former handle is overwritten, not destroyed. After several calls handle_ knows just the
  // newest, so a caller that makes one for each window must keep them itself.
  handle_ = WinCreateAccelTable(0, table_);
  return handle_;
}

int32_t AccelTable::count() const { return table_ ? table_->cAccel : 0; }

AccelEntry AccelTable::entryAt(int32_t index) const {
  if (index < 0 || index >= count()) return AccelEntry{nullptr, 0, 0};
  const ACCEL& a = table_->aaccel[index];
  return AccelEntry{nullptr, accelFsKey(a.fs, a.key), a.cmd};
}

int32_t AccelTable::indexOfCommand(USHORT cmd) const { return find(0, kAccelFieldCmd, 0, cmd); }

int32_t AccelTable::find(int32_t start, ULONG fields, ULONG fsKey, USHORT cmd) const {
  const USHORT fs = accelFs(fsKey), key = accelKey(fsKey);
  for (int32_t i = start < 0 ? 0 : start; i < count(); ++i) {
    const ACCEL& a = table_->aaccel[i];
    if ((fields & kAccelFieldFs) && a.fs != fs) continue;
    if ((fields & kAccelFieldKey) && a.key != key) continue;
    if ((fields & kAccelFieldCmd) && a.cmd != cmd) continue;
    return i;
  }
  return -1;
}

int AccelTable::removeAt(int32_t index) {
  const int32_t n = count();
  if (index < 0 || index >= n) return 0;
  std::memmove(&table_->aaccel[index], &table_->aaccel[index + 1],
               sizeof(ACCEL) * static_cast<size_t>(n - index - 1));
  table_->aaccel[n - 1] = ACCEL{0, 0, 0};
  table_->cAccel = static_cast<USHORT>(n - 1);
  return 1;
}

int AccelTable::removeAll(ULONG fields, ULONG fsKey, USHORT cmd) {
  int removed = 0;
  // The search resumes at i and not at i + 1, because the next entry has moved into the gap: with
  // matches at 2 and 3, both are found at 2.
  for (int32_t i = find(0, fields, fsKey, cmd); i >= 0; i = find(i, fields, fsKey, cmd))
    removed |= removeAt(i);
  return removed;
}

void AccelTable::compact() {
  const int32_t n = count();
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    const ACCEL a = table_->aaccel[i];
    // kept never runs ahead of i, so no entry is overwritten before it is read. The order is
    // preserved, which matters because a command's first shortcut is the one the menu shows.
    if (a.fs && a.key && a.cmd) table_->aaccel[kept++] = a;
  }
  for (int32_t i = kept; i < n; ++i) table_->aaccel[i] = ACCEL{0, 0, 0};
  if (table_) table_->cAccel = static_cast<USHORT>(kept);
}

bool AccelTable::grow(int32_t capacity) {
  if (capacity <= capacity_ && table_) return true;
  // The entry count is 16 bits wide.
  if (capacity > 0xFFFF) return false;
  const int32_t size = blockSizeFor(capacity);
  if (!size) return false;
  auto* grown = static_cast<ACCELTABLE*>(table_ ? memoryManager().realloc(table_, size)
                                                : memoryManager().alloc(size, true));
  if (!grown) return false;
  if (table_) {
    // The added room is zeroed from the old end on: growing from 100 to 200 entries clears bytes
    // 610 to 1209. This relies on capacity_ describing the old block.
    const size_t oldSize = static_cast<size_t>(blockSizeFor(capacity_));
    std::memset(reinterpret_cast<BYTE*>(grown) + oldSize, 0, static_cast<size_t>(size) - oldSize);
  }
  table_ = grown;
  capacity_ = capacity;
  return true;
}

int AccelTable::add(ULONG fsKey, USHORT cmd) {
  const int32_t n = count();
  if ((!table_ || n >= capacity_) && !grow(capacity_ + kGrowth)) return 0;
  // All shortcuts of a command stay together, the newest first: that one the menu shows.
  int32_t at = indexOfCommand(cmd);
  if (at < 0) at = n;
  // With entries for commands A, B, C and a new shortcut for B, at is 1, two entries move up and
  // the order becomes A, new B, old B, C. The same keys under another command are not looked for
  // here; the shortcut editor removes them before it adds.
  std::memmove(&table_->aaccel[at + 1], &table_->aaccel[at],
               sizeof(ACCEL) * static_cast<size_t>(n - at));
  table_->aaccel[at] = ACCEL{accelFs(fsKey), accelKey(fsKey), cmd};
  table_->cAccel = static_cast<USHORT>(n + 1);
  return 1;
}

int AccelTable::copyFrom(const ACCELTABLE* source) {
  if (!source) return 0;
  const int32_t n = source->cAccel;
  if (!grow(n)) return 0;
  // The source must not be this table's own block, since that is cleared before the copy. Clearing
  // the full capacity leaves no old entries behind the new count.
  std::memset(table_, 0, static_cast<size_t>(blockSizeFor(capacity_)));
  table_->cAccel = source->cAccel;
  table_->codepage = source->codepage;
  std::memcpy(table_->aaccel, source->aaccel, sizeof(ACCEL) * static_cast<size_t>(n));
  return 1;
}

bool AccelTable::keyTextForCommand(USHORT cmd, char* text, size_t size) const {
  // Entries with zero flags are passed over. The first one with flags decides the result: if its
  // key has no name or the text does not fit, the answer is false and later shortcuts are not
  // tried.
  for (int32_t i = indexOfCommand(cmd); i >= 0; i = find(i + 1, kAccelFieldCmd, 0, cmd)) {
    const ACCEL& a = table_->aaccel[i];
    if (a.fs) return keyText(accelFsKey(a.fs, a.key), text, size, true);
  }
  return false;
}

bool AccelTable::keyText(ULONG fsKey, char* text, size_t size, bool menuStyle) {
  if (!text || size == 0) return false;
  const USHORT fs = accelFs(fsKey), key = accelKey(fsKey);
  const size_t start = std::strlen(text);
  if (start >= size) return false;
  TextBuilder out(text, size);
  const char* separator = menuStyle ? "\t" : "";
  bool ok = true;
  auto part = [&](const char* s) {
    // The first part follows a tab or nothing, later ones a plus: the key 's' with Ctrl, in menu
    // style after "Save", gives "Save", a tab and "Ctrl+S". Once a part fails, ok stays false and
    // nothing more is appended.
    ok = ok && out.append(separator) && out.append(s);
    separator = "+";
  };
  if (fs & AF_ALT) part(lookUp("Alt"));
  if (fs & AF_CONTROL) part(lookUp("Ctrl"));
  if (fs & AF_SHIFT) part(lookUp("Shift"));
  if (fs & AF_CHAR) {
    part(utf8Encode(upperCase(key)).c_str());
  } else if (fs & AF_VIRTUALKEY) {
    const char* name = virtualKeyName(key);
    if (name)
      part(lookUp(name));
    else
      ok = false;
  } else {
    ok = false;
  }
  if (!ok) text[start] = '\0';
  return ok;
}
