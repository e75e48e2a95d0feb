/*
 * Decodes JPEG files into rasters and encodes rasters as JPEG through libjpeg. loadJpegFile opens
 * the file for loadJpegStream, which fills a ReadJob and runs decodeCore; saveJpegFile checks the
 * picture, prepares its records, fills a WriteJob and runs encodeCore. A fatal codec error jumps
 * back into the core function that set the jump point, so whatever must be released afterwards is
 * held in the job or by its caller. JPEG rows run from top to bottom while the raster holds the
 * bottom row first, so both directions count the raster lines backwards.
 */
#include "files/codecs/jpeg_codec.h"

// The codec's header needs these first.
#include <jerror.h>
#include <jpeglib.h>
#include <setjmp.h>
#include <stddef.h>
#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/memory.h"
#include "files/codecs/codec_common.h"
#include "picture/prefault.h"

namespace {

// The most data bytes one marker can carry.
constexpr size_t kMarkerMax = 65533;
// Even a flat picture costs a bit per block with Huffman codes (a progressive DC scan, the AC
// scans in end-of-band runs): at most about 1230:1 with the widest sampling of ten blocks per MCU.
// Beyond this a header lies about its size. Arithmetic coding can do better on flat areas, so
// any file may still ask for the allowance.
constexpr uint64_t kRatio = 4096;
constexpr uint64_t kAllowance = 16u << 20;
// Progressive files with more scans than this are not real pictures.
constexpr int kMaxScans = 1000;

// Codec glue: plain data only, because a codec error long-jumps back to the frame that set
// the jump point.
struct JpegError {
  // Must stay the first member: the codec hands back a pointer to pub, and jpegErrorExit casts it
  // to JpegError to reach the jump buffer.
  jpeg_error_mgr pub;
  jmp_buf jump;
};

// Replaces the library's own handler, which would end the process. It must not return, because the
// codec relies on that; the jump makes setjmp in decodeCore or encodeCore return 1.
void jpegErrorExit(j_common_ptr cinfo) {
  (*cinfo->err->output_message)(cinfo);
  longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// The codec calls this as its progress monitor while it works through the data. Scan 1001 raises a
// fatal error, which ends in the jump and, through the default case of failureOfCode, in
// READ_FAILURE_DAMAGED.
void limitScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
    cinfo->err->msg_code = JERR_BAD_SCAN_SCRIPT;
    (*cinfo->err->error_exit)(cinfo);
  }
}

void takeMarkers(j_decompress_ptr cinfo, AnimationParams* animation, MapTable* mapTable) {
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next) {
    if (m->marker == JPEG_APP0 + 12 && animation) {
      readAnimationMarker(m->data, m->data_length, *animation);
    } else if (m->marker == JPEG_APP0 + 13 && mapTable) {
      readMapTableMarker(m->data, m->data_length, *mapTable);
    }
  }
}

// What a fatal codec error says about the file.
ReadFailure failureOfCode(int code) {
  // Damage to the file is the default. The cases name the other reasons: too little memory or
  // temporary storage, a size the codec cannot handle, a variant it does not support, or data that
  // does not begin as a JPEG.
  switch (code) {
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:
    case JERR_TFILE_CREATE:
    case JERR_TFILE_READ:
    case JERR_TFILE_SEEK:
    case JERR_TFILE_WRITE:
      return READ_FAILURE_MEMORY;
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
      return READ_FAILURE_TOO_LARGE;
    case JERR_NOT_COMPILED:
    case JERR_BAD_PRECISION:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_BAD_J_COLORSPACE:
      return READ_FAILURE_UNSUPPORTED;
    case JERR_NO_SOI:
      return READ_FAILURE_FORMAT;
    default:
      return READ_FAILURE_DAMAGED;
  }
}

// Lives on the heap and not in the frame of decodeCore: locals changed after setjmp have no
// defined value after the jump, while the fields here keep theirs for the clean-up.
struct ReadJob {
  jpeg_decompress_struct cinfo;
  JpegError err;
  jpeg_progress_mgr progress;
  FILE* fp;
  uint64_t fileSize;
  AnimationParams* animation;  // working copies, handed to the caller only on success
  MapTable* mapTable;
  const ReadSizeHint* sizeHint;
  bool partial;
  ReadFailure failure;
  Raster raster;
  std::unique_ptr<RasterPrefault> prefault;  // ended before the raster goes
};

bool decodeCore(ReadJob* job) {
  j_decompress_ptr cinfo = &job->cinfo;
  cinfo->err = jpeg_std_error(&job->err.pub);
  job->err.pub.error_exit = jpegErrorExit;
  // Gives 0 when set and 1 after a jump from jpegErrorExit. The jump may come from any codec call
  // below, so this branch must cope with a raster or prefault that does not exist yet.
  if (setjmp(job->err.jump)) {
    job->failure = failureOfCode(job->err.pub.msg_code);
    jpeg_destroy_decompress(cinfo);
    job->prefault.reset();
    releaseRaster(job->raster);
    return false;
  }
  jpeg_create_decompress(cinfo);
  // Set after the create call, which clears the structure except for its error manager and client
  // data.
  job->progress.progress_monitor = limitScans;
  cinfo->progress = &job->progress;
  // Markers must be requested before jpeg_read_header, which passes over them. The limit of 0xffff
  // keeps even the longest payload whole.
  if (job->animation) jpeg_save_markers(cinfo, JPEG_APP0 + 12, 0xffff);
  if (job->mapTable) jpeg_save_markers(cinfo, JPEG_APP0 + 13, 0xffff);
  jpeg_stdio_src(cinfo, job->fp);
  jpeg_read_header(cinfo, TRUE);
  // The saved markers last only until the decompression ends.
  takeMarkers(cinfo, job->animation, job->mapTable);

  int bits;
  switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
      cinfo->out_color_space = JCS_GRAYSCALE;
      bits = 8;
      break;
    case JCS_YCbCr:
    case JCS_RGB:
      cinfo->out_color_space = JCS_EXT_BGR;
      bits = 24;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      // The codec turns YCCK into CMYK but not CMYK into BGR, so four samples per pixel are
      // decoded and the row loop reduces them to three bytes.
      cinfo->out_color_space = JCS_CMYK;
      bits = 24;
      break;
    default:
      job->failure = READ_FAILURE_UNSUPPORTED;
      jpeg_destroy_decompress(cinfo);
      return false;
  }
  const uint64_t width = cinfo->image_width;
  const uint64_t height = cinfo->image_height;
  // Reckoned from the full size in the header, before any reduction, and in 64 bits so that the
  // product cannot wrap.
  const uint64_t rasterBytes = rasterRowBytes(width, bits) * height;
  if (!pictureSideOk(static_cast<int64_t>(width), static_cast<int64_t>(height)) ||
      !allocationJustified(rasterBytes, job->fileSize, kRatio, kAllowance)) {
    const ReadFailure side = sideFailure(static_cast<int64_t>(width), static_cast<int64_t>(height));
    job->failure = side != READ_FAILURE_NONE ? side : READ_FAILURE_DAMAGED;
    jpeg_destroy_decompress(cinfo);
    return false;
  }
  // Whole-picture buffers of progressive files beyond this are refused, not allocated.
  cinfo->mem->max_memory_to_use = static_cast<long>(256u * 1024 * 1024 + 3 * rasterBytes);
  // The codec divides both sides by scale_denom and rounds up: 4001 pixels at 1/8 become 501. The
  // raster is therefore allocated after jpeg_start_decompress, from output_width and
  // output_height.
  if (job->sizeHint) {
    cinfo->scale_num = 1;
    cinfo->scale_denom = static_cast<unsigned>(allowedReduction(static_cast<int64_t>(width),
                                                                static_cast<int64_t>(height), *job->sizeHint));
  }

  jpeg_start_decompress(cinfo);
  if (!allocRaster(job->raster, static_cast<int32_t>(cinfo->output_width),
                   static_cast<int32_t>(cinfo->output_height), bits, false)) {
    job->failure = READ_FAILURE_MEMORY;
    jpeg_destroy_decompress(cinfo);
    return false;
  }
  Raster& r = job->raster;
  adviseLargePages(r);
  job->prefault.reset(new (std::nothrow) RasterPrefault(r));
  const size_t pixelBytes = static_cast<size_t>(r.width) * (bits / 8);
  // The codec writes just the pixel bytes of a row, 15 for five 24-bit pixels; the loops below
  // zero the rest.
  const size_t padding = static_cast<size_t>(r.bytesPerLine) - pixelBytes;
  const bool cmyk = cinfo->out_color_space == JCS_CMYK;
  // One row of four samples per pixel from the codec's own pool, so it is freed with the codec
  // object, also after a jump.
  JSAMPARRAY cmykRow = cmyk ? (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo),
                                                          JPOOL_IMAGE, r.width * 4, 1)
                            : nullptr;
  const bool inverted = cinfo->saw_Adobe_marker;
  while (cinfo->output_scanline < cinfo->output_height) {
    BYTE* row =
        r.data + static_cast<size_t>(r.height - 1 - static_cast<int32_t>(cinfo->output_scanline)) *
                     r.bytesPerLine;
    if (cmyk) {
      jpeg_read_scanlines(cinfo, cmykRow, 1);
      const BYTE* s = cmykRow[0];
      for (int32_t x = 0; x < r.width; ++x, s += 4) {
        // Adobe files store the inks inverted.
        const unsigned k = inverted ? s[3] : 255u - s[3];
        const unsigned c = inverted ? s[0] : 255u - s[0];
        const unsigned m = inverted ? s[1] : 255u - s[1];
        const unsigned y = inverted ? s[2] : 255u - s[2];
        // Here c, m, y and k tell how much light each ink leaves, 255 being no ink. Full cyan
        // alone in a file without the Adobe marker, samples 255, 0, 0, 0, gives c 0 and the others
        // 255, so the bytes become 255, 255, 0: blue and green without red.
        row[3 * x] = static_cast<BYTE>(y * k / 255);
        row[3 * x + 1] = static_cast<BYTE>(m * k / 255);
        row[3 * x + 2] = static_cast<BYTE>(c * k / 255);
      }
      memset(row + pixelBytes, 0, padding);
    } else {
      // As many rows as the decoder makes at once, so that it writes them in place and not
      // through its own spare row.
      JSAMPROW rows[4];
      const int32_t first = static_cast<int32_t>(cinfo->output_scanline);
      // Held to the four entries of rows and to the rows left: with height 10 and
      // rec_outbuf_height 4, the request at row 8 is for 2, which keeps the pointers from running
      // before the first raster line.
      const int n = std::min<int>(std::min(cinfo->rec_outbuf_height, 4), r.height - first);
      for (int i = 0; i < n; ++i) rows[i] = r.data + static_cast<size_t>(r.height - 1 - first - i) * r.bytesPerLine;
      const JDIMENSION got = jpeg_read_scanlines(cinfo, rows, static_cast<JDIMENSION>(n));
      for (JDIMENSION i = 0; i < got; ++i) memset(rows[i] + pixelBytes, 0, padding);
    }
  }
  // May still read on to the end marker and so warn or fail; the warnings are therefore counted
  // after it.
  jpeg_finish_decompress(cinfo);
  job->prefault.reset();
  job->partial = job->err.pub.num_warnings > 0;
  jpeg_destroy_decompress(cinfo);
  return true;
}

// The pointers are borrowed from saveJpegFile, which keeps the buffers alive until encodeCore has
// returned and releases them itself.
struct WriteJob {
  jpeg_compress_struct cinfo;
  JpegError err;
  FILE* fp;
  Raster raster;
  bool gray;
  bool progressive;
  int quality;
  const ColorValue* palette;  // palette pictures: rows are looked up into rowBuffer
  BYTE* rowBuffer;
  const BYTE* animation;
  size_t animationLength;
  const BYTE* map;
  size_t mapLength;
};

bool encodeCore(WriteJob* job) {
  j_compress_ptr cinfo = &job->cinfo;
  cinfo->err = jpeg_std_error(&job->err.pub);
  job->err.pub.error_exit = jpegErrorExit;
  if (setjmp(job->err.jump)) {
    jpeg_destroy_compress(cinfo);
    return false;
  }
  jpeg_create_compress(cinfo);
  jpeg_stdio_dest(cinfo, job->fp);
  const Raster& r = job->raster;
  cinfo->image_width = static_cast<JDIMENSION>(r.width);
  cinfo->image_height = static_cast<JDIMENSION>(r.height);
  cinfo->input_components = job->gray ? 1 : 3;
  cinfo->in_color_space = job->gray ? JCS_GRAYSCALE : JCS_EXT_BGR;
  // The defaults depend on in_color_space and overwrite quality and scan settings, so they come
  // after the input description and before the two calls below.
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, job->quality, TRUE);
  if (job->progressive) jpeg_simple_progression(cinfo);
  jpeg_start_compress(cinfo, TRUE);
  if (job->animation) {
    jpeg_write_marker(cinfo, JPEG_APP0 + 12, job->animation,
                      static_cast<unsigned>(job->animationLength));
  }
  if (job->map) {
    jpeg_write_marker(cinfo, JPEG_APP0 + 13, job->map, static_cast<unsigned>(job->mapLength));
  }
  while (cinfo->next_scanline < cinfo->image_height) {
    BYTE* row =
        r.data + static_cast<size_t>(r.height - 1 - static_cast<int32_t>(cinfo->next_scanline)) *
                     r.bytesPerLine;
    // Palette entry 0x112233 gives the bytes 0x33, 0x22, 0x11, which is blue, green, red. A byte
    // index cannot leave the 256 entries that saveJpegFile provides.
    if (job->palette) {
      BYTE* d = job->rowBuffer;
      for (int32_t x = 0; x < r.width; ++x, d += 3) {
        const ColorValue c = job->palette[row[x]];
        d[0] = static_cast<BYTE>(c);
        d[1] = static_cast<BYTE>(c >> 8);
        d[2] = static_cast<BYTE>(c >> 16);
      }
      row = job->rowBuffer;
    }
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(cinfo, rows, 1);
  }
  // Writes what the codec still holds, so a full disk may show only here, again through the jump.
  jpeg_finish_compress(cinfo);
  jpeg_destroy_compress(cinfo);
  return true;
}

}  // namespace

bool isJpegHead(const BYTE* head, size_t length) {
  return length >= 3 && head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff;
}

bool isJpegFile(const char* path) {
  BYTE head[11] = {};
  return isJpegHead(head, readFileHead(path, head, sizeof head));
}

// The outputs are reset first, so a failure leaves an empty raster, while both records stay as the
// caller had them. The stream remains open and belongs to the caller.
int loadJpegStream(FILE* fp, Raster* raster, AnimationParams* animation, MapTable* mapTable,
                   bool* partial, const ReadSizeHint* sizeHint, ReadFailure* failure) {
  if (failure) *failure = READ_FAILURE_NONE;
  if (partial) *partial = false;
  if (!raster) return 0;
  *raster = Raster();
  if (!fp) {
    noteReadFailure(failure, READ_FAILURE_UNREADABLE);
    return 0;
  }
  const int64_t size = streamSize(fp);
  if (size <= 0) {
    noteReadFailure(failure, size == 0 ? READ_FAILURE_EMPTY : READ_FAILURE_UNREADABLE);
    return 0;
  }
  ReadJob* job = new (std::nothrow) ReadJob();
  if (!job) {
    noteReadFailure(failure, READ_FAILURE_MEMORY);
    return 0;
  }
  job->fp = fp;
  job->fileSize = static_cast<uint64_t>(size);
  // The working copies start from the caller's values, so a field that the marker does not name
  // keeps its value.
  AnimationParams animationRead = animation ? *animation : AnimationParams();
  MapTable mapRead;
  if (mapTable) mapRead = *mapTable;
  job->animation = animation ? &animationRead : nullptr;
  job->mapTable = mapTable ? &mapRead : nullptr;
  job->sizeHint = sizeHint;
  const bool ok = decodeCore(job);
  if (!ok) noteReadFailure(failure, job->failure != READ_FAILURE_NONE ? job->failure : READ_FAILURE_DAMAGED);
  if (ok) {
    *raster = job->raster;
    if (partial) *partial = job->partial;
    if (animation) *animation = animationRead;
    if (mapTable) *mapTable = std::move(mapRead);
  }
  delete job;
  return ok ? 1 : 0;
}

int loadJpegFile(const char* path, Raster* raster, AnimationParams* animation, MapTable* mapTable,
                 bool* partial, const ReadSizeHint* sizeHint, ReadFailure* failure) {
  if (failure) *failure = READ_FAILURE_NONE;
  if (partial) *partial = false;
  if (!raster) return 0;
  *raster = Raster();
  FILE* fp = path ? fopen(path, "rb") : nullptr;
  if (!fp) {
    codecSystemBox("Die Datei\n%s\nkann nicht geöffnet werden.", path);
    noteReadFailure(failure, READ_FAILURE_UNREADABLE);
    return 0;
  }
  const int ok = loadJpegStream(fp, raster, animation, mapTable, partial, sizeHint, failure);
  fclose(fp);
  return ok;
}

int saveJpegFile(const CodecPicture& source, const char* path, int quality, bool progressive,
                 int32_t part, bool writeAnimation) {
  const bool mask = part == SAVE_PART_MASK;
  const Raster& r = mask ? source.mask : source.picture;
  const PictureKind kind = mask ? static_cast<PictureKind>(PIC_KIND_GRAY8) : source.kind;
  if (kind == PIC_KIND_BW) {
    codecShow("fehler beim speichern",
              "1-Bit tiefe Bitmaps können nicht als JPEG gesichert werden.");
    errno = 0;  // told; no file operation failed
    return 0;
  }
  const int bits = kind == PIC_KIND_COLOR24 ? 24 : 8;
  if (!path || !r.data || r.bitsPerPixel != bits || !pictureSideOk(r.width, r.height) ||
      static_cast<uint64_t>(r.bytesPerLine) < rasterRowBytes(r.width, bits) ||
      (kind != PIC_KIND_GRAY8 && kind != PIC_KIND_COLOR8 && kind != PIC_KIND_COLOR24)) {
    return 0;
  }

  // The records are prepared before the codec runs; a record too long for one marker is
  // left out, and the picture is saved without it.
  std::string animationText;
  if (writeAnimation && source.animation) {
    animationText = formatAnimationText(*source.animation);
  }
  std::vector<BYTE> mapData;
  if (source.mapTable) mapData = buildMapTableData(*source.mapTable);
  if (mapData.size() > kMarkerMax) mapData.clear();

  ColorValue palette[256] = {};
  // Entries beyond paletteCount stay 0, so a pixel that uses one comes out black.
  if (kind == PIC_KIND_COLOR8 && source.palette && source.paletteCount > 0) {
    const int32_t n = source.paletteCount < 256 ? source.paletteCount : 256;
    memcpy(palette, source.palette, sizeof(ColorValue) * static_cast<size_t>(n));
  }

  SafeFile file;
  // The caller names the file and the reason from errno: one box for one failure.
  if (!safeFileOpen(file, path)) return 0;
  WriteJob* job = new (std::nothrow) WriteJob();
  BYTE* rowBuffer = nullptr;
  if (job && kind == PIC_KIND_COLOR8) {
    rowBuffer = static_cast<BYTE*>(
        memoryManager().alloc(checkedBlockSize(static_cast<uint64_t>(r.width), 3), false));
  }
  if (!job || (kind == PIC_KIND_COLOR8 && !rowBuffer)) {
    codecSystemBox("%sZu wenig Speicher!", "");
    delete job;
    safeFileAbort(file);
    errno = 0;  // told; no file operation failed
    return 0;
  }
  job->fp = file.fp;
  job->raster = r;
  job->gray = kind == PIC_KIND_GRAY8;
  job->progressive = progressive;
  job->quality = quality;
  job->palette = kind == PIC_KIND_COLOR8 ? palette : nullptr;
  job->rowBuffer = rowBuffer;
  if (!animationText.empty()) {
    job->animation = reinterpret_cast<const BYTE*>(animationText.c_str());
    // The closing NUL is needed: readAnimationMarker keeps a word only when a space or NUL follows
    // it, and would otherwise lose the last one.
    job->animationLength = animationText.size() + 1;  // with its NUL
  }
  if (!mapData.empty()) {
    job->map = mapData.data();
    job->mapLength = mapData.size();
  }
  const bool ok = encodeCore(job);
  delete job;
  if (rowBuffer) memoryManager().release(rowBuffer);
  if (!ok) {
    safeFileAbort(file);
    return 0;
  }
  return safeFileCommit(file) ? 1 : 0;
}
