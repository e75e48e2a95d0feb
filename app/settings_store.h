// The settings block's fields that have a configuration key: read with their defaults when the
// main window is created, each clamped to the range its dialog allows, and written back at the
// end of the run.
#pragma once

class KeyValueStore;
struct SettingsBlock;

void loadSettings(const KeyValueStore& config, SettingsBlock& settings);
// Also "CONFIG_KEEPHSV", which is never read back.
void storeSettings(KeyValueStore& config, const SettingsBlock& settings);
