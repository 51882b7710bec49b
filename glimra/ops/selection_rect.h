// A rectangle of an image's pixels, as the viewer's selection holds it.
#ifndef GLIMRA_OPS_SELECTION_RECT_H
#define GLIMRA_OPS_SELECTION_RECT_H

#include <cstdint>

// Right and bottom exclusive; rows counted from the top of the picture.
struct SelectionRect {
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
};

#endif
