// The program in German as a user meets it: the standard dialogs (the file dialog, its messages
// and the message boxes), the frames' system menu and the print job properties speak German as
// the program's own dialogs do, and English again after a start in English.
#include "files/print_dialog.h"
#include "platform/dev_print_helpers.h"
#include "session_steps.h"

namespace {

struct LanguageScenario : programtest::Session {
  // The texts of the open file dialog a user reads: title, labels, type entry and buttons.
  std::vector<std::string> fileDialogTexts() const {
    const HWND d = box(DID_FILENAME_ED);
    std::vector<std::string> texts;
    if (!d) return texts;
    texts.push_back(drv.text(WinWindowFromID(d, FID_TITLEBAR)));
    // The directory list's label has no id of its own: the static just above the list.
    for (HWND c = WinQueryWindow(d, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT)) {
      SWP s{}, list{};
      WinQueryWindowPos(c, &s);
      WinQueryWindowPos(WinWindowFromID(d, DID_DIRECTORY_LB), &list);
      const bool above = s.y >= list.y + list.cy && s.y < list.y + list.cy + 10;
      if (WinQueryWindowUShort(c, QWS_ID) == 0 && s.x == list.x && above) texts.push_back(drv.text(c));
    }
    for (USHORT id : {DID_FILES_TXT, DID_FILENAME_TXT, DID_FILTER_TXT})
      texts.push_back(drv.text(WinWindowFromID(d, id)));
    // The type list's first entry, which stands for every file.
    const std::vector<std::string> types = drv.listItems(comboList(WinWindowFromID(d, DID_FILTER_CB)));
    texts.push_back(types.empty() ? "(no types)" : types.front());
    for (USHORT id : {DID_OK, DID_CANCEL, DID_APPLY_PB}) texts.push_back(drv.text(WinWindowFromID(d, id)));
    return texts;
  }
  // The items of the system menu open on the desktop, as they read with their keys.
  std::vector<std::string> openSystemMenuTexts() const {
    std::vector<std::string> texts;
    for (HWND m = WinQueryWindow(HWND_DESKTOP, QW_TOP); m; m = WinQueryWindow(m, QW_NEXT)) {
      if (!WinIsWindowVisible(m) || WinQueryWindowUShort(m, QWS_ID) != FID_SYSMENU) continue;
      const SHORT n = SHORT1FROMMR(WinSendMsg(m, MM_QUERYITEMCOUNT, 0, 0));
      for (SHORT i = 0; i < n; ++i) {
        const USHORT id = SHORT1FROMMR(WinSendMsg(m, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), 0));
        char buf[100] = "";
        WinSendMsg(m, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof buf), MPFROMP(buf));
        texts.push_back(buf);
      }
      break;
    }
    return texts;
  }
  // The job properties dialog's title, labels and buttons.
  std::vector<std::string> jobPropertiesTexts() const {
    const HWND d = box(103);  // its Landscape button
    std::vector<std::string> texts;
    if (!d) return texts;
    for (USHORT id : {USHORT(FID_TITLEBAR), USHORT(100), USHORT(104), USHORT(102), USHORT(103), USHORT(DID_OK),
                      USHORT(DID_CANCEL)})
      texts.push_back(drv.text(WinWindowFromID(d, id)));
    return texts;
  }
  // The text of the message box in front and its buttons' texts.
  std::vector<std::string> messageBoxTexts() const {
    const HWND b = box(1000);
    std::vector<std::string> texts;
    if (!b) return texts;
    texts.push_back(drv.text(WinWindowFromID(b, 1000)));
    for (USHORT id : {MBID_OK, MBID_YES, MBID_NO, MBID_CANCEL})
      if (const HWND button = WinWindowFromID(b, id)) texts.push_back(drv.text(button));
    return texts;
  }
};

TEST_F(LanguageScenario, TheStandardDialogsSpeakTheProgramsLanguage) {
  const std::string photo = makePng("urlaub.png", 40, 30);
  ASSERT_FALSE(photo.empty());
  ASSERT_EQ(start({"-DEUTSCH", photo}), 0);
  PictureWindow* w = windowOf(photo);
  ASSERT_NE(w, nullptr);

  // Datei > Bild laden: the file dialog in German; a name in a directory that is not there is
  // refused with a German message, and the dialog stays.
  std::vector<std::string> load, missing;
  bool stays = false;
  const std::string nowhere = pictures + "/gibtsnicht";
  chooseMain({"~Datei", "Bild ~laden..."},
             {[&] {
                load = fileDialogTexts();
                shot("file-dialog-german");
                typeInto(box(DID_FILENAME_ED), DID_FILENAME_ED, nowhere + "/x.bmp");
                drv.key(VK_NEWLINE);
              },
              [&] {
                missing = messageBoxTexts();
                shot("file-dialog-german-missing-directory");
                clickButton(box(1000), MBID_OK);
              },
              [&] {
                stays = box(DID_FILENAME_ED) != 0;
                clickButton(box(DID_FILENAME_ED), DID_CANCEL);
              }});
  EXPECT_EQ(load, (std::vector<std::string>{"Bild laden", "~Verzeichnisse:", "~Dateien:", "Datei~name:",
                                            "Datei~typ:", "<Alle Dateien>", "Laden", "Abbrechen", "Optionen"}));
  EXPECT_EQ(missing, (std::vector<std::string>{"Das Verzeichnis\n" + nowhere + "\nexistiert nicht.", "OK"}));
  EXPECT_TRUE(stays);

  // Bild > Speichern unter onto the picture's own file: the question's buttons are German.
  std::vector<std::string> question;
  chooseMenu(w->frameWindow, {"~Bild", "Speichern ~unter..."},
             {[&] {
                typeInto(box(DID_FILENAME_ED), DID_FILENAME_ED, photo);
                drv.key(VK_NEWLINE);
              },
              [&] {
                const HWND b = box(MBID_NO);
                for (USHORT id : {MBID_YES, MBID_NO}) question.push_back(drv.text(WinWindowFromID(b, id)));
                clickButton(b, MBID_NO);
              },
              [&] { clickButton(box(DID_FILENAME_ED), DID_CANCEL); }});
  EXPECT_EQ(question, (std::vector<std::string>{"~Ja", "~Nein"}));

  // The end of the run gives the window system its English texts back; started again in
  // English, the standard dialogs are English.
  ASSERT_EQ(finish(), 0);
  EXPECT_STREQ(WinQueryStandardText(STX_CANCEL), "Cancel");
  ASSERT_EQ(start({"-ENGLISH"}), 0);
  std::vector<std::string> english;
  chooseMain({"~File", "~Load Picture..."},
             {[&] {
                english = fileDialogTexts();
                clickButton(box(DID_FILENAME_ED), DID_CANCEL);
              }});
  EXPECT_EQ(english, (std::vector<std::string>{"Load Picture", "~Directories:", "~Files:", "File ~name:",
                                               "~Type of file:", "<All Files>", "Load", "Cancel", "Options"}));
}

// The picture window's system menu, opened with the mouse, and the job properties of the print
// dialog's printer speak German; the built-in PDF printer has its German name.
TEST_F(LanguageScenario, TheSystemMenuAndTheJobPropertiesSpeakTheProgramsLanguage) {
  PrintEnvironment printing;  // no CUPS server: the built-in PDF queue is the only printer
  const std::string photo = makePng("urlaub.png", 40, 30);
  ASSERT_FALSE(photo.empty());
  ASSERT_EQ(start({"-DEUTSCH", photo}), 0);
  PictureWindow* w = windowOf(photo);
  ASSERT_NE(w, nullptr);

  std::vector<std::string> menu;
  run({[&] { drv.click(WinWindowFromID(w->frameWindow, FID_SYSMENU), 5, 5); },
       [&] {
         menu = openSystemMenuTexts();
         shot("system-menu-german");
         drv.key(VK_ESC);
       }});
  EXPECT_EQ(menu, (std::vector<std::string>{"~Wiederherstellen\tStrg+F5", "~Verschieben\tStrg+F7",
                                            "~Gr\xC3\xB6\xC3\x9F" "e \xC3\xA4" "ndern\tStrg+F8",
                                            "Mi~nimieren\tStrg+F9", "Ma~ximieren\tStrg+F10", "",
                                            "~Schlie\xC3\x9F" "en\tStrg+F4"}));

  std::string printer;
  std::vector<std::string> properties;
  chooseFromMenu(w->frameWindow, IDM_BILD, IDM_PRINTPICTURE,
                 {[&] {
                    const std::vector<std::string> printers =
                        drv.listItems(WinWindowFromID(box(PRT_ID_PRINT), PRT_ID_PRINTERS));
                    printer = printers.empty() ? "" : printers[0];
                    clickControl(PRT_ID_SETTINGS);
                  },
                  [&] {
                    properties = jobPropertiesTexts();
                    shot("job-properties-german");
                    clickButton(box(103), DID_CANCEL);
                  },
                  [&] { clickControl(PRT_ID_CANCEL); }});
  EXPECT_EQ(printer, "PDF-Datei");
  EXPECT_EQ(properties, (std::vector<std::string>{"Auftragseigenschaften: PDF-Datei", "Papierformat:",
                                                  "Ausrichtung", "Hochformat", "Querformat", "OK",
                                                  "Abbrechen"}));
  EXPECT_EQ(box(PRT_ID_PRINT), 0u) << "the print dialog is still open";
}

}  // namespace
