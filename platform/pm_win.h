// Windows, messages, input, frames, controls, dialogs and menus.
#pragma once

#include "platform/pm_types.h"
