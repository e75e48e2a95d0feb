// The dialog that makes an overview picture of a folder: every picture file of the folder that
// matches a name mask becomes a tile of one size, optionally captioned with its file name, and
// the picture keeps a link table that leads from each tile back to its file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/dialog.h"
#include "app/view.h"
#include "files/picture_composer.h"

class SliderView;

// Control ids of template 3350.
enum : USHORT {
  OV_DIALOG = 3350,
  OV_ID_CREATE = 3351,
  OV_ID_CANCEL = 3352,
  OV_ID_CHANGE_DIR = 3354,
  OV_ID_PATH = 3355,
  OV_ID_GROUP_DIR = 3356,
  OV_ID_GROUP_FORMAT = 3357,
  OV_ID_OBLONG = 3358,
  OV_ID_UPRIGHT = 3359,
  OV_ID_UNCHANGED = 3360,
  OV_ID_GROUP_SIZE = 3361,
  OV_ID_GROUP_OPTIONS = 3362,
  OV_ID_SORT = 3363,
  OV_ID_CAPTIONS = 3364,
  OV_ID_STATUS = 3365,
  OV_ID_GROUP_COUNT = 3366,
  OV_ID_COLUMNS_1 = 3367,
  OV_ID_COLUMNS_2 = 3368,
  OV_ID_COLUMNS_4 = 3369,
  OV_ID_COLUMNS_8 = 3370,
  OV_ID_COLUMNS_TEXT = 3371,
  OV_ID_COLUMNS_MINUS = 3372,
  OV_ID_SLIDER_FRAME = 3373,
  OV_ID_COLUMNS_PLUS = 3374,
  OV_ID_LABEL_X = 3375,
  OV_ID_LABEL_Y = 3376,
  OV_ID_SPIN_X = 3377,
  OV_ID_SPIN_Y = 3378,
  OV_ID_GROUP_RESULT = 3379,
  OV_ID_LABEL_WIDTH = 3380,
  OV_ID_LABEL_HEIGHT = 3381,
  OV_ID_LABEL_COUNT = 3382,
  OV_ID_WIDTH = 3383,
  OV_ID_HEIGHT = 3384,
  OV_ID_COUNT = 3385,
  OV_ID_LABEL_SIZE = 3387,
  OV_ID_SIZE = 3388,
  OV_ID_LABEL_MB = 3389,
  OV_ID_SLIDER = 3390,
  OV_ID_FONT = 3391,
  OV_ID_ANTIALIAS = 3392,
  OV_ID_LABEL_SPACING = 3395,
  OV_ID_SPIN_SPACING = 3396,
};

// Parts of an update of the overview dialog.
enum : int32_t {
  OV_UPDATE_MEASURE = 1,
  OV_UPDATE_SIZE = 2,
  OV_UPDATE_BUTTONS = 4,
  OV_UPDATE_WARNINGS = 8,
  OV_UPDATE_ALL = 15,
};

// The caption point sizes the dialog accepts from the configuration.
constexpr int32_t kMinCaptionPoints = 4, kMaxCaptionPoints = 500;

// The composer of the overview: its progress goes into the dialog's status line.
class OverviewComposer : public PictureComposer {
 public:
  void showStatus(const char* key, const char* text) override;
  void showProgress(const char* key, const char* name, int32_t number) override;
  HWND statusWindow = 0;
};

class OverviewDialog : public ModalDialog, public ValueFormatter {
 public:
  OverviewDialog();
  ~OverviewDialog() override;

  // Runs the dialog unless its window exists.
  void show();

  void init() override;
  void beforeRun() override;
  void afterRun() override;
  int onCommand(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  int onControl(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2) override;
  void valueChanged(SliderView* slider) override;

  // Reads the folder of the stored path text (or, with askUser, of the directory dialog) into
  // the list of pending entries.
  void scan(int askUser);
  void update(int32_t parts);

  // Read by the tests.
  const PictureComposer& composer() const { return composer_; }
  int32_t widestCaption() const { return widestCaption_; }
  int32_t sortByName() const { return sort_; }
  SliderView* slider() const { return slider_; }

 private:
  void readSettings();
  void setColumns(int32_t columns);
  void onSpin(USHORT id, USHORT code);
  void onChooseFont();
  void onCreate();
  void showFontName();
  void measureCaption(const char* fileName);
  void applyCaptionFont();

  OverviewComposer composer_;
  SliderView* slider_ = nullptr;
  int32_t sort_ = 1;
  int32_t widestCaption_ = 0;
};

// Splits an overview path text at its last '/' into the directory and the name mask; a text
// without one is the directory, with the mask "*.*". The root's directory is empty.
void splitOverviewPath(const std::string& text, std::string& directory, std::string& mask);
// The regular files of the folder whose names match the mask without regard to case ("*.*"
// and "*" match every name), dot-files left out, in byte order of their names. The folder is
// read by its path; the process's current directory is not changed. False when the folder
// cannot be read.
bool listFolderFiles(const std::string& directory, const std::string& mask, std::vector<std::string>& names);
