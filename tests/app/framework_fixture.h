// A small program around the dialog and view framework for the tests: the application record
// with a main frame, a configuration, a dictionary in English or German, the framework's
// templates and an example dialog template of the tests' own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/application_record.h"
#include "app/dialog.h"
#include "base/key_value_store.h"
#include "platform/dialog_template.h"
#include "platform/pm.h"
#include "platform/testing/driver.h"
#include "resources/templates.h"

namespace fwtest {

enum : USHORT {
  kExampleId = 9000, kText = 9001, kEntry = 9002, kCheck = 9003, kOk = 9004, kCancel = 9005,
  kNested = 9006, kSpin = 9007, kPlaceholder = 9008, kMinus = 9009, kPlus = 9010, kValue = 9011,
  kMissingKeyId = 9012, kPanelA = 9100, kPanelB = 9200, kPersistent = 9300, kTall = 9400,
};

// The order of the items is also their Tab order, which the tests rely on; kMinus and kPlus are no
// tab stops. The texts that have a dictionary key differ from both the English and the German
// entry, so a text left over from the template shows up in a comparison.
inline const DlgItemTemplate kExampleItems[] = {
    {WC_STATIC, kText, SS_TEXT | DT_LEFT, "Beispieltext", 10, 170, 200, 18, 0, nullptr},
    {WC_ENTRYFIELD, kEntry, ES_MARGIN, "", 10, 145, 120, 20, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, kCheck, BS_AUTOCHECKBOX, "Auswahl", 10, 120, 120, 20, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_SPINBUTTON, kSpin, SPBS_MASTER | SPBS_NUMERICONLY, "", 150, 120, 80, 20, DLGI_TABSTOP, nullptr},
    {WC_STATIC, kPlaceholder, SS_FGNDRECT, "", 10, 85, 202, 22, 0, nullptr},
    {WC_BUTTON, kMinus, BS_PUSHBUTTON, "-", 215, 85, 20, 22, 0, nullptr},
    {WC_BUTTON, kPlus, BS_PUSHBUTTON, "+", 240, 85, 20, 22, 0, nullptr},
    {WC_STATIC, kValue, SS_TEXT | DT_LEFT, "", 265, 85, 40, 20, 0, nullptr},
    {WC_STATIC, kMissingKeyId, SS_TEXT | DT_LEFT, "Vorlage", 10, 60, 100, 18, 0, nullptr},
    {WC_BUTTON, kNested, BS_PUSHBUTTON, "Verschachtelt", 120, 55, 100, 25, DLGI_GROUP | DLGI_TABSTOP, nullptr},
    {WC_BUTTON, kOk, BS_PUSHBUTTON, "Gut", 120, 10, 80, 26, DLGI_GROUP | DLGI_TABSTOP | DLGI_DEFAULT, nullptr},
    {WC_BUTTON, kCancel, BS_PUSHBUTTON, "Abbruch", 210, 10, 80, 26, DLGI_TABSTOP | DLGI_CANCEL, nullptr},
};
// The item count is taken from the array, so a new item needs no change here. Copies of this
// template share the same items.
inline const DlgTemplate kExample = {kExampleId, "Beispiel", 0, 0, 320, 230,
                                     FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, FS_DLGBORDER,
                                     kExampleItems, sizeof kExampleItems / sizeof kExampleItems[0], nullptr};

// kNested has an empty key and kMissingKeyId one that no dictionary holds, which covers the two
// ways an item keeps its template text. The pair with the null key ends the table.
inline const ControlKeyTable kExampleKeys = {
    {kExampleId, "EX_DIALOG"}, {kText, "EX_TEXT"}, {kCheck, "EX_CHECK"}, {kOk, "EX_OK"},
    {kCancel, "EX_CANCEL"},    {kNested, ""},      {kMissingKeyId, "EX_NOT_THERE"}, {0, nullptr},
};

inline const DictionaryPair kEnglish[] = {
    {"EX_DIALOG", "Example"},         {"EX_TEXT", "Example text"},
    {"EX_CHECK", "Choice"},           {"EX_OK", "OK"},
    {"EX_CANCEL", "Cancel"},          {"HLP_EX_CHECK", "Turns the choice on or off."},
    {"HLP_EX_OK", "Takes the settings."}, {"PANEL_A", "Brush"},
    {"PANEL_B", "Flood fill"},         {nullptr, nullptr},
};
// Shorter than the English table: HLP_EX_OK, PANEL_A and PANEL_B have no German text.
inline const DictionaryPair kGerman[] = {
    {"EX_DIALOG", "Beispiel-Dialog"}, {"EX_TEXT", "Ein Beispieltext"},
    {"EX_CHECK", "Wahl"},             {"EX_OK", "OK"},
    {"EX_CANCEL", "Abbrechen"},       {"HLP_EX_CHECK", "Schaltet die Wahl ein oder aus."},
    {nullptr, nullptr},
};

inline MRESULT clientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Sets up the one application record the framework works with and lends it the fixture's stores by
// plain pointer. The record outlives each test, so it is reset both before and after. drv is
// declared first and so is destroyed last, after the stores.
struct FrameworkTest : ::testing::Test {
  pmtest::Driver drv;
  ApplicationRecord& app = applicationRecord();
  KeyValueStore config{std::string()};
  std::unique_ptr<KeyValueStore> dictionary;
  LONG screenWidth = 0, screenHeight = 0;

  // The order matters: the anchor block is needed to register the window class, and the class must
  // be registered before the main frame is created with it. The dictionary and templates must be
  // in place before a test opens a dialog.
  void SetUp() override {
    app.reset();
    app.anchorBlock = drv.hab();
    screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    app.screenWidth = screenWidth;
    app.screenHeight = screenHeight;
    // Static, so it holds for every store and not just for config.
    KeyValueStore::setScreenSize(screenWidth, screenHeight);
    app.config = &config;
    useDictionary(kEnglish);
    app.panelFontName = "WarpSans";
    app.settings.closePanelsByEsc = 1;
    app.settings.bubbleHelp = 1;
    registerDialogTemplates();
    dlgRegisterTemplate(&kExample);
    WinRegisterClass(drv.hab(), "FrameworkTestMain", clientProc, 0, 0);
    ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
    // Created without WS_VISIBLE; the call below gives the frame its place, shows it and makes it
    // active.
    app.mainFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "FrameworkTestMain", "Main", 0, 0, 1,
                                       &app.mainClient);
    WinSetWindowPos(app.mainFrame, HWND_TOP, 50, 50, 700, 500, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    drv.pump();
  }
  void TearDown() override {
    // Drops the record's pointers to config and dictionary before those members are destroyed.
    app.reset();
  }
  void useDictionary(const DictionaryPair* table) {
    // The assignment destroys the former store, so the record must be pointed at the new one
    // straight away.
    dictionary = std::make_unique<KeyValueStore>(table);
    app.dictionary = dictionary.get();
  }
  // The topmost visible dialog window with the given item.
  HWND dialogWith(USHORT id) const {
    // Goes through the desktop's children from the top of the z-order down. When two example
    // dialogs are open, the upper one is found, although both have the same item ids.
    for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
      if (WinIsWindowVisible(h) && WinWindowFromID(h, id)) return h;
    return 0;
  }
  std::string itemText(HWND dialog, USHORT id) const { return drv.text(WinWindowFromID(dialog, id)); }
  std::string titleText(HWND dialog) const { return drv.text(WinWindowFromID(dialog, FID_TITLEBAR)); }
  void clickItem(HWND dialog, USHORT id) {
    HWND h = WinWindowFromID(dialog, id);
    SWP swp;
    WinQueryWindowPos(h, &swp);
    // The point is relative to the item itself, so half its size is its middle: 40, 13 for the OK
    // button of 80 by 26.
    drv.click(h, swp.cx / 2, swp.cy / 2);
  }
};

}  // namespace fwtest
