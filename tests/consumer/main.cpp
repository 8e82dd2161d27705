/*
 * Prints the report for one named file, or a usage line.
 */
#include <cstdio>

#include "checks.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: consumer FILE\n");
    return 2;
  }
  std::fputs(ConsumerReport(argv[1]).c_str(), stdout);
  return 0;
}
