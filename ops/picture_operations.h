// The picture operations the picture window's menu runs directly. Each works in place after an
// undo snapshot or puts its result into a new picture window (newWindow non-zero), sets the
// change flags and repaints; the caller does nothing after the call.
#pragma once

#include <cstdint>

#include "picture/raster.h"

struct PictureWindow;

// Operations that fail leave the picture, mask, lasso and undo history as they were and return
// 0; a result larger than 30000 pixels on a side is refused with a message before anything
// is allocated.

// To the target kind (1 to 4); errorDiffusion matters for black and white only. 1 when converted.
int32_t convertPictureKind(PictureWindow* window, int32_t newWindow, PictureKind target,
                           int32_t errorDiffusion);
// convertPictureKind with error diffusion (targets 2, 3 and 4).
int32_t convertPictureKindDither(PictureWindow* window, int32_t newWindow, PictureKind target);
// Picture, mask and lasso, counter-clockwise by the angle in degrees. 1 when rotated (also
// without a window), 0 when refused or short of memory.
int32_t rotatePicture(PictureWindow* window, int32_t newWindow, double angle);
// Picture, mask and lasso; horizontal 1 reverses the rows, 0 turns the picture upside down.
int32_t mirrorPicture(PictureWindow* window, int32_t newWindow, int32_t horizontal);
// Scales the picture, its mask and lasso to the size (1 to 30000 a side). 1 when scaled or
// when there was nothing to do (a black-and-white picture), 0 when refused or failed.
int32_t resizePicture(PictureWindow* window, int32_t width, int32_t height, int32_t newWindow);
// Margins added (positive) or cut (negative) on each side, in the background colour; the mask
// gets 255 in its margins, the lasso moves along. 1 when done, 0 when refused or failed.
int32_t resizeCanvas(PictureWindow* window, int32_t top, int32_t left, int32_t bottom, int32_t right,
                     int32_t newWindow);
// Colour replace (see colorReplaceKernel) on a grey or true-colour picture, or its mask with
// editMask. 1 when it ran.
int32_t applyColorReplace(PictureWindow* window, int32_t newWindow, int32_t useMask, int32_t editMask,
                          ColorValue search, ColorValue replacing, int32_t tolerance, int32_t keepIntensity,
                          int32_t greyFlag);
// Brightness, then contrast, of a grey or true-colour picture (or its mask with editMask),
// weighted by the mask with useMask. 1 when it ran.
int32_t applyBrightnessContrast(PictureWindow* window, int32_t newWindow, int32_t useMask,
                                int32_t editMask, int32_t contrast, int32_t brightness);
// Convolution with a 3 x 3 or 5 x 5 kernel table, and the effects (0 noise, 1 relief,
// 2 stripes), on the picture or the mask the window edits. 1 when the filter ran.
int32_t convolve3x3(PictureWindow* window, const int32_t* kernel);
int32_t convolve5x5(PictureWindow* window, const int32_t* kernel);
int32_t applyEffectFilter(PictureWindow* window, int32_t mode);
