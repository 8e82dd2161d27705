/*
 * Hands the command line to the check, which ends the program itself.
 */
#include <morvane/support/platform/system.h>
#include <morvane/support/startup.h>
#include <morvane/tool/check.h>

int main(int argc, char** argv) {
  morvane::StartProgram(argc, argv);
  morvane::RunCheck(morvane::ProgramArguments());
}
