// The driver's own roads into a refused load (a mask, a dropped folder or pipe): one box that
// names the file and says why.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "file_fixture.h"

namespace filetest {
namespace {

TEST_F(FileTest, ARefusedLoadGivesOneBoxThatNamesTheFileAndWhy) {
  ASSERT_EQ(mkdir(path("folder.png").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(path("pipe.png").c_str(), 0644), 0);
  put(path("empty.png"), "");
  // A BMP of 16 bits: its reader's own words come with the reason.
  std::string deep(54, '\0');
  deep[0] = 'B';
  deep[1] = 'M';
  putLe32(reinterpret_cast<BYTE*>(&deep[10]), 54);
  putLe32(reinterpret_cast<BYTE*>(&deep[14]), 40);
  putLe32(reinterpret_cast<BYTE*>(&deep[18]), 2);
  putLe32(reinterpret_cast<BYTE*>(&deep[22]), 2);
  putLe16(reinterpret_cast<BYTE*>(&deep[26]), 1);
  putLe16(reinterpret_cast<BYTE*>(&deep[28]), 16);
  put(path("deep.bmp"), deep + std::string(16, '\0'));
  struct Case {
    const char* name;
    const char* reason;
  } cases[] = {
      {"folder.png", "is a folder, not a file."},
      {"pipe.png", "is not a regular file (it is a device, a pipe or a socket)."},
      {"missing.png", "does not exist."},
      {"empty.png", "is empty."},
      {"deep.bmp",
       "uses a form of its picture format that Virelmanta does not read.\n"
       "This is a 16 bit picture. Virelmanta only supports pictures with 1, 8 or 24 bit."},
  };
  PictureWindow* w = make(PIC_KIND_GRAY8, 6, 4);
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path(c.name);
    boxes().clear();
    EXPECT_EQ(open(file), nullptr);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Error loading file|Unable to load picture! The file\n" +
                                                file + "\n" + c.reason});
    boxes().clear();
    EXPECT_EQ(loadMask(w, file.c_str()), 0);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Error loading file|Unable to load mask. The file\n" + file +
                                                "\n" + c.reason});
  }
}

}  // namespace
}  // namespace filetest
