/*
 * Scrambles short texts reversibly: each byte has the key subtracted and its bits inverted, then
 * is mixed with its position and the text's length.
 */
#include <morvane/support/scramble.h>

namespace morvane {

// Applying it twice restores the text, as the length stays the same.
void PositionXor(ShortText& text) {
  const std::size_t length = text.size();
  for (std::size_t position = 1; position <= length; ++position) {
    text.At(position) =
        static_cast<char>(static_cast<unsigned char>(text.At(position)) ^ position ^ length);
  }
}

ShortText ScrambleText(ShortText text, std::uint8_t key) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<std::uint8_t>(static_cast<unsigned char>(text[i]) - key);
    text[i] = static_cast<char>(byte ^ 0xFF);
  }
  PositionXor(text);
  return text;
}

ShortText UnscrambleText(ShortText text, std::uint8_t key) {
  // The last step of ScrambleText is undone first.
  PositionXor(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<std::uint8_t>(static_cast<unsigned char>(text[i]) ^ 0xFF);
    text[i] = static_cast<char>(static_cast<std::uint8_t>(byte + key));
  }
  return text;
}

}  // namespace morvane
