#include "app/standard_texts.h"

#include "base/key_value_store.h"
#include "platform/pm.h"

namespace {

struct StandardTextKey {
  ULONG id;
  const char* key;
};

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
};
static_assert(sizeof kStandardTextKeys / sizeof kStandardTextKeys[0] == STX_COUNT,
              "a dictionary key for each standard text");

}  // namespace

void setStandardDialogTexts(const KeyValueStore* dictionary) {
  for (const StandardTextKey& entry : kStandardTextKeys)
    WinSetStandardText(entry.id, dictionary ? dictionary->get(entry.key) : nullptr);
}
