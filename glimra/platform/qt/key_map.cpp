// Qt keys and buttons as the layer's virtual keys and mouse messages.
#include "glimra/platform/qt/key_map.h"

#include <utility>

#include "glimra/platform/core/host.h"
#include "glimra/platform/core/user.h"

namespace glimra::qt {

// Translates Qt's input values into the layer's codes without keeping state of its own. Keys and
// buttons with no counterpart give 0, which the callers in ClientView take as a sign to report
// nothing. Modifiers are also checked against what the layer believes is down, so that a missed
// release can be made up for.
UINT virtualKeyOf(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<UINT>('A' + (qtKey - Qt::Key_A));
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<UINT>('0' + (qtKey - Qt::Key_0));
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return VK_F1 + static_cast<UINT>(qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
    // Qt gives Shift+Tab a key code of its own; here it is Tab again, with Shift reported as a
    // separate key.
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Shift:
      return VK_SHIFT;
    case Qt::Key_Control:
      return VK_CONTROL;
    case Qt::Key_Alt:
      return VK_MENU;
    case Qt::Key_Pause:
      return VK_PAUSE;
    case Qt::Key_CapsLock:
      return VK_CAPITAL;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    default:
      return 0;
  }
}

UINT buttonMessageOf(Qt::MouseButton button, bool down) {
  switch (button) {
    case Qt::LeftButton:
      return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case Qt::RightButton:
      return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case Qt::MiddleButton:
      return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default:
      return 0;
  }
}

// Bits add up: the left button held with Control gives MK_LBUTTON | MK_CONTROL.
WPARAM mouseKeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  WPARAM keys = 0;
  if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
  if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
  return keys;
}

// Compares the modifiers of a Qt event with the keys the layer has down. If Alt was released in
// another window, the next key press arrives without it, and VK_MENU is reported up.
void releaseModifiersNotHeld(Qt::KeyboardModifiers held, DWORD time) {
  const std::pair<Qt::KeyboardModifier, UINT> modifiers[] = {
      {Qt::ShiftModifier, VK_SHIFT}, {Qt::ControlModifier, VK_CONTROL}, {Qt::AltModifier, VK_MENU}};
  for (auto [modifier, key] : modifiers) {
    // Works in one direction only: a modifier that is held but was never reported down is not
    // pressed here.
    if (!(held & modifier) && glimra::platform::keyReportedDown(key)) glimra::platform::reportKey(key, false, time);
  }
}

}  // namespace glimra::qt
