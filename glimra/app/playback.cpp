/*
 * Turns the current GIF into a timed run of composed frames. startPlayback reads the file,
 * composes frame 0 and flattens it into checkerView; from then on each timer message should reach
 * advancePlayback, which composes the next frame, invalidates only what changed and sets the timer
 * again. The functions share viewer.playback and viewer.checkerView, which endPlayback frees
 * together. holdShownFrame ends the run by making the frame shown the current image.
 */
#include "glimra/app/playback.h"

#include <memory>

#include "glimra/app/checker_view.h"
#include "glimra/app/current_image.h"
#include "glimra/app/image_forms.h"
#include "glimra/app/picture_ceiling.h"
#include "glimra/app/playback_state.h"
#include "glimra/app/title_and_size.h"
#include "glimra/app/viewer_state.h"
#include "glimra/app/whole_file.h"
#include "glimra/image/gif_animation.h"
#include "glimra/ops/composed_picture.h"

namespace {

void scheduleNextFrame(HWND window, const Playback &p) {
  SetTimer(window, kPlaybackTimer, static_cast<UINT>(gifFrameDelayMs(p.animation, p.frame)));
}

// Invalidates area of the picture in the windows that show it.
void invalidatePicture(HWND window, const GifArea &area) {
  // The main window is scrolled, the full-screen one is not: with x = 30, a change at picture
  // column 100 is invalidated at 70 in the first and at 100 in the second.
  const int x = GetScrollPos(window, SB_HORZ), y = GetScrollPos(window, SB_VERT);
  const RECT inWindow = {area.left - x, area.top - y, area.right - x, area.bottom - y};
  InvalidateRect(window, &inWindow, FALSE);
  if (viewer.fullScreenWindow) {
    const RECT onScreen = {area.left, area.top, area.right, area.bottom};
    InvalidateRect(viewer.fullScreenWindow, &onScreen, FALSE);
  }
}

// Composes frame and draws what it changed into the picture as shown.
void showFrame(HWND window, Playback &p, int frame) {
  // Set before updateTitle, since the title's suffix is made from this number.
  p.frame = frame;
  showGifFrame(p.animation, frame);
  const GifComposition &c = p.animation.composition;
  flattenCanvasArea(viewer.checkerView, c, c.changed, kCheckerboard);
  invalidatePicture(window, c.changed);
  if (playsFrames(p)) updateTitle(window);
}

void freePlayback() {
  if (!viewer.playback) return;
  if (viewer.mainWindow) KillTimer(viewer.mainWindow, kPlaybackTimer);
  delete viewer.playback;
  viewer.playback = nullptr;
}

// The frame shown as the current image's pixels and colours.
bool installShownFrame(HWND window) {
  dropDeviceBitmap();
  // Has to come before endPlayback, which frees the composition read here.
  if (!adoptComposedFrame(viewer.playback->animation.composition, kCheckerboard)) return false;
  endPlayback();
  rebuildDeviceBitmap();
  updateTitleAndSize(window);
  return true;
}

}  // namespace

void startPlayback(HWND window) {
  endPlayback();
  if (!window || !viewer.imageIsGif || !viewer.imageDib) return;
  auto p = std::make_unique<Playback>();
  GifAnimation &a = p->animation;
  // The animation is decoded from p->bytes, so both live in the same Playback. If one of these
  // steps fails, p frees them and viewer.playback stays null, leaving imageDib to be painted.
  if (!readWholeFile(viewer.fileName, &p->bytes) || !openGifAnimation(a, p->bytes.data(), p->bytes.size()) ||
      !gifNeedsComposition(a) || !startGifCanvas(a, pictureCeilingBytes())) {
    return;
  }
  showGifFrame(a, 0);
  viewer.checkerView = flattenCanvas(a.composition, kCheckerboard);
  if (!viewer.checkerView) return;
  invalidatePicture(window, {0, 0, a.composition.width, a.composition.height});
  if (playsFrames(*p)) scheduleNextFrame(window, *p);
  viewer.playback = p.release();
}

void advancePlayback(HWND window) {
  Playback *p = viewer.playback;
  // A timer repeats until killed, but each frame has its own delay, so it is set anew for every
  // frame.
  KillTimer(window, kPlaybackTimer);
  if (!p || p->paused || !playsFrames(*p)) return;
  int next = p->frame + 1;
  // With 3 frames, next becomes 3 after frame 2: one more play is counted, and next returns to 0
  // if another is due.
  if (next == frameCount(*p)) {
    ++p->plays;
    // After the last play the last frame stays.
    if (!gifPlaysAgain(p->animation, p->plays)) return;
    next = 0;
  }
  showFrame(window, *p, next);
  scheduleNextFrame(window, *p);
}

bool playbackKey(HWND window, UINT key) {
  Playback *p = viewer.playback;
  if (!p || !playsFrames(*p)) return false;
  const int count = frameCount(*p);
  if (key == kPauseKey) {
    p->paused = !p->paused;
    if (p->paused) {
      KillTimer(window, kPlaybackTimer);
    } else {
      scheduleNextFrame(window, *p);
    }
    updateTitle(window);
    return true;
  }
  if (key != kNextFrameKey && key != kPreviousFrameKey) return false;
  // Adding count - 1 steps back without a negative remainder: from frame 0 of 4, (0 + 3) % 4 is 3.
  // While frames run, the key is taken but does nothing.
  if (p->paused) showFrame(window, *p, (p->frame + (key == kNextFrameKey ? 1 : count - 1)) % count);
  return true;
}

void holdShownFrame(HWND window) {
  if (!viewer.playback) return;
  KillTimer(window, kPlaybackTimer);
  // On success installShownFrame has already ended playback.
  if (!installShownFrame(window)) endPlayback();
}

void endPlayback() {
  freePlayback();
  if (viewer.checkerView) GlobalFree(viewer.checkerView);
  viewer.checkerView = nullptr;
}
