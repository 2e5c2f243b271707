/* Times a node's requests to a running tiercopy-bridge: writes TIERCOPY.REQ
 * as TIERCOPY.BAT does and waits (inotify) for TIERCOPY.DON, RUNS times.
 * With "direct" it times the run alone instead: the program started as the
 * bridge starts it, its output into TIERCOPY.OUT. Prints "median max" in
 * microseconds.
 *   request_timer RUNS NODE bridge
 *   request_timer RUNS NODE direct PROGRAM */
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static int compare(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}

static double now_us(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

static void path(char* out, const char* dir, const char* name) { snprintf(out, PATH_MAX, "%s/%s", dir, name); }

static double one_request(const char* node, int watch_fd) {
  char req[PATH_MAX], done[PATH_MAX], out[PATH_MAX];
  path(req, node, "TIERCOPY.REQ");
  path(done, node, "TIERCOPY.DON");
  path(out, node, "TIERCOPY.OUT");
  unlink(done);
  unlink(out);
  double start = now_us();
  int fd = open(req, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, "bench\r\n", 7) != 7 || close(fd) != 0) {
    perror(req);
    exit(1);
  }
  char buffer[4096] __attribute__((aligned(8)));
  while (access(done, F_OK) != 0) {
    if (read(watch_fd, buffer, sizeof buffer) < 0) {
      perror("inotify");
      exit(1);
    }
  }
  return now_us() - start;
}

static double one_run(const char* node, const char* program) {
  char out[PATH_MAX];
  path(out, node, "TIERCOPY.OUT");
  double start = now_us();
  pid_t child = fork();
  if (child == 0) {
    setsid();
    if (chdir(node) != 0) _exit(126);
    int capture = open(out, O_RDWR | O_CREAT | O_TRUNC, 0644);
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(capture, 1);
    dup2(capture, 2);
    execl(program, program, (char*)NULL);
    _exit(127);
  }
  int status;
  waitpid(child, &status, 0);
  return now_us() - start;
}

int main(int argc, char** argv) {
  if (argc < 4 || (strcmp(argv[3], "direct") == 0 && argc < 5)) {
    fprintf(stderr, "usage: request_timer RUNS NODE bridge | request_timer RUNS NODE direct PROGRAM\n");
    return 2;
  }
  int runs = atoi(argv[1]);
  const char* node = argv[2];
  int direct = strcmp(argv[3], "direct") == 0;
  int watch_fd = inotify_init1(IN_CLOEXEC);
  if (!direct && (watch_fd < 0 || inotify_add_watch(watch_fd, node, IN_MOVED_TO | IN_CREATE) < 0)) {
    perror("inotify");
    return 1;
  }
  double* times = calloc((size_t)runs, sizeof *times);
  for (int i = 0; i < runs; ++i) times[i] = direct ? one_run(node, argv[4]) : one_request(node, watch_fd);
  qsort(times, (size_t)runs, sizeof *times, compare);
  printf("%.1f %.1f\n", times[runs / 2], times[runs - 1]);
  return 0;
}
