// Device contexts, printer queues and print jobs.
#pragma once

#include "platform/pm_types.h"
