#include "support/platform/system.h"
#include "support/startup.h"
#include "tool/check.h"

int main(int argc, char** argv) {
  morvane::StartProgram(argc, argv);
  morvane::RunCheck(morvane::ProgramArguments());
}
