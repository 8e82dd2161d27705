#pragma once
// Keyboard input of the console. Keys come from the console's terminal, read in
// raw mode (made when first needed, kept until the end of the program, undone at
// exit, on fatal signals, on suspend and around child processes): standard input
// when that is a terminal, else the controlling terminal opened for reading, so
// that a key is a key press even when standard input is redirected. Without any
// terminal, keys come from standard input. Lines (ReadConsoleLine) come from
// standard input: edited with echo on a terminal, taken as they stand from a
// pipe or a file.
//
// Key codes are CP437 characters: UTF-8 input is converted (a character CP437
// lacks becomes "?"), ENTER is 13, ESC 27, backspace 8. On a terminal, a key
// without a character (cursor keys, Home, End, Insert, Delete, Page Up/Down, F1
// to F12, also with Shift, Ctrl or Alt) gives 0 and then its DOS scan code on the
// next call; a lone ESC is told from the start of such a key's sequence by a
// short wait, and the bytes typed while the cursor position was asked come
// first. Input that is not a terminal is taken byte by byte (nothing is read
// ahead that another reader of the stream might want): CR, LF and CR LF each
// give one 13, and there are no keys without a character.
//
// At the end of input (standard input at its end or closed, the terminal hung
// up) KeyWaiting reports false and GetKey returns 27 at once, so nothing waits
// forever on an input that has ended.
//
// The bytes are decoded by key_decoding.h and lines edited by line_editing.h;
// tests type keys through the table entries isatty, poll and read.
#include <cstddef>
#include <string>

namespace morvane {

// Puts the keyboard's terminal in raw mode now (every key operation does so
// when it needs to): called before a prompt is written, so that a key typed as
// soon as the prompt shows is not echoed by the terminal itself.
void BeginKeyInput();

// True when a key is waiting; never waits for one (at most briefly for the rest
// of a key's sequence already begun).
bool KeyWaiting();
// Waits for a key and returns its code (27 at the end of input).
char GetKey();
// True when input has ended and no key is left.
bool KeyInputEnded();

// Reads one line from standard input, of which at most max_length characters
// are kept. On a terminal: typed characters are echoed in TextAttribute, backspace removes the
// last one, ESC clears the line, ENTER ends it (and ends the output line); keys
// without a character and other control keys are ignored. Not from a terminal:
// the line ends at CR, LF or CR LF and nothing is echoed. At the end of input
// the line read so far is returned.
std::string ReadConsoleLine(std::size_t max_length);

}  // namespace morvane
