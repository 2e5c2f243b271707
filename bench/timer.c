/* Runs a command N times in a directory and prints the median and the
 * minimum wall time in microseconds: "median min". */
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static int compare(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: timer RUNS DIR COMMAND [ARG...]\n");
    return 2;
  }
  int runs = atoi(argv[1]);
  double* times = calloc((size_t)runs, sizeof *times);
  for (int i = 0; i < runs; ++i) {
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t child = fork();
    if (child == 0) {
      if (chdir(argv[2]) != 0) _exit(126);
      freopen("/dev/null", "w", stdout);
      freopen("/dev/null", "r", stdin);
      execv(argv[3], argv + 3);
      _exit(127);
    }
    int status;
    waitpid(child, &status, 0);
    clock_gettime(CLOCK_MONOTONIC, &end);
    times[i] = (double)(end.tv_sec - start.tv_sec) * 1e6 + (double)(end.tv_nsec - start.tv_nsec) / 1e3;
  }
  qsort(times, (size_t)runs, sizeof *times, compare);
  printf("%.1f %.1f\n", times[runs / 2], times[0]);
  return 0;
}
