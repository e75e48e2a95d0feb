// The user's own program: a shortcut edited in the shortcut editor and used at once, and the
// language switched to German in the settings, the menus German after the restart.
#include <algorithm>

#include "app/config_dialog.h"
#include "session_steps.h"

namespace {

struct SettingsScenario : programtest::Session {};

TEST_F(SettingsScenario, AnEditedShortcutWorksAtOnceAndGermanMenusFollowTheRestart) {
  ASSERT_EQ(start(), 0);
  // Ctrl+K for New Picture, in the shortcut editor from the Settings menu.
  const std::vector<std::string> shortcuts = addControlShortcut("File", "New Picture...", 'k');
  EXPECT_EQ(shortcuts, (std::vector<std::string>{"Ctrl+K", "Ctrl+N"}));
  EXPECT_EQ(itemText(IDM_EMPTYWINDOW), "~New Picture...\tCtrl+K");
  // Used at once: Ctrl+K in the main window opens the new-picture dialog.
  std::string opened;
  drv.whenIdle([&] {
    opened = activeTitle();
    drv.key(VK_ESC);
  });
  drv.key(0, 'k', KC_CTRL);
  drv.runSteps();
  EXPECT_EQ(opened, "New Picture");

  // German in the settings: nothing changes now, the menus are German after the restart.
  chooseFromMenu(rec().mainFrame, IDM_SETTINGS, IDM_CONFIG,
                 {[&] { clickControl(ConfigDialog::kGerman); },
                  [&] {
                    shot("settings");
                    clickControl(ConfigDialog::kOk);
                  }});
  EXPECT_EQ(itemText(IDM_DATEI), "~File");
  ASSERT_EQ(finish(), 0);
  EXPECT_EQ(stored("CONFIG_LANGUAGE"), "2");
  ASSERT_EQ(start({}), 0);
  EXPECT_EQ(itemText(IDM_DATEI), "~Datei");
  EXPECT_EQ(itemText(IDM_SETTINGS), "~Einstellungen");
  const std::vector<std::string> file = openMenuTexts(rec().mainFrame, IDM_DATEI);
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.front(), "Bild ~laden...\tStrg+L") << ::testing::PrintToString(file);
  // The shortcut came along, shown with its German key name.
  EXPECT_NE(std::find(file.begin(), file.end(), "~Neues Bild...\tStrg+K"), file.end()) << ::testing::PrintToString(file);
}

}  // namespace
