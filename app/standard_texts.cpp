/*
 * Pairs each text id of the window system's standard dialogs with a dictionary key and hands over
 * the texts in one pass. chooseLanguage runs that pass after building a new dictionary, and
 * shutDown runs it with null once the dictionary is deleted.
 */
#include "app/standard_texts.h"

#include "base/key_value_store.h"
#include "platform/pm.h"

namespace {

struct StandardTextKey {
  ULONG id;
  // The whole string is the lookup key, including a trailing " %s" where a row has one; nothing is
  // formatted here.
  const char* key;
};

// Each row carries its own id, so the order of rows has no effect.
const StandardTextKey kStandardTextKeys[] = {
    {STX_OK, "STDDLG_OK"},
    {STX_CANCEL, "STDDLG_CANCEL"},
    {STX_YES, "STDDLG_YES"},
    {STX_NO, "STDDLG_NO"},
    {STX_RETRY, "STDDLG_RETRY"},
    {STX_ABORT, "STDDLG_ABORT"},
    {STX_IGNORE, "STDDLG_IGNORE"},
    {STX_ENTER, "STDDLG_ENTER"},
    {STX_HELP, "STDDLG_HELP"},
    {STX_ERROR_TITLE, "STDDLG_ERROR"},
    {STX_FILE_OPEN_TITLE, "STDDLG_FILE_OPEN"},
    {STX_FILE_SAVEAS_TITLE, "STDDLG_FILE_SAVEAS"},
    {STX_FILE_DIRECTORIES, "STDDLG_FILE_DIRECTORIES"},
    {STX_FILE_FILES, "STDDLG_FILE_FILES"},
    {STX_FILE_NAME, "STDDLG_FILE_NAME"},
    {STX_FILE_TYPE, "STDDLG_FILE_TYPE"},
    {STX_FILE_ALL_FILES, "STDDLG_FILE_ALLFILES"},
    {STX_FILE_APPLY, "STDDLG_FILE_APPLY"},
    {STX_FILE_NO_DIRECTORY, "STDDLG_FILE_NODIRECTORY %s"},
    {STX_FILE_TOO_LONG, "STDDLG_FILE_TOOLONG %s"},
    {STX_FONT_TITLE, "STDDLG_FONT"},
    {STX_FONT_NAME, "STDDLG_FONT_NAME"},
    {STX_FONT_STYLE, "STDDLG_FONT_STYLE"},
    {STX_FONT_SIZE, "STDDLG_FONT_SIZE"},
    {STX_FONT_SAMPLE, "STDDLG_FONT_SAMPLE"},
    {STX_FONT_REGULAR, "STDDLG_FONT_REGULAR"},
    {STX_FONT_BOLD, "STDDLG_FONT_BOLD"},
    {STX_FONT_ITALIC, "STDDLG_FONT_ITALIC"},
    {STX_FONT_BOLD_ITALIC, "STDDLG_FONT_BOLDITALIC"},
    {STX_SYSMENU_RESTORE, "STDDLG_SYSMENU_RESTORE"},
    {STX_SYSMENU_MOVE, "STDDLG_SYSMENU_MOVE"},
    {STX_SYSMENU_SIZE, "STDDLG_SYSMENU_SIZE"},
    {STX_SYSMENU_MINIMIZE, "STDDLG_SYSMENU_MINIMIZE"},
    {STX_SYSMENU_MAXIMIZE, "STDDLG_SYSMENU_MAXIMIZE"},
    {STX_SYSMENU_CLOSE, "STDDLG_SYSMENU_CLOSE"},
    // The key names the program's own menus show.
    {STX_KEY_ALT, "Alt"},
    {STX_KEY_CTRL, "Ctrl"},
    {STX_JOBPROP_TITLE, "STDDLG_JOBPROP %s"},
    {STX_JOBPROP_FORM, "STDDLG_JOBPROP_FORM"},
    {STX_JOBPROP_ORIENTATION, "STDDLG_JOBPROP_ORIENTATION"},
    {STX_JOBPROP_PORTRAIT, "STDDLG_JOBPROP_PORTRAIT"},
    {STX_JOBPROP_LANDSCAPE, "STDDLG_JOBPROP_LANDSCAPE"},
    {STX_PRINT_PDF_QUEUE, "STDDLG_PRINT_PDFQUEUE"},
};
// Stops the build when a text id is added without a row here. Only the counts are compared, so a
// repeated id in place of another would still compile.
static_assert(sizeof kStandardTextKeys / sizeof kStandardTextKeys[0] == STX_COUNT,
              "a dictionary key for each standard text");

}  // namespace

void setStandardDialogTexts(const KeyValueStore* dictionary) {
  // Without a dictionary every id is still visited and set to null, which takes back texts set by
  // an earlier call.
  for (const StandardTextKey& entry : kStandardTextKeys)
    WinSetStandardText(entry.id, dictionary ? dictionary->get(entry.key) : nullptr);
}
