// Window records: the handle table, classes, creation and destruction, relations, text, words,
// presentation parameters and the default window procedure.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/utf8.h"
#include "platform/host/host.h"
#include "platform/win/surface.h"
#include "platform/win/wm.h"

namespace wm {

namespace {

// Keeps the window records behind the HWND handles and runs the lifecycle, tree, text and message
// calls on them. A handle packs a slot index and a generation, and find() turns it back into a
// record, or null once the window is gone. Creation links the record into its parent's child list,
// topmost first, before sending WM_CREATE; destruction marks the subtree, sends WM_DESTROY and
// only then frees it. WinSendMsg calls the window procedure directly, so code must look a window
// up again after a send, since the procedure may have destroyed it.
struct Slot {
  std::unique_ptr<Window> w;
  uint16_t gen = 1;
};

const size_t kFirstSlot = 16;  // keeps real handles clear of HWND_DESKTOP .. HWND_BOTTOM
// Windows are held by pointer, so growing this vector leaves Window pointers valid, but not
// references to a Slot.
std::vector<Slot> slots;
std::vector<size_t> freeSlots;
// The desktop and object records live outside the slot table; find() returns them by their fixed
// handles, and WinDestroyWindow refuses both.
Window desktopRec;
Window objectRec;
std::map<std::string, WindowClass> classes;
ULONG lastError = 0;

// Takes the most recently freed slot, or else appends one, and returns 0 once the table has 0xFFFF
// slots. The generation fills the high 16 bits and the index the low 16: the first window gets
// slot 16 at generation 1, hence handle 0x00010010.
HWND allocHandle(std::unique_ptr<Window> w) {
  size_t idx;
  if (!freeSlots.empty()) {
    idx = freeSlots.back();
    freeSlots.pop_back();
  } else {
    if (slots.size() < kFirstSlot) slots.resize(kFirstSlot);
    if (slots.size() >= 0xFFFF) return 0;
    idx = slots.size();
    slots.emplace_back();
  }
  Slot& s = slots[idx];
  HWND h = static_cast<HWND>((static_cast<ULONG>(s.gen) << 16) | static_cast<ULONG>(idx));
  w->hwnd = h;
  s.w = std::move(w);
  return h;
}

void freeHandle(HWND h) {
  size_t idx = h & 0xFFFF;
  if (idx >= slots.size()) return;
  Slot& s = slots[idx];
  s.w.reset();
  // The generation runs from 1 to 0x7FFF and then starts at 1 again, never 0. After 0x00010010 is
  // freed, the same slot next gives 0x00020010, so the old handle no longer matches.
  s.gen = static_cast<uint16_t>((s.gen % 0x7FFF) + 1);
  freeSlots.push_back(idx);
}

}  // namespace

Window* find(HWND h) {
  if (h == HWND_DESKTOP) return &desktopRec;
  if (h == HWND_OBJECT) return &objectRec;
  size_t idx = h & 0xFFFF;
  if (idx < kFirstSlot || idx >= slots.size()) return nullptr;
  Slot& s = slots[idx];
  // Comparing the whole handle rejects one left over from an earlier generation of a slot that is
  // in use again.
  if (!s.w || s.w->hwnd != h) return nullptr;
  return s.w.get();
}

Window* desktop() { return &desktopRec; }
bool isDesktop(HWND h) { return h == HWND_DESKTOP; }
void setError(ULONG code) { lastError = code; }
// Reading clears the code, so an error is reported once.
ULONG takeLastError() {
  ULONG e = lastError;
  lastError = 0;
  return e;
}

void initDesktop(LONG cx, LONG cy) {
  desktopRec.hwnd = HWND_DESKTOP;
  desktopRec.proc = winDesktopProc;
  desktopRec.className = "#desktop";
  // isShowing() tests WS_VISIBLE on the desktop as well; without the bit here no window would
  // count as showing.
  desktopRec.style = WS_VISIBLE | WS_CLIPCHILDREN;
  desktopRec.cx = cx;
  desktopRec.cy = cy;
  desktopRec.createDone = true;
  objectRec.hwnd = HWND_OBJECT;
  objectRec.className = "#object";
  objectRec.style = 0;
  objectRec.createDone = true;
}

std::string className(PCSZ cls) {
  uintptr_t v = reinterpret_cast<uintptr_t>(cls);
  // A class may be given as a number packed into the pointer, with 0xFFFF in the upper half:
  // 0xFFFF0001 becomes "#1". A real string "#1" therefore names the same class.
  if ((v & ~static_cast<uintptr_t>(0xFFFF)) == static_cast<uintptr_t>(0xFFFF0000UL)) {
    char buf[16];
    snprintf(buf, sizeof buf, "#%u", static_cast<unsigned>(v & 0xFFFF));
    return buf;
  }
  if (!cls) return std::string();
  return std::string(cls);
}

const WindowClass* findClass(const std::string& name) {
  auto it = classes.find(name);
  // The pointer stays valid while other classes are added, because std::map does not move its
  // entries.
  return it == classes.end() ? nullptr : &it->second;
}

RECTL windowRect(const Window* w) { return RECTL{0, 0, w->cx, w->cy}; }

// Adds up the positions along the parent chain: a child at (10,20) in a top-level window at
// (100,200) has its origin at (110,220).
POINTL desktopOrigin(const Window* w) {
  POINTL p{0, 0};
  while (w && w != &desktopRec && w != &objectRec) {
    p.x += w->x;
    p.y += w->y;
    w = find(w->parent);
  }
  return p;
}

RECTL desktopRect(const Window* w) {
  POINTL o = desktopOrigin(w);
  return RECTL{o.x, o.y, o.x + w->cx, o.y + w->cy};
}

// True only if the window and every ancestor are visible and the chain ends at the desktop.
// Windows under the object window never show.
bool isShowing(const Window* w) {
  while (w) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (w == &desktopRec) return true;
    if (w == &objectRec) return false;
    w = find(w->parent);
  }
  return false;
}

bool isEnabledChain(const Window* w) {
  while (w && w != &desktopRec) {
    if (w->style & WS_DISABLED) return false;
    w = find(w->parent);
  }
  // A null here means that a parent handle no longer resolved, which counts as disabled.
  return w != nullptr;
}

// A window counts as its own ancestor; WinSetParent relies on this to refuse making a window its
// own parent.
bool isAncestor(HWND anc, HWND h) {
  Window* w = find(h);
  while (w) {
    if (w->hwnd == anc) return true;
    if (w == &desktopRec || w == &objectRec) return false;
    w = find(w->parent);
  }
  return false;
}

// The search starts at the window itself, so a frame returns itself. Null is accepted and gives
// null.
Window* frameOf(Window* w) {
  while (w && w != &desktopRec && w != &objectRec) {
    if (w->isFrame) return w;
    w = find(w->parent);
  }
  return nullptr;
}

// Returns the ancestor, or the window itself, that sits directly under the desktop or the object
// window.
Window* topLevelOf(Window* w) {
  while (w && w != &desktopRec && w != &objectRec) {
    if (w->parent == HWND_DESKTOP || w->parent == HWND_OBJECT) return w;
    w = find(w->parent);
  }
  return nullptr;
}

// Inserts `h` among the children of `parent` behind `behind` (HWND_TOP, HWND_BOTTOM or a sibling).
void insertChild(Window* parent, HWND h, HWND behind) {
  auto& c = parent->children;
  // Removing the handle first lets the same call reorder an existing child without listing it
  // twice. The front of the list is the top: with children 1, 2, 3, putting 4 behind 1 gives 1, 4,
  // 2, 3. A sibling that is not found puts the window on top.
  c.erase(std::remove(c.begin(), c.end(), h), c.end());
  if (behind == HWND_TOP) {
    c.insert(c.begin(), h);
  } else if (behind == HWND_BOTTOM) {
    c.push_back(h);
  } else {
    auto it = std::find(c.begin(), c.end(), behind);
    if (it == c.end())
      c.insert(c.begin(), h);
    else
      c.insert(it + 1, h);
  }
}

void removeChild(Window* parent, HWND h) {
  auto& c = parent->children;
  c.erase(std::remove(c.begin(), c.end(), h), c.end());
}

}  // namespace wm

using namespace wm;

BOOL WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData) {
  std::string name = className(pszClassName);
  if (name.empty() || !pfnWndProc) {
    setError(PMERR_INVALID_PARM);
    return FALSE;
  }
  // Registering a name again overwrites its entry. Existing windows keep their procedure, style
  // and words, because WinCreateWindow copies these from the class.
  WindowClass& c = classes[name];
  c.name = name;
  c.proc = pfnWndProc;
  c.style = flStyle;
  c.cbData = cbWindowData;
  return TRUE;
}

LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch) {
  Window* w = find(hwnd);
  if (!w || !pch || cchMax <= 0) return 0;
  return static_cast<LONG>(utf8CopyTruncated(pch, static_cast<size_t>(cchMax), w->className));
}

namespace {

// Class style bits that carry over into the style of each new window. They can be combined
// directly because these CS_ bits have the same values as their WS_ counterparts.
const ULONG kClassToWindowStyle =
    CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_PARENTCLIP | CS_SAVEBITS | CS_SYNCPAINT;

}  // namespace

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                     LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id,
                     PVOID pCtlData, PVOID pPresParams) {
  // Must come before the class lookup, so that the control classes can be found.
  registerControlClasses();
  Window* parent = find(hwndParent);
  // Refusing a parent under destruction keeps a WM_DESTROY handler from adding children to a tree
  // that is about to be freed.
  if (!parent || parent->destroying) {
    setError(PMERR_INVALID_HWND);
    return 0;
  }
  std::string cname = className(pszClass);
  const WindowClass* cls = findClass(cname);
  if (!cls) {
    setError(PMERR_INVALID_PARM);
    return 0;
  }
  // An owner that does not exist is dropped silently; it does not make the creation fail.
  if (hwndOwner && !find(hwndOwner)) hwndOwner = 0;
  auto rec = std::make_unique<Window>();
  rec->className = cname;
  rec->classStyle = cls->style;
  rec->proc = cls->proc;
  rec->style = flStyle | (cls->style & kClassToWindowStyle);
  rec->id = static_cast<USHORT>(id);
  rec->parent = hwndParent;
  rec->owner = hwndOwner;
  rec->x = x;
  rec->y = y;
  rec->cx = std::max<LONG>(0, cx);
  rec->cy = std::max<LONG>(0, cy);
  rec->text = pszName ? pszName : "";
  // The window words start as zeros, so reading one before it is set gives 0 or null.
  rec->words.assign(cls->cbData, 0);
  // Class number 1 is the frame class; frameOf() and the WM_CHAR and WM_SYSCOMMAND defaults depend
  // on this flag.
  rec->isFrame = cname == "#1";
  Window* w = nullptr;
  HWND h = allocHandle(std::move(rec));
  if (!h) {
    setError(PMERR_INSUFFICIENT_MEMORY);
    return 0;
  }
  w = find(h);
  // The window is linked in before WM_CREATE, so its procedure can already use the handle, find
  // its parent and create children.
  insertChild(parent, h, hwndInsertBehind);
  visChanged();

  CREATESTRUCT cs{pPresParams, pCtlData, id,      hwndInsertBehind, hwndOwner, w->cy,     w->cx,
                  y,           x,        flStyle, pszName,          pszClass,  hwndParent};
  // A nonzero answer to WM_CREATE cancels the creation, and the half-made window is destroyed
  // again.
  if (WinSendMsg(h, WM_CREATE, MPFROMP(pCtlData), MPFROMP(&cs))) {
    WinDestroyWindow(h);
    return 0;
  }
  // The procedure may have destroyed the window during WM_CREATE; the same check follows WM_SIZE.
  w = find(h);
  if (!w) return 0;
  w->createDone = true;
  // The first WM_SIZE reports an old size of 0 by 0. A window created without any size gets none.
  if (w->cx || w->cy) WinSendMsg(h, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(w->cx, w->cy));
  w = find(h);
  if (!w) return 0;
  if (w->style & WS_VISIBLE) {
    visChanged();
    invalidateWindowFull(w, true);
  }
  return h;
}

namespace {

// Sends WM_DESTROY to the window and then to its descendants, parents first.
void sendDestroy(HWND h) {
  WinSendMsg(h, WM_DESTROY, 0, 0);
  Window* w = find(h);
  if (!w) return;
  // A copy is walked because handlers may destroy or reorder children, which changes the list.
  std::vector<HWND> kids = w->children;
  for (HWND c : kids)
    if (find(c)) sendDestroy(c);
}

// Frees children before their parent. The handle goes last, so that windowDestroyed() and
// gpiWindowDestroyed() run while it still resolves.
void freeTree(HWND h) {
  Window* w = find(h);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) freeTree(c);
  windowDestroyed(h);
  gpiWindowDestroyed(h);
  freeHandle(h);
}

// Marks the whole subtree before any WM_DESTROY is sent, so that hit tests and id lookups already
// skip these windows.
void markDestroying(Window* w) {
  w->destroying = true;
  for (HWND c : w->children)
    if (Window* k = find(c)) markDestroying(k);
}

}  // namespace

BOOL WinDestroyWindow(HWND hwnd) {
  Window* w = find(hwnd);
  if (!w || isDesktop(hwnd) || hwnd == HWND_OBJECT) {
    setError(PMERR_INVALID_HWND);
    return FALSE;
  }
  // A handler that destroys the same window again, or a child of it, gets TRUE here and the
  // destruction already running completes the work.
  if (w->destroying) return TRUE;
  // Visibility and area are taken now, because the record is gone by the time the desktop is
  // repainted.
  bool wasShowing = isShowing(w);
  RECTL area = desktopRect(w);
  markDestroying(w);
  releaseCaptureOf(hwnd);
  activationWindowDestroyed(w);
  sendDestroy(hwnd);
  w = find(hwnd);
  if (!w) return TRUE;
  // Unlinking comes before freeing, so the parent's list never keeps a dead handle.
  if (Window* parent = find(w->parent)) removeChild(parent, hwnd);
  // Owned windows outlive their owner but lose the dead handle.
  for (size_t i = kFirstSlot; i < slots.size(); ++i)
    if (slots[i].w && slots[i].w->owner == hwnd) slots[i].w->owner = 0;
  freeTree(hwnd);
  visChanged();
  if (wasShowing) invalidateDesktopArea(area);
  return TRUE;
}

BOOL WinIsWindow(HAB, HWND hwnd) {
  Window* w = find(hwnd);
  // A window being destroyed and the object window give FALSE, although find() still resolves
  // them.
  return w && !w->destroying && hwnd != HWND_OBJECT ? TRUE : (hwnd == HWND_DESKTOP);
}

BOOL WinIsChild(HWND hwnd, HWND hwndParent) {
  Window* w = find(hwnd);
  if (!w || !find(hwndParent)) return FALSE;
  return isAncestor(hwndParent, hwnd) ? TRUE : FALSE;
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
  Window* w = find(hwnd);
  if (!w || isDesktop(hwnd) || !pfnwp) {
    setError(PMERR_INVALID_HWND);
    return nullptr;
  }
  // The old procedure is returned so that the new one can pass on the messages it does not handle.
  PFNWP old = w->proc;
  w->proc = pfnwp;
  return old;
}

// ---- Window words ------------------------------------------------------------------------------

PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
  Window* w = find(hwnd);
  if (!w) return nullptr;
  if (index == QWP_PFNWP) return reinterpret_cast<PVOID>(w->proc);
  PVOID v = nullptr;
  // The index is a byte offset, and the whole pointer must fit: with 8-byte pointers and 12 bytes
  // of words, index 4 works and 5 does not. memcpy is used because the offset need not be aligned.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(PVOID) <= w->words.size())
    memcpy(&v, w->words.data() + index, sizeof v);
  return v;
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
  Window* w = find(hwnd);
  if (!w) return FALSE;
  if (index == QWP_PFNWP) {
    w->proc = reinterpret_cast<PFNWP>(p);
    return TRUE;
  }
  // Unlike the query, which gives null, a write outside the words is refused with FALSE.
  if (index < 0 || static_cast<size_t>(index) + sizeof(PVOID) > w->words.size()) return FALSE;
  memcpy(w->words.data() + index, &p, sizeof p);
  return TRUE;
}

ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
  Window* w = find(hwnd);
  if (!w) return 0;
  if (index == QWL_STYLE) return w->style;
  if (index == QWS_ID) return w->id;
  ULONG v = 0;
  if (index >= 0 && static_cast<size_t>(index) + sizeof v <= w->words.size())
    memcpy(&v, w->words.data() + index, sizeof v);
  return v;
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
  Window* w = find(hwnd);
  if (!w) return FALSE;
  if (index == QWL_STYLE) {
    bool visBefore = w->style & WS_VISIBLE;
    w->style = ul;
    // Visible regions depend on this bit, so they must be recomputed when it flips. No repaint is
    // requested here.
    if (visBefore != static_cast<bool>(ul & WS_VISIBLE)) visChanged();
    return TRUE;
  }
  if (index == QWS_ID) {
    w->id = static_cast<USHORT>(ul);
    return TRUE;
  }
  if (index < 0 || static_cast<size_t>(index) + sizeof ul > w->words.size()) return FALSE;
  memcpy(w->words.data() + index, &ul, sizeof ul);
  return TRUE;
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
  Window* w = find(hwnd);
  if (!w) return 0;
  if (index == QWS_ID) return w->id;
  // The active flag is worked out from the activation state at each query, not stored in the
  // window.
  if (index == QWS_FLAGS) return inActiveChain(w) ? FF_ACTIVE : 0;
  USHORT v = 0;
  if (index >= 0 && static_cast<size_t>(index) + sizeof v <= w->words.size())
    memcpy(&v, w->words.data() + index, sizeof v);
  return v;
}

BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us) {
  Window* w = find(hwnd);
  if (!w) return FALSE;
  if (index == QWS_ID) {
    w->id = us;
    return TRUE;
  }
  if (index < 0 || static_cast<size_t>(index) + sizeof us > w->words.size()) return FALSE;
  memcpy(w->words.data() + index, &us, sizeof us);
  return TRUE;
}

BOOL WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask) {
  ULONG v = WinQueryWindowULong(hwnd, index);
  if (!find(hwnd)) return FALSE;
  // Only bits set in the mask change: a value of 6 with data 1 and mask 3 becomes (6 & ~3) | (1 &
  // 3) = 5. Going through the ULONG calls makes this work for the style and the id too.
  return WinSetWindowULong(hwnd, index, (v & ~flMask) | (flData & flMask));
}

// ---- Relations ---------------------------------------------------------------------------------

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
  Window* w = find(hwnd);
  if (!w) {
    setError(PMERR_INVALID_HWND);
    return 0;
  }
  // Steps through the parent's child list: a positive direction goes to the window behind, a
  // negative one to the window in front. The ends of the list give 0.
  auto sibling = [&](int dir) -> HWND {
    Window* p = find(w->parent);
    if (!p) return 0;
    auto& c = p->children;
    auto it = std::find(c.begin(), c.end(), hwnd);
    if (it == c.end()) return 0;
    if (dir > 0) return it + 1 == c.end() ? 0 : *(it + 1);
    return it == c.begin() ? 0 : *(it - 1);
  };
  switch (cmd) {
    case QW_NEXT: return sibling(1);
    case QW_PREV: return sibling(-1);
    case QW_TOP: return w->children.empty() ? 0 : w->children.front();
    case QW_BOTTOM: return w->children.empty() ? 0 : w->children.back();
    case QW_OWNER: return find(w->owner) ? w->owner : 0;
    case QW_PARENT: return w->parent;
    case QW_FRAMEOWNER: {
      Window* o = find(w->owner);
      // Starts from the owner, so an owner that is not a frame leads to the frame around it.
      Window* f = frameOf(o);
      return f ? f->hwnd : 0;
    }
    default: return 0;
  }
}

BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw) {
  Window* w = find(hwnd);
  Window* np = find(hwndNewParent);
  // The ancestor test prevents a cycle; with one, the loops that climb the parent chain would
  // never end.
  if (!w || !np || isDesktop(hwnd) || isAncestor(hwnd, hwndNewParent)) {
    setError(PMERR_INVALID_HWND);
    return FALSE;
  }
  if (w->parent == hwndNewParent) return TRUE;
  bool showing = isShowing(w);
  // The old area must be taken before the parent changes. x and y stay as they are, now relative
  // to the new parent, so the window may move on the desktop.
  RECTL old = desktopRect(w);
  if (Window* op = find(w->parent)) removeChild(op, hwnd);
  w->parent = hwndNewParent;
  insertChild(np, hwnd, HWND_TOP);
  visChanged();
  if (fRedraw) {
    if (showing) invalidateDesktopArea(old);
    if (isShowing(w)) invalidateWindowFull(w, true);
  }
  return TRUE;
}

BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
  Window* w = find(hwnd);
  if (!w || isDesktop(hwnd) || (hwndNewOwner && !find(hwndNewOwner))) {
    setError(PMERR_INVALID_HWND);
    return FALSE;
  }
  w->owner = hwndNewOwner;
  return TRUE;
}

HWND WinQueryDesktopWindow(HAB, HDC) { return HWND_DESKTOP; }
HWND WinQueryObjectWindow(HWND) { return HWND_OBJECT; }

HWND WinWindowFromID(HWND hwndParent, ULONG id) {
  Window* p = find(hwndParent);
  if (!p) {
    setError(PMERR_INVALID_HWND);
    return 0;
  }
  // Looks at direct children only, topmost first, so the topmost one wins if ids repeat. The id is
  // cut to 16 bits, as it was at creation: 0x10005 finds 5.
  for (HWND c : p->children) {
    Window* w = find(c);
    if (w && !w->destroying && w->id == static_cast<USHORT>(id)) return c;
  }
  return 0;
}

namespace {

// The topmost visible descendant of `w` at `pt` (w's coordinates), or w itself.
HWND hitChild(Window* w, POINTL pt, bool deep) {
  // The list runs from top to bottom, so the first child that contains the point is the one in
  // front.
  for (HWND c : w->children) {
    Window* k = find(c);
    if (!k || !(k->style & WS_VISIBLE) || k->destroying) continue;
    if (pt.x >= k->x && pt.x < k->x + k->cx && pt.y >= k->y && pt.y < k->y + k->cy) {
      if (!deep) return c;
      // The point moves into the child's coordinates: (15,25) over a child at (10,20) becomes
      // (5,5).
      return hitChild(k, POINTL{pt.x - k->x, pt.y - k->y}, true);
    }
  }
  return w->hwnd;
}

}  // namespace

HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren) {
  Window* w = find(hwnd);
  if (!w || !pptl) return 0;
  // The point is in the window's own coordinates; the right and top edges lie outside.
  if (pptl->x < 0 || pptl->y < 0 || pptl->x >= w->cx || pptl->y >= w->cy) return 0;
  if (!(w->style & WS_VISIBLE)) return 0;
  return hitChild(w, *pptl, fChildren);
}

BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
  // A null handle stands for the desktop on either side.
  Window* a = find(hwndFrom ? hwndFrom : HWND_DESKTOP);
  Window* b = find(hwndTo ? hwndTo : HWND_DESKTOP);
  if (!a || !b || !prgptl || cwpt < 0) {
    setError(PMERR_INVALID_HWND);
    return FALSE;
  }
  POINTL oa = desktopOrigin(a), ob = desktopOrigin(b);
  // RECTL arguments (cwpt 2) map as two points, which is what callers rely on.
  for (LONG i = 0; i < cwpt; ++i) {
    // All points shift by the difference of the two origins: from a window at (100,50) to one at
    // (30,20), the point (5,5) becomes (75,35).
    prgptl[i].x += oa.x - ob.x;
    prgptl[i].y += oa.y - ob.y;
  }
  return TRUE;
}

// ---- Text
// ----------------------------------------------------------------------------------------

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
  Window* w = find(hwnd);
  if (!w || !pchBuffer || cchBufferMax <= 0) return 0;
  // Cut on a character boundary so the result stays valid UTF-8.
  const size_t room = static_cast<size_t>(cchBufferMax);
  return static_cast<LONG>(utf8CopyTruncated(pchBuffer, room, w->text));
}

LONG WinQueryWindowTextLength(HWND hwnd) {
  Window* w = find(hwnd);
  // The length is in bytes and leaves out the terminating null, so a buffer for the full text
  // needs one byte more.
  return w ? static_cast<LONG>(w->text.size()) : 0;
}

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
  Window* w = find(hwnd);
  if (!w || isDesktop(hwnd)) {
    setError(PMERR_INVALID_HWND);
    return FALSE;
  }
  // The text is stored before the message goes out, so the procedure already sees the new one, and
  // a null text becomes empty.
  w->text = pszText ? pszText : "";
  WNDPARAMS wp{};
  wp.fsStatus = WPM_TEXT | WPM_CCHTEXT;
  wp.cchText = static_cast<ULONG>(w->text.size());
  // Points into the window's own string, so the receiver must not write to it or keep it past the
  // next text change.
  wp.pszText = const_cast<char*>(w->text.c_str());
  WinSendMsg(hwnd, WM_SETWINDOWPARAMS, MPFROMP(&wp), 0);
  return TRUE;
}

// ---- Presentation parameters ------------------------------------------------------------------

namespace {

// "size.face" with a positive size and a face name; anything else is refused.
bool validFontNameSize(const uint8_t* p, ULONG cb) {
  std::string s(reinterpret_cast<const char*>(p), cb);
  // Cuts the string at the first null byte, since the caller's count may include the terminator.
  s = s.c_str();
  size_t dot = s.find('.');
  // Refuses a missing dot, an empty size such as ".Sans" and an empty face such as "9.".
  if (dot == std::string::npos || dot == 0 || dot + 1 >= s.size()) return false;
  long size = 0;
  for (size_t i = 0; i < dot; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    size = size * 10 + (s[i] - '0');
    // Sizes up to 1000 pass. Checking after each digit also keeps a long run of digits from
    // overflowing.
    if (size > 1000) return false;
  }
  return size > 0;
}

void presParamChanged(Window* w, ULONG id) {
  WinSendMsg(w->hwnd, WM_PRESPARAMCHANGED, MPFROMLONG(id), 0);
  w = find(w->hwnd);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) {
    Window* k = find(c);
    // A child with its own value for this id does not inherit the change, so it and everything
    // below it are skipped.
    if (k && !k->presParams.count(id)) presParamChanged(k, id);
  }
}

}  // namespace

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
  Window* w = find(hwnd);
  // Values must be 1 to 4096 bytes long.
  if (!w || !pbParam || cbParam == 0 || cbParam > 4096) {
    setError(PMERR_INVALID_PARM);
    return FALSE;
  }
  const uint8_t* p = static_cast<const uint8_t*>(pbParam);
  if (id == PP_FONTNAMESIZE && !validFontNameSize(p, cbParam)) {
    setError(PMERR_INVALID_PRESPARAM);
    return FALSE;
  }
  std::vector<uint8_t> v(p, p + cbParam);
  // A font name is stored with a terminator even if the caller's count left it out.
  if (id == PP_FONTNAMESIZE && v.back() != 0) v.push_back(0);
  w->presParams[id] = std::move(v);
  presParamChanged(w, id);
  // The window is looked up again because a WM_PRESPARAMCHANGED handler may have destroyed it.
  if ((w = find(hwnd)) && isShowing(w)) invalidateWindowFull(w, true);
  return TRUE;
}

ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf,
                        ULONG fs) {
  Window* w = find(hwnd);
  if (!w || !pbBuf) return 0;
  while (w) {
    // Both ids are tried on one window before going up to its parent, so id2 set on the window
    // itself wins over id1 set on its parent.
    for (ULONG id : {id1, id2}) {
      if (!id) continue;
      auto it = w->presParams.find(id);
      if (it == w->presParams.end()) continue;
      // A value longer than the buffer is cut, and no terminator is added.
      ULONG n = static_cast<ULONG>(std::min<size_t>(it->second.size(), cbBuf));
      memcpy(pbBuf, it->second.data(), n);
      if (pulId) *pulId = id;
      return n;
    }
    if (fs & QPF_NOINHERIT) break;
    // The desktop's own parameters are still searched; inheritance ends there.
    if (w == desktop()) break;
    w = find(w->parent);
  }
  return 0;
}

BOOL WinRemovePresParam(HWND hwnd, ULONG id) {
  Window* w = find(hwnd);
  // Removing a parameter that is not set on this window itself gives FALSE, even if one is
  // inherited.
  if (!w || !w->presParams.erase(id)) return FALSE;
  presParamChanged(w, id);
  if ((w = find(hwnd)) && isShowing(w)) invalidateWindowFull(w, true);
  return TRUE;
}

BOOL winQueryFontNameSize(HWND hwnd, char* buf, ULONG cb) {
  if (!buf || !cb) return FALSE;
  buf[0] = 0;
  ULONG n = WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, cb, buf, 0);
  if (n == 0) return FALSE;
  // The query may fill all cb bytes, so the text is limited to cb - 1 to leave room for the
  // terminator.
  buf[utf8PrefixLength(std::string_view(buf, std::min(n, cb)), cb - 1)] = 0;
  return TRUE;
}

// ---- Sending and the default procedure ----------------------------------------------------------

namespace {

// Counts the WinSendMsg calls now nested in one another, across all windows.
int sendDepth = 0;

}  // namespace

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = find(hwnd);
  if (!w || !w->proc) {
    setError(PMERR_INVALID_HWND);
    return 0;
  }
  // A runaway chain of synchronous sends would overflow the stack; fail it instead.
  if (sendDepth > 2000) return 0;
  ++sendDepth;
  // The record is not touched after this call, so a procedure may destroy its own window while it
  // handles a message.
  MRESULT r = w->proc(hwnd, msg, mp1, mp2);
  --sendDepth;
  return r;
}

BOOL WinInSendMsg(HAB) { return sendDepth > 0; }

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND h = WinWindowFromID(hwndDlg, idItem);
  // A missing item gives 0, which the caller cannot tell from a procedure that answered 0.
  if (!h) return 0;
  return WinSendMsg(h, msg, mp1, mp2);
}

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = find(hwnd);
  if (!w) return 0;
  switch (msg) {
    // By default, closing any window posts WM_QUIT, so a window that should only vanish must
    // handle WM_CLOSE itself.
    case WM_CLOSE: WinPostMsg(hwnd, WM_QUIT, 0, 0); return 0;
    case WM_PAINT: {
      // Nothing is drawn, but the begin and end pair clears the update region; otherwise WM_PAINT
      // would keep coming.
      HPS hps = WinBeginPaint(hwnd, 0, nullptr);
      WinEndPaint(hps);
      return 0;
    }
    case WM_SETWINDOWPARAMS:
      // WinSetWindowText has stored the new text by now, so a repaint is all that is left to do.
      if (isShowing(w)) WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case WM_CHAR: {
      // Keys a window does not handle go to its owner, up to the frame.
      if (w->isFrame) return 0;
      HWND owner = w->owner;
      // The owner's procedure may pass the key on in the same way, so it climbs owner by owner
      // until one handles it or a frame is reached.
      if (owner && find(owner) && !isDesktop(owner)) return WinSendMsg(owner, WM_CHAR, mp1, mp2);
      return 0;
    }
    case WM_MOUSEMOVE:
      WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
      return MRFROMLONG(TRUE);
    case WM_SYSCOMMAND: {
      Window* f = find(w->parent);
      // A client window hands system commands to its frame; other windows ignore them.
      if (w->id == FID_CLIENT && f && f->isFrame) return WinSendMsg(f->hwnd, msg, mp1, mp2);
      return 0;
    }
    // Returning the pointer handle that came with the message accepts it unchanged.
    case WM_CONTROLPOINTER: return mp2;
    case WM_QUERYWINDOWPARAMS: {
      PWNDPARAMS wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
      if (!wp) return 0;
      if (wp->fsStatus & WPM_CCHTEXT) wp->cchText = static_cast<ULONG>(w->text.size());
      if ((wp->fsStatus & WPM_TEXT) && wp->pszText)
        utf8CopyTruncated(wp->pszText, wp->cchText, w->text);
      return MRFROMLONG(TRUE);
    }
    default: return 0;
  }
}
