// Colour views: small custom-drawn controls that show and pick colours.
#pragma once

#include <cstdint>

#include "app/view.h"
#include "picture/raster.h"

// A rectangle filled with one colour. It can follow an outside colour variable by polling it
// (timer 1), and when pickable a click lets the user choose another colour with the colour
// chooser and writes it back.
class ColorField : public View {
 public:
  // In the place of a dialog control: a raster 2 pels narrower and lower than the control, a
  // one-pel border, shown, pickable, filled with the colour.
  ColorField(ColorValue color, HWND parent, ULONG controlId, ULONG windowId);
  // At a position: a raster of the given size, shown, filled with the colour; not pickable.
  ColorField(ColorValue color, HWND parent, LONG x, LONG y, LONG width, LONG height, LONG borderX, LONG borderY,
             ULONG windowId);
  ~ColorField() override;

  void setColor(ColorValue color);
  ColorValue color() const;
  void setPickable(int32_t flag);
  // Polls the variable every period (null: stops following).
  void followColor(ULONG periodMs, ColorValue* variable);

 protected:
  ColorValue color_ = 0;
  ColorValue* linked = nullptr;
  int32_t pickable = 0;
};
