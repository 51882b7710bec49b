// The row order of an interlaced GIF image, shared by the decoder and the encoder.
#ifndef GLIMRA_IMAGE_INTERLACE_H
#define GLIMRA_IMAGE_INTERLACE_H

// Interlace pass p holds the rows kInterlaceFirst[p] + k * kInterlaceStep[p]
// of the image.
inline constexpr int kInterlaceStep[4] = {8, 8, 4, 2};
inline constexpr int kInterlaceFirst[4] = {0, 4, 2, 1};

#endif
