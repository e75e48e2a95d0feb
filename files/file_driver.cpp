#include "files/file_driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/application_record.h"
#include "app/message_box.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "base/safe_file.h"
#include "base/utf8.h"
#include "files/codecs/codec_common.h"
#include "files/file_dialogs.h"
#include "ops/kernels/copy_raster.h"
#include "platform/pm.h"
#include "window/picture_window.h"
#include "window/undo_history.h"

namespace {

ApplicationRecord& rec() { return applicationRecord(); }

// The text of a key in the user's language, or the key itself.
std::string dictionaryText(const char* key) {
  const KeyValueStore* d = rec().dictionary;
  return d ? d->getOr(key, key) : key;
}

bool pathFits(const char* path) {
  return path && *path && std::strlen(path) <= kMaxDriverPath;
}

// The directory part of a path with its trailing '/', or empty.
std::string directoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name after the last '/'.
std::string nameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* configText(const char* key) {
  const char* v = rec().config ? rec().config->get(key) : nullptr;
  return v && *v ? v : nullptr;
}

void setConfigText(const char* key, const std::string& value) {
  if (rec().config) rec().config->set(key, value.c_str());
}

void setConfigLong(const char* key, long value) {
  if (rec().config) rec().config->setLong(key, value);
}

// A stored type, clamped to lo..hi; unchanged when the key is missing.
bool queryType(const char* key, long lo, long hi, PictureFileType& type) {
  long v = 0;
  if (!rec().config || !rec().config->queryLong(key, v)) return false;
  type = static_cast<PictureFileType>(v < lo ? lo : v > hi ? hi : v);
  return true;
}

// The type the open dialogs remember: PNM has no filter of its own and opens with all files.
long rememberedLoadType(PictureFileType type) {
  return type >= FILE_TYPE_BMP && type <= FILE_TYPE_IMG ? type : FILE_TYPE_ALL;
}

class WaitPointer {
 public:
  WaitPointer() { set(rec().waitPointer ? rec().waitPointer : WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE)); }
  ~WaitPointer() { set(rec().arrowPointer ? rec().arrowPointer : WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE)); }
  WaitPointer(const WaitPointer&) = delete;
  WaitPointer& operator=(const WaitPointer&) = delete;

 private:
  static void set(HPOINTER p) {
    if (p) WinSetPointer(HWND_DESKTOP, p);
  }
};

// The codecs report through the program's message boxes.
void showCodecMessage(const char* titleKey, const char* textKey, int style) {
  showMessage(titleKey, textKey, static_cast<ULONG>(style));
}
void showCodecValue(int style, const char* titleKey, const char* formatKey, int value) {
  showMessageF(static_cast<ULONG>(style), titleKey, formatKey, value);
}
void showCodecBox(const char* text) { messageBoxPlain(text); }

void routeCodecMessages() {
  CodecMessages& m = codecMessages();
  if (!m.show) m.show = showCodecMessage;
  if (!m.showValue) m.showValue = showCodecValue;
  if (!m.systemBox) m.systemBox = showCodecBox;
}

// A link table from a file is outside input: the link tool divides the picture by its columns
// and rows and indexes its names, so only a consistent table is kept.
bool mapTableSound(const MapTable& t) {
  if (t.count < 1 || t.columns < 1 || t.rows < 1) return false;
  if (static_cast<int64_t>(t.count) > static_cast<int64_t>(t.columns) * t.rows) return false;
  if (t.names.size() != static_cast<size_t>(t.count)) return false;
  if (t.directory.find('\0') != std::string::npos || t.directory.size() > kMapFieldMax) return false;
  for (const std::string& name : t.names)
    if (name.empty() || name.find('\0') != std::string::npos) return false;
  return true;
}

// Widens or greys the picture as the load mode says; 0 when it cannot.
int convertForMode(CodecReadResult& r, uint8_t mode) {
  const PictureKind kind = r.kind;
  const bool toGrey = mode == LOAD_MODE_GREY && kind != PIC_KIND_GRAY8;
  const bool expand = mode == LOAD_MODE_EXPAND && (kind == PIC_KIND_BW || kind == PIC_KIND_COLOR8);
  if (!toGrey && !expand) return 1;
  const int32_t bits = (expand && kind == PIC_KIND_COLOR8) ? 24 : 8;
  Raster out;
  if (!allocRaster(out, r.picture.width, r.picture.height, bits, true)) return 0;
  int ok = 0;
  PictureKind newKind = PIC_KIND_GRAY8;
  switch (kind) {
    case PIC_KIND_BW:
      ok = convertBwTo8(&r.picture, &out, r.paletteCount >= 2 ? r.palette : nullptr);
      break;
    case PIC_KIND_COLOR8:
      if (r.paletteCount <= 0 || !r.palette) break;
      if (expand) {
        ok = convert8To24(&r.picture, &out, r.palette, r.paletteCount);
        newKind = PIC_KIND_COLOR24;
      } else {
        ok = convert8ToGray(&r.picture, &out, r.palette, r.paletteCount);
      }
      break;
    case PIC_KIND_COLOR24:
      ok = convertRgbToGray(&r.picture, &out);
      break;
    default:
      break;
  }
  if (!ok) {
    releaseRaster(out);
    return 0;
  }
  releaseRaster(r.picture);
  r.picture = out;
  r.kind = newKind;
  return 1;
}

// The tile names of a link table are files in its directory: a name that carries a path (from
// another program or another system) keeps only its last part, so that a tile never leads out
// of the directory; "." and ".." name no file.
void keepBaseNames(MapTable& t) {
  for (std::string& name : t.names) {
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    if (name == "." || name == "..") name.clear();
  }
}

// Why a load failed: the file is none that can be read, or the reader refused it (with the
// codec's own words, when it had any).
struct LoadFailure {
  FileProblem problem = FILE_PROBLEM_NONE;
  ReadFailure reason = READ_FAILURE_NONE;
  std::string detail;
};

// Opens a regular file for reading without waiting; -1 (and the problem) otherwise. The type is
// checked again on the open descriptor: a pipe put in the file's place in between is refused.
int openRegularFile(const char* path, FileProblem& problem) {
  problem = FILE_PROBLEM_NONE;
  if (!path || !*path) {
    problem = FILE_PROBLEM_MISSING;
    return -1;
  }
  if (std::strlen(path) > kMaxDriverPath) {
    problem = FILE_PROBLEM_PATH_TOO_LONG;
    return -1;
  }
  struct stat st;
  if (stat(path, &st) != 0) {
    const int e = errno;
    struct stat link;
    if (e == ENOENT && lstat(path, &link) == 0 && S_ISLNK(link.st_mode))
      problem = FILE_PROBLEM_DANGLING_LINK;
    else if (e == ENOENT || e == ENOTDIR)
      problem = FILE_PROBLEM_MISSING;
    else if (e == EACCES)
      problem = FILE_PROBLEM_NO_PERMISSION;
    else if (e == ENAMETOOLONG)
      problem = FILE_PROBLEM_PATH_TOO_LONG;
    else
      problem = FILE_PROBLEM_UNREADABLE;
    return -1;
  }
  if (S_ISDIR(st.st_mode)) {
    problem = FILE_PROBLEM_FOLDER;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    problem = FILE_PROBLEM_NOT_REGULAR;
    return -1;
  }
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    problem = errno == EACCES || errno == EPERM ? FILE_PROBLEM_NO_PERMISSION
              : errno == ENOENT                ? FILE_PROBLEM_MISSING
                                               : FILE_PROBLEM_UNREADABLE;
    return -1;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    problem = FILE_PROBLEM_NOT_REGULAR;
    return -1;
  }
  return fd;
}

// While it lives, a shortage of memory is noted instead of shown, so that a load that fails for
// it says so once, naming the file.
class QuietShortage {
 public:
  QuietShortage() : saved_(memoryHooks().showOutOfMemory), savedSeen_(seenFlag()) {
    seenFlag() = false;
    memoryHooks().showOutOfMemory = [] { seenFlag() = true; };
  }
  ~QuietShortage() {
    memoryHooks().showOutOfMemory = saved_;
    seenFlag() = savedSeen_;
  }
  QuietShortage(const QuietShortage&) = delete;
  QuietShortage& operator=(const QuietShortage&) = delete;
  bool seen() const { return seenFlag(); }

 private:
  static bool& seenFlag() {
    static bool seen = false;
    return seen;
  }
  void (*saved_)();
  bool savedSeen_;
};

// While it lives, the codecs' messages are held instead of shown: a refused load shows one box,
// with the first of them as the detail of its reason; after a load that succeeded, release()
// shows them as they came.
class HeldCodecMessages {
 public:
  HeldCodecMessages() : saved_(codecMessages()) {
    held().clear();
    CodecMessages& m = codecMessages();
    // Every codec message has the error style.
    m.show = [](const char* title, const char* text, int) {
      held().push_back({0, title ? title : "", text ? text : "", 0});
    };
    m.showValue = [](int, const char* title, const char* format, int value) {
      held().push_back({1, title ? title : "", format ? format : "", value});
    };
    m.systemBox = [](const char* text) { held().push_back({2, "", text ? text : "", 0}); };
  }
  ~HeldCodecMessages() {
    codecMessages() = saved_;
    held().clear();
  }
  HeldCodecMessages(const HeldCodecMessages&) = delete;
  HeldCodecMessages& operator=(const HeldCodecMessages&) = delete;

  // The words of the first message, in the user's language; empty without one.
  std::string firstText() const {
    if (held().empty()) return std::string();
    const Held& h = held().front();
    if (h.kind == 2) return h.text;
    const std::string text = dictionaryText(h.text.c_str());
    if (h.kind == 0) return text;
    char formatted[1024 + 4];
    std::snprintf(formatted, sizeof formatted, text.c_str(), h.value);
    formatted[utf8PrefixLength(formatted, 1023)] = '\0';
    return formatted;
  }
  void release() {
    const std::vector<Held> messages = held();
    held().clear();
    codecMessages() = saved_;
    for (const Held& h : messages) {
      if (h.kind == 0) codecShow(h.title.c_str(), h.text.c_str());
      if (h.kind == 1) codecShowValue(h.title.c_str(), h.text.c_str(), h.value);
      if (h.kind == 2) codecSystemBox("%s", h.text.c_str());
    }
  }

 private:
  struct Held {
    int kind;  // 0 a text, 1 a formatted text, 2 a fixed text
    std::string title, text;
    int value;
  };
  static std::vector<Held>& held() {
    static std::vector<Held> messages;
    return messages;
  }
  CodecMessages saved_;
};

// Reads and converts; fileKind (when given) receives the kind as the file held it, and `why`
// (when given) the reason of a failure.
int readPicture(const char* path, uint8_t mode, bool alphaToMask, AnimationParams* animation,
                MapTable* mapTable, CodecReadResult& r, PictureFileType& type,
                PictureKind* fileKind, const ReadSizeHint* sizeHint = nullptr,
                LoadFailure* why = nullptr) {
  r = CodecReadResult();
  type = FILE_TYPE_UNKNOWN;
  LoadFailure ignored;
  LoadFailure& failure = why ? *why : ignored;
  failure = LoadFailure();
  // One open for the probe and the read, so that what was probed is what is read.
  const int fd = openRegularFile(path, failure.problem);
  if (fd < 0) return 0;
  routeCodecMessages();
  FILE* fp = fdopen(fd, "rb");
  if (!fp) {
    close(fd);
    failure.reason = READ_FAILURE_MEMORY;
    return 0;
  }
  BYTE head[kProbeBytes];
  const size_t length = std::fread(head, 1, sizeof head, fp);
  const PictureCodec* codec = length ? detectCodec(head, length) : nullptr;
  if (!codec) {
    failure.reason = std::ferror(fp) ? READ_FAILURE_UNREADABLE : undetectedReason(head, length);
  }
  int ok = 0;
  if (codec && std::fseek(fp, 0, SEEK_SET) == 0) {
    CodecReadOptions options;
    options.loadMode = mode;
    options.alphaToMask = alphaToMask;
    options.background = rec().settings.pngBackground != 0;
    options.animation = animation;
    options.mapTable = mapTable;
    if (sizeHint) options.sizeHint = *sizeHint;
    ok = codec->readStream(fp, options, r);
    if (!ok) failure.reason = r.failure != READ_FAILURE_NONE ? r.failure : READ_FAILURE_DAMAGED;
  } else if (codec) {
    failure.reason = READ_FAILURE_UNREADABLE;
  }
  std::fclose(fp);
  if (!ok) return 0;
  type = codec->type;
  if (fileKind) *fileKind = r.kind;
  if (!convertForMode(r, mode)) {
    // Without a palette a palette picture cannot be widened; else the memory ran short.
    failure.reason = r.kind == PIC_KIND_COLOR8 && (r.paletteCount <= 0 || !r.palette)
                         ? READ_FAILURE_DAMAGED
                         : READ_FAILURE_MEMORY;
    releaseReadResult(r);
    return 0;
  }
  // What each kind keeps beside its pixels.
  switch (r.kind) {
    case PIC_KIND_BW:
      releaseRaster(r.mask);
      [[fallthrough]];
    case PIC_KIND_GRAY8:
    case PIC_KIND_COLOR24:
      if (r.palette) memoryManager().release(r.palette);
      r.palette = nullptr;
      r.paletteCount = 0;
      break;
    case PIC_KIND_COLOR8:
      releaseRaster(r.mask);
      break;
    default:
      failure.reason = READ_FAILURE_UNSUPPORTED;
      releaseReadResult(r);
      return 0;
  }
  if (r.mask.data && !fitsAsMask(&r.mask, r.picture)) releaseRaster(r.mask);
  if (mapTable && !mapTable->complete()) mapTable->clear();
  if (mapTable && mapTable->complete() && !mapTableSound(*mapTable)) mapTable->clear();
  if (mapTable) keepBaseNames(*mapTable);
  return 1;
}

// Replaces a record's name string by a copy of the path; false (name kept) without memory.
bool replaceName(char*& name, const std::string& path) {
  char* copy = copyToBlock(path.c_str());
  if (!copy) return false;
  if (name) memoryManager().release(name);
  name = copy;
  return true;
}

// The words that tell why a reader refused a file, after its name.
const char* readFailureKey(ReadFailure reason) {
  switch (reason) {
    case READ_FAILURE_FORMAT: return "LADEN_KEIN_BILDFORMAT";
    case READ_FAILURE_UNSUPPORTED: return "LADEN_NICHT_UNTERSTUETZT";
    case READ_FAILURE_TOO_LARGE: return "LADEN_ZU_GROSS";
    case READ_FAILURE_MEMORY: return "LADEN_ZU_WENIG_SPEICHER";
    case READ_FAILURE_EMPTY: return "LADEN_LEER";
    case READ_FAILURE_UNREADABLE: return "DATEI_NICHT_LESBAR";
    default: return "LADEN_BESCHAEDIGT";
  }
}

// One box for a refused load: which file, and why. A shortage met on the way is the reason,
// whatever the step that met it made of it.
void showLoadFailed(const char* titleKey, const char* formatKey, const std::string& path,
                    LoadFailure why, bool shortage) {
  if (shortage) why = LoadFailure{FILE_PROBLEM_NONE, READ_FAILURE_MEMORY, std::string()};
  std::string reason = why.problem != FILE_PROBLEM_NONE ? dictionaryText(fileProblemKey(why.problem))
                       : why.reason != READ_FAILURE_NONE ? dictionaryText(readFailureKey(why.reason))
                                                         : dictionaryText("LADEN_KEIN_FENSTER");
  if (!why.detail.empty()) reason += "\n" + why.detail;
  showMessageF(kMessageError, titleKey, formatKey, pathForMessage(path).c_str(), reason.c_str());
}

void showLoadFailed(const std::string& path, const LoadFailure& why, bool shortage) {
  showLoadFailed("bildladen", "BILD_NICHT_GELADEN %s %s", path, why, shortage);
}

// The writer of a type; a type without one (PNM) is written as BMP.
const PictureCodec* writerOf(PictureFileType type) {
  const PictureCodec* c = pictureCodec(type);
  return c && c->write ? c : pictureCodec(FILE_TYPE_BMP);
}

bool hasWriter(PictureFileType type) {
  const PictureCodec* c = pictureCodec(type);
  return c && c->write;
}

// The writer by the extension of the name after its last '/', compared without regard to case.
const PictureCodec* writerByExtension(const std::string& path) {
  const std::string name = nameOf(path);
  if (name.find('.') == std::string::npos) return nullptr;
  const PictureCodec* c = codecForExtension(name.c_str());
  return c && c->write ? c : nullptr;
}

CodecWriteOptions writeOptions() {
  const SettingsBlock& s = rec().settings;
  CodecWriteOptions o;
  o.bmpWrite2x = s.writeOs2Bmp != 0;
  o.jpegQuality = s.jpegQuality > 100 ? 100 : s.jpegQuality;
  o.jpegProgressive = s.jpegProgressive != 0;
  o.jpegAnimation = s.jpegAnimation != 0;
  o.png.adam7 = s.pngAdam7 != 0;
  o.png.compression = clampPngCompression(s.pngCompression);
  o.png.maskToAlpha = s.pngMaskToAlpha != 0;
  return o;
}

CodecPicture codecPictureOf(const PictureWindow* w) {
  CodecPicture p;
  p.picture = w->picture;
  p.kind = w->kind;
  p.mask = w->mask;
  p.palette = displayPalette(w);
  p.paletteCount = displayPaletteCount(w);
  p.animation = &w->animation;
  p.mapTable = &w->linkMap;
  return p;
}

// Why a save failed, by the error the writer saw. A refused permission is the file's own when
// the file exists and refuses writing, else the folder's. The last entry takes any other error
// with the system's text.
struct SaveFailureReason {
  int error;
  bool fileWriteProtected;
  const char* key;
};
constexpr SaveFailureReason kSaveFailureReasons[] = {
    {EACCES, true, "SPEICHERFEHLER_SCHREIBGESCHUETZT"},
    {EPERM, true, "SPEICHERFEHLER_SCHREIBGESCHUETZT"},
    {EACCES, false, "SPEICHERFEHLER_KEIN_RECHT"},
    {EPERM, false, "SPEICHERFEHLER_KEIN_RECHT"},
    {ENOSPC, false, "SPEICHERFEHLER_VOLL"},
    {EDQUOT, false, "SPEICHERFEHLER_VOLL"},
    {EFBIG, false, "SPEICHERFEHLER_ZU_GROSS"},
    {EROFS, false, "SPEICHERFEHLER_NUR_LESEN"},
    {ENOENT, false, "SPEICHERFEHLER_KEIN_ORDNER"},
    {ENOTDIR, false, "SPEICHERFEHLER_KEIN_ORDNER"},
    {ENAMETOOLONG, false, "SPEICHERFEHLER_NAME_ZU_LANG"},
    {0, false, "SPEICHERFEHLER_SYSTEM %s"},
};

}  // namespace

std::string saveFailureReason(int error, const std::string& path) {
  if (!error) return "";
  const bool refusal = error == EACCES || error == EPERM;
  const bool writeProtected = refusal && safeFileTargetWriteProtected(path.c_str());
  const SaveFailureReason* reason = kSaveFailureReasons;
  while (reason->error && (reason->error != error || reason->fileWriteProtected != writeProtected))
    ++reason;
  const char* text = rec().dictionary ? rec().dictionary->getOr(reason->key, reason->key) : reason->key;
  std::string out = text ? text : "";
  const size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, std::strerror(error));
  return out;
}

PictureFileType detectFileType(const char* path) {
  if (!pathFits(path)) return FILE_TYPE_UNKNOWN;
  const PictureCodec* codec = detectCodecOfFile(path);
  return codec ? codec->type : FILE_TYPE_UNKNOWN;
}

int32_t fileExists(const char* path) {
  // A directory opens for reading on Linux too; only a readable regular file counts.
  if (!pathFits(path)) return 0;
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return access(path, R_OK) == 0 ? 1 : 0;
}

FileProblem readableFileProblem(const char* path) {
  FileProblem problem = FILE_PROBLEM_NONE;
  const int fd = openRegularFile(path, problem);
  if (fd >= 0) close(fd);
  return problem;
}

const char* fileProblemKey(FileProblem problem) {
  switch (problem) {
    case FILE_PROBLEM_NONE: return nullptr;
    case FILE_PROBLEM_MISSING: return "DATEI_FEHLT";
    case FILE_PROBLEM_DANGLING_LINK: return "DATEI_VERWEIS_INS_LEERE";
    case FILE_PROBLEM_FOLDER: return "DATEI_IST_ORDNER";
    case FILE_PROBLEM_NOT_REGULAR: return "DATEI_NICHT_REGULAER";
    case FILE_PROBLEM_NO_PERMISSION: return "DATEI_KEIN_LESERECHT";
    case FILE_PROBLEM_PATH_TOO_LONG: return "DATEI_PFAD_ZU_LANG";
    default: return "DATEI_NICHT_LESBAR";
  }
}

std::string pathForMessage(const std::string& path) {
  constexpr size_t kWhole = 160, kHead = 40, kTail = 110;
  if (path.size() <= kWhole) return path;
  size_t tail = path.size() - kTail;
  while (tail < path.size() && utf8IsContinuation(static_cast<unsigned char>(path[tail]))) ++tail;
  return path.substr(0, utf8PrefixLength(path, kHead)) + "..." + path.substr(tail);
}

int32_t isDirectory(const char* path) {
  if (!pathFits(path)) return 0;
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

int32_t loadPictureFile(const char* path, Raster* picture, PictureKind* kind, ColorValue** palette,
                        int32_t* paletteCount, Raster* mask, uint8_t loadMode, int32_t alphaToMask,
                        AnimationParams* animation, MapTable* mapTable, bool* partial,
                        const ReadSizeHint* sizeHint) {
  if (!picture || !path || !*path) return 0;
  *picture = Raster();
  if (mask) *mask = Raster();
  if (palette) *palette = nullptr;
  if (paletteCount) *paletteCount = 0;
  if (kind) *kind = PIC_KIND_UNKNOWN;
  if (partial) *partial = false;
  CodecReadResult r;
  PictureFileType type;
  if (!readPicture(path, loadMode, alphaToMask && mask, animation, mapTable, r, type, nullptr, sizeHint))
    return 0;
  *picture = r.picture;
  if (kind) *kind = r.kind;
  if (mask) *mask = r.mask; else releaseRaster(r.mask);
  if (paletteCount) *paletteCount = r.paletteCount;
  if (palette) *palette = r.palette;
  else if (r.palette) memoryManager().release(r.palette);
  if (partial) *partial = r.partial;
  return 1;
}

int32_t loadPictureFileOrSayWhy(const char* path, Raster* picture, PictureKind* kind, uint8_t loadMode) {
  if (!picture || !path) return 0;
  *picture = Raster();
  if (kind) *kind = PIC_KIND_UNKNOWN;
  CodecReadResult r;
  PictureFileType type = FILE_TYPE_UNKNOWN;
  LoadFailure why;
  bool shortage = false;
  int ok = 0;
  {
    WaitPointer wait;
    QuietShortage quiet;
    HeldCodecMessages codecWords;
    ok = readPicture(path, loadMode, false, nullptr, nullptr, r, type, nullptr, nullptr, &why);
    why.detail = codecWords.firstText();
    if (ok) codecWords.release();
    shortage = quiet.seen();
  }
  if (!ok) {
    releaseReadResult(r);
    showLoadFailed(path, why, shortage);
    return 0;
  }
  if (shortage) reportOutOfMemory();
  *picture = r.picture;
  r.picture = Raster();
  if (kind) *kind = r.kind;
  releaseReadResult(r);
  return 1;
}

PictureWindow* loadPicture(HWND owner, const char* path, int32_t remember, int32_t addToRecent) {
  ApplicationRecord& app = rec();
  std::string chosen;
  if (!path) {
    PictureFileType preset = FILE_TYPE_ALL;
    queryType("FILETYPE_FOR_LOADPICTURE", FILE_TYPE_ALL, FILE_TYPE_IMG, preset);
    const char* stored = configText("PICTURE_LOADPATH");
    const std::string dir = stored ? stored : app.loadDirectory;
    if (!fileOpenDialog(owner, "bild laden", "laden", dir, preset, chosen)) return nullptr;
    path = chosen.c_str();
  }
  // An over-long path is refused whole (the read refuses it): a cut one could name another file.
  AnimationParams animation;
  MapTable mapTable;
  CodecReadResult r;
  PictureFileType type = FILE_TYPE_UNKNOWN;
  PictureWindow* w = nullptr;
  LoadFailure why;
  bool shortage = false;
  {
    WaitPointer wait;
    QuietShortage quiet;
    HeldCodecMessages codecWords;
    const uint8_t mode = app.settings.fileExpand ? LOAD_MODE_EXPAND : LOAD_MODE_NONE;
    if (readPicture(path, mode, app.settings.pngAlphaToMask != 0, &animation, &mapTable, r, type,
                    nullptr, nullptr, &why)) {
      // The record takes a reference of its own on the pixels; ours goes below either way.
      w = PictureWindow::createNew(owner, r.kind, r.picture, path, r.palette, r.paletteCount,
                                   nullptr);
      if (w && animation.present()) w->animation = animation;
      if (w && mapTable.complete()) w->linkMap = std::move(mapTable);
    }
    why.detail = codecWords.firstText();
    if (w) codecWords.release();
    shortage = quiet.seen();
  }
  if (!w) {
    releaseReadResult(r);
    showLoadFailed(path, why, shortage);
    return nullptr;
  }
  // The window stands, but something on the way ran short: the usual message.
  if (shortage) reportOutOfMemory();
  if (addToRecent) addRecentFile(path, 1);
  if (remember) {
    app.loadDirectory = directoryOf(path);
    setConfigText("PICTURE_LOADPATH", app.loadDirectory);
    setConfigLong("FILETYPE_FOR_LOADPICTURE", rememberedLoadType(type));
  }
  // A picture read only in part must not be saved over its file without asking.
  w->fileType = r.partial ? FILE_TYPE_ALL : type;
  enablePictureMenuFor(w);
  if (r.mask.data && (w->kind == PIC_KIND_GRAY8 || w->kind == PIC_KIND_COLOR24)) {
    PictureWindow::setMask(w, r.mask);
    r.mask = Raster();
  }
  releaseReadResult(r);
  if (w->fileType == FILE_TYPE_ALL)
    showMessage("bildladen", "BILD_UNVOLLSTAENDIG", kMessageInfo);
  return w;
}

int32_t loadMask(PictureWindow* w, const char* path) {
  if (!w) return 0;
  ApplicationRecord& app = rec();
  std::string chosen;
  if (!path) {
    PictureFileType preset = FILE_TYPE_ALL;
    queryType("FILETYPE_FOR_MASK", FILE_TYPE_ALL, FILE_TYPE_IMG, preset);
    const char* stored = configText("PICTURE_MASKPATH");
    const std::string dir = stored ? stored : app.settings.maskDirectory;
    if (!fileOpenDialog(app.mainFrame, "maske laden", "laden", dir, preset, chosen)) return 0;
    path = chosen.c_str();
  }
  CodecReadResult r;
  PictureFileType type = FILE_TYPE_UNKNOWN;
  PictureKind fileKind = PIC_KIND_UNKNOWN;
  int ok = 0;
  bool exact = false;
  LoadFailure why;
  bool shortage = false;
  bool stopped = false;
  {
    WaitPointer wait;
    QuietShortage quiet;
    HeldCodecMessages codecWords;
    // Nothing of the window changes unless the file was read.
    if (readPicture(path, LOAD_MODE_GREY, false, nullptr, nullptr, r, type, &fileKind, nullptr,
                    &why)) {
      PictureWindow::allocMasks(w, ALLOC_MASK);
      if (!w->undo) w->undo = new (std::nothrow) UndoHistory();
      // Without its undo step the load stops, as the message about the step says.
      stopped = w->mask.data && w->mask.bitsPerPixel == 8 && w->undo &&
                !w->undo->saveSnapshot(w, PART_MASK, 1);
      if (stopped) {
        // Nothing was loaded: the file's own notes are not shown either.
      } else if (w->mask.data && w->mask.bitsPerPixel == 8) {
        exact = sameSize(r.picture, w->mask);
        if (exact) {
          std::memcpy(w->mask.data, r.picture.data, rasterByteSize(w->mask));
        } else {
          std::memset(w->mask.data, 255, rasterByteSize(w->mask));
          copyRasterAtOffset(r.picture, w->mask, w->mask.height - r.picture.height, 0, 0,
                             w->mask.width - r.picture.width);
        }
        w->showFlags |= 2;
        ok = 1;
      } else {
        why.reason = READ_FAILURE_MEMORY;  // the window got no mask to load into
      }
    }
    why.detail = codecWords.firstText();
    if (ok) codecWords.release();
    shortage = quiet.seen();
  }
  if (stopped) {
    releaseReadResult(r);
    return 0;
  }
  if (ok && shortage) reportOutOfMemory();
  if (ok) {
    app.settings.maskDirectory = directoryOf(path);
    setConfigText("PICTURE_MASKPATH", app.settings.maskDirectory);
    // Only a grey file of the picture's size, read whole, is the mask's own file: anything
    // else was converted or cut, and a later Save Mask must ask instead of writing over it.
    if (exact && fileKind == PIC_KIND_GRAY8 && !r.partial) {
      if (!replaceName(w->maskFileName, path))
        showMessage("FEHLER_KEIN_SPEICHER",
                    "ZU_WENIG_SPEICHER_AKTUELLE_BEARBEITUNG_MUSS_ABGEBROCHEN_WERDEN", kMessageError);
      w->maskFileType = type;
      setConfigLong("FILETYPE_FOR_MASK", rememberedLoadType(type));
    } else {
      w->maskFileType = FILE_TYPE_ALL;
      PictureWindow::setChangeFlags(w, 1, 2);
    }
    if (w->clientWindow) WinInvalidateRect(w->clientWindow, nullptr, FALSE);
  }
  releaseReadResult(r);
  if (!ok) showLoadFailed("maskeladen", "MASKE_NICHT_GELADEN %s %s", path, why, shortage);
  return ok;
}

int32_t savePicture(PictureWindow* w, int32_t alwaysAsk, int32_t part, int32_t addToRecent) {
  if (!w) return 0;
  ApplicationRecord& app = rec();
  const bool isMask = part == SAVE_PART_MASK;
  if (isMask && !w->mask.data) {
    PictureWindow::allocMasks(w, ALLOC_MASK);
    if (!w->mask.data) {
      showMessage("maske speichern", "keine maske vorhanden", kMessageError);
      return 0;
    }
  }
  if (isMask && (!w->maskFileName || !*w->maskFileName)) {
    const char* text = app.dictionary ? app.dictionary->get("MASKFILENAME") : nullptr;
    replaceName(w->maskFileName, text && *text ? text : "mask.JPG");
  }
  PictureFileType type = isMask ? w->maskFileType : w->fileType;
  const char* dirKey = isMask ? "PICTURE_MASKPATH" : "PICTURE_SAVEPATH";
  const char* stored = isMask ? w->maskFileName : w->fileName;
  std::string path = stored ? stored : "";

  const std::string dirPart = directoryOf(path);
  bool ask = alwaysAsk || type < 0 || !hasWriter(type) || dirPart.empty() ||
             !isDirectory(dirPart.c_str());
  bool fromDialog = false;
  if (ask) {
    if (type < 0) {
      const bool found = !isMask && queryType("FILETYPE_FOR_SAVEPICTURE", 0, 3, type);
      if (!found && !queryType("FILETYPE_FOR_MASK", 0, 3, type)) type = FILE_TYPE_BMP;
    } else if (!hasWriter(type)) {
      type = FILE_TYPE_BMP;  // read only: offer the first writable type
    }
    if (type < 0 || type > FILE_TYPE_IMG) type = FILE_TYPE_BMP;
    const char* storedDir = configText(dirKey);
    std::string dir = storedDir ? storedDir : (isMask ? app.settings.maskDirectory : app.saveDirectory);
    // A folder that is gone starts the dialog here; one too deep for the driver is left to the
    // dialog, which starts in the nearest folder above it that fits.
    if (!dir.empty() && pathFits(dir.c_str()) && !isDirectory(dir.c_str())) dir.clear();
    std::string name = nameOf(path);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    if (!pictureSaveDialog(app.mainFrame, isMask ? "maske speichern" : "bild speichern",
                           "speichern", dir, type, name))
      return 0;
    path = name;
    fromDialog = true;
  }

  // The writer: by the extension, else the chosen or stored type; a name from the dialog
  // without extension gets the type's.
  const PictureCodec* writer = writerByExtension(path);
  if (!writer) {
    writer = writerOf(type < 0 ? FILE_TYPE_BMP : type);
    if (fromDialog && nameOf(path).find('.') == std::string::npos)
      path += std::string(".") + writer->extension;
  }
  int ok = 0;
  int error = ENAMETOOLONG;
  if (path.size() <= kMaxDriverPath) {  // refused whole, never written under a cut name
    WaitPointer wait;
    routeCodecMessages();
    errno = 0;  // what the writer leaves here tells why it failed
    ok = writer->write(codecPictureOf(w), path.c_str(), part, writeOptions());
    error = errno;
    if (ok && app.settings.createFileIcon) writeFileIcon(w, path.c_str(), part);
  }
  if (!ok) {
    const std::string reason = saveFailureReason(error, path);
    if (reason.empty())
      showMessage("FEHLERBEIMSPEICHER", isMask ? "MASKE_NICHT_GESICHERT" : "BILD_NICHT_GESICHERT",
                  kMessageError);
    else
      showMessageF(kMessageError, "FEHLERBEIMSPEICHER",
                   isMask ? "MASKE_NICHT_GESICHERT %s" : "BILD_NICHT_GESICHERT %s",
                   (path + "\n" + reason).c_str());
    return 0;
  }
  type = writer->type;
  if (isMask) {
    w->maskFileType = type;
    setConfigLong("FILETYPE_FOR_MASK", type);
    replaceName(w->maskFileName, path);
    app.settings.maskDirectory = directoryOf(path);
    setConfigText("PICTURE_MASKPATH", app.settings.maskDirectory);
    if (w->maskChanged) PictureWindow::setChangeFlags(w, 0, 2);
    return 1;
  }
  w->fileType = type;
  setConfigLong("FILETYPE_FOR_SAVEPICTURE", type);
  replaceName(w->fileName, path);
  app.saveDirectory = directoryOf(path);
  if (addToRecent) addRecentFile(path.c_str(), 1);
  setConfigText("PICTURE_SAVEPATH", app.saveDirectory);
  PictureWindow::setChangeFlags(w, 0, 4);
  PictureWindow::updateTitle(w);
  enablePictureMenuFor(w);
  return 1;
}
