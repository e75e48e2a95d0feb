// The program's logo: 247 x 96 true-colour pixels, rows bottom-up, blue, green, red, rows padded
// to 4 bytes. Its background uses the key colours (255, 126, 126), (126, 126, 126) and
// (180, 180, 180) (blue, green, red), which the windows replace by their own background.
#pragma once

#include <cstdint>

inline constexpr int32_t kLogoWidth = 247;
inline constexpr int32_t kLogoHeight = 96;
inline constexpr int32_t kLogoBytesPerRow = 744;

// The pixels, kLogoBytesPerRow x kLogoHeight bytes, made on first use.
const uint8_t* builtInLogo();
// Whether the blue, green and red bytes are one of the key colours.
bool isLogoKeyColor(const uint8_t* bgr);
