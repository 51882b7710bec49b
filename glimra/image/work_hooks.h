// What long image work asks of the program around it: letting window
// messages run (and hearing that the work must stop), the progress to show
// and the warnings to tell. The caller
// passes them; a null hook is work not done.
#ifndef GLIMRA_IMAGE_WORK_HOOKS_H
#define GLIMRA_IMAGE_WORK_HOOKS_H

struct WorkHooks {
  // Lets waiting messages run; true once the work must stop.
  bool (*pump)();
  // The work is percentage % done.
  void (*progress)(int percentage);
  // Tells the user text.
  void (*warn)(const char *text);
};

// Work nothing watches: no messages run, nothing shown.
inline constexpr WorkHooks kQuietWork = {nullptr, nullptr, nullptr};

// Shows text through hooks, when they take warnings.
inline void warnThrough(const WorkHooks &hooks, const char *text) {
  if (hooks.warn) hooks.warn(text);
}

#endif
