// The general settings dialog in the running program: every control as the user sets it and the
// setting it stores, numbers typed character by character, Default and Cancel, the fonts from
// the font dialog reaching the configuration and every dialog, and the language.
#include <functional>
#include <string>
#include <vector>

#include "app/config_dialog.h"
#include "app/debug_panel.h"
#include "platform/host/host.h"
#include "shell_test_support.h"

namespace {

using shelltest::ShellTest;

struct ConfigDialogTest : ShellTest {
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_EQ(start(), 0);
  }
  void TearDown() override {
    if (running) {
      EXPECT_EQ(finish(), 0);
    }
    ShellTest::TearDown();
  }
  SettingsBlock& s() { return rec().settings; }
  HWND dlg() const { return rec().modalDialogWindow; }
  HWND item(ULONG id) const { return WinWindowFromID(dlg(), id); }
  std::string text(ULONG id) const { return drv.text(item(id)); }
  void press(ULONG id) {
    SWP swp{};
    WinQueryWindowPos(item(id), &swp);
    drv.click(item(id), swp.cx / 2 < 12 ? swp.cx / 2 : 8, swp.cy / 2);
  }
  // Clicks into the spin button's field, empties it and types the characters one by one, each
  // in a step of its own so that the step after it sees what the field shows.
  std::vector<std::function<void()>> typeInto(ULONG id, const std::string& chars, std::vector<std::string>* shown) {
    std::vector<std::function<void()>> steps;
    steps.push_back([this, id] {
      press(id);
      drv.key(VK_END);
      for (int i = 0; i < 4; ++i) drv.key(VK_BACKSPACE);
    });
    for (char c : chars)
      steps.push_back([this, id, c, shown] {
        if (shown) shown->push_back(text(id));
        drv.key(0, static_cast<ULONG>(c));
      });
    if (shown) steps.push_back([this, id, shown] { shown->push_back(text(id)); });
    return steps;
  }
  // Opens the dialog from its menu command, runs the steps and then the last one, which ends it.
  void runDialog(std::vector<std::function<void()>> steps, ULONG end = ConfigDialog::kOk) {
    steps.push_back([this, end] { press(end); });
    for (const auto& step : steps) drv.whenIdle(step);
    WinPostMsg(rec().mainClient, WM_COMMAND, MPFROMSHORT(IDM_CONFIG), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    drv.runSteps();
    EXPECT_EQ(dlg(), 0u) << "the dialog is still open";
  }
};

struct ControlCase {
  const char* name;
  ULONG control;
  const char* typed;  // typed into a spin button; null: the control is clicked
  std::function<int32_t(const SettingsBlock&)> setting;
  int32_t before, after;
};

class ConfigControls : public ConfigDialogTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ConfigControls, EachControlStoresItsSettingOnOk) {
  const ControlCase& c = GetParam();
  EXPECT_EQ(c.setting(s()), c.before);
  std::vector<std::function<void()>> steps;
  if (c.typed)
    steps = typeInto(c.control, c.typed, nullptr);
  else
    steps.push_back([this, &c] { press(c.control); });
  runDialog(steps);
  EXPECT_EQ(c.setting(s()), c.after);
}

#define FIELD(f) [](const SettingsBlock& b) { return static_cast<int32_t>(b.f); }

INSTANTIATE_TEST_SUITE_P(
    Table, ConfigControls,
    ::testing::Values(
        ControlCase{"zoom", ConfigDialog::kZoomNew, nullptr, FIELD(zoomNewPictures), 0, 1},
        ControlCase{"tempMask", ConfigDialog::kUseTempMask, nullptr, FIELD(useTempMask), 1, 0},
        ControlCase{"useMask", ConfigDialog::kUseMask, nullptr, FIELD(useMask), 1, 0},
        ControlCase{"showMask", ConfigDialog::kShowMask, nullptr, FIELD(showMask), 3, 0},
        ControlCase{"maskPaint", ConfigDialog::kMaskPaint, nullptr, FIELD(maskPaintBlackWhite), 1, 0},
        ControlCase{"warnPicture", ConfigDialog::kWarnPicture, nullptr, FIELD(pictureModifiedWarning), 1, 0},
        ControlCase{"warnMask", ConfigDialog::kWarnMask, nullptr, FIELD(maskModifiedWarning), 0, 1},
        ControlCase{"warnLasso", ConfigDialog::kWarnLasso, nullptr, FIELD(lassoModifiedWarning), 0, 1},
        ControlCase{"bubbleShortcut", ConfigDialog::kBubbleShortcut, nullptr, FIELD(bubbleHelp), 1, 0},
        ControlCase{"scrollFast", ConfigDialog::kScrollFast, nullptr, FIELD(safetyScroll), 1, 0},
        ControlCase{"german", ConfigDialog::kGerman, nullptr, FIELD(language), 1, 2},
        ControlCase{"undo", ConfigDialog::kUndoSteps, "42", FIELD(maxUndoSteps), 5, 42},
        ControlCase{"undoTooMany", ConfigDialog::kUndoSteps, "150", FIELD(maxUndoSteps), 5, 99},
        ControlCase{"intensity", ConfigDialog::kIntensity, "55", FIELD(maskIntensity), 70, 55},
        ControlCase{"intensityLow", ConfigDialog::kIntensity, "5", FIELD(maskIntensity), 70, 30},
        ControlCase{"threshold", ConfigDialog::kThreshold, "200", FIELD(bwThreshold), 128, 200},
        ControlCase{"thresholdHigh", ConfigDialog::kThreshold, "300", FIELD(bwThreshold), 128, 254},
        ControlCase{"thresholdZero", ConfigDialog::kThreshold, "0", FIELD(bwThreshold), 128, 1}),
    [](const ::testing::TestParamInfo<ControlCase>& i) { return std::string(i.param.name); });

struct TypedCase {
  ULONG control;
  const char* typed;
  std::vector<std::string> shownWhileTyping;  // the field after each character
  std::string shownAfterLeaving;
};

class ConfigTyping : public ConfigDialogTest, public ::testing::WithParamInterface<TypedCase> {};

// Typing goes into the field as typed; only leaving it, or OK, brings it into the range.
TEST_P(ConfigTyping, NumbersAreTypedCharacterByCharacterAndCorrectedWhenTheFieldIsLeft) {
  const TypedCase& c = GetParam();
  std::vector<std::string> shown;
  std::string afterLeaving;
  auto steps = typeInto(c.control, c.typed, &shown);
  steps.push_back([this] { press(ConfigDialog::kWarnMask); });  // the focus goes elsewhere
  steps.push_back([this, &c, &afterLeaving] {
    afterLeaving = text(c.control);
    press(ConfigDialog::kWarnMask);
  });
  runDialog(steps, ConfigDialog::kCancel);
  ASSERT_FALSE(shown.empty());
  shown.erase(shown.begin());  // the emptied field
  EXPECT_EQ(shown, c.shownWhileTyping);
  EXPECT_EQ(afterLeaving, c.shownAfterLeaving);
}

INSTANTIATE_TEST_SUITE_P(Ranges, ConfigTyping,
                         ::testing::Values(TypedCase{ConfigDialog::kIntensity, "45", {"4", "45"}, "45"},
                                           TypedCase{ConfigDialog::kIntensity, "5", {"5"}, "30"},
                                           TypedCase{ConfigDialog::kIntensity, "100", {"1", "10", "100"}, "100"},
                                           TypedCase{ConfigDialog::kThreshold, "300", {"3", "30", "300"}, "254"},
                                           TypedCase{ConfigDialog::kThreshold, "0", {"0"}, "1"},
                                           TypedCase{ConfigDialog::kUndoSteps, "99", {"9", "99"}, "99"}),
                         [](const ::testing::TestParamInfo<TypedCase>& i) {
                           return std::to_string(i.param.control) + "_" + i.param.typed;
                         });

TEST_F(ConfigDialogTest, ControlsShowTheSettingsAndTheSpinArrowsStep) {
  s().maxUndoSteps = 17;
  s().showMask = 1;  // the mask bit is off: "Show" unticked
  s().bubbleHelp = 0;
  s().language = 2;
  s().maskColor = makeColor(10, 200, 30);
  std::string undo, threshold, intensity, bubbleFont;
  bool show = true, shortcut = false, german = false, paint = true;
  ULONG fieldPixel = 0;
  runDialog({
      [&] {
        undo = text(ConfigDialog::kUndoSteps);
        threshold = text(ConfigDialog::kThreshold);
        intensity = text(ConfigDialog::kIntensity);
        bubbleFont = text(ConfigDialog::kBubbleFont);
        show = WinSendMsg(item(ConfigDialog::kShowMask), BM_QUERYCHECK, 0, 0) != 0;
        shortcut = WinSendMsg(item(ConfigDialog::kBubbleShortcut), BM_QUERYCHECK, 0, 0) != 0;
        german = WinSendMsg(item(ConfigDialog::kGerman), BM_QUERYCHECK, 0, 0) != 0;
        paint = WinSendMsg(item(ConfigDialog::kMaskPaint), BM_QUERYCHECK, 0, 0) != 0;
        fieldPixel = drv.pixelIn(item(ConfigDialog::kMaskColorView), 10, 10) & 0xFFFFFF;
        drv.saveScreenshot("config_dialog.png");
        // The up arrow of the undo steps, twice.
        HWND spin = item(ConfigDialog::kUndoSteps);
        SWP swp{};
        WinQueryWindowPos(spin, &swp);
        drv.click(spin, swp.cx - 4, swp.cy - 4);
        drv.click(spin, swp.cx - 4, swp.cy - 4);
      },
  });
  EXPECT_EQ(undo, "17");
  EXPECT_EQ(threshold, "128");
  EXPECT_EQ(intensity, "70");
  // The stored alias names no font here: the button shows the face it stands for.
  EXPECT_EQ(bubbleFont, "DejaVu Sans 9");
  EXPECT_FALSE(show);
  EXPECT_TRUE(shortcut);
  EXPECT_TRUE(german);
  EXPECT_FALSE(paint);  // painted in black and white: the colours box is unticked
  EXPECT_EQ(fieldPixel, 0x0AC81Eu);
  EXPECT_EQ(s().maxUndoSteps, 19);
  EXPECT_EQ(s().maskColor, makeColor(10, 200, 30));
}

TEST_F(ConfigDialogTest, CancelAfterDefaultChangesNothingAndDefaultWithOkSetsTheDefaults) {
  s().maxUndoSteps = 17;
  s().bwThreshold = 40;
  s().pictureModifiedWarning = 0;
  s().maskColor = makeColor(0, 0, 255);
  rec().config->set("CONFIG_PANELFONT", "Courier");
  rec().config->setLong("CONFIG_PANELFONTSIZE", 12);
  std::string undoAfterDefault, fontAfterDefault;
  runDialog(
      {[&] { press(ConfigDialog::kDefault); },
       [&] {
         undoAfterDefault = text(ConfigDialog::kUndoSteps);
         fontAfterDefault = text(ConfigDialog::kDialogFont);
       }},
      ConfigDialog::kCancel);
  EXPECT_EQ(undoAfterDefault, "5");
  EXPECT_EQ(fontAfterDefault, "DejaVu Sans 9");
  EXPECT_EQ(s().maxUndoSteps, 17);
  EXPECT_EQ(s().bwThreshold, 40);
  EXPECT_EQ(s().pictureModifiedWarning, 0);
  EXPECT_STREQ(rec().config->get("CONFIG_PANELFONT"), "Courier");
  runDialog({[&] { press(ConfigDialog::kDefault); }});
  EXPECT_EQ(s().maxUndoSteps, 5);
  EXPECT_EQ(s().bwThreshold, 128);
  EXPECT_EQ(s().pictureModifiedWarning, 1);
  EXPECT_EQ(s().showMask, 3);
  EXPECT_EQ(s().maskColor, makeColor(255, 0, 0));
  EXPECT_STREQ(rec().config->get("CONFIG_PANELFONT"), "WarpSans");
  EXPECT_EQ(rec().config->getLong("CONFIG_PANELFONTSIZE", 0), 9);
}

TEST_F(ConfigDialogTest, FontsFromTheFontDialogAreClampedAndTheDialogFontReachesEveryDialog) {
  DebugPanel* panel = rec().debugPanel;
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->window(), 0u);
  std::string bubbleText, dialogText;
  bool activeAgain = false;
  // The font dialog's size field, given a size the dialog does not take.
  auto chooseSize = [this](const char* size) {
    return [this, size] {
      HWND fontDialog = WinQueryActiveWindow(HWND_DESKTOP);
      HWND field = WinWindowFromID(fontDialog, DID_SIZE);
      ASSERT_NE(field, 0u);
      WinSetFocus(HWND_DESKTOP, field);
      drv.typeText(size);
      drv.key(VK_ENTER, '\r');
    };
  };
  runDialog({
      [&] { press(ConfigDialog::kBubbleFont); },
      chooseSize("40"),
      [&] {
        bubbleText = text(ConfigDialog::kBubbleFont);
        activeAgain = WinQueryActiveWindow(HWND_DESKTOP) == dlg();
        press(ConfigDialog::kDialogFont);
      },
      chooseSize("24"),
      [&] { dialogText = text(ConfigDialog::kDialogFont); },
  });
  EXPECT_TRUE(activeAgain);
  EXPECT_EQ(bubbleText.substr(bubbleText.size() - 3), " 30") << bubbleText;
  EXPECT_EQ(dialogText.substr(dialogText.size() - 3), " 20") << dialogText;
  EXPECT_EQ(rec().config->getLong("CONFIG_BUBBLEHELPFONTSIZE", 0), 30);
  EXPECT_EQ(rec().config->getLong("CONFIG_PANELFONTSIZE", 0), 20);
  const std::string face = rec().config->getOr("CONFIG_PANELFONT", "");
  // The dialog keeps the alias it was started on; the button shows the face it stands for.
  EXPECT_EQ(face, "WarpSans");
  EXPECT_EQ(dialogText, "DejaVu Sans 20");
  // The debug panel was disabled by the running dialog and still takes the new font.
  char font[128] = "";
  ULONG found = 0;
  WinQueryPresParam(panel->window(), PP_FONTNAMESIZE, 0, &found, sizeof font, font, 0);
  EXPECT_EQ(std::string(font), "20." + face);
}

TEST_F(ConfigDialogTest, AnotherLanguageIsStoredAtOnceAndShowsAtTheNextStart) {
  ASSERT_EQ(finish(), 0);
  ASSERT_EQ(start({"-DEUTSCH"}), 0);
  EXPECT_EQ(itemText(IDM_DATEI), "~Datei");
  runDialog({[&] { press(ConfigDialog::kEnglish); }});
  EXPECT_EQ(s().language, 1);
  EXPECT_EQ(rec().config->getLong("CONFIG_LANGUAGE", 0), 1);
  EXPECT_EQ(itemText(IDM_DATEI), "~Datei");  // nothing visible changes now
  ASSERT_EQ(finish(), 0);
  EXPECT_EQ(stored("CONFIG_LANGUAGE"), "1");
  ASSERT_EQ(start({}), 0);
  EXPECT_EQ(itemText(IDM_DATEI), "~File");
}

}  // namespace
