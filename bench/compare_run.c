/* Runs a command a number of times, each in a new session without a terminal
   and with its output discarded, and reports the wall time per run (median and
   best, in seconds), the largest peak resident set of any run (KiB), the exit
   status of the last run and the median processor time (user + system) per run:
     compare_run RUNS COMMAND [ARGUMENT...]
   prints "median best peak_kib status median_cpu". Built and run by bench/compare. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static int Compare(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: compare_run RUNS COMMAND [ARGUMENT...]\n");
    return 2;
  }
  int runs = atoi(argv[1]);
  if (runs < 1) runs = 1;
  double* seconds = calloc((size_t)runs, sizeof *seconds);
  double* cpu = calloc((size_t)runs, sizeof *cpu);
  long peak = 0;
  int status = -1;
  for (int i = 0; i < runs; ++i) {
    double start = Now();
    pid_t pid = fork();
    if (pid < 0) {
      perror("fork");
      return 1;
    }
    if (pid == 0) {
      setsid();
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      execvp(argv[2], argv + 2);
      _exit(127);
    }
    int wait_status = 0;
    struct rusage usage;
    if (wait4(pid, &wait_status, 0, &usage) < 0) {
      perror("wait4");
      return 1;
    }
    seconds[i] = Now() - start;
    cpu[i] = (double)usage.ru_utime.tv_sec + (double)usage.ru_utime.tv_usec * 1e-6 +
             (double)usage.ru_stime.tv_sec + (double)usage.ru_stime.tv_usec * 1e-6;
    if (usage.ru_maxrss > peak) peak = usage.ru_maxrss;
    status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  }
  qsort(seconds, (size_t)runs, sizeof *seconds, Compare);
  qsort(cpu, (size_t)runs, sizeof *cpu, Compare);
  printf("%.6f %.6f %ld %d %.6f\n", seconds[runs / 2], seconds[0], peak, status, cpu[runs / 2]);
  free(seconds);
  free(cpu);
  return 0;
}
