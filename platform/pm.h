// The window-system interface the program is written against: types, constants and functions.
// The program includes only this header; everything behind it lives in platform/.
#pragma once

#include "platform/pm_types.h"
#include "platform/pm_win.h"
#include "platform/pm_ctl.h"
#include "platform/pm_gpi.h"
#include "platform/pm_dev.h"
#include "platform/pm_sys.h"
#include "platform/pm_texts.h"
