// measure PROGRAM ARGS...: runs the program and prints its CPU seconds (user
// + system, to the microsecond), peak resident KiB and elapsed seconds (from
// fork to reaping, as a user waits for it) on stderr as
// "measure: CPU PEAK ELAPSED". A small parent of its own keeps a large
// caller's pages out of the child's peak.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: measure PROGRAM ARGS...\n");
    return 2;
  }
  timespec started{};
  clock_gettime(CLOCK_MONOTONIC, &started);
  const pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return 2;
  timespec ended{};
  clock_gettime(CLOCK_MONOTONIC, &ended);
  const double elapsed =
      static_cast<double>(ended.tv_sec - started.tv_sec) + static_cast<double>(ended.tv_nsec - started.tv_nsec) / 1e9;
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  std::fprintf(stderr, "measure: %.6f %ld %.6f\n", cpu, usage.ru_maxrss, elapsed);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
