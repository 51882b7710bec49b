// The check marks and greying of the main menu, set each time it opens.
#ifndef GLIMRA_APP_MENU_STATES_H
#define GLIMRA_APP_MENU_STATES_H

#include "glimra/platform/platform.h"

// Checks the items of the options that are on and greys the commands that
// cannot run now.
void setMenuStates(HMENU menu);

#endif
