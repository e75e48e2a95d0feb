// The scanner program's settings and runs. The settings are texts of the configuration with
// defaults for a SANE scanner: "/bin/sh" runs a scanimage line with "-c", its output redirected
// into "out.pnm" (the scan) or "prescan.pnm" (the preview) in the user's cache directory, which
// is also the working directory. Each started program is remembered with its process id, so
// that the end of a program is matched to the start it belongs to.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pm_types.h"

class KeyValueStore;

// The picture files the scanner program writes: the preview under "CONFIG_PRTESCANPICPATH",
// the scan under "CONFIG_SCANPICPATH" (an empty value counts as unset).
std::string prescanFilePath(const KeyValueStore* config);
std::string scanFilePath(const KeyValueStore* config);

// One of the scanner's texts ("CONFIG_SCANPRG", "CONFIG_SCANPATH", "CONFIG_SCANPARAM1" to
// "CONFIG_SCANPARAM4", "CONFIG_SCANPICPATH", "CONFIG_PRESCANPARAM", "CONFIG_PRTESCANPICPATH"):
// the stored value, or the default while none is stored.
std::string scanSetting(const KeyValueStore* config, const char* key);
// The default of one of those texts; empty for any other key.
std::string scanSettingDefault(const char* key);

// The kinds of scanner run.
enum : int32_t { SCAN_PHASE_NONE = -1, SCAN_PHASE_PREVIEW = 0, SCAN_PHASE_SCAN = 1 };

// Starts the scanner program for a preview or a scan with the main window's client as the
// window to tell of its end, its standard error into the run's error file. The picture file of
// that kind is removed first, so that a run that writes nothing never shows an older picture.
// An empty working directory stands for the cache directory. Without a picture file or a
// working directory (no cache directory for the defaults) nothing is started and the user is
// told. The handle of the started program; 0 when it did not start
// (the reason was shown), and the scan phase then follows the programs still running.
HAPP startScanProgram(int32_t phase, const char* program, const char* parameters,
                      const char* directory, ULONG programType);
// The file of the cache directory that takes the standard error of a run of the kind
// ("prescan-errors.txt", "scan-errors.txt"); empty without a cache directory.
std::string scanErrorFilePath(int32_t phase);
// Tells the user that a run of the kind ended without a picture to open: its exit status (code
// as the end message carries it, 0x100 | signal for a signal) and the first lines of what it
// wrote to its standard error.
void tellScanWithoutPicture(int32_t phase, ULONG code);
// The kind of run that the ended program was (SCAN_PHASE_NONE for one the scanner did not
// start, or an earlier run of a kind that was started again); the program is forgotten and the
// scan phase follows the programs still running.
int32_t endScanProgram(HAPP program);
