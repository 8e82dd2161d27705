/* The bare floor for reading a file: open it and read it in 10240-byte blocks
   until a read delivers nothing, computing nothing. Built and run by
   bench/compare. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv) {
  static char block[10240];
  if (argc != 2) {
    fprintf(stderr, "usage: compare_readloop FILE\n");
    return 2;
  }
  int fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    perror(argv[1]);
    return 1;
  }
  ssize_t n;
  while ((n = read(fd, block, sizeof block)) > 0) {
  }
  close(fd);
  return n < 0 ? 1 : 0;
}
