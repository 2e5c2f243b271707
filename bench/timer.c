/* Runs one or more commands N times each, in turn (the order reversed every
 * other round), so that a slow moment of the machine falls on all of them
 * alike, and prints one line per command: "median min" wall time in
 * microseconds.
 *
 *   timer RUNS DIR COMMAND [ARG...] [-- DIR COMMAND [ARG...]]...
 *
 * Each command runs in its directory with standard output on /dev/null and
 * standard input from /dev/null. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { MAX_COMMANDS = 8 };

static int compare(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}

static double run_once(const char* dir, char** argv) {
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child = fork();
  if (child == 0) {
    if (chdir(dir) != 0) _exit(126);
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "r", stdin)) _exit(126);
    execv(argv[0], argv);
    _exit(127);
  }
  int status;
  waitpid(child, &status, 0);
  clock_gettime(CLOCK_MONOTONIC, &end);
  return (double)(end.tv_sec - start.tv_sec) * 1e6 + (double)(end.tv_nsec - start.tv_nsec) / 1e3;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: timer RUNS DIR COMMAND [ARG...] [-- DIR COMMAND [ARG...]]...\n");
    return 2;
  }
  int runs = atoi(argv[1]);
  if (runs < 1) runs = 1;
  const char* dirs[MAX_COMMANDS];
  char** commands[MAX_COMMANDS];
  int count = 0;
  for (int i = 2; i < argc && count < MAX_COMMANDS;) {
    dirs[count] = argv[i];
    commands[count] = argv + i + 1;
    int end = i + 1;
    while (end < argc && strcmp(argv[end], "--") != 0) ++end;
    if (end < argc) argv[end] = NULL; /* ends this command's arguments */
    ++count;
    i = end + 1;
  }
  double* times = calloc((size_t)runs * (size_t)count, sizeof *times);
  if (times == NULL) return 1;
  for (int r = 0; r < runs; ++r) {
    for (int i = 0; i < count; ++i) {
      int c = r % 2 == 0 ? i : count - 1 - i;
      times[c * runs + r] = run_once(dirs[c], commands[c]);
    }
  }
  for (int c = 0; c < count; ++c) {
    double* mine = times + c * runs;
    qsort(mine, (size_t)runs, sizeof *mine, compare);
    printf("%.1f %.1f\n", mine[runs / 2], mine[0]);
  }
  free(times);
  return 0;
}
