// Saving as a user saves: as PNG with a file icon, as JPEG at quality 85 with the animation
// parameters kept when it is opened again, and into a place that refuses the file, which leaves
// the picture unsaved and the old file as it was.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// After <cstdio>: the JPEG library's header needs FILE and size_t.
#include <jpeglib.h>
#include <png.h>

#include "files/file_driver.h"
#include "program_test.h"

namespace {

using programtest::ProgramScenario;

enum : USHORT {
  kFsQuality = 1309, kFsAnimation = 1431, kFsIcon = 1430, kFsOk = 1421,
  kAniSpeed = 3451, kAniColumns = 3460, kAniLines = 3458, kAniTiles = 3462, kAniOk = 3465,
};

std::string contents(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A PNG file read back as 0x00RRGGBB, top row first.
std::vector<ULONG> pngPixels(const std::string& path, png_uint_32* width, png_uint_32* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<BYTE> px(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return {};
  *width = image.width;
  *height = image.height;
  std::vector<ULONG> out;
  for (size_t i = 0; i + 2 < px.size(); i += 3) out.push_back(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
  return out;
}

// The picture's pixels as 0x00RRGGBB, top row first.
std::vector<ULONG> picturePixels(const PictureWindow* w) {
  std::vector<ULONG> out;
  for (int32_t y = w->picture.height - 1; y >= 0; --y)
    for (int32_t x = 0; x < w->picture.width; ++x) {
      const BYTE* p = rowAt(w->picture, y) + 3 * x;
      out.push_back(static_cast<ULONG>(p[2]) << 16 | static_cast<ULONG>(p[1]) << 8 | p[0]);
    }
  return out;
}

// The first entries of a JPEG file's luminance quantisation table.
std::vector<int> lumaTable(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  std::vector<int> out;
  if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK && cinfo.quant_tbl_ptrs[0])
    for (int i = 0; i < 4; ++i) out.push_back(cinfo.quant_tbl_ptrs[0]->quantval[i]);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  return out;
}

// What libjpeg's quality setting makes of the first entries of the standard luminance table.
std::vector<int> lumaTableAt(int quality) {
  const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
  std::vector<int> out;
  for (int base : {16, 11, 10, 16}) out.push_back(std::max(1, std::min(255, (base * scale + 50) / 100)));
  return out;
}

// Where the desktop's thumbnail of a file is kept.
std::string thumbnailOf(const std::string& cache, const std::string& file) {
  const std::string cmd = "printf '%s' 'file://" + file + "' | md5sum | cut -c1-32";
  char md5[64] = {};
  FILE* p = popen(cmd.c_str(), "r");
  if (p) {
    if (!fgets(md5, sizeof md5, p)) md5[0] = 0;
    pclose(p);
  }
  md5[32] = 0;
  return cache + "/thumbnails/normal/" + md5 + ".png";
}

TEST_F(ProgramScenario, SaveAsPngAndJpegReopenAndARefusedPlace) {
  const std::string cache = dir + "/cache";
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  const std::string photo = makeJpeg("holiday.jpg", 200, 150);
  ASSERT_FALSE(photo.empty());
  ASSERT_EQ(start({"-ENGLISH", photo}), 0);
  PictureWindow* w = windowOf(photo);
  ASSERT_NE(w, nullptr);

  // The file settings: quality 85, animation records, file icons.
  chooseMain({"Settings", "Fileoptions..."},
             {[&] {
                const HWND d = box(kFsOk);
                ASSERT_NE(d, 0u);
                typeInto(d, kFsQuality, "85");
                if (!isChecked(d, kFsAnimation)) clickButton(d, kFsAnimation);
                if (!isChecked(d, kFsIcon)) clickButton(d, kFsIcon);
              },
              [&] {
                shot("file-settings");
                clickButton(box(kFsOk), kFsOk);
              }});
  EXPECT_EQ(rec().settings.jpegQuality, 85);
  EXPECT_EQ(rec().settings.jpegAnimation, 1);
  EXPECT_EQ(rec().settings.createFileIcon, 1);

  // The picture's animation: 2 x 2 tiles, 250 ms.
  chooseMenu(w->frameWindow, {"Picture", "JPEG Animation Parameters..."},
             {[&] {
                const HWND d = box(kAniOk);
                ASSERT_NE(d, 0u);
                typeInto(d, kAniSpeed, "250");
                typeInto(d, kAniColumns, "2");
                typeInto(d, kAniLines, "2");
                typeInto(d, kAniTiles, "4");
              },
              [&] { clickButton(box(kAniOk), kAniOk); }});
  EXPECT_EQ(w->animation.speed, 250);
  EXPECT_EQ(w->animation.columns, 2);
  EXPECT_EQ(w->animation.tiles, 4);
  EXPECT_EQ(w->pictureChanged, 1);

  // Save as PNG, the type chosen in the dialog's list; the name gets its extension.
  const std::string png = pictures + "/holiday.PNG";
  std::vector<Step> steps = fileDialogSteps(pictures + "/holiday", "PNG");
  chooseMenu(w->frameWindow, {"Picture", "Save As..."}, steps);
  EXPECT_EQ(detectFileType(png.c_str()), FILE_TYPE_PNG);
  png_uint_32 pw = 0, ph = 0;
  EXPECT_EQ(pngPixels(png, &pw, &ph), picturePixels(w));
  EXPECT_EQ(pw, 200u);
  EXPECT_EQ(drv.text(w->frameWindow), "... 1:1 - " + png + " 200*150*24");
  struct stat st;
  EXPECT_EQ(stat(thumbnailOf(cache, png).c_str(), &st), 0) << "no file icon for " << png;

  // Save as JPEG at 85, typed with its extension.
  const std::string jpg = pictures + "/holiday85.jpg";
  chooseMenu(w->frameWindow, {"Picture", "Save As..."}, fileDialogSteps(jpg));
  EXPECT_EQ(detectFileType(jpg.c_str()), FILE_TYPE_JPEG);
  EXPECT_EQ(lumaTable(jpg), lumaTableAt(85));
  EXPECT_EQ(lumaTable(photo), lumaTableAt(90));
  EXPECT_EQ(stat(thumbnailOf(cache, jpg).c_str(), &st), 0);
  EXPECT_EQ(w->pictureChanged, 0);

  // Closed and opened again: the animation came back with the file.
  chooseMenu(w->frameWindow, {"Picture", "Close"});
  EXPECT_EQ(windowOf(jpg), nullptr);
  chooseMain({"File", "Load Picture..."}, fileDialogSteps(jpg));
  PictureWindow* again = windowOf(jpg);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->animation.speed, 250);
  EXPECT_EQ(again->animation.columns, 2);
  EXPECT_EQ(again->animation.lines, 2);
  EXPECT_EQ(again->animation.tiles, 4);
  EXPECT_EQ(again->pictureChanged, 0);
  shot("reopened");

  // A change, then saving over a file in a place that refuses it.
  chooseMenu(again->frameWindow, {"Actions", "Filter", "Smoothen (strong)"});
  ASSERT_EQ(again->pictureChanged, 1);
  const std::string locked = pictures + "/locked";
  ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
  const std::string old = locked + "/holiday85.jpg";
  { std::ofstream(old, std::ios::binary) << "the old file"; }
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  // A read-only directory does not stop root; then a file size limit below the picture's
  // size refuses the write instead.
  const std::string probe = locked + "/probe";
  FILE* test = std::fopen(probe.c_str(), "wb");
  const bool readOnlyRefuses = test == nullptr;
  if (test) {
    std::fclose(test);
    std::remove(probe.c_str());
  }
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  const sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  std::string question, error;
  steps = fileDialogSteps(old);
  steps.push_back([&] {
    const HWND b = box(MBID_YES);
    ASSERT_NE(b, 0u) << "no question before replacing";
    question = boxText(b);
    if (!readOnlyRefuses) {
      rlimit small = saved;
      small.rlim_cur = 512;
      setrlimit(RLIMIT_FSIZE, &small);
    }
    clickButton(b, MBID_YES);
  });
  steps.push_back([&] {
    setrlimit(RLIMIT_FSIZE, &saved);
    const HWND b = box(MBID_OK);
    error = b ? boxText(b) : "";
    shot("refused");
    if (b) clickButton(b, MBID_OK);
  });
  chooseMenu(again->frameWindow, {"Picture", "Save As..."}, steps);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  std::printf("refused by %s\n", readOnlyRefuses ? "the read-only directory" : "a file size limit (root)");
  EXPECT_NE(question.find("already exists"), std::string::npos) << question;
  EXPECT_NE(error.find("The picture is not saved!"), std::string::npos) << error;
  EXPECT_EQ(contents(old), "the old file");
  EXPECT_EQ(again->pictureChanged, 1);
  EXPECT_EQ(again->fileName, jpg);
  EXPECT_EQ(drv.text(again->frameWindow).substr(0, 4), "*.. ");
  // Nothing else was left in the directory.
  std::string listing;
  FILE* ls = popen(("ls -A '" + locked + "'").c_str(), "r");
  char line[256];
  while (ls && fgets(line, sizeof line, ls)) listing += line;
  if (ls) pclose(ls);
  EXPECT_EQ(listing, "holiday85.jpg\n");
  chmod(locked.c_str(), 0755);

  for (PictureWindow* p : rec().pictureWindows) PictureWindow::setChangeFlags(p, 0, 7);
  EXPECT_EQ(finish(), 0);
  unsetenv("XDG_CACHE_HOME");
}

}  // namespace
