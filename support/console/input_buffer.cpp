/*
 * Keeps console input bytes in one shared queue, appended at the back and taken from the front.
 */
#include <morvane/support/console/input_buffer.h>

namespace morvane {
namespace {

std::string& Kept() {
  static std::string kept;
  return kept;
}
std::size_t taken = 0;  // bytes at the front of Kept() already handed out

}  // namespace

void KeepConsoleInput(std::string_view bytes) {
  Kept().append(bytes);
}

bool ConsoleInputKept() {
  return taken < Kept().size();
}

int TakeKeptConsoleByte() {
  if (!ConsoleInputKept()) return -1;
  const int byte = static_cast<unsigned char>(Kept()[taken++]);
  // Once the last byte is out, text and index are reset together, so later bytes start at index 0.
  if (taken == Kept().size()) {
    Kept().clear();
    taken = 0;
  }
  return byte;
}

std::string TakeKeptConsoleInput() {
  std::string all = Kept().substr(taken);
  Kept().clear();
  taken = 0;
  return all;
}

}  // namespace morvane
