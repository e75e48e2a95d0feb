/*
 * Edits the file settings on a private copy, so the settings block changes only on OK. init fills
 * the copy from the block and showValues puts it into the controls; from then on onControl carries
 * each change back into the copy at once. OK therefore stores the copy without reading the
 * controls again, and a control that onControl does not handle would lose its changes.
 */
#include "files/file_settings_dialog.h"

#include "app/application_record.h"

namespace {

// The numbers must match the enum below, which names the controls the code reads or sets.
const ControlKeyEntry kKeys[] = {
    {1410, "DLG_FILESETTINGS"},      {1305, "CFG_GRP_JPEG"},     {1308, "CFG_JPG_KOMPRESSIONTXT"},
    {1309, "CFG_JPG_KOMPRESSIONVALUE"}, {1307, "CFG_JPG_PROGRESSIV"}, {1431, "CFG_JPG_ANIMATION"},
    {1313, "CFG_GRP_BMP"},           {1314, "CFG_BMP_OS2"},      {1426, "FS_EXPAND"},
    {1411, "FS_GRP_PNG"},            {1418, "FS_GRP_PNGLOAD"},   {1425, "FS_PNGBACKGROUND"},
    {1414, "FS_PNG_A2M"},            {1415, "FS_GRP_PNGSAVE"},   {1416, "FS_PNG_M2A"},
    {1417, "FS_TXT_PGNCOMP"},        {1412, "FS_SPIN_PNGCOMP"},  {1424, "FS_ADAM7"},
    {1427, "CFG_GRP_ICON"},          {1430, "CFG_SWITCH_ICON"},  {1429, "CFG_TXT_ICONSIZE"},
    {1428, "CFG_SPIN_ICONSIZE"},     {1421, "FS_OK"},            {1422, "FS_CANCEL"},
    {1420, "FS_DEFAULT"},            {0, nullptr}};

enum : ULONG {
  ID_QUALITY = 1309, ID_PROGRESSIVE = 1307, ID_ANIMATION = 1431, ID_OS2BMP = 1314,
  ID_EXPAND = 1426, ID_BACKGROUND = 1425, ID_ALPHA2MASK = 1414, ID_MASK2ALPHA = 1416,
  ID_COMPRESSION = 1412, ID_ADAM7 = 1424, ID_ICON = 1430, ID_ICONSIZE = 1428,
  ID_OK = 1421, ID_CANCEL = 1422, ID_DEFAULT = 1420,
};

struct CheckField {
  ULONG id;
  int32_t FileSettings::*field;
};
// showValues and onControl both walk this table, so a new check box needs one row here, plus its
// lines in fromBlock and toBlock.
const CheckField kChecks[] = {
    {ID_PROGRESSIVE, &FileSettings::jpegProgressive}, {ID_ANIMATION, &FileSettings::jpegAnimation},
    {ID_OS2BMP, &FileSettings::writeOs2Bmp},          {ID_EXPAND, &FileSettings::fileExpand},
    {ID_ADAM7, &FileSettings::pngAdam7},              {ID_BACKGROUND, &FileSettings::pngBackground},
    {ID_MASK2ALPHA, &FileSettings::pngMaskToAlpha},   {ID_ALPHA2MASK, &FileSettings::pngAlphaToMask},
    {ID_ICON, &FileSettings::createFileIcon},
};

// Brings stored values into range: quality 250 becomes 100, compression 12 becomes 9 and icon size
// 8 becomes 16. Compression -1 is kept as the codec's default.
FileSettings fromBlock(const SettingsBlock& s) {
  FileSettings f;
  f.jpegQuality = s.jpegQuality > 100 ? 100 : s.jpegQuality;
  f.jpegProgressive = s.jpegProgressive;
  f.jpegAnimation = s.jpegAnimation;
  f.writeOs2Bmp = s.writeOs2Bmp;
  f.fileExpand = s.fileExpand;
  f.pngAdam7 = s.pngAdam7;
  f.pngBackground = s.pngBackground;
  f.pngCompression = s.pngCompression < -1 ? -1 : s.pngCompression > 9 ? 9 : s.pngCompression;
  f.pngMaskToAlpha = s.pngMaskToAlpha;
  f.pngAlphaToMask = s.pngAlphaToMask;
  f.createFileIcon = s.createFileIcon;
  f.fileIconSize = s.fileIconSize < 16 ? 16 : s.fileIconSize > 64 ? 64 : s.fileIconSize;
  return f;
}

// Copies without checks: the values are in range because fromBlock, spinValue and the defaults
// keep them so.
void toBlock(const FileSettings& f, SettingsBlock& s) {
  s.jpegQuality = f.jpegQuality;
  s.jpegProgressive = f.jpegProgressive;
  s.jpegAnimation = f.jpegAnimation;
  s.writeOs2Bmp = f.writeOs2Bmp;
  s.fileExpand = f.fileExpand;
  s.pngAdam7 = f.pngAdam7;
  s.pngBackground = f.pngBackground;
  s.pngCompression = f.pngCompression;
  s.pngMaskToAlpha = f.pngMaskToAlpha;
  s.pngAlphaToMask = f.pngAlphaToMask;
  s.createFileIcon = f.createFileIcon;
  s.fileIconSize = f.fileIconSize;
}

}  // namespace

FileSettingsDialog::FileSettingsDialog() : ModalDialog(1410, kKeys) {}
FileSettingsDialog::~FileSettingsDialog() {}

ULONG FileSettingsDialog::show() { return run(); }

void FileSettingsDialog::init() {
  work = fromBlock(applicationRecord().settings);
  showValues();
}

void FileSettingsDialog::afterRun() {}

// Note the order, maximum before minimum. Without correct, 200 typed as quality returns 100 while
// the field still shows 200. If the query delivers nothing, the 0 is clamped too, so the icon size
// becomes 16.
LONG FileSettingsDialog::spinValue(ULONG control, LONG maximum, LONG minimum, bool correct) {
  if (correct) return spinClamp(control, maximum, minimum);
  LONG value = 0;
  WinSendDlgItemMsg(window_, control, SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_UPDATEIFVALID));
  return value < minimum ? minimum : value > maximum ? maximum : value;
}

void FileSettingsDialog::showValues() {
  // Without this guard a notification raised by filling the compression field, whose range starts
  // at 0, could replace a stored -1 by 0.
  showing = true;
  spinSet(ID_QUALITY, 100, 0, work.jpegQuality);
  spinSet(ID_COMPRESSION, 9, 0, work.pngCompression);
  spinSet(ID_ICONSIZE, 64, 16, work.fileIconSize);
  for (const CheckField& c : kChecks) setCheck(c.id, work.*c.field ? 1 : 0);
  showing = false;
}

int FileSettingsDialog::onCommand(HWND window, ULONG, MPARAM mp1, MPARAM) {
  switch (SHORT1FROMMP(mp1)) {
    case ID_OK:
      toBlock(work, applicationRecord().settings);
      WinDismissDlg(window, 1);
      return 1;
    case ID_CANCEL:
      WinDismissDlg(window, 0);
      return 1;
    // Resets the copy only; Cancel afterwards still leaves the stored settings as they were.
    case ID_DEFAULT:
      work = FileSettings();
      showValues();
      return 1;
    default:
      return 0;
  }
}

int FileSettingsDialog::onControl(HWND, ULONG, MPARAM mp1, MPARAM) {
  if (showing) return 0;
  const ULONG id = SHORT1FROMMP(mp1);
  const USHORT code = SHORT2FROMMP(mp1);
  if (code == BN_CLICKED) {
    // The state is read from the control, not toggled here, so copy and display cannot drift
    // apart.
    for (const CheckField& c : kChecks)
      if (c.id == id) work.*c.field = queryCheck(id) ? 1 : 0;
    return 0;
  }
  if (code != SPBN_CHANGE && code != SPBN_ENDSPIN && code != SPBN_KILLFOCUS) return 0;
  // While typing the value is stored clamped and the field left alone; the end of a spin or
  // leaving the field writes the corrected value back. From the first touch on the
  // compression level is 0 to 9.
  const bool correct = code != SPBN_CHANGE;
  // The clamp comes before the cast to eight bits: 300 becomes 100, where a bare cast would give
  // 44.
  if (id == ID_QUALITY) work.jpegQuality = static_cast<uint8_t>(spinValue(ID_QUALITY, 100, 0, correct));
  if (id == ID_COMPRESSION) work.pngCompression = spinValue(ID_COMPRESSION, 9, 0, correct);
  if (id == ID_ICONSIZE) work.fileIconSize = spinValue(ID_ICONSIZE, 64, 16, correct);
  return 0;
}
