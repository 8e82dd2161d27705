/*
 * Draws the German and English help on the console line by line, then ends the program.
 */
#include <morvane/support/console/console.h>
#include <morvane/support/startup.h>
#include <morvane/tool/check.h>

namespace morvane {

void ShowUsage() {
  // CP437: 0xFE is the small square, 0x81 is "u" with diaeresis.
  ConsoleWriteLine(TitleLine("Morvane 1.07 \xFE free CRC-32 file checker").view());
  ConsoleWriteLine("  Written by the Morvane developers - see the Morvane project page");
  ConsoleWriteLine("");
  ConsoleWriteLine(TitleLine("Verwendung/Usage").view());
  ConsoleWriteLine("  morvane file crc32  ->  morvane c:\\command.com 9304e476");
  ConsoleWriteLine("");
  ConsoleWriteLine(TitleLine("Returncode/Errorlevel").view());
  // The numbers repeat the CheckExitCode values by hand; the English half starts at column 43.
  ConsoleWriteLine("  0 - CRC Checksumme ist falsch oder      0 - CRC checksum wrong or the file");
  ConsoleWriteLine("      MORVANE.EXE existiert nicht.            MORVANE doesn't exist.");
  ConsoleWriteLine("  1 - CRC ist OK                          1 - CRC is OK");
  ConsoleWriteLine("  2 - Parameterformat stimmt nicht        2 - Wrong parameters used");
  // The literal is split after \x81 because the escape would otherwise swallow the hex digits "fe"
  // and become \x81fe.
  ConsoleWriteLine(
      "  3 - Zu pr\x81"
      "fende Datei existiert nicht   3 - File to check doesn't exist");
  ConsoleWriteLine("");
  // Must not return: RunCheck relies on that before it indexes count - 2.
  ExitProgram(kCheckWrongParameters);
}

}  // namespace morvane
