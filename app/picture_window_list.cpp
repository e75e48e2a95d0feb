#include "app/picture_window_list.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/application_record.h"
#include "app/command_ids.h"
#include "app/menu.h"
#include "app/menu_text.h"
#include "app/message_dialog.h"
#include "base/key_value_store.h"
#include "base/memory.h"
#include "base/utf8.h"
#include "files/file_driver.h"
#include "platform/pm.h"
#include "window/info_bar.h"
#include "window/lasso.h"
#include "window/picture_window.h"
#include "window/undo_history.h"

int32_t (*saveOnCloseHook)(PictureWindow* window, int32_t part) = nullptr;

// ---- The list ----------------------------------------------------------------------------------

int PictureWindowList::append(PictureWindow* const& window) {
  const int r = PtrList::append(window);
  rebuildWindowMenu();
  return r;
}

int PictureWindowList::insertAt(PictureWindow* const& window, int32_t index) {
  const int r = PtrList::insertAt(window, index);
  rebuildWindowMenu();
  return r;
}

PictureWindow* PictureWindowList::remove(PictureWindow* const& window) {
  PictureWindow* r = PtrList::remove(window);
  rebuildWindowMenu();
  return r;
}

PictureWindow* PictureWindowList::removeAt(int32_t index) {
  PictureWindow* r = PtrList::removeAt(index);
  rebuildWindowMenu();
  return r;
}

PictureWindow* PictureWindowList::baseRemove(int32_t index) { return PtrList::removeAt(index); }

void PictureWindowList::rebuildWindowMenu() { updateWindowMenu(); }

PictureWindow* currentPicture() { return applicationRecord().settings.currentPicture; }

void updateWindowMenu() {
  ApplicationRecord& rec = applicationRecord();
  if (!rec.mainFrame || !rec.frameMenu) return;
  const HWND menu = WinWindowFromID(rec.mainFrame, FID_MENU);
  if (!menu) return;
  PictureWindowList::const_iterator it = rec.pictureWindows.begin();
  for (int32_t i = 0; i < kWindowMenuItems; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, i + 1 < 10 ? " ~%d: " : "%d: ", i + 1);
    std::string text = number;
    const bool listed = it != rec.pictureWindows.end();
    if (listed) {
      const PictureWindow* w = *it;
      text += menuTextOfName(w && w->fileName ? w->fileName : "");
      ++it;
    } else {
      text += "---";
    }
    utf8Truncate(text, 255);
    const USHORT id = static_cast<USHORT>(IDM_WINDOW_FIRST + i);
    rec.frameMenu->setItemText(rec.mainClient, id, text.c_str());
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
               MPFROM2SHORT(MIA_DISABLED, listed ? 0 : MIA_DISABLED));
  }
}

// ---- Closing -----------------------------------------------------------------------------------

namespace {

// One kind of unsaved data and how to ask about it and save it.
struct Question {
  const char* textKey;
  const char* saveKey;
  const char* dontSaveKey;
  int32_t saveAll;   // bit of the shared word: save the following ones without asking
  int32_t saveNone;  // ... save none of them and do not ask
  int32_t part;      // 1 picture, 2 mask, 3 lasso
};

const Question kPicture = {"ALERT_AENDERUNGEN_SICHERN_BILD", "ALERT_SAVE_UNSAVEDPIC",
                           "ALERT_SAVENOT_UNSAVEDPIC",       CLOSE_SAVE_ALL_PICTURES,
                           CLOSE_SAVE_NO_PICTURES,           1};
const Question kMask = {"ALERT_AENDERUNGEN_SICHERN_MASKE",
                        "ALERT_SAVE_UNSAVEDMASK",
                        "ALERT_SAVENOT_UNSAVEDMASK",
                        CLOSE_SAVE_ALL_MASKS,
                        CLOSE_SAVE_NO_MASKS,
                        2};
const Question kLasso = {"ALERT_AENDERUNGEN_SICHERN_LASSO",
                         "ALERT_SAVE_UNSAVEDLASSO",
                         "ALERT_SAVENOT_UNSAVEDLASSO",
                         CLOSE_SAVE_ALL_LASSOS,
                         CLOSE_SAVE_NO_LASSOS,
                         3};

// The question's text with the file name in the place of its "%s". The text is filled here
// rather than used as a format, so that no other "%" in it can take arguments.
std::string questionText(const char* key, const char* fileName) {
  const KeyValueStore* dictionary = applicationRecord().dictionary;
  std::string text = dictionary ? dictionary->getOr(key, key) : key;
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, fileName ? fileName : "");
  return text;
}

int32_t save(PictureWindow* w, int32_t part) {
  if (saveOnCloseHook) return saveOnCloseHook(w, part);
  switch (part) {
    case 1: {
      const KeyValueStore* config = applicationRecord().config;
      const long addToRecent = config ? config->getLong("CONFIG_RUF_SAVING", 1) : 1;
      return savePicture(w, 0, 1, static_cast<int32_t>(addToRecent));
    }
    case 2: return savePicture(w, 0, 2, 0);
    default: return w->lasso ? w->lasso->save() : 0;
  }
}

enum class Outcome { Kept, Saved, NotSaved };

// Asks (unless the shared word already answers) and saves as answered. Kept: the window must
// stay open, because the user closed the question with Esc or the save failed or was cancelled.
Outcome askAndSave(PictureWindow* w, const Question& q, int32_t* shared) {
  bool doSave = shared && (*shared & q.saveAll);
  if (!doSave) {
    MessageDialog* dialog = applicationRecord().messageDialog;
    if (!dialog) return Outcome::Kept;  // nobody can be asked: nothing is thrown away
    const std::string text = questionText(q.textKey, w->fileName);
    MessageRequest request{};
    request.title = "ALERT_FENSTER_SCHLIESSEN";
    request.text = "";
    request.longText = text.c_str();
    request.button1 = q.saveKey;
    request.button2 = q.dontSaveKey;
    request.button3 = "";
    request.check1Label = "";
    request.check2Label = shared ? "ALERT_UNSAVEDPIC_REPEAT" : "";
    dialog->ask(&request);
    if (request.result != 1 && request.result != 2) return Outcome::Kept;
    if (shared && request.check2) *shared |= request.result == 1 ? q.saveAll : q.saveNone;
    if (request.result == 2) return Outcome::NotSaved;
    doSave = true;
  }
  if (save(w, q.part)) return Outcome::Saved;
  if (shared) *shared &= ~q.saveAll;  // the next window is asked again
  return Outcome::Kept;
}

}  // namespace

int closePictureWindowAsk(PictureWindow* w, int32_t* shared) {
  if (!w) return 0;
  const SettingsBlock& s = applicationRecord().settings;
  const bool askPicture =
      s.pictureModifiedWarning && !(shared && (*shared & CLOSE_SAVE_NO_PICTURES));
  const bool askMask = s.maskModifiedWarning && !(shared && (*shared & CLOSE_SAVE_NO_MASKS));
  const bool askLasso = s.lassoModifiedWarning && !(shared && (*shared & CLOSE_SAVE_NO_LASSOS));
  if (w->pictureChanged && askPicture && askAndSave(w, kPicture, shared) == Outcome::Kept) return 0;
  if (w->maskChanged && askMask && w->mask.data && askAndSave(w, kMask, shared) == Outcome::Kept)
    return 0;
  if (w->lassoChanged && askLasso && w->lasso && w->lasso->hasArea() &&
      askAndSave(w, kLasso, shared) == Outcome::Kept)
    return 0;
  if (w == currentPicture()) PictureWindow::activate(nullptr);
  destroyPictureWindow(w);
  delete w;
  return 1;
}

int closePictureWindow(PictureWindow* window) { return closePictureWindowAsk(window, nullptr); }

int closePictureWindowAt(int32_t index, int32_t* shared) {
  PictureWindow* w = applicationRecord().pictureWindows.at(index);
  return w ? closePictureWindowAsk(w, shared) : 0;
}

int32_t closeAllPictureWindows(bool endAtKept) {
  const int32_t n = applicationRecord().pictureWindows.count();
  int32_t shared = 0;
  int32_t kept = 0;
  for (int32_t i = n - 1; i >= 0; --i)
    if (!closePictureWindowAt(i, n >= 2 ? &shared : nullptr)) {
      // The user stopped: the windows not reached yet stay as they are, unasked.
      if (endAtKept) return applicationRecord().pictureWindows.count();
      ++kept;
    }
  return kept;
}

void destroyPictureWindow(PictureWindow* w) {
  if (!w) return;
  ApplicationRecord& rec = applicationRecord();
  if (rec.pictureWindows.indexOf(w) >= 0) rec.pictureWindows.remove(w);
  if (w == rec.settings.currentPicture) PictureWindow::activate(nullptr);
  // Nothing may keep pointing at the record once it is gone.
  if (w == rec.settings.currentPicture) rec.settings.currentPicture = nullptr;
  if (w == rec.settings.windowToRaise) rec.settings.windowToRaise = nullptr;
  if (w == rec.outlineWindow) rec.outlineWindow = nullptr;
  // The presentation space, its device context and palette go before the window they belong to.
  if (w->presSpace) {
    GpiSelectPalette(w->presSpace, 0);
    GpiDestroyPS(w->presSpace);
    w->presSpace = 0;
  }
  if (w->deviceContext) {
    DevCloseDC(w->deviceContext);
    w->deviceContext = 0;
  }
  if (w->paletteHandle) {
    GpiDeletePalette(w->paletteHandle);
    w->paletteHandle = 0;
  }
  if (w->accelTable) {
    WinDestroyAccelTable(w->accelTable);
    w->accelTable = 0;
  }
  if (w->frameWindow) {
    WinDestroyWindow(w->frameWindow);
    w->frameWindow = 0;
  }
  w->clientWindow = 0;
  // The status line told of a pixel under the pointer; with no picture left there is none.
  if (rec.pictureWindows.count() == 0) InfoBar::showPixel(0, 0, nullptr);
  releaseBlock(w->fileName);
  releaseBlock(w->maskFileName);
  releaseBlock(w->picture.data);
  releaseBlock(w->mask.data);
  releaseBlock(w->tempMask.data);
  releaseBlock(w->displayHeader);
  releaseBlock(w->paintHeader);
  delete w->lasso;
  w->lasso = nullptr;
  delete w->undo;
  w->undo = nullptr;
}
