// Files that must not outlive the program when SIGINT or SIGTERM stops it:
// the handler removes them, then the signal takes its former course.
#ifndef GLIMRA_PLATFORM_CORE_REMOVAL_ON_STOP_H
#define GLIMRA_PLATFORM_CORE_REMOVAL_ON_STOP_H

namespace glimra::platform {

// Removes path if SIGINT or SIGTERM stops the program before forgetRemoval;
// answers the slot to forget, or -1 when every slot is taken (the file is
// then not removed). A signal the program ignores is left ignored.
int removeOnStop(const char *path);

// The file of slot needs no removal any more (it was renamed or removed).
void forgetRemoval(int slot);

}  // namespace glimra::platform

#endif
