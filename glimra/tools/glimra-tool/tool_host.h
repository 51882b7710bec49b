// The window-system host of glimra-tool: no window is shown; every warning
// box prints its text on stderr and closes at once.
#ifndef GLIMRA_TOOLS_GLIMRA_TOOL_TOOL_HOST_H
#define GLIMRA_TOOLS_GLIMRA_TOOL_TOOL_HOST_H

// Installs the host and sets the viewer's options for batch work: the whole
// image held in memory and decoded at once.
void startToolHost();

// True once a warning box was shown since the host started: the job was not
// done whole, even when it went on (a cut file written as far as decoded).
bool toolWarned();

#endif
