#include "ops/picture_operations.h"

// Not built yet: picture kind conversion (the picture stays as it is).
int32_t convertPictureKind(PictureWindow*, int32_t, PictureKind, int32_t) { return 0; }
// Not built yet: picture kind conversion (the picture stays as it is).
int32_t convertPictureKindDither(PictureWindow*, int32_t, PictureKind) { return 0; }
// Not built yet: rotation (the picture stays as it is).
int32_t rotatePicture(PictureWindow*, int32_t, double) { return 1; }
// Not built yet: mirroring (the picture stays as it is).
int32_t mirrorPicture(PictureWindow*, int32_t, int32_t) { return 0; }
// Not built yet: resizing (the picture stays as it is).
int32_t resizePicture(PictureWindow*, int32_t, int32_t, int32_t) { return 1; }
// Not built yet: brightness and contrast (the picture stays as it is).
int32_t applyBrightnessContrast(PictureWindow*, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return 0;
}
// Not built yet: convolution filters (the picture stays as it is).
int32_t convolve3x3(PictureWindow*, const int32_t*) { return 0; }
// Not built yet: convolution filters (the picture stays as it is).
int32_t convolve5x5(PictureWindow*, const int32_t*) { return 0; }
// Not built yet: effect filters (the picture stays as it is).
int32_t applyEffectFilter(PictureWindow*, int32_t) { return 0; }
