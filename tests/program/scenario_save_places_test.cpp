// Saving where the file is not a plain one: through a symbolic link and onto a file with several
// names the save reaches the file the user opened; a save the file system refuses leaves the
// picture unsaved and says why.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "files/file_driver.h"
#include "program_test.h"

namespace {

using programtest::ProgramScenario;
namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

std::string contents(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool isLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string linkText(const std::string& path) {
  char buf[512] = {};
  const ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
}

ino_t inodeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_ino;
}

// The names in a folder, sorted, one a line.
std::string listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& n : names) out += n + "\n";
  return out;
}

struct SavePlacesScenario : ProgramScenario {
  // A change of every pixel, so that the picture differs from every file made before.
  void change(PictureWindow* w) {
    chooseMenu(w->frameWindow, {"Actions", "Filter", "Smoothen (strong)"});
    ASSERT_EQ(w->pictureChanged, 1);
  }
  // Save As (of the picture, or the menu's other command) under the full name; `replace`
  // answers the question before replacing a file.
  // The text of the error box afterwards, when there is one; beforeOk runs just before the
  // dialog's OK, afterSave as the first thing once the program has tried to write.
  std::string saveAs(PictureWindow* w, const std::string& name, bool replace, const std::string& shotName,
                     std::function<void()> beforeOk = {}, std::function<void()> afterSave = {},
                     std::vector<std::string> menu = {"Picture", "Save As..."}) {
    std::vector<Step> steps = fileDialogSteps(name);
    if (beforeOk) steps.insert(steps.end() - 1, beforeOk);
    std::string question, error;
    if (replace)
      steps.push_back([&] {
        const HWND b = box(MBID_YES);
        if (!b) ADD_FAILURE() << "no question before replacing " << name;
        question = b ? boxText(b) : "";
        if (b) clickButton(b, MBID_YES);
      });
    steps.push_back([&] {
      if (afterSave) afterSave();
      if (const HWND d = box(DID_FILENAME_ED)) {  // the dialog did not take the name
        ADD_FAILURE() << "the save dialog is still open for " << name;
        clickButton(d, DID_CANCEL);
        return;
      }
      const HWND b = box(MBID_OK);
      error = b ? boxText(b) : "";
      if (b) {
        shot(shotName);
        clickButton(b, MBID_OK);
      }
    });
    chooseMenu(w->frameWindow, menu, steps);
    if (replace) {
      EXPECT_NE(question.find("already exists"), std::string::npos) << question;
    }
    return error;
  }
};

TEST_F(SavePlacesScenario, SavesThroughLinksAndOntoSeveralNamesReachTheFile) {
  const std::string real = makePng("real.png", 120, 90);
  ASSERT_FALSE(real.empty());
  const std::string view = pictures + "/view.png";
  ASSERT_EQ(symlink("real.png", view.c_str()), 0);
  ASSERT_EQ(start({"-ENGLISH", view}), 0);
  PictureWindow* w = windowOf(view);
  ASSERT_NE(w, nullptr);
  const std::string before = contents(real);

  // Save writes the file the link names; the link stays a link.
  change(w);
  chooseMenu(w->frameWindow, {"Picture", "Save"});
  EXPECT_EQ(w->pictureChanged, 0);
  EXPECT_TRUE(isLink(view));
  EXPECT_EQ(linkText(view), "real.png");
  const std::string saved = contents(real);
  EXPECT_TRUE(saved != before) << "the file the link names still holds the old picture";
  EXPECT_EQ(detectFileType(real.c_str()), FILE_TYPE_PNG);

  // Save As onto a link to a file not there yet, in a folder that exists: the file is made.
  ASSERT_EQ(mkdir((pictures + "/made").c_str(), 0755), 0);
  const std::string later = pictures + "/later.png";
  ASSERT_EQ(symlink("made/later.png", later.c_str()), 0);
  EXPECT_EQ(saveAs(w, later, false, "dangling-link"), "");
  EXPECT_TRUE(isLink(later));
  EXPECT_TRUE(contents(pictures + "/made/later.png") == saved) << "the file the link names was not written";

  // Save As onto a file with a second name: both names show the new picture.
  const std::string one = makePng("one.png", 30, 20), two = pictures + "/two.png";
  ASSERT_EQ(link(one.c_str(), two.c_str()), 0);
  const ino_t inode = inodeOf(one);
  change(w);
  EXPECT_EQ(saveAs(w, two, true, "second-name"), "");
  EXPECT_EQ(w->pictureChanged, 0);
  const std::string now = contents(two);
  EXPECT_EQ(detectFileType(two.c_str()), FILE_TYPE_PNG);
  EXPECT_TRUE(now != saved) << "the picture was not written";
  EXPECT_TRUE(contents(one) == now) << "the other name keeps the old picture";
  EXPECT_EQ(inodeOf(two), inode);

  // Save As onto a link into a folder that does not exist: refused, and the box says why.
  const std::string lost = pictures + "/lost.png";
  ASSERT_EQ(symlink("gone/lost.png", lost.c_str()), 0);
  change(w);
  const std::string error = saveAs(w, lost, false, "missing-folder");
  EXPECT_NE(error.find("The picture is not saved!\n" + lost + "\nThe folder does not exist."),
            std::string::npos)
      << error;
  EXPECT_EQ(w->pictureChanged, 1);
  EXPECT_EQ(w->fileName, two);
  EXPECT_TRUE(isLink(lost));

  // Nothing else was left behind.
  EXPECT_EQ(listing(pictures), "later.png\nlost.png\nmade\none.png\nreal.png\ntwo.png\nview.png\n");
  EXPECT_EQ(listing(pictures + "/made"), "later.png\n");
  for (PictureWindow* p : rec().pictureWindows) PictureWindow::setChangeFlags(p, 0, 7);
  EXPECT_EQ(finish(), 0);
}

// The superuser tries the saves of an ordinary user as "nobody"; the effective user changes
// back when the program has tried to write.
struct AsOrdinaryUser {
  bool switched = false;
  bool enter() {
    if (geteuid() != 0) return true;
    switched = seteuid(kNobody) == 0;
    return switched;
  }
  void leave() {
    if (switched && seteuid(0) == 0) switched = false;
  }
  ~AsOrdinaryUser() { leave(); }
};

// A small file system of the test's own: a tmpfs in a mount namespace of this process. Only the
// superuser may make one without changing who the process is.
bool mountSmall(const std::string& where, const char* options, unsigned long flags) {
  static const bool privateMounts = geteuid() == 0 && unshare(CLONE_NEWNS) == 0 &&
                                    mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return privateMounts && mount("virel", where.c_str(), "tmpfs", flags, options) == 0;
}

TEST_F(SavePlacesScenario, ARefusedSaveSaysWhy) {
  const std::string photo = makePng("photo.png", 200, 150);
  ASSERT_FALSE(photo.empty());
  // "nobody" has to reach the folders.
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  const bool root = geteuid() == 0;
  const uid_t user = root ? kNobody : geteuid();

  // A write-protected file of the user in a folder the user may write.
  const std::string own = pictures + "/own", isProtected = own + "/protected.png";
  ASSERT_EQ(mkdir(own.c_str(), 0755), 0);
  { std::ofstream(isProtected) << "old"; }
  ASSERT_EQ(chown(own.c_str(), user, static_cast<gid_t>(-1)), 0);
  ASSERT_EQ(chown(isProtected.c_str(), user, static_cast<gid_t>(-1)), 0);
  ASSERT_EQ(chmod(isProtected.c_str(), 0444), 0);
  // A writable file in a folder that takes no new files from the user.
  const std::string shut = pictures + "/shut", inShut = shut + "/open.png";
  ASSERT_EQ(mkdir(shut.c_str(), 0755), 0);
  { std::ofstream(inShut) << "old"; }
  ASSERT_EQ(chown(inShut.c_str(), user, static_cast<gid_t>(-1)), 0);
  if (!root) {
    ASSERT_EQ(chmod(shut.c_str(), 0555), 0);
  }
  // A name longer than a file system takes (the whole path still fits the dialog).
  const std::string tooLong = "/" + std::string(252, 'n') + ".png";
  // A full file system, and a read-only one.
  const std::string full = pictures + "/full", readOnly = pictures + "/readonly";
  ASSERT_EQ(mkdir(full.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(readOnly.c_str(), 0755), 0);
  const bool fullMade = mountSmall(full, "size=16k", 0);
  if (fullMade) {
    std::ofstream filler(full + "/filler", std::ios::binary);
    filler << std::string(64 << 10, 'f');  // more than fits: the rest is refused
  }
  const bool readOnlyMade = mountSmall(readOnly, "size=16k", MS_RDONLY);

  ASSERT_EQ(start({"-ENGLISH", photo}), 0);
  PictureWindow* w = windowOf(photo);
  ASSERT_NE(w, nullptr);
  change(w);

  const struct {
    const char* what;
    bool mask;
    const char* shot;
    std::string path;
    bool exists;
    bool asUser;
    bool possible;
    const char* reason;
  } cases[] = {
      {"write-protected file", false, "write-protected", isProtected, true, true, true,
       "The file is write-protected."},
      {"write-protected file (the mask)", true, "mask-write-protected", isProtected, true, true, true,
       "The file is write-protected."},
      {"folder without permission", false, "no-permission", inShut, true, true, true,
       "There is no permission to write the file in this folder."},
      {"name too long", false, "name-too-long", tooLong, false, false, true, "The name is too long."},
      {"full disk", false, "disk-full", full + "/photo.png", false, false, fullMade, "The disk is full."},
      {"read-only file system", false, "read-only", readOnly + "/photo.png", false, false, readOnlyMade,
       "The file system is read-only."},
  };
  for (const auto& c : cases) {
    if (!c.possible) {
      std::printf("not tried: a save onto a %s needs a small tmpfs, which only the superuser can "
                  "mount here\n", c.what);
      continue;
    }
    AsOrdinaryUser as;
    bool entered = true;
    const std::string error = saveAs(
        w, c.path, c.exists, c.shot, [&] { entered = !c.asUser || as.enter(); }, [&] { as.leave(); },
        c.mask ? std::vector<std::string>{"Mask", "Mask Save As..."}
               : std::vector<std::string>{"Picture", "Save As..."});
    if (!entered) {
      std::printf("not tried: the superuser cannot become an ordinary user for a %s\n", c.what);
      continue;
    }
    const std::string part = c.mask ? "The mask is not saved!\n" : "The picture is not saved!\n";
    EXPECT_NE(error.find(part + c.path + "\n" + c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(w->pictureChanged, 1) << c.what;
    EXPECT_EQ(w->fileName, photo) << c.what;
  }
  EXPECT_EQ(contents(isProtected), "old");
  EXPECT_EQ(contents(inShut), "old");
  EXPECT_EQ(listing(own), "protected.png\n");
  EXPECT_EQ(listing(shut), "open.png\n");
  if (fullMade) {
    EXPECT_EQ(listing(full), "filler\n");
  }

  for (PictureWindow* p : rec().pictureWindows) PictureWindow::setChangeFlags(p, 0, 7);
  EXPECT_EQ(finish(), 0);
  if (fullMade) umount(full.c_str());
  if (readOnlyMade) umount(readOnly.c_str());
  chmod(shut.c_str(), 0755);
}

}  // namespace
