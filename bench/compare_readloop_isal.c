/* The peer's floor for a tool held to 10240-byte reads: the bare read loop of
   compare_readloop.c with ISA-L's CRC-32 (its own choice of version) of each
   block, so that `morvane` can be set beside the best the peer reaches under the
   same rule. Prints the CRC in hexadecimal. Built and run by bench/compare when
   ISA-L is installed. */
#include <fcntl.h>
#include <isa-l/crc.h>
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv) {
  static unsigned char block[10240];
  if (argc != 2) {
    fprintf(stderr, "usage: compare_readloop_isal FILE\n");
    return 2;
  }
  int fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    perror(argv[1]);
    return 1;
  }
  uint32_t crc = 0;
  ssize_t n;
  while ((n = read(fd, block, sizeof block)) > 0) crc = crc32_gzip_refl(crc, block, (uint64_t)n);
  close(fd);
  if (n < 0) return 1;
  printf("%08x\n", crc);
  return 0;
}
