// The configuration file: two plain warning lines, then one record per pair, "key"="value" and a
// line feed, every byte stored with its top bit inverted. Read and written by KeyValueStore's
// load and save.
#pragma once

#include <cstddef>
#include <string>

inline constexpr const char kConfigFileName[] = "Virel200.cfg";
inline constexpr const char kConfigWarningGerman[] =
    "!!ACHTUNG!! Diese Datei darf NICHT veraendert werden !!ACHTUNG!!\n";
inline constexpr const char kConfigWarningEnglish[] = "!!CAUTION!! Do NOT change this file !!CAUTION!!\n";

// The file name joined to the directory with a '/' unless the directory is empty or ends with one.
std::string configFilePath(const std::string& directory, const char* fileName = kConfigFileName);

// The per-user settings directory, $XDG_CONFIG_HOME/virelmanta (else ~/.config/virelmanta),
// made with the missing folders above it (each new one with mode 0700) when missing. Empty when
// no such place can be made: that is told once on stderr and in the debug log, and the caller
// must then keep its files nowhere, never in the current folder. The program's own directory is
// usually read-only here, so settings kept there would never persist.
std::string defaultConfigDirectory();
// The per-user directory of files the program makes for itself, such as the scanner's output:
// $XDG_CACHE_HOME/virelmanta (else ~/.cache/virelmanta), made and told of as above.
std::string defaultCacheDirectory();
// Makes the folder and every missing folder above it, each new one with mode 0700 as the
// base-directory convention asks (what is there already is left as it is). 0 when the path is a
// folder now, else the reason (an errno value).
int makeFolders(const std::string& dir);
// The places told of before the debug log existed go into it now (start-up calls this once
// the log is there).
void logPendingPlaceReports();

// The escaped form of a key or value inside its quotes, and back. Backslash, double quote and
// line feed are escaped as ever; tab, carriage return and the byte 0x80 (which would encode to
// the zero that ends the reader) get escapes of their own that older files never hold.
std::string escapeConfigText(const char* text);
std::string unescapeConfigText(const char* text, size_t length);

// Tests set this to make chosen writes of the file fail; it answers true for a write to refuse.
extern bool (*configWriteFailureHook)(size_t bytes);
