// Every picture writer saves through the safe writer: an existing file keeps its mode, a new one
// gets the mode fopen would give, and a save that fails midway keeps the old file byte for byte.
// A failed writer leaves the cause in errno, for the message that tells the user why.
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <functional>

#include "codec_test_util.h"
#include "files/codecs/bmp_codec.h"
#include "files/codecs/img_codec.h"
#include "files/codecs/jpeg_codec.h"
#include "files/codecs/png_codec.h"

namespace {

// Writes to regular files fail past `bytes` (EFBIG), as on a full disk, while it lives.
struct FileSizeLimit {
  rlimit old{};
  void (*oldHandler)(int) = nullptr;
  explicit FileSizeLimit(rlim_t bytes) {
    oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit now = old;
    now.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &now);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
  }
};

constexpr rlim_t kLimit = 4096;

unsigned modeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
}

class SafeSaveTest : public CodecTest {
 protected:
  void SetUp() override {
    CodecTest::SetUp();
    oldMask_ = umask(022);
  }
  void TearDown() override {
    umask(oldMask_);
    CodecTest::TearDown();
  }
  mode_t oldMask_ = 0;
};

TEST_F(SafeSaveTest, WritersKeepTheModeAndTheOldFileOnFailure) {
  CodecPicture colour;
  colour.picture = makeRaster(300, 300, 24);
  colour.kind = PIC_KIND_COLOR24;
  const Raster& bilevel = makeRaster(800, 300, 1);
  const struct {
    const char* name;
    std::function<int(const char*)> save;
  } writers[] = {
      {"p.bmp", [&](const char* p) { return writeBmp(colour, p, true, SAVE_PART_PICTURE); }},
      {"p.jpg",
       [&](const char* p) { return saveJpegFile(colour, p, 95, false, SAVE_PART_PICTURE, false); }},
      {"p.png", [&](const char* p) { return writePng(colour, p, false, PngWriteOptions()); }},
      {"p.img", [&](const char* p) { return saveImgFile(p, bilevel); }},
  };
  const std::vector<BYTE> old = {'o', 'l', 'd', 0, 0xff, 0x80, '\n'};
  for (const auto& w : writers) {
    SCOPED_TRACE(w.name);
    const std::string target = path(w.name);
    writeBytes(target, old);
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    ASSERT_EQ(w.save(target.c_str()), 1);
    EXPECT_EQ(modeOf(target), 0600u);
    // Large enough that the limit below stops the writer midway.
    EXPECT_GT(readBytes(target).size(), kLimit);

    const std::string fresh = path(std::string("new-") + w.name);
    umask(027);
    ASSERT_EQ(w.save(fresh.c_str()), 1);
    umask(022);
    EXPECT_EQ(modeOf(fresh), 0640u);
    unlink(fresh.c_str());

    writeBytes(target, old);
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    {
      FileSizeLimit limit(kLimit);
      errno = 0;
      EXPECT_EQ(w.save(target.c_str()), 0);
      EXPECT_EQ(errno, EFBIG);
    }
    errno = 0;
    EXPECT_EQ(w.save(path(std::string("missing/") + w.name).c_str()), 0);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(readBytes(target), old);
    EXPECT_EQ(modeOf(target), 0600u);
    EXPECT_EQ(files(), std::vector<std::string>{w.name});
    unlink(target.c_str());
  }
}

}  // namespace
