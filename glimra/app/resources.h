// The viewer's resources: the main and busy menus, the accelerators, the
// About box's template and the program icon.
#ifndef GLIMRA_APP_RESOURCES_H
#define GLIMRA_APP_RESOURCES_H

#include "glimra/platform/platform.h"

// Registers menu "GLIMRA", menu "BGMENU", the
// accelerator table "GLIMRA", dialog 100, the file dialog "DlgOpenBox" and the icon "SHOWICON" with the
// instance; false when any of them cannot be registered.
bool registerViewerResources(HINSTANCE instance);

#endif
