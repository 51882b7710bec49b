// Qt keys and buttons as the layer's virtual keys and mouse messages.
#ifndef GLIMRA_PLATFORM_QT_KEY_MAP_H
#define GLIMRA_PLATFORM_QT_KEY_MAP_H

#include <Qt>

#include "glimra/platform/core/types.h"

namespace glimra::qt {

// The virtual key of a Qt key; 0 for a key the layer has no name for.
UINT virtualKeyOf(int qtKey);
// WM_*BUTTONDOWN or WM_*BUTTONUP for a Qt button; 0 for other buttons.
UINT buttonMessageOf(Qt::MouseButton button, bool down);
// MK_* flags of the buttons held and the Shift and Control keys.
WPARAM mouseKeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// Reports the release of Shift, Control and Alt when the layer has them down
// but the desktop says they are not held (a menu or another window took the
// release).
void releaseModifiersNotHeld(Qt::KeyboardModifiers held, DWORD time);

}  // namespace glimra::qt

#endif
