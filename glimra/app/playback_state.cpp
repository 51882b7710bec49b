/*
 * Writes the title's note on playback, counting frames from 1, or an empty string when nothing
 * plays.
 */
#include "glimra/app/playback_state.h"

#include <cstdio>

#include "glimra/app/viewer_state.h"

void playbackTitleSuffix(char *out, size_t size) {
  const Playback *p = viewer.playback;
  if (!p || !playsFrames(*p)) {
    if (size > 0) out[0] = '\0';
    return;
  }
  std::snprintf(out, size, " frame %d of %d%s", p->frame + 1, frameCount(*p), p->paused ? ", paused" : "");
}
