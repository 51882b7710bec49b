// KERNEL services of the window-system layer: files, the initialisation file
// and text formatting; movable memory blocks come with it from memory_blocks.h.
#ifndef GLIMRA_PLATFORM_CORE_KERNEL_H
#define GLIMRA_PLATFORM_CORE_KERNEL_H

#include <climits>
#include <cstdarg>

#include "glimra/platform/core/memory_blocks.h"
#include "glimra/platform/core/types.h"

// ---- Files ---------------------------------------------------------------

using HFILE = int;
constexpr HFILE HFILE_ERROR = -1;

constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
constexpr UINT OF_PARSE = 0x0100;
constexpr UINT OF_DELETE = 0x0200;
constexpr UINT OF_CREATE = 0x1000;
constexpr UINT OF_EXIST = 0x4000;

// Room for any path of this system, not only the short names of old.
constexpr int OFS_MAXPATHNAME = PATH_MAX;

struct OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  WORD nErrCode;
  BYTE reserved[4];
  char szPathName[OFS_MAXPATHNAME];
};

// Opens, creates or tests name as style asks; only regular files open.
// szPathName receives the fully qualified name, nErrCode the system's error
// number on failure (EISDIR for a folder, EINVAL for anything else that
// exists but is no regular file). Answers an open file; for OF_EXIST a positive number
// that is no open file (the file is closed again); 0 for OF_DELETE and
// OF_PARSE; HFILE_ERROR when the file cannot be opened, created, found or
// deleted.
HFILE OpenFile(const char *name, OFSTRUCT *info, UINT style);
// Bytes read into buffer (0 at the end of the file), or HFILE_ERROR as UINT.
UINT _lread(HFILE file, void *buffer, UINT count);
// Bytes written, or HFILE_ERROR as UINT.
UINT _lwrite(HFILE file, const void *buffer, UINT count);

// Moves from the start (origin 0), the current position (1) or the end (2);
// the new position from the start, or HFILE_ERROR.
LONG _llseek(HFILE file, LONG offset, int origin);
// 0 when closed, HFILE_ERROR for a file that is not open.
HFILE _lclose(HFILE file);

// A new file to be written in place of name: a temporary one in the same
// folder, so that name is only ever replaced whole. HFILE_ERROR when name
// exists but is no regular file (a device or a folder is never replaced)
// or the folder takes no new file.
HFILE OpenReplacement(const char *name);
// Ends a file from OpenReplacement. With keep, its data are flushed to disk
// and it is renamed over name, keeping the old file's permissions; TRUE
// when that all worked. Without keep, or when any step fails, it is
// removed and name is left as it was (FALSE).
BOOL CloseReplacement(HFILE file, BOOL keep);

// ---- The initialisation file ---------------------------------------------
// $GLIMRA_INI, else $XDG_CONFIG_HOME/glimra/win.ini, else
// ~/.config/glimra/win.ini.

// Copies the value of key in section into out (at most size - 1 characters,
// always terminated) or def when it is absent; answers the characters copied.
// An absent [windows] "device" entry is the desktop's default printer, when
// the host knows one.
int GetProfileString(const char *section, const char *key, const char *def, char *out, int size);
// Sets key in section to value (a null value removes the key, a null key the
// section), creating the file, its folder and the section as needed and
// keeping every other line. FALSE when the file cannot be written, or for
// names and values that would not stay on their line (line breaks, "]" in a
// section, "=" in a key, a key that is empty or starts with "[" or ";").
BOOL WriteProfileString(const char *section, const char *key, const char *value);

// ---- Procedure instances -------------------------------------------------
// Procedures are called directly on this system: an instance is the
// procedure itself and freeing it does nothing.

template <typename Procedure>
Procedure MakeProcInstance(Procedure procedure, HINSTANCE) {
  return procedure;
}
template <typename Procedure>
void FreeProcInstance(Procedure) {}

// ---- Text formatting -----------------------------------------------------
// Conversions: %d %i %u %x %X %c %s and %ls (a character string), with flags
// '-' and '0', a width, and a precision for strings; "%%" is a percent sign.
// Numbers are 32-bit (int and LONG alike); the size letters 'l' and 'h' are
// accepted and change nothing.

// Longest formatted result, terminator included.
constexpr int WSPRINTF_LIMIT = 1024;

// Formats into out, at most WSPRINTF_LIMIT bytes with the terminator; answers
// the characters stored, terminator not counted.
int wvsprintf(char *out, const char *format, va_list args);
int wsprintf(char *out, const char *format, ...);
// The same into a buffer of size bytes (size > 0), cut to fit.
int wvsnprintf(char *out, int size, const char *format, va_list args);

#endif
