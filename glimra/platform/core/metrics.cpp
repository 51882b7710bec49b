// System metrics: the screen size and the sizes of the parts the layer draws
// around client areas.
#include "glimra/platform/core/device_context.h"
#include "glimra/platform/core/user.h"

// The screen sizes are read from the screen surface on each call, the rest are constants. An index
// not listed answers 0, the same as a metric that is zero.
int GetSystemMetrics(int index) {
  const glimra::platform::Surface &screen = glimra::platform::screenSurface();
  switch (index) {
    case SM_CXSCREEN:
      return screen.width;
    case SM_CYSCREEN:
      return screen.height;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 17;
    case SM_CYCAPTION:
      return 20;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
    case SM_CXFRAME:
    case SM_CYFRAME:
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CYMENU:
      return 18;
    case SM_CXFULLSCREEN:
      return screen.width;
    case SM_CYFULLSCREEN:
      // Takes off the 20 that SM_CYCAPTION answers, so a screen 480 high gives 460; the two
      // numbers must change together.
      return screen.height - 20;
    case SM_CXMIN:
      return 100;
    case SM_CYMIN:
      return 28;
    default:
      return 0;
  }
}

// In milliseconds.
UINT GetDoubleClickTime() { return 500; }
