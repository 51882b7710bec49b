// The work hooks through which the viewer watches its long image work:
// messages run (a close request or a quit stops the work), the percentage
// done in the main window's title and every warning in a warning box.
#ifndef GLIMRA_APP_VIEWER_WORK_H
#define GLIMRA_APP_VIEWER_WORK_H

#include "glimra/image/work_hooks.h"

const WorkHooks &viewerWork();

#endif
