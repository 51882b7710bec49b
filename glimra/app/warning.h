// The warning box through which the viewer reports every error to the user.
#ifndef GLIMRA_APP_WARNING_H
#define GLIMRA_APP_WARNING_H

// Longest warning text, terminator included; longer texts are cut.
constexpr int kWarningTextSize = 128;

// Formats the text ("%ls" a character string, "%d" a 16-bit integer) and
// shows it in an owner-less box with the exclamation icon and an OK button;
// answers 0 once the box is closed.
int showWarning(const char *format, ...);

#endif
