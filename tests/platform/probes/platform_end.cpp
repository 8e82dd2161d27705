// Ends in the way argv[1] names, for the end-processing tests.
#include <morvane/support/platform/end.h>
#include <morvane/support/platform/system.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

using namespace morvane;

namespace {

void Say(const char* text) {
  WriteStandardOutput(text, std::strlen(text));
}

EndHandler saved_by_b = nullptr;
EndHandler saved_by_c = nullptr;

void HandlerA() {
  Say("A");
}
void HandlerB() {
  Say("B");
  SetEndHandlerHead(saved_by_b);  // lets A run after it
}
void HandlerC() {
  Say(EndHandlerHead() == nullptr ? "C(off)" : "C(on)");  // taken off before it runs
  SetEndHandlerHead(saved_by_c);
}
void EndsAgain() {
  Say("again;");
  EndProgram(1);  // like a report handler: the earlier ones are not run
}
void Allocates() {
  std::string text = "handler with " + std::to_string(ExitCode()) + ";";
  Say(text.c_str());
}

void InstallAbc() {
  SetEndHandlerHead(HandlerA);
  saved_by_b = EndHandlerHead();
  SetEndHandlerHead(HandlerB);
  saved_by_c = EndHandlerHead();
  SetEndHandlerHead(HandlerC);
}

}  // namespace

int main(int argc, char** argv) {
  StartPlatform(argc, argv);
  const std::string how = argc > 1 ? argv[1] : "";
  const int number = argc > 2 ? std::atoi(argv[2]) : 0;
  if (how == "exit") {
    Say("text;");
    EndProgram(static_cast<std::uint8_t>(number));
  }
  if (how == "chain") {
    InstallAbc();
    EndProgram(7);
  }
  if (how == "nested") {
    SetEndHandlerHead(HandlerA);
    SetEndHandlerHead(EndsAgain);
    EndProgram(9);
  }
  if (how == "closed") {
    SetEndHandlerHead(HandlerA);
    Say("before;");
    CloseStandardOutput();
    Say("lost;");
    EndProgram(4);
  }
  if (how == "runtime") {
    InstallAbc();
    EndWithRuntimeError(static_cast<std::uint16_t>(number), 0x1234ABCD);
  }
  if (how == "runtime-then-exit") {
    SetEndHandlerHead(HandlerA);
    SetEndHandlerHead(EndsAgain);
    EndWithRuntimeError(215, 0x1234ABCD);
  }
  if (how == "heap") {
    SetEndHandlerHead(Allocates);
    const rlimit limit{256u << 20, 256u << 20};
    if (setrlimit(RLIMIT_AS, &limit) != 0) return 100;
    std::vector<char*> blocks;
    blocks.reserve(1024);
    for (;;) blocks.push_back(new char[1 << 20]);
  }
  if (how == "bad-alloc") {
    SetEndHandlerHead(HandlerA);
    throw std::bad_alloc();
  }
  if (how == "closed-pipe") {
    // Standard output is a pipe nobody reads any more.
    int ends[2];
    if (pipe(ends) != 0) return 100;
    close(ends[0]);
    dup2(ends[1], 1);
    for (int i = 0; i < 1000; ++i) Say("no reader;");
    EndProgram(6);
  }
  if (how == "descriptors") {
    // Started with 0-2 closed: each must hold something now, and a new file
    // must land above them.
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
      if (lseek(descriptor, 0, SEEK_CUR) < 0 && errno == EBADF) return 101;
    }
    const int fresh = dup(0);
    return fresh > 2 ? 10 : 102;
  }
  return 99;
}
