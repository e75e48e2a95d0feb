// Files and directories, started programs, dropped files, file icons and profiles.
#pragma once

#include "platform/pm_types.h"
