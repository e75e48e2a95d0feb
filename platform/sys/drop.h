// Dropped files, inside platform/.
#pragma once

#include <string>
#include <vector>

#include "platform/pm_sys.h"

namespace virel::sys {

// The drag information of one drop: an item per path (mechanism "DRM_OS2FILE", container the
// directory with a trailing "/", source the file name). Null for no paths or no memory.
PDRAGINFO makeDragInfo(const std::vector<std::string>& paths, POINTL desktopPt);
void freeDragInfo(PDRAGINFO info);
// Offers the files to the window under the point (desktop coordinates): DM_DRAGOVER, then
// DM_DROP when it answered DOR_DROP, else DM_DRAGLEAVE. The host's drop handler calls this.
void deliverDroppedFiles(const std::vector<std::string>& paths, POINTL desktopPt);

}  // namespace virel::sys
