// The grey value of a colour: (212671 R + 715160 G + 72169 B) / 1000000, used by every kind
// conversion, colour threshold and grey read-back. The weights add up to 10^6, so white stays 255
// and a grey stays itself.
#pragma once

inline int luminance(int red, int green, int blue) {
  return (212671 * red + 715160 * green + 72169 * blue) / 1000000;
}
