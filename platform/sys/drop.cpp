// Dropped files: the host's paths become one drag information record, offered to the window
// under the pointer with DM_DRAGOVER and dropped on it with DM_DROP when it accepts.
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/pm_sys.h"
#include "platform/pm_win.h"
#include "platform/sys/drop.h"

namespace {

// Turns dropped paths into one heap record that windows can query through the Drg functions. A
// handler registered during static initialisation calls deliverDroppedFiles, which picks the
// target window, builds the record with makeDragInfo, sends the messages and frees it again. Two
// shared tables back this: string handles with their texts, and the set of live records. The Drg
// functions that take a record look it up in that set first, so they answer zero or null once it
// is freed.
const char kFileRendering[] = "<" DRM_OS2FILE "," DRF_UNKNOWN ">";

std::map<HSTR, std::string>& strings() {
  static std::map<HSTR, std::string> table;
  return table;
}

std::set<const DRAGINFO*>& sessions() {
  static std::set<const DRAGINFO*> live;
  return live;
}

// Each call makes a new handle, even for a text already stored, so one item's strings can be
// erased without touching another's. The loop skips 0 and, after the counter wraps, handles still
// in use.
HSTR addString(const std::string& s) {
  static HSTR next = 0;
  do {
    ++next;
  } while (next == 0 || strings().count(next));
  strings()[next] = s;
  return next;
}

// Compares the pointer's value only and reads nothing through it, so an unregistered pointer is
// rejected without a memory access.
bool live(PDRAGINFO p) { return p && sessions().count(p); }

DRAGITEM* items(PDRAGINFO p) {
  return reinterpret_cast<DRAGITEM*>(reinterpret_cast<char*>(p) + sizeof(DRAGINFO));
}

// Does what the mechanism/format list "<mech,fmt>" or "(m1,m2)x(f1,f2)" names contain name?
bool listed(const std::string& list, const char* name) {
  size_t n = strlen(name);
  for (size_t at = list.find(name); at != std::string::npos; at = list.find(name, at + 1)) {
    // A hit counts only as a whole word: in "<AB,C>" the name "B" is found at 2, but the "A"
    // before it is no separator, so the search goes on.
    bool startOk = at == 0 || strchr("<(,x ", list[at - 1]);
    bool endOk = at + n == list.size() || strchr(">),x ", list[at + n]);
    if (startOk && endOk) return true;
  }
  return false;
}

void onDrop(const std::vector<std::string>& paths, POINTL pt, void*) {
  virel::sys::deliverDroppedFiles(paths, pt);
}

struct Install {
  Install() { hostSetDropHandler(onDrop, nullptr); }
} install;

}  // namespace

namespace virel::sys {

PDRAGINFO makeDragInfo(const std::vector<std::string>& paths, POINTL pt) {
  // The count must fit the 16-bit cditem, hence the limit of 65535 paths.
  if (paths.empty() || paths.size() > 0xFFFF) return nullptr;
  size_t size = sizeof(DRAGINFO) + paths.size() * sizeof(DRAGITEM);
  auto* info = static_cast<PDRAGINFO>(calloc(1, size));
  if (!info) return nullptr;
  info->cbDraginfo = static_cast<ULONG>(size);
  info->cbDragitem = sizeof(DRAGITEM);
  info->usOperation = DO_DEFAULT;
  info->xDrop = static_cast<SHORT>(pt.x);
  info->yDrop = static_cast<SHORT>(pt.y);
  info->cditem = static_cast<USHORT>(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    std::string path = paths[i];
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // With trailing slashes gone, "/a/b/" splits into "/a/" and "b"; a bare "b" gets the container
    // "./", and "/" alone gives "/" and an empty name.
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    DRAGITEM& it = items(info)[i];
    it.ulItemID = static_cast<ULONG>(i + 1);
    it.hstrType = addString(DRT_UNKNOWN);
    it.hstrRMF = addString(kFileRendering);
    it.hstrContainerName = addString(dir);
    it.hstrSourceName = addString(name);
    it.hstrTargetName = addString(name);
    it.fsSupportedOps = DO_COPYABLE | DO_MOVEABLE;
  }
  sessions().insert(info);
  return info;
}

void freeDragInfo(PDRAGINFO info) {
  if (!live(info)) return;
  for (ULONG i = 0; i < info->cditem; ++i) {
    const DRAGITEM& it = items(info)[i];
    for (HSTR h : {it.hstrType, it.hstrRMF, it.hstrContainerName, it.hstrSourceName,
                   it.hstrTargetName})
      strings().erase(h);
  }
  sessions().erase(info);
  free(info);
}

// A frame's own parts (title bar, system menu, buttons, menu bar) and its border take no files:
// what is dropped there goes to the frame's client, as the user aimed at the window.
static HWND dropTarget(HWND h) {
  HWND frame = 0;
  switch (WinQueryWindowUShort(h, QWS_ID)) {
    case FID_TITLEBAR:
    case FID_SYSMENU:
    case FID_MINMAX:
    case FID_MENU: frame = WinQueryWindow(h, QW_PARENT); break;
    default: frame = h; break;
  }
  const HWND client = frame ? WinWindowFromID(frame, FID_CLIENT) : 0;
  return client ? client : h;
}

void deliverDroppedFiles(const std::vector<std::string>& paths, POINTL pt) {
  HWND target = WinWindowFromPoint(HWND_DESKTOP, &pt, TRUE);
  if (!target || target == HWND_DESKTOP) return;
  target = dropTarget(target);
  PDRAGINFO info = makeDragInfo(paths, pt);
  if (!info) return;
  // WinSendMsg returns only after the window has replied, so the record can be freed once the last
  // message is sent; a window must copy what it wants to keep.
  MRESULT reply = WinSendMsg(target, DM_DRAGOVER, MPFROMP(info), MPFROM2SHORT(pt.x, pt.y));
  if (SHORT1FROMMR(reply) == DOR_DROP)
    WinSendMsg(target, DM_DROP, MPFROMP(info), 0);
  else
    WinSendMsg(target, DM_DRAGLEAVE, MPFROMP(info), 0);
  freeDragInfo(info);
}

}  // namespace virel::sys

// The drag information belongs to the layer for the whole drop; access and free only check it.
BOOL DrgAccessDraginfo(PDRAGINFO pdinfo) { return live(pdinfo) ? TRUE : FALSE; }

// Releases nothing, so a window that calls this while handling DM_DRAGOVER can still be sent the
// same record with DM_DROP.
BOOL DrgFreeDraginfo(PDRAGINFO pdinfo) { return live(pdinfo) ? TRUE : FALSE; }

ULONG DrgQueryDragitemCount(PDRAGINFO pdinfo) { return live(pdinfo) ? pdinfo->cditem : 0; }

PDRAGITEM DrgQueryDragitemPtr(PDRAGINFO pdinfo, ULONG i) {
  return live(pdinfo) && i < pdinfo->cditem ? &items(pdinfo)[i] : nullptr;
}

ULONG DrgQueryStrName(HSTR hstr, ULONG cbBuffer, PSZ pBuffer) {
  auto it = strings().find(hstr);
  if (it == strings().end() || !pBuffer || cbBuffer == 0) return 0;
  // Cuts the text to leave room for the terminator: eight characters into a buffer of 5 copy 4 and
  // return 4. The zero check above keeps cbBuffer - 1 from wrapping.
  size_t n = it->second.size() < cbBuffer - 1 ? it->second.size() : cbBuffer - 1;
  memcpy(pBuffer, it->second.data(), n);
  pBuffer[n] = 0;
  return static_cast<ULONG>(n);
}

// The length excludes the terminator, so a buffer for DrgQueryStrName needs one byte more.
ULONG DrgQueryStrNameLen(HSTR hstr) {
  auto it = strings().find(hstr);
  return it == strings().end() ? 0 : static_cast<ULONG>(it->second.size());
}

BOOL DrgVerifyRMF(PDRAGITEM pditem, PCSZ pszMech, PCSZ pszFmt) {
  if (!pditem) return FALSE;
  auto it = strings().find(pditem->hstrRMF);
  if (it == strings().end()) return FALSE;
  bool ok = (!pszMech || listed(it->second, pszMech)) && (!pszFmt || listed(it->second, pszFmt));
  return ok ? TRUE : FALSE;
}
