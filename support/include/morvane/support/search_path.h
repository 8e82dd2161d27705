#pragma once
// Program search and the command shell: locating a program file next to the
// running program, along PATH and in the folders where DOS-era systems keep their
// tools; the ".COM" name that belongs to a path; running a command line through
// the command interpreter.
#include <morvane/strutil/short_text.h>

namespace morvane {

// Looks for the name as given (relative to the current directory), then in the
// running program's folder and along PATH, then in C:\DOS, C:\WINDOWS, C:\NWDOS,
// %windir%, %NWDOSCFG%, C:\NWCLIENT and C:\OPENDOS. True when found, `result`
// then holds the file's full path; otherwise false and `result` the name as
// passed. Any entry counts, folders included. Leaves no I/O error pending.
bool FindProgram(const ShortText& name, ShortText& result);

// The full path with its extension replaced by ".COM" ("tool.exe" in C:\WORK
// gives "C:\WORK\tool.COM").
ShortText ComFileName(const ShortText& path);

// Runs the command line through the command interpreter and waits for its end:
// COMSPEC's program, or /bin/sh when COMSPEC is unset, with "-c" and the first
// 252 characters of the line as one argument. Does nothing for the empty line.
// The interpreter's exit code becomes LastExitCode (support/platform/process.h);
// a failure to start leaves its DOS code in the search status.
void RunCommand(const ShortText& command_line);

}  // namespace morvane
