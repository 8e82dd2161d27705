/* The bare floor for reading a file: open it and read it in 10240-byte blocks
   until a read delivers nothing, computing nothing. Built with
   -DREADLOOP_ISAL (and -lisal), the same loop takes ISA-L's CRC-32 (its own
   choice of version) of each block and prints it in hexadecimal: the best a
   peer reaches under the same 10240-byte rule. Built and run by bench/compare. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#ifdef READLOOP_ISAL
#include <isa-l/crc.h>
#include <stdint.h>
#endif

int main(int argc, char** argv) {
  static unsigned char block[10240];
  if (argc != 2) {
    fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  int fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    perror(argv[1]);
    return 1;
  }
#ifdef READLOOP_ISAL
  uint32_t crc = 0;
#endif
  ssize_t n;
  while ((n = read(fd, block, sizeof block)) > 0) {
#ifdef READLOOP_ISAL
    crc = crc32_gzip_refl(crc, block, (uint64_t)n);
#endif
  }
  close(fd);
  if (n < 0) return 1;
#ifdef READLOOP_ISAL
  printf("%08x\n", crc);
#endif
  return 0;
}
