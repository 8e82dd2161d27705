// probe_screen_steps STEP...: runs the start-up step, then the steps in order,
// appending what they observe to the file named by MORVANE_REPORT. Texts are
// given in hexadecimal so that any byte can be passed. Arguments that begin
// with "/" are left for the program's own use (AskOutputFileName).
//   move:C,R          MoveCursor
//   attr:N            SetTextAttribute (decimal)
//   ask               "ask J|N": AskYesNo
//   askname           "name HEX": AskOutputFileName
//   at:C,R,HEX        WriteAt
//   colour:C,R,A,HEX  WriteAtInColour
//   centred:R,HEX     WriteCentred
//   here:HEX          WriteLineHere
//   repeat:HEX,N      WriteCharRepeated (one character)
//   single:L,T,R,B    DrawFrameSingle (16-bit signed)
//   doubletop:L,T,R,B DrawFrameDoubleTop
//   doubleside:L,T,R,B DrawFrameDoubleSide
//   shaded:L,T,R,B    DrawFrameShaded
//   logo:C,R          DrawMakerLogo
//   cursor            "cursor C R"
//   textattr          "attr N": TextAttribute
#include <morvane/support/console/console.h>
#include <morvane/support/screen.h>
#include <morvane/support/startup.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "common/probe_io.h"

using namespace morvane;

using morvane::testing::Hex;
using morvane::testing::Unhex;

namespace {

void Report(const std::string& line) {
  if (const char* path = std::getenv("MORVANE_REPORT")) morvane::testing::AppendReport(path, line);
}

std::vector<std::string> Fields(const std::string& value) {
  std::vector<std::string> fields;
  std::stringstream stream(value);
  for (std::string field; std::getline(stream, field, ',');) fields.push_back(field);
  return fields;
}

}  // namespace

int main(int argc, char** argv) {
  StartProgram(argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string step = argv[i];
    if (step.rfind('/', 0) == 0) continue;
    const auto colon = step.find(':');
    const std::string name = step.substr(0, colon);
    const std::vector<std::string> f =
        Fields(colon == std::string::npos ? "" : step.substr(colon + 1));
    const auto n = [&f](std::size_t k) { return std::stoi(f.at(k)); };
    const auto u8 = [&n](std::size_t k) { return static_cast<std::uint8_t>(n(k)); };
    if (name == "move") {
      MoveCursor(n(0), n(1));
    } else if (name == "attr") {
      SetTextAttribute(u8(0));
    } else if (name == "ask") {
      Report(std::string("ask ") + AskYesNo());
    } else if (name == "askname") {
      Report("name " + Hex(AskOutputFileName().view()));
    } else if (name == "at") {
      WriteAt(u8(0), u8(1), ShortText(Unhex(f.at(2))));
    } else if (name == "colour") {
      WriteAtInColour(u8(0), u8(1), u8(2), ShortText(Unhex(f.at(3))));
    } else if (name == "centred") {
      WriteCentred(u8(0), ShortText(Unhex(f.at(1))));
    } else if (name == "here") {
      WriteLineHere(ShortText(Unhex(f.at(0))));
    } else if (name == "repeat") {
      WriteCharRepeated(Unhex(f.at(0)).at(0), u8(1));
    } else if (name == "single") {
      DrawFrameSingle(static_cast<std::int16_t>(n(0)), static_cast<std::int16_t>(n(1)),
                      static_cast<std::int16_t>(n(2)), static_cast<std::int16_t>(n(3)));
    } else if (name == "doubletop") {
      DrawFrameDoubleTop(u8(0), u8(1), u8(2), u8(3));
    } else if (name == "doubleside") {
      DrawFrameDoubleSide(u8(0), u8(1), u8(2), u8(3));
    } else if (name == "shaded") {
      DrawFrameShaded(u8(0), u8(1), u8(2), u8(3));
    } else if (name == "logo") {
      DrawMakerLogo(u8(0), u8(1));
    } else if (name == "cursor") {
      Report("cursor " + std::to_string(CursorColumn()) + " " + std::to_string(CursorRow()));
    } else if (name == "textattr") {
      Report("attr " + std::to_string(TextAttribute()));
    } else {
      Report("unknown step " + step);
      return 64;
    }
  }
  return 0;
}
