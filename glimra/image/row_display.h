// Where long picture work shows each row as it finishes it: the viewer
// draws them on its window. The image layer only hands the rows over.
#ifndef GLIMRA_IMAGE_ROW_DISPLAY_H
#define GLIMRA_IMAGE_ROW_DISPLAY_H

#include <cstdint>

struct RowDisplay {
  void *context;
  // Row y of the picture (0 = its top row) is finished at row, laid out as
  // the picture's rows are.
  void (*show)(void *context, int y, const uint8_t *row);
};

#endif
