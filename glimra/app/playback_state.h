// Where the current GIF's playback is: the file's bytes its frames are
// composed from, the frame shown and the plays done. Kept apart from the
// playing itself so that the title can say where playback is without
// depending on what asks for the title.
#ifndef GLIMRA_APP_PLAYBACK_STATE_H
#define GLIMRA_APP_PLAYBACK_STATE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "glimra/image/gif_animation.h"

struct Playback {
  std::vector<uint8_t> bytes;  // the whole file, which the frames are decoded from
  GifAnimation animation;
  int frame = 0;   // the frame shown
  long plays = 0;  // whole plays done
  bool paused = false;
};

inline int frameCount(const Playback &p) { return static_cast<int>(p.animation.frames.size()); }

// Whether it plays: a file of several frames (a single one is only composed).
inline bool playsFrames(const Playback &p) { return frameCount(p) > 1; }

// Where the current picture's playback is, for the title: " frame I of N"
// (", paused" added); empty for a still picture.
void playbackTitleSuffix(char *out, size_t size);

#endif
