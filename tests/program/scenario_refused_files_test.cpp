// Files the program cannot open, named on the command line: each refused picture gets one box
// that names the file and says why; arguments that are no readable file at all are listed in
// one box for the start; the program goes on with the others.
#include <png.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/memory.h"
#include "files/codecs/codec_common.h"
#include "files/file_driver.h"
#include "program_test.h"
#include "window/window_test_support.h"

namespace {

using programtest::ProgramScenario;

void writeBytes(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

std::vector<BYTE> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A PNG chunk with its length and CRC.
void pngChunk(std::vector<BYTE>& out, const char* type, const std::vector<BYTE>& data) {
  BYTE head[8];
  head[0] = static_cast<BYTE>(data.size() >> 24);
  head[1] = static_cast<BYTE>(data.size() >> 16);
  head[2] = static_cast<BYTE>(data.size() >> 8);
  head[3] = static_cast<BYTE>(data.size());
  std::memcpy(head + 4, type, 4);
  out.insert(out.end(), head, head + 8);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, head + 4, 4);
  crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<BYTE>(crc >> s));
}

// A grey PNG of the size whose header is sound and whose image data is one tiny IDAT.
std::vector<BYTE> pngHeaderOnly(uint32_t width, uint32_t height) {
  std::vector<BYTE> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<BYTE> ihdr = {static_cast<BYTE>(width >> 24),  static_cast<BYTE>(width >> 16),
                            static_cast<BYTE>(width >> 8),   static_cast<BYTE>(width),
                            static_cast<BYTE>(height >> 24), static_cast<BYTE>(height >> 16),
                            static_cast<BYTE>(height >> 8),  static_cast<BYTE>(height),
                            8, 0, 0, 0, 0};
  pngChunk(out, "IHDR", ihdr);
  pngChunk(out, "IDAT", {0x78, 0x9c, 0x03, 0x00});
  pngChunk(out, "IEND", {});
  return out;
}

// A Windows BMP of 24 bits, 2 x 2 pixels, with the width and data offset given.
std::vector<BYTE> bmp(int32_t width, uint32_t dataOffset) {
  std::vector<BYTE> b(54 + 16, 0);
  b[0] = 'B';
  b[1] = 'M';
  putLe32(&b[2], static_cast<uint32_t>(b.size()));
  putLe32(&b[10], dataOffset);
  putLe32(&b[14], 40);
  putLe32(&b[18], static_cast<uint32_t>(width));
  putLe32(&b[22], 2);
  putLe16(&b[26], 1);
  putLe16(&b[28], 24);
  return b;
}

// A 1-bit PNG of width x height written row by row (no raster of that size in the test), with
// enough noise that its image data is a fair part of what it inflates to.
bool writeLargeBwPng(const std::string& path, uint32_t width, uint32_t height) {
  FILE* fp = std::fopen(path.c_str(), "wb");
  if (!fp) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<BYTE> row((width + 7) / 8, 0);
  bool ok = info != nullptr;
  if (ok && setjmp(png_jmpbuf(png))) ok = false;
  if (ok) {
    png_init_io(png, fp);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, width, height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    uint32_t seed = 7;
    for (uint32_t y = 0; y < height; ++y) {
      for (size_t i = 0; i < row.size(); i += 16) {
        seed = seed * 1664525u + 1013904223u;
        row[i] = static_cast<BYTE>(seed >> 24);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(fp);
  return ok;
}

struct RefusedFiles : ProgramScenario {
  std::vector<std::string> seen;  // the texts of the boxes, in the order they came

  // Steps that read the box on the screen and close it with OK, each when a loop waits; a step
  // that finds no box reads nothing.
  void readBoxes(int count) {
    for (int i = 0; i < count; ++i)
      drv.whenIdle([this] {
        const HWND b = box(MBID_OK);
        if (!b) return;
        seen.push_back(boxText(b));
        if (seen.size() == 1) shot("first-box");
        clickButton(b, MBID_OK);
      });
  }
  static bool holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
};

// Each refused file of the command line gets a box of its own that names it with the reason;
// a good file among them opens.
TEST_F(RefusedFiles, EachRefusedPictureSaysWhichFileAndWhy) {
  std::vector<BYTE> jpeg = readBytes(makeJpeg("photo.jpg", 64, 48));
  ASSERT_GT(jpeg.size(), 200u);
  jpeg.resize(200);
  std::vector<BYTE> png = readBytes(makePng("whole.png", 64, 48));
  ASSERT_GT(png.size(), 100u);
  png.resize(png.size() / 2);
  std::vector<BYTE> sixteenBits = bmp(2, 54);
  putLe16(&sixteenBits[28], 16);
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    std::vector<std::string> reason;  // the parts the box must hold beside the file's name
  } cases[] = {
      {"claims.png", pngHeaderOnly(30000, 30000), {"is damaged"}},
      {"empty.bmp", {}, {"is empty."}},
      {"cut.jpg", jpeg, {"is damaged"}},
      {"negative.bmp", bmp(-2, 54), {"is damaged"}},
      {"offset.bmp", bmp(2, 100000), {"is damaged"}},
      {"half.png", png, {"is damaged"}},
      {"wide.png", pngHeaderOnly(30001, 1), {"too large", "30000 pixels"}},
      {"wide.bmp", bmp(30001, 54), {"too large", "30000 pixels"}},
      {"wide.pnm", {'P', '5', '\n', '4', '0', '0', '0', '0', ' ', '1', '\n', '2', '5', '5', '\n', 0},
       {"too large", "30000 pixels"}},
      {"notes.txt", {'n', 'o', 't', 'e', 's', '\n'}, {"not in a picture format"}},
      {"deep.bmp", sixteenBits, {"form of its picture format", "This is a 16 bit picture"}},
  };
  std::vector<std::string> args = {"-ENGLISH"};
  for (const Case& c : cases) {
    writeBytes(pictures + "/" + c.name, c.bytes);
    args.push_back(pictures + "/" + c.name);
  }
  const std::string good = makePng("good.png", 40, 30);
  args.push_back(good);
  const int n = static_cast<int>(sizeof cases / sizeof cases[0]);
  readBoxes(n + 3);
  ASSERT_EQ(start(args), 0);
  drv.runSteps();

  // One box for each file, in the order of the command line, and no other.
  ASSERT_EQ(seen.size(), static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_TRUE(holds(seen[i], "Error loading file")) << seen[i];
    EXPECT_TRUE(holds(seen[i], "Unable to load picture! The file\n" + pictures + "/" + cases[i].name + "\n"))
        << seen[i];
    for (const std::string& part : cases[i].reason) EXPECT_TRUE(holds(seen[i], part)) << seen[i];
  }
  EXPECT_EQ(rec().pictureWindows.count(), 1);
  EXPECT_NE(windowOf(good), nullptr);
  EXPECT_EQ(finish(), 0);
}

// The reason in the user's language.
TEST_F(RefusedFiles, TheReasonIsInTheUsersLanguage) {
  const std::string empty = pictures + "/leer.png";
  writeBytes(empty, {});
  readBoxes(3);
  ASSERT_EQ(start({"-DEUTSCH", empty}), 0);
  drv.runSteps();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(holds(seen[0], "Fehler beim Laden")) << seen[0];
  EXPECT_TRUE(holds(seen[0], "Das Bild konnte nicht geladen werden! Die Datei\n" + empty + "\nist leer."))
      << seen[0];
  EXPECT_EQ(finish(), 0);
}

// A picture of the largest size the program takes, under a memory that cannot hold it: one box
// that says the picture is too large for the memory.
TEST_F(RefusedFiles, APictureBeyondTheMemoryGivesOneBox) {
  const std::string big = pictures + "/big.png";
  ASSERT_TRUE(writeLargeBwPng(big, 30000, 30000));
  readBoxes(4);
  {
    HeapShortage shortage(64u << 20);
    ASSERT_EQ(start({"-ENGLISH", big}), 0);
    drv.runSteps();
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(holds(seen[0], "Unable to load picture! The file\n" + big + "\n")) << seen[0];
  EXPECT_TRUE(holds(seen[0], "too large for the memory")) << seen[0];
  EXPECT_EQ(rec().pictureWindows.count(), 0);
  EXPECT_EQ(finish(), 0);
}

// Arguments that name no file to read: one box for the start names each with its reason, and
// the picture among them opens. The check runs at the start-up tick, so a file removed before
// it counts as missing; a pipe is never opened, so it cannot hold the start up.
TEST_F(RefusedFiles, ArgumentsThatAreNoReadableFileAreListedInOneBox) {
  const std::string folder = pictures + "/a folder";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::string missing = pictures + "/missing.png";
  const std::string dangling = pictures + "/dangling.png";
  ASSERT_EQ(symlink((pictures + "/nowhere.png").c_str(), dangling.c_str()), 0);
  const std::string fifo = pictures + "/pipe.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string gone = makePng("gone.png", 20, 20);
  const std::string good = makePng("good.png", 40, 30);
  const std::string longPath = "/" + std::string(600, 'x') + ".png";
  readBoxes(3);
  ASSERT_EQ(start({"-ENGLISH", folder, missing, dangling, good, fifo, "/dev/zero", gone, longPath},
                  false),
            0);
  std::remove(gone.c_str());
  drv.pumpFor(600);
  drv.runSteps();

  ASSERT_EQ(seen.size(), 1u);
  const std::string& text = seen[0];
  EXPECT_TRUE(holds(text, "Files not opened")) << text;
  EXPECT_TRUE(holds(text, "These files named on the command line were not opened:")) << text;
  EXPECT_TRUE(holds(text, "\n" + folder + ": is a folder, not a file.")) << text;
  EXPECT_TRUE(holds(text, "\n" + missing + ": does not exist.")) << text;
  EXPECT_TRUE(holds(text, "\n" + dangling + ": is a link to a file that does not exist.")) << text;
  EXPECT_TRUE(holds(text, "\n" + fifo + ": is not a regular file")) << text;
  EXPECT_TRUE(holds(text, "\n/dev/zero: is not a regular file")) << text;
  EXPECT_TRUE(holds(text, "\n" + gone + ": does not exist.")) << text;
  EXPECT_TRUE(holds(text, "\n/" + std::string(40 - 1, 'x') + "...")) << text;
  EXPECT_TRUE(holds(text, "has a path longer than 515 bytes.")) << text;
  EXPECT_FALSE(holds(text, good)) << text;
  EXPECT_EQ(rec().pictureWindows.count(), 1);
  EXPECT_NE(windowOf(good), nullptr);
  EXPECT_EQ(finish(), 0);
}

// More refused arguments than a box can show: the lines it lists are whole, and the rest are
// counted on a last line instead of being cut off unseen.
TEST_F(RefusedFiles, ManyRefusedArgumentsAreListedWholeAndTheRestCounted) {
  const int n = 40;
  std::vector<std::string> args = {"-ENGLISH"};
  for (int i = 0; i < n; ++i)
    args.push_back(pictures + "/a picture that is not there any more, number " + std::to_string(i) + ".png");
  readBoxes(3);
  ASSERT_EQ(start(args), 0);
  drv.runSteps();

  ASSERT_EQ(seen.size(), 1u);
  // The box's text, line by line (the box's controls are parted by '|').
  const std::string first = "These files named on the command line were not opened:";
  const size_t from = seen[0].find(first);
  ASSERT_NE(from, std::string::npos) << seen[0];
  const std::string text = seen[0].substr(from, seen[0].find('|', from) - from);
  std::vector<std::string> lines;
  for (size_t at = 0, lf = 0; lf != std::string::npos; at = lf + 1) {
    lf = text.find('\n', at);
    lines.push_back(text.substr(at, lf == std::string::npos ? std::string::npos : lf - at));
  }
  ASSERT_GT(lines.size(), 3u) << text;
  const int listed = static_cast<int>(lines.size()) - 2;
  for (int i = 0; i < listed; ++i)
    EXPECT_EQ(lines[static_cast<size_t>(i) + 1], args[static_cast<size_t>(i) + 1] + ": does not exist.");
  EXPECT_EQ(lines.back(), "... and " + std::to_string(n - listed) + " more.") << seen[0];
  EXPECT_EQ(finish(), 0);
}

// A file the user may not read. The suite runs as root, who reads any file: that part runs in a
// child process as the unprivileged user nobody, which starts the whole program itself and
// reports the box it saw through a pipe.
TEST_F(RefusedFiles, AFileWithoutReadPermissionIsListedWithItsReason) {
  const std::string locked = makePng("locked.png", 20, 20);
  ASSERT_EQ(chmod(locked.c_str(), 0200), 0);
  const bool asRoot = geteuid() == 0;
  if (asRoot) {
    // The child works in folders of its own: the configuration, the pictures and the output.
    ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(pictures.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(locked.c_str(), 0200), 0);
    ASSERT_EQ(chown(locked.c_str(), 65534, 65534), 0);
  }
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = asRoot ? fork() : 0;
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (asRoot && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    readBoxes(3);
    if (start({"-ENGLISH", locked}) != 0) _exit(3);
    drv.runSteps();
    const std::string text = seen.empty() ? "<no box>" : seen[0] + (seen.size() > 1 ? "<more boxes>" : "");
    if (write(fds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(4);
    const bool opened = rec().pictureWindows.count() != 0;
    finish();
    if (asRoot) _exit(opened ? 5 : 0);
    EXPECT_FALSE(opened);
  }
  close(fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
  close(fds[0]);
  if (asRoot) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no user nobody, 3: no start, 4: no report, 5: the file opened";
  }
  EXPECT_EQ(text.find("<more boxes>"), std::string::npos) << text;
  EXPECT_TRUE(holds(text, "These files named on the command line were not opened:\n" + locked +
                              ": may not be read (no permission).")) << text;
}

}  // namespace
