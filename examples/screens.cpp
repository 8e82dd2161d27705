// example_screens: the console screen helpers on one screen, to look at: a
// centred title in a frame, the four frame styles, the maker's logo and a yes/no
// question. Needs a terminal of at least 80 columns and 25 rows.
#include <morvane/support/console/console.h>
#include <morvane/support/screen.h>
#include <morvane/support/startup.h>

#include <cstdint>

using namespace morvane;

namespace {

constexpr std::uint8_t kWhiteOnBlue = 0x1F;
constexpr std::uint8_t kGreyOnBlue = 0x17;
constexpr std::uint8_t kYellowOnBlack = 0x0E;

// Blanks over the 80 x 25 screen (the last cell of the last row is left alone:
// writing it would scroll the screen).
void ClearScreen() {
  for (std::uint8_t row = 1; row <= 25; ++row) {
    MoveCursor(1, row);
    WriteCharRepeated(' ', row < 25 ? 80 : 79);
  }
}

void FillBox(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
             std::uint8_t attribute) {
  for (std::uint8_t row = top; row <= bottom; ++row)
    WriteAtInColour(left, row, attribute,
                    ShortText(static_cast<std::size_t>(right - left + 1), ' '));
}

}  // namespace

int main(int argc, char** argv) {
  StartProgram(argc, argv);
  NormalColours();
  ClearScreen();

  DrawFrameDoubleTop(1, 1, 80, 3);
  WriteCentred(2, "Morvane console screens");

  DrawFrameSingle(3, 5, 22, 9);
  WriteAt(5, 7, "Single");
  DrawFrameDoubleTop(25, 5, 44, 9);
  WriteAt(27, 7, "Double top");
  DrawFrameDoubleSide(47, 5, 66, 9);
  WriteAt(49, 7, "Double side");

  // The shaded frame needs a background other than black to show its dark side.
  FillBox(3, 11, 44, 18, kGreyOnBlue);
  DrawFrameShaded(4, 12, 43, 17);
  WriteAtInColour(8, 14, kWhiteOnBlue, "Shaded: lit from the");
  WriteAtInColour(8, 15, kWhiteOnBlue, "top left, on blue");
  NormalColours();

  DrawMakerLogo(50, 12);
  WriteAtInColour(3, 20, kYellowOnBlack, LibraryIdentText());
  NormalColours();

  WriteAt(3, 22, "Do you like these screens? ");
  const char answer = AskYesNo();
  MoveCursor(3, 23);
  WriteLineHere(answer == 'J' ? "Thank you." : "Noted.");
  ExitProgram(0);
}
