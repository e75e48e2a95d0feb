/*
 * Puts five picture codecs with differing signatures into one table and picks a codec by content,
 * type number or extension. A table entry's read calls fromPath or fromStream, which wrap the
 * argument in a Source and pass it to the codec's adapter. The adapter starts from an empty
 * result, calls the path or stream reader, and lets settle turn the outcome into either a complete
 * picture or an empty result with a reason. Writers go through similar adapters that pick out the
 * options their codec takes. The table is indexed by type number, so its order has to follow the
 * FILE_TYPE values.
 */
#include "files/codecs/codec_table.h"

#include <strings.h>

#include <cstring>

#include "base/memory.h"
#include "files/codecs/bmp_codec.h"
#include "files/codecs/codec_common.h"
#include "files/codecs/img_codec.h"
#include "files/codecs/jpeg_codec.h"
#include "files/codecs/pnm_codec.h"

// isImgHead demands more than 16 bytes, so with a smaller probe buffer detectCodecOfFile could
// never recognise an IMG file.
static_assert(kProbeBytes > 16, "the IMG probe needs more than its 16-byte header");

namespace {

// A reader's source: the file at `path`, or the open stream `fp`.
struct Source {
  // fromPath sets path and leaves fp null, fromStream the reverse; the adapters test fp to choose
  // the reader.
  const char* path;
  FILE* fp;
};

// Holds the result to its promise: a picture with data and a kind, or nothing at all but the
// reason (a reader that names none found the file damaged).
int settle(int ok, CodecReadResult& result) {
  // The kind must be known as well as the data present, since the adapters for IMG and PNM always
  // pass ok as 1 and leave the decision to these two tests.
  if (ok && result.picture.data && result.kind != PIC_KIND_UNKNOWN) {
    result.failure = READ_FAILURE_NONE;
    return 1;
  }
  const ReadFailure failure =
      result.failure != READ_FAILURE_NONE ? result.failure
      : ok && result.picture.data         ? READ_FAILURE_UNSUPPORTED  // a depth of no kind
                                          : READ_FAILURE_DAMAGED;
  // releaseReadResult resets the whole result, the reason included, so the reason is worked out
  // before the call and put back after it.
  releaseReadResult(result);
  result.failure = failure;
  return 0;
}

// The kind of a raster from a reader that reports none, by its depth.
PictureKind kindOfDepth(int32_t bitsPerPixel) {
  // A depth not listed makes settle drop the picture as unsupported, even though it was decoded.
  switch (bitsPerPixel) {
    case 1:
      return PIC_KIND_BW;
    case 8:
      return PIC_KIND_GRAY8;
    case 24:
      return PIC_KIND_COLOR24;
    default:
      return PIC_KIND_UNKNOWN;
  }
}

int bmpRead(const Source& in, const CodecReadOptions& o, CodecReadResult& r) {
  // The old contents are overwritten, not released: a caller that reuses a result must call
  // releaseReadResult first, or its blocks are lost.
  r = CodecReadResult();
  const int ok = in.fp ? readBmpStream(in.fp, &r.picture, &r.kind, &r.palette, &r.paletteCount,
                                       o.arrayIndex, &r.partial, &r.failure)
                       : readBmp(in.path, &r.picture, &r.kind, &r.palette, &r.paletteCount,
                                 o.loadMode, o.arrayIndex, &r.partial, &r.failure);
  return settle(ok, r);
}

int jpegRead(const Source& in, const CodecReadOptions& o, CodecReadResult& r) {
  r = CodecReadResult();
  const int ok = in.fp ? loadJpegStream(in.fp, &r.picture, o.animation, o.mapTable, &r.partial,
                                        &o.sizeHint, &r.failure)
                       : loadJpegFile(in.path, &r.picture, o.animation, o.mapTable, &r.partial,
                                      &o.sizeHint, &r.failure);
  // The reader gives 8 bits for grey files only.
  r.kind = r.picture.bitsPerPixel == 8 ? PIC_KIND_GRAY8 : PIC_KIND_COLOR24;
  // The kind was set above even for a failed read; settle goes by ok and the data, and clears the
  // kind again on failure.
  return settle(ok, r);
}

int pngRead(const Source& in, const CodecReadOptions& o, CodecReadResult& r) {
  r = CodecReadResult();
  // Without alphaToMask the reader gets no mask to fill, and the result's mask stays empty.
  Raster* mask = o.alphaToMask ? &r.mask : nullptr;
  const int ok = in.fp ? readPngStream(in.fp, &r.picture, &r.kind, &r.palette, &r.paletteCount,
                                       mask, o.alphaToMask, o.background, o.loadMode, &r.failure)
                       : readPng(in.path, &r.picture, &r.kind, &r.palette, &r.paletteCount, mask,
                                 o.alphaToMask, o.background, o.loadMode, &r.failure);
  return settle(ok, r);
}

int imgRead(const Source& in, const CodecReadOptions&, CodecReadResult& r) {
  r = CodecReadResult();
  r.picture = in.fp ? loadImgStream(in.fp, &r.partial, &r.failure)
                     : loadImgFile(in.path, &r.partial, &r.failure);
  r.kind = PIC_KIND_BW;
  // loadImgFile and loadImgStream return a raster and no status, so a raster without data is the
  // sign of failure.
  return settle(1, r);
}

int pnmRead(const Source& in, const CodecReadOptions&, CodecReadResult& r) {
  r = CodecReadResult();
  r.picture = in.fp ? readPnmStream(in.fp, &r.partial, &r.failure)
                     : readPnm(in.path, &r.partial, &r.failure);
  r.kind = kindOfDepth(r.picture.bitsPerPixel);
  return settle(1, r);
}

using Reader = int (*)(const Source&, const CodecReadOptions&, CodecReadResult&);

// The reader is a template argument, so each instantiation is a plain function with the signature
// the table needs, and Source stays private to these adapters.
template <Reader read>
int fromPath(const char* path, const CodecReadOptions& options, CodecReadResult& result) {
  if (!path) {
    result = CodecReadResult();
    result.failure = READ_FAILURE_UNREADABLE;
    return 0;
  }
  return read(Source{path, nullptr}, options, result);
}

// A null stream has to be caught here: the adapters take a null fp to mean that the path is to be
// used, and that is null too.
template <Reader read>
int fromStream(FILE* fp, const CodecReadOptions& options, CodecReadResult& result) {
  if (!fp) {
    result = CodecReadResult();
    result.failure = READ_FAILURE_UNREADABLE;
    return 0;
  }
  return read(Source{nullptr, fp}, options, result);
}

int bmpWrite(const CodecPicture& source, const char* path, int32_t part,
             const CodecWriteOptions& o) {
  return writeBmp(source, path, o.bmpWrite2x, part);
}

int jpegWrite(const CodecPicture& source, const char* path, int32_t part,
              const CodecWriteOptions& o) {
  return saveJpegFile(source, path, o.jpegQuality, o.jpegProgressive, part, o.jpegAnimation);
}

int pngWrite(const CodecPicture& source, const char* path, int32_t part,
             const CodecWriteOptions& o) {
  // The PNG writer takes a yes or no for the mask, so a part value other than SAVE_PART_MASK saves
  // the picture.
  return writePng(source, path, part == SAVE_PART_MASK, o.png);
}

int imgWrite(const CodecPicture& source, const char* path, int32_t part, const CodecWriteOptions&) {
  // saveImgFile refuses a raster without data or with a depth other than 1 bit, which covers a
  // window without a mask.
  return saveImgFile(path, part == SAVE_PART_MASK ? source.mask : source.picture);
}

// A file that is a valid BMP and something else is a BMP; PNM, the loosest header, comes last.
constexpr PictureFileType kDetectionOrder[] = {FILE_TYPE_BMP, FILE_TYPE_IMG, FILE_TYPE_PNG,
                                               FILE_TYPE_JPEG, FILE_TYPE_PNM};
// Only the number of entries is compared, so a new codec must be entered above under its own type,
// once.
static_assert(sizeof kDetectionOrder / sizeof kDetectionOrder[0] == kPictureCodecCount,
              "every codec is probed once");

}  // namespace

// pictureCodec and detectCodec use the type number as the index, so an entry out of place would
// hand out the wrong codec.
const PictureCodec kPictureCodecs[kPictureCodecCount] = {
    {FILE_TYPE_BMP, "BMP", "*.BMP", "BMP", isBmpHead, fromPath<bmpRead>, fromStream<bmpRead>,
     bmpWrite},
    {FILE_TYPE_JPEG, "JPEG", "*.JPG", "JPG", isJpegHead, fromPath<jpegRead>, fromStream<jpegRead>,
     jpegWrite},
    {FILE_TYPE_PNG, "PNG", "*.PNG", "PNG", isPngHead, fromPath<pngRead>, fromStream<pngRead>,
     pngWrite},
    {FILE_TYPE_IMG, "IMG", "*.IMG", "IMG", isImgHead, fromPath<imgRead>, fromStream<imgRead>,
     imgWrite},
    // Read only, and not offered by the file dialogs: a PNM file opens with "*.*".
    {FILE_TYPE_PNM, "PNM", nullptr, nullptr, isPnmHead, fromPath<pnmRead>, fromStream<pnmRead>,
     nullptr},
};

void releaseReadResult(CodecReadResult& result) {
  releaseRaster(result.picture);
  releaseRaster(result.mask);
  if (result.palette) memoryManager().release(result.palette);
  // Leaves no pointer to a released block behind, and sets the failure back to none; save the
  // reason first if it is still needed.
  result = CodecReadResult();
}

const PictureCodec* pictureCodec(PictureFileType type) {
  // The negative type numbers, FILE_TYPE_UNKNOWN and FILE_TYPE_ALL, give null here.
  return type >= 0 && type < kPictureCodecCount ? &kPictureCodecs[type] : nullptr;
}

const PictureCodec* detectCodec(const BYTE* head, size_t length) {
  if (!head) return nullptr;
  for (PictureFileType type : kDetectionOrder) {
    // The pointer leads into the static table and is not to be released.
    if (kPictureCodecs[type].probe(head, length)) return &kPictureCodecs[type];
  }
  return nullptr;
}

const PictureCodec* detectCodecOfFile(const char* path) {
  BYTE head[kProbeBytes];
  const size_t length = readFileHead(path, head, sizeof head);
  // Only the first length bytes of head are set; an empty file gives 0 and null, like one that
  // cannot be opened.
  return length ? detectCodec(head, length) : nullptr;
}

ReadFailure undetectedReason(const BYTE* head, size_t length) {
  PnmHeader header;
  bool tooLarge = false;
  if (!head || length == 0) return READ_FAILURE_EMPTY;
  // The header is parsed again just for the tooLarge flag; its fields and the return value are not
  // used.
  parsePnmHeader(head, length, header, &tooLarge);
  return tooLarge ? READ_FAILURE_TOO_LARGE : READ_FAILURE_FORMAT;
}

const PictureCodec* codecForExtension(const char* path) {
  const char* dot = path ? strrchr(path, '.') : nullptr;
  if (!dot) return nullptr;
  for (const PictureCodec& codec : kPictureCodecs) {
    // The whole rest after the point must match: "a.jpg" finds JPEG, "a.jpeg" finds nothing. PNM
    // has no extension and is passed over.
    if (codec.extension && strcasecmp(dot + 1, codec.extension) == 0) return &codec;
  }
  return nullptr;
}
