// The exit statuses of the quor tools.
#ifndef QUOR_TOOLS_SHARED_EXIT_CODES_H
#define QUOR_TOOLS_SHARED_EXIT_CODES_H

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;  // the job failed; the reason is on stderr
constexpr int kExitUsage = 2;   // the command line was wrong

#endif
