// The text tool panel: text, font, angle, intensity and antialiasing of the text tools.
#pragma once

#include <cstdint>

class FontPanel {
 public:
  FontPanel();
  virtual ~FontPanel();
  FontPanel(const FontPanel&) = delete;
  FontPanel& operator=(const FontPanel&) = delete;
  void show();
};
