// Graphics: presentation spaces, drawing, bitmaps, palettes, regions and fonts.
#pragma once

#include "platform/pm_types.h"
