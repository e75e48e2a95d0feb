// The picture file driver as the program uses it: opening by content, conversion, masks, saving
// in every format with its options, failed saves that keep the old file, long paths.
#include <sys/mount.h>

#include "file_fixture.h"
#include "files/codecs/png_codec.h"

using filetest::FileTest;
using filetest::boxes;
using filetest::replaceNameForTest;
using filetest::setName;

namespace {

// A key that was never stored reads as -1000 rather than 0, so a missing entry is not mistaken for
// a small type number.
long stored(const KeyValueStore& c, const char* key) { return c.getLong(key, -1000); }

}  // namespace

// Two files carry the extension of the other's format and one has none, so a correct type can only
// come from the bytes. Opening must also update the remembered filter type, the load directory and
// the recent files list.
TEST_F(FileTest, PicturesOpenByTheirContentWhateverTheirName) {
  PictureWindow* colour = make(PIC_KIND_COLOR24, 20, 10);
  PictureWindow* grey = make(PIC_KIND_GRAY8, 7, 5);
  PictureWindow* bw = make(PIC_KIND_BW, 9, 4);
  ASSERT_TRUE(colour && grey && bw);
  ASSERT_TRUE(write(colour, FILE_TYPE_JPEG, path("really-a-jpeg.bmp")));
  ASSERT_TRUE(write(colour, FILE_TYPE_BMP, path("really-a-bmp.jpg")));
  ASSERT_TRUE(write(grey, FILE_TYPE_PNG, path("grey.png")));
  ASSERT_TRUE(write(bw, FILE_TYPE_IMG, path("bw.img")));
  put(path("noname"), pnm());
  struct Case {
    const char* name;
    PictureFileType type;
    PictureKind kind;
    int32_t width;
    long remembered;  // the open dialog's next preset
  } cases[] = {
      {"really-a-jpeg.bmp", FILE_TYPE_JPEG, PIC_KIND_COLOR24, 20, FILE_TYPE_JPEG},
      {"really-a-bmp.jpg", FILE_TYPE_BMP, PIC_KIND_COLOR24, 20, FILE_TYPE_BMP},
      {"grey.png", FILE_TYPE_PNG, PIC_KIND_GRAY8, 7, FILE_TYPE_PNG},
      {"bw.img", FILE_TYPE_IMG, PIC_KIND_BW, 9, FILE_TYPE_IMG},
      {"noname", FILE_TYPE_PNM, PIC_KIND_COLOR24, 4, FILE_TYPE_ALL},  // PNM has no filter
  };
  // The remembered type and the first recent file are overwritten by the next successful open, so
  // they are checked inside the loop, right after the open they belong to.
  for (const Case& c : cases) {
    EXPECT_EQ(detectFileType(path(c.name).c_str()), c.type) << c.name;
    PictureWindow* w = open(path(c.name));
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(w->fileType, c.type) << c.name;
    EXPECT_EQ(w->kind, c.kind) << c.name;
    EXPECT_EQ(w->picture.width, c.width) << c.name;
    EXPECT_STREQ(w->fileName, path(c.name).c_str());
    EXPECT_EQ(stored(config, "FILETYPE_FOR_LOADPICTURE"), c.remembered) << c.name;
    EXPECT_STREQ(app.settings.recentFiles[0], path(c.name).c_str());
  }
  // Both the stored path and the one in memory keep the trailing slash, so a file name can be
  // appended directly.
  EXPECT_STREQ(config.get("PICTURE_LOADPATH"), (dir + "/").c_str());
  EXPECT_EQ(app.loadDirectory, dir + "/");
  EXPECT_TRUE(boxes().empty());
}

TEST_F(FileTest, AutomaticConversionWidensBlackAndWhiteAndPalettePictures) {
  PictureWindow* bw = make(PIC_KIND_BW, 9, 4);
  PictureWindow* pal = make(PIC_KIND_COLOR8, 6, 6);
  ASSERT_TRUE(bw && pal);
  ASSERT_TRUE(write(bw, FILE_TYPE_BMP, path("bw.bmp")));
  ASSERT_TRUE(write(pal, FILE_TYPE_BMP, path("pal.bmp")));
  // The same two files are opened under both settings: without expansion the kinds survive, with
  // it 1 bit becomes grey and palette becomes true colour. The files are not rewritten in between,
  // so the setting alone makes the difference.
  for (int expand = 0; expand <= 1; ++expand) {
    app.settings.fileExpand = expand;
    PictureWindow* a = open(path("bw.bmp"));
    PictureWindow* b = open(path("pal.bmp"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->kind, expand ? PIC_KIND_GRAY8 : PIC_KIND_BW);
    EXPECT_EQ(b->kind, expand ? PIC_KIND_COLOR24 : PIC_KIND_COLOR8);
    if (expand) {
      // Palette entry by entry: the colour of each index, blue first.
      const ColorValue* palette = displayPalette(pal);
      // The first byte of the source is the palette index of the lower left pixel. The first three
      // bytes of the expanded picture belong to the same pixel and must spell out that index's
      // colour.
      const BYTE index = pal->picture.data[0];
      EXPECT_EQ(colorFromBytes(b->picture.data), palette[index]);
    }
  }
}

TEST_F(FileTest, FilesThatAreNoPicturesAreRefusedWithTheMessage) {
  put(path("text.jpg"), "hello, not a picture");
  ASSERT_EQ(mkdir(path("folder.bmp").c_str(), 0755), 0);
  ASSERT_EQ(symlink(path("gone").c_str(), path("dangling.png").c_str()), 0);
  // A single name of 604 characters is more than Linux file systems accept, so this path cannot
  // exist and the open has to fail cleanly with the same message.
  const std::string tooLong = dir + "/" + std::string(600, 'a') + ".bmp";
  for (const std::string& p : {path("text.jpg"), path("folder.bmp"), path("dangling.png"), tooLong}) {
    // Emptied for each path, so a message left by the previous one cannot satisfy the check.
    boxes().clear();
    EXPECT_EQ(open(p), nullptr) << p;
    EXPECT_TRUE(boxShown("Unable to load picture")) << p;
    // Only the text file counts as existing. The folder is no file, and the symbolic link points
    // to a target that was never made.
    EXPECT_EQ(fileExists(p.c_str()), p == path("text.jpg") ? 1 : 0) << p;
  }
  EXPECT_EQ(isDirectory(path("folder.bmp").c_str()), 1);
  EXPECT_EQ(isDirectory((path("folder.bmp") + "/").c_str()), 1);
  EXPECT_EQ(isDirectory(path("text.jpg").c_str()), 0);
  // None of the failed opens may enter the recent files list, which therefore still has no first
  // entry.
  EXPECT_EQ(app.settings.recentFiles[0], nullptr);
}

TEST_F(FileTest, ATruncatedFileOpensAndMustBeSavedUnderANewName) {
  PictureWindow* colour = make(PIC_KIND_COLOR24, 64, 64);
  ASSERT_TRUE(write(colour, FILE_TYPE_JPEG, path("whole.jpg")));
  const std::string whole = bytes(path("whole.jpg"));
  // Half of a valid JPEG keeps its header, so the type is recognised and the size known while the
  // later part of the picture is missing.
  put(path("cut.jpg"), whole.substr(0, whole.size() / 2));
  PictureWindow* w = open(path("cut.jpg"));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(boxShown("ended early"));
  // The picture has a name, but this type instead of JPEG marks that it has no format to be saved
  // back in. The save below therefore opens the dialog and does not overwrite the cut file.
  EXPECT_EQ(w->fileType, FILE_TYPE_ALL);
  // Save asks: cancelled, the cut file stays as it was.
  drv.whenIdle([&] { drv.key(VK_ESC); });
  // The Escape step is registered beforehand because this call runs the dialog and returns only
  // after it has closed. A cancelled dialog gives 0, the same result as a failed save.
  EXPECT_EQ(savePicture(w, 0, SAVE_PART_PICTURE, 1), 0);
  drv.runSteps();
  EXPECT_EQ(bytes(path("cut.jpg")), whole.substr(0, whole.size() / 2));
}

TEST_F(FileTest, SaveWritesEveryFormatWithItsOptions) {
  PictureWindow* w = make(PIC_KIND_COLOR24, 40, 30);
  ASSERT_TRUE(w);
  PictureWindow::allocMasks(w, ALLOC_MASK);
  ASSERT_TRUE(w->mask.data);
  w->mask.data[0] = 7;
  // Saves under a new name from a fixed starting state. The type is reset to BMP, so any other
  // type afterwards was chosen by the save, and the changed flag is set, so it must be cleared on
  // success and stay set on failure.
  auto saveAs = [&](const std::string& name) {
    replaceNameForTest(w, path(name));
    w->fileType = FILE_TYPE_BMP;
    w->pictureChanged = 1;
    const int32_t ok = savePicture(w, 0, SAVE_PART_PICTURE, 1);
    EXPECT_EQ(w->pictureChanged, ok ? 0 : 1);
    return ok;
  };
  // The extension chooses the writer, in any case.
  for (const char* name : {"a.BMP", "a.jpg", "a.Png"}) {
    app.settings.createFileIcon = 0;
    ASSERT_EQ(saveAs(name), 1) << name << " " << (boxes().empty() ? "" : boxes().back());
    const PictureFileType t = detectFileType(path(name).c_str());
    EXPECT_EQ(w->fileType, t) << name;
    EXPECT_EQ(stored(config, "FILETYPE_FOR_SAVEPICTURE"), t);
    EXPECT_STREQ(app.settings.recentFiles[0], path(name).c_str());
  }
  // GEM IMG holds black and white only: a colour picture fails, a 1-bit one is written.
  EXPECT_EQ(saveAs("a.img"), 0);
  EXPECT_TRUE(boxShown("The picture is not saved"));
  PictureWindow* bw = make(PIC_KIND_BW, 33, 9);
  replaceNameForTest(bw, path("bw.IMG"));
  // Again a type that differs from the extension: the IMG file found afterwards, and the type now
  // held by the window, must both come from the upper-case name.
  bw->fileType = FILE_TYPE_BMP;
  ASSERT_EQ(savePicture(bw, 0, SAVE_PART_PICTURE, 0), 1);
  EXPECT_EQ(detectFileType(path("bw.IMG").c_str()), FILE_TYPE_IMG);
  EXPECT_EQ(bw->fileType, FILE_TYPE_IMG);
  EXPECT_EQ(app.saveDirectory, dir + "/");
  EXPECT_STREQ(config.get("PICTURE_SAVEPATH"), (dir + "/").c_str());
  // An unknown extension takes the stored type.
  w->fileType = FILE_TYPE_JPEG;
  // The window's type was set to JPEG just before, and .tif matches no writer, so the file gets
  // JPEG content under the .tif name.
  replaceNameForTest(w, path("a.tif"));
  ASSERT_EQ(savePicture(w, 0, SAVE_PART_PICTURE, 0), 1);
  EXPECT_EQ(detectFileType(path("a.tif").c_str()), FILE_TYPE_JPEG);

  // JPEG: quality and progressive.
  app.settings.jpegQuality = 10;
  ASSERT_EQ(saveAs("q10.jpg"), 1);
  app.settings.jpegQuality = 95;
  ASSERT_EQ(saveAs("q95.jpg"), 1);
  // Same picture and same settings except the quality, so the smaller file shows that the setting
  // reaches the encoder.
  EXPECT_LT(bytes(path("q10.jpg")).size(), bytes(path("q95.jpg")).size());
  // FF C2 is the marker that starts a progressive frame. In compressed JPEG data an FF byte is
  // followed by 00 or a restart marker, so pixel data cannot produce this pair by chance.
  EXPECT_EQ(bytes(path("q95.jpg")).find("\xFF\xC2"), std::string::npos);
  app.settings.jpegProgressive = 1;
  ASSERT_EQ(saveAs("prog.jpg"), 1);
  EXPECT_NE(bytes(path("prog.jpg")).find("\xFF\xC2"), std::string::npos);
  // JPEG: the animation record travels when asked for.
  w->animation.setDefaults();
  // Three differs from the default of four columns, which is what the reopened picture shows when
  // the record was not written.
  w->animation.columns = 3;
  for (int on = 0; on <= 1; ++on) {
    app.settings.jpegAnimation = on;
    ASSERT_EQ(saveAs("anim.jpg"), 1);
    PictureWindow* back = open(path("anim.jpg"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->animation.columns, on ? 3 : 4) << on;
  }
  // PNG: compression level and the mask as alpha (colour type 6 in the header).
  app.settings.pngCompression = 0;
  ASSERT_EQ(saveAs("c0.png"), 1);
  app.settings.pngCompression = 9;
  ASSERT_EQ(saveAs("c9.png"), 1);
  EXPECT_GT(bytes(path("c0.png")).size(), bytes(path("c9.png")).size());
  for (int alpha = 0; alpha <= 1; ++alpha) {
    app.settings.pngMaskToAlpha = alpha;
    ASSERT_EQ(saveAs("alpha.png"), 1);
    // Byte 25 is the colour type: 8 bytes of signature, 4 of length, 4 of chunk name, 4 of width,
    // 4 of height and 1 of bit depth come before it. Type 2 is plain true colour, type 6 adds
    // alpha.
    EXPECT_EQ(bytes(path("alpha.png"))[25], alpha ? 6 : 2) << alpha;
  }
  // BMP: the OS/2 2.x information header of 40 bytes, or the 12 bytes of 1.x.
  for (int os2 = 0; os2 <= 1; ++os2) {
    app.settings.writeOs2Bmp = os2;
    ASSERT_EQ(saveAs("depth.bmp"), 1);
    const std::string b = bytes(path("depth.bmp"));
    // The BMP file header takes 14 bytes, so byte 14 is the low byte of the information header's
    // first field, its own size.
    EXPECT_EQ(static_cast<unsigned char>(b[14]), os2 ? 40 : 12) << os2;
  }
}

TEST_F(FileTest, APnmPictureAsksForANameWithBmpPreset) {
  put(path("pic.pnm"), pnm());
  PictureWindow* w = open(path("pic.pnm"));
  ASSERT_TRUE(w);
  EXPECT_EQ(w->fileType, FILE_TYPE_PNM);
  // The dialog starts in the save directory, so accepting the preset name unchanged puts pic.BMP
  // beside the original.
  app.saveDirectory = dir + "/";
  std::string field, type;
  drv.whenIdle([&] {
    // The fields are read before Enter is sent, since the dialog is gone after that. They are
    // compared only after the save has returned.
    HWND d = dialogWith(DID_FILENAME_ED);
    field = drv.text(WinWindowFromID(d, DID_FILENAME_ED));
    type = drv.text(WinWindowFromID(d, DID_FILTER_CB));
    drv.key(VK_NEWLINE);
  });
  ASSERT_EQ(savePicture(w, 0, SAVE_PART_PICTURE, 1), 1);
  drv.runSteps();
  EXPECT_EQ(field, "pic.BMP");
  EXPECT_EQ(type, "BMP");
  EXPECT_EQ(detectFileType(path("pic.BMP").c_str()), FILE_TYPE_BMP);
  EXPECT_EQ(bytes(path("pic.pnm")), pnm());  // the PNM file is untouched
  // After the save the window belongs to the new file in type and name, so a further save has a
  // writable format.
  EXPECT_EQ(w->fileType, FILE_TYPE_BMP);
  EXPECT_STREQ(w->fileName, path("pic.BMP").c_str());
  EXPECT_EQ(stored(config, "FILETYPE_FOR_SAVEPICTURE"), FILE_TYPE_BMP);
}

TEST_F(FileTest, AFailedSaveKeepsTheOldFileAndThePictureUnsaved) {
  // A small file system of its own that the picture does not fit.
  const std::string small = path("small");
  ASSERT_EQ(mkdir(small.c_str(), 0755), 0);
  // Mounting needs privileges that a test run may lack; the test is then skipped and not failed.
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "no tmpfs";
  // A row is 300 x 3 = 900 bytes and needs no padding, so the pixels alone take 270000 bytes
  // against the 65536 of the file system.
  PictureWindow* w = make(PIC_KIND_COLOR24, 300, 300);  // 270 KB as BMP
  ASSERT_TRUE(w);
  const std::string target = small + "/old.bmp";
  put(target, "the old file");
  struct Case {
    const char* what;
    unsigned long flags;
  } cases[] = {{"full", 0}, {"read-only", MS_RDONLY}};
  // The full case comes first because it needs a writable file system. The remount then makes the
  // same one read-only, and its old file stays in place for the second round.
  for (const Case& c : cases) {
    if (c.flags) {
      ASSERT_EQ(mount("tmpfs", small.c_str(), "tmpfs", MS_REMOUNT | c.flags, "size=64k"), 0);
    }
    // Name, type and changed flag are set anew each round, so the second case starts like the
    // first, whatever the failed save left behind.
    replaceNameForTest(w, target);
    w->fileType = FILE_TYPE_BMP;
    w->pictureChanged = 1;
    boxes().clear();
    EXPECT_EQ(savePicture(w, 0, SAVE_PART_PICTURE, 1), 0) << c.what;
    EXPECT_EQ(bytes(target), "the old file") << c.what;
    EXPECT_EQ(w->pictureChanged, 1) << c.what;
    EXPECT_TRUE(boxShown("The picture is not saved")) << c.what;
    EXPECT_EQ(app.settings.recentFiles[0], nullptr) << c.what;
  }
  // A directory cannot be removed while a file system is mounted on it.
  umount(small.c_str());
}

TEST_F(FileTest, OverLongNamesAreRefusedNeverCut) {
  PictureWindow* w = make(PIC_KIND_GRAY8, 8, 8);
  ASSERT_TRUE(w);
  // A long name whose first 515 bytes name an existing file.
  const std::string prefix = dir + "/" + std::string(515 - dir.size() - 1, 'b');
  ASSERT_EQ(prefix.size(), 515u);
  // Nine more bytes make a path of 524. The save must return 0 with the message, and detection
  // must report an unknown type.
  const std::string full = prefix + "-more.bmp";
  put(path("x"), "");
  replaceNameForTest(w, full);
  w->fileType = FILE_TYPE_BMP;
  EXPECT_EQ(savePicture(w, 0, SAVE_PART_PICTURE, 0), 0);
  EXPECT_TRUE(boxShown("The picture is not saved"));
  EXPECT_EQ(detectFileType(full.c_str()), FILE_TYPE_UNKNOWN);
  EXPECT_EQ(isDirectory((dir + "/" + std::string(600, 'c')).c_str()), 0);
}

// One window takes three masks in turn: one of its own size, one smaller, and one larger in
// colour. Only the first gives the window a mask file name and type; after the others a save has
// to ask for them.
TEST_F(FileTest, MasksLoadGreyAtTheLowerLeftAndAreAdoptedOnlyWhenExact) {
  PictureWindow* w = make(PIC_KIND_COLOR24, 20, 10);
  PictureWindow* exact = make(PIC_KIND_GRAY8, 20, 10);
  PictureWindow* small = make(PIC_KIND_GRAY8, 10, 5);
  PictureWindow* colour = make(PIC_KIND_COLOR24, 40, 40);
  ASSERT_TRUE(w && exact && small && colour);
  ASSERT_TRUE(write(exact, FILE_TYPE_PNG, path("exact.png")));
  ASSERT_TRUE(write(small, FILE_TYPE_BMP, path("small.bmp")));
  ASSERT_TRUE(write(colour, FILE_TYPE_BMP, path("colour.bmp")));
  // Exact: copied whole, adopted as the mask file.
  ASSERT_EQ(loadMask(w, path("exact.png").c_str()), 1);
  // Compares the complete block, row padding included: both rasters are 20 x 10 grey, so their
  // layouts agree.
  EXPECT_EQ(std::memcmp(w->mask.data, exact->picture.data, rasterByteSize(w->mask)), 0);
  EXPECT_STREQ(w->maskFileName, path("exact.png").c_str());
  EXPECT_EQ(w->maskFileType, FILE_TYPE_PNG);
  EXPECT_EQ(w->showFlags & 2, 2);
  EXPECT_EQ(stored(config, "FILETYPE_FOR_MASK"), FILE_TYPE_PNG);
  EXPECT_EQ(app.settings.maskDirectory, dir + "/");
  // Smaller: lower left, the rest 255; not adopted, and the mask counts as changed.
  w->maskChanged = 0;
  ASSERT_EQ(loadMask(w, path("small.bmp").c_str()), 1);
  EXPECT_EQ(w->mask.data[0], small->picture.data[0]);
  // Row 4, column 9 is the last pixel the 10 x 5 mask covers. Row 5 and column 10 are the first
  // outside it and must be 255; row 0 is the lowest.
  EXPECT_EQ(rowAt(w->mask, 4)[9], rowAt(small->picture, 4)[9]);
  EXPECT_EQ(rowAt(w->mask, 5)[0], 255);
  EXPECT_EQ(rowAt(w->mask, 0)[10], 255);
  EXPECT_EQ(w->maskFileType, FILE_TYPE_ALL);
  EXPECT_EQ(w->maskChanged, 1);
  // Colour and larger: grey by luminance, clipped; Save Mask then asks instead of writing over it.
  ASSERT_EQ(loadMask(w, path("colour.bmp").c_str()), 1);
  // The 40 x 40 picture is cut to 20 x 10 from its lower left corner, so its first pixel still
  // lands on the first mask byte. Bytes are stored blue, green, red, hence the reversed indices in
  // the call.
  const BYTE* bgr = rowAt(colour->picture, 0);
  EXPECT_EQ(w->mask.data[0], luminance(bgr[2], bgr[1], bgr[0]));
  EXPECT_EQ(w->maskFileType, FILE_TYPE_ALL);
  EXPECT_STRNE(w->maskFileName, path("colour.bmp").c_str());
  // Taken before the save, to show that the colour file the mask came from is not overwritten.
  const std::string before = bytes(path("colour.bmp"));
  std::string field;
  drv.whenIdle([&] {
    HWND d = dialogWith(DID_FILENAME_ED);
    field = drv.text(WinWindowFromID(d, DID_FILENAME_ED));
    // The typed name has no extension, so the name found afterwards also shows which type the
    // dialog had preset.
    typeName(d, path("mask-out"));
    drv.key(VK_NEWLINE);
  });
  ASSERT_EQ(savePicture(w, 0, SAVE_PART_MASK, 1), 1);
  drv.runSteps();
  EXPECT_EQ(bytes(path("colour.bmp")), before);
  // The preset type is the remembered mask type, PNG; the extension is appended.
  EXPECT_EQ(detectFileType(path("mask-out.PNG").c_str()), FILE_TYPE_PNG);
  EXPECT_STREQ(w->maskFileName, path("mask-out.PNG").c_str());
  EXPECT_EQ(w->maskChanged, 0);
  EXPECT_EQ(app.settings.recentFiles[0], nullptr);  // masks never enter the list
  // A file that cannot be read leaves the mask alone.
  const BYTE first = w->mask.data[0];
  EXPECT_EQ(loadMask(w, path("nothing.bmp").c_str()), 0);
  EXPECT_TRUE(boxShown("Unable to load mask"));
  // The mask still holds the value noted before the failed load, so the load did not clear or
  // replace it.
  EXPECT_EQ(w->mask.data[0], first);
}

TEST_F(FileTest, AMaskSaveOfAWindowWithoutMaskWritesAnAllWhiteMask) {
  PictureWindow* w = make(PIC_KIND_GRAY8, 6, 4);
  // The test only means something while no mask exists, so that is checked first.
  ASSERT_TRUE(w && !w->mask.data);
  replaceNameForTest(w, path("pic.png"));
  w->maskFileType = FILE_TYPE_BMP;
  // With a mask type and name already set, the save needs no dialog and writes straight to m.bmp.
  setName(w->maskFileName, path("m.bmp"));
  ASSERT_EQ(savePicture(w, 0, SAVE_PART_MASK, 0), 1);
  PictureWindow* back = open(path("m.bmp"), 0, 0);
  ASSERT_TRUE(back);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(rowAt(back->picture, y)[x], 255);
  EXPECT_STREQ(w->fileName, path("pic.png").c_str());  // the picture keeps its name
}

TEST_F(FileTest, ALinkTableFromAFileIsKeptOnlyWhenItHoldsTogether) {
  PictureWindow* w = make(PIC_KIND_COLOR24, 16, 16);
  ASSERT_TRUE(w);
  // Only the first case is consistent: 2 x 2 cells, 4 tiles, 4 names. The others have 5 tiles for
  // 4 cells, no columns at all, and 3 tiles with just 2 names.
  struct Case {
    int32_t count, columns, rows;
    size_t names;
    bool kept;
  } cases[] = {{4, 2, 2, 4, true}, {5, 2, 2, 5, false}, {2, 0, 2, 2, false}, {3, 2, 2, 2, false}};
  for (const Case& c : cases) {
    w->linkMap.clear();
    w->linkMap.count = c.count;
    w->linkMap.columns = c.columns;
    w->linkMap.rows = c.rows;
    w->linkMap.directory = "/pictures/";
    // The number of names is set apart from count, which lets the last case promise more tiles
    // than it names.
    for (size_t i = 0; i < c.names; ++i) w->linkMap.names.push_back("tile" + std::to_string(i));
    // The writer stores what it is given; the reader hands out what it found.
    CodecPicture p;
    p.picture = w->picture;
    p.kind = w->kind;
    p.mapTable = &w->linkMap;
    // Calls the JPEG writer through the codec table and not through savePicture, so that the table
    // goes into the file exactly as built here, even when it is inconsistent.
    ASSERT_EQ(kPictureCodecs[FILE_TYPE_JPEG].write(p, path("map.jpg").c_str(), SAVE_PART_PICTURE,
                                                  CodecWriteOptions()),
              1);
    PictureWindow* back = open(path("map.jpg"), 0, 0);
    ASSERT_TRUE(back);
    // A table that was dropped on opening is not complete, so this one check covers both the kept
    // and the rejected cases.
    EXPECT_EQ(back->linkMap.complete(), c.kept) << c.count << " " << c.columns;
  }
}
