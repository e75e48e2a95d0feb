// The font engine: fontconfig finds faces, FreeType measures and renders them.
// Internal to platform/.
#pragma once

#include <string>

#include "platform/gpi/gpi.h"

namespace gpi {

struct Face;

// The face for a set of attributes: the alias table first ("WarpSans" and the other stored face
// names), then the enumerated face names, then fontconfig. Null only when no font exists.
Face* resolveFace(const FATTRS& attrs);
// The file a face was loaded from (tests pin it).
std::string faceFile(const Face* f);

}  // namespace gpi
