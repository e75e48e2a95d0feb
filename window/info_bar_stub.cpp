#include "app/application_record.h"
#include "platform/pm.h"
#include "window/info_bar.h"

// Not built yet: status line texts (the pixel under the pointer; without a record the text is
// empty, as it should be)
void InfoBar::showPixel(int32_t, int32_t, PictureWindow*) {
  const HWND line = applicationRecord().statusLine;
  if (line) WinSetDlgItemText(line, STATUS_POSITION_TEXT, "");
}
