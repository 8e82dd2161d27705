// Prints ComFileName of each argument on a line of its own, so that names
// relative to the current directory can be tried in a directory of the test's
// choosing.
#include <morvane/support/search_path.h>

#include <cstdio>

int main(int argc, char** argv) {
  for (int k = 1; k < argc; ++k)
    std::printf("%s\n", morvane::ComFileName(morvane::ShortText(argv[k])).str().c_str());
  return 0;
}
