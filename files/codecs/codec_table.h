// The five picture formats behind one table: type number, names, a content probe, a reader and
// a writer in one shape, so that the file driver detects and dispatches without knowing the
// codecs and the fuzz targets and tests walk every format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "files/codecs/codec_picture.h"
#include "files/codecs/jpeg_records.h"
#include "files/codecs/png_codec.h"
#include "files/codecs/read_failure.h"
#include "picture/raster.h"

// Picture file type numbers; a window's file type and the file dialogs' type use them too.
using PictureFileType = int32_t;
enum : PictureFileType {
  FILE_TYPE_UNKNOWN = -99,  // no probe recognised the file
  FILE_TYPE_ALL = -1,       // all files, in the file dialogs
  FILE_TYPE_BMP = 0,
  FILE_TYPE_JPEG = 1,
  FILE_TYPE_PNG = 2,
  FILE_TYPE_IMG = 3,
  FILE_TYPE_PNM = 4,  // read only
};

// What the caller asks of a reader. Each codec uses the fields of its format.
struct CodecReadOptions {
  int loadMode = 0;          // PNG: not 0 reads palette files as true colour
  bool alphaToMask = false;  // PNG: an alpha channel becomes the result's mask
  bool background = false;   // PNG: the file's background colour under transparent pixels
  int arrayIndex = 0;        // BMP: the bitmap of an OS/2 bitmap array
  // JPEG: filled from the file's records on success, when given; left alone otherwise.
  AnimationParams* animation = nullptr;
  MapTable* mapTable = nullptr;
  // JPEG: may decode reduced for a picture that is fitted into a smaller box.
  ReadSizeHint sizeHint;
};

// What a reader hands out. On success the picture has data and the kind is set, and every
// block belongs to the caller (release them with releaseReadResult); on failure all is empty
// but the reason.
struct CodecReadResult {
  Raster picture;
  PictureKind kind = PIC_KIND_UNKNOWN;
  ColorValue* palette = nullptr;  // BMP and PNG: 256 entries when the file has a palette
  int32_t paletteCount = 0;
  Raster mask;           // PNG with alphaToMask: the alpha channel
  bool partial = false;  // the file ended or broke early; the picture holds what was decoded
  ReadFailure failure = READ_FAILURE_NONE;  // why the read failed
};
void releaseReadResult(CodecReadResult& result);

// What the writers take from the settings.
struct CodecWriteOptions {
  bool bmpWrite2x = true;        // "CONFIG_WRITEOS2BMPS"
  int jpegQuality = 75;          // "CONFIG_JPEGFACTOR"
  bool jpegProgressive = false;  // "CONFIG_JPEGPROGRESSIVE"
  bool jpegAnimation = false;    // "CONFIG_JPEGANIMATION"
  PngWriteOptions png;
};

// A probe answers for the first bytes of a file: `length` is kProbeBytes, or the file's size
// when it is shorter. The longest look is the PNM header's.
constexpr size_t kProbeBytes = 1000;

struct PictureCodec {
  PictureFileType type;
  const char* name;       // short name, as the file dialogs' type list shows it
  const char* filter;     // the dialogs' filter ("*.BMP"); null when they do not offer the type
  const char* extension;  // without the point ("BMP"); null when nothing is written
  bool (*probe)(const BYTE* head, size_t length);
  // 1 on success, 0 on failure, as CodecReadResult says.
  int (*read)(const char* path, const CodecReadOptions& options, CodecReadResult& result);
  // The same from an open stream positioned at the start of the file.
  int (*readStream)(FILE* fp, const CodecReadOptions& options, CodecReadResult& result);
  // Writes the picture or the mask (part flags); 1 when the file was written. On failure
  // errno tells the cause when a file operation failed; a refusal for another reason
  // leaves no file error there (clear errno before the call to tell them apart). Null for a
  // format that is read only.
  int (*write)(const CodecPicture& source, const char* path, int32_t part,
               const CodecWriteOptions& options);
};

// In type number order: kPictureCodecs[t].type == t.
constexpr int kPictureCodecCount = 5;
extern const PictureCodec kPictureCodecs[kPictureCodecCount];

// The codec of a type number, or null.
const PictureCodec* pictureCodec(PictureFileType type);

// The probes run in a fixed order (BMP, IMG, PNG, JPEG, PNM) and the first that recognises
// the bytes decides; null when none does.
const PictureCodec* detectCodec(const BYTE* head, size_t length);
// The same on a file's first bytes; a file that cannot be opened is recognised by none.
const PictureCodec* detectCodecOfFile(const char* path);
// Why no probe recognised the bytes: the PNM probe, the one that looks at sizes, refuses a
// header beyond the size limit (too large); anything else is no format read here.
ReadFailure undetectedReason(const BYTE* head, size_t length);

// The codec whose extension matches the part of the path from its last point on, compared
// without regard to case (a point in a directory name counts too); null when none matches.
const PictureCodec* codecForExtension(const char* path);
