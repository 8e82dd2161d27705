// A screen through the console layer on the Win32 console, for the pseudo-terminal
// test under Wine: a coloured text at a position, two keys read (the second an
// arrow key, which comes as 0 and its scan code), their codes written below in
// the normal colours. Ends with 0.
#include <morvane/support/console/console.h>
#include <morvane/support/console/keyboard.h>
#include <morvane/support/screen.h>
#include <morvane/support/startup.h>

#include <cstdio>

using namespace morvane;

int main(int argc, char** argv) {
  StartProgram(argc, argv);
  // CP437: 0x81 "u" with diaeresis, 0xE1 sharp s, 0xFE the small square.
  WriteAtInColour(5, 3, 0x1E,
                  ShortText("Gr\x81\xE1"
                            "e \xFE"));
  NormalColours();
  WriteAt(1, 4, ShortText("ready"));
  // snprintf: GCC 12 warns falsely (-Wrestrict) on appending to a string here.
  int codes[3];
  for (int& code : codes) code = static_cast<unsigned char>(GetKey());
  char line[64];
  std::snprintf(line, sizeof line, "keys %d %d %d", codes[0], codes[1], codes[2]);
  WriteAt(1, 5, ShortText(line));
  std::snprintf(line, sizeof line, "column %d row %d", CursorColumn(), CursorRow());
  WriteAt(1, 6, ShortText(line));
  ExitProgram(0);
}
