// Playing the current GIF's frames in the main window: composed from the
// file's bytes held in memory, one frame after another as their delays
// pass, only what a frame changes drawn again; transparent pixels on the
// checkerboard. Keys: Space pauses and resumes, N and B step to the next
// and the previous frame while paused.
#ifndef GLIMRA_APP_PLAYBACK_H
#define GLIMRA_APP_PLAYBACK_H

#include "glimra/platform/platform.h"

constexpr UINT kPlaybackTimer = 1;
constexpr UINT kPauseKey = VK_SPACE;
constexpr UINT kNextFrameKey = 'N';
constexpr UINT kPreviousFrameKey = 'B';

// Once the current GIF's first image is in imageDib: a file of several
// frames, or whose first image has a transparent colour, is read into
// memory and its first frame composed (transparent pixels on the
// checkerboard); several frames then play. Nothing for other pictures, and
// when the canvas would pass the memory ceiling (MaxImageMB) the first image
// stays as it was decoded.
void startPlayback(HWND window);

// The frame's delay has passed (WM_TIMER): the next frame, or, after the
// last play the loop count allows, the last frame stays.
void advancePlayback(HWND window);

// Space, N and B while frames play; false for other keys (and for every key
// of a still picture).
bool playbackKey(HWND window, UINT key);

// The frame shown becomes the current image, so that a command works on one
// picture: 8 bits with its transparent colour when its colours fit (else 24
// bits, its transparent pixels on the checkerboard). Playback ends; nothing
// for a still picture.
void holdShownFrame(HWND window);

// Frees the frames and the picture as shown (the image is released).
void endPlayback();

#endif
