// The window-system services the viewer is written against.
#ifndef GLIMRA_PLATFORM_PLATFORM_H
#define GLIMRA_PLATFORM_PLATFORM_H

#include "glimra/platform/core/gdi.h"
#include "glimra/platform/core/kernel.h"
#include "glimra/platform/core/printer.h"
#include "glimra/platform/core/types.h"
#include "glimra/platform/core/user.h"

#endif
