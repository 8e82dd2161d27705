// Keyboard bytes to key codes, and line editing, as pure functions: the bytes
// arrive at stated moments, so the wait for the rest of a key's sequence is
// decided by the times given, not by the machine's load.
#include <gtest/gtest.h>
#include <morvane/support/console/key_decoding.h>
#include <morvane/support/console/line_editing.h>

#include <string>
#include <vector>

namespace morvane {
namespace {

// Bytes that arrived ms milliseconds after the first ones.
struct Arrival {
  int ms;
  std::string bytes;
};

// Decodes as the keyboard does: a key that may still be incomplete waits for
// the next arrival, unless that comes later than kKeySequenceWaitMs after the
// previous one (or never: the end of input).
template <typename Decode>
std::vector<int> KeysOf(const std::vector<Arrival>& arrivals, Decode decode) {
  std::string pending;
  std::vector<int> codes;
  const auto take_keys = [&](bool at_end) {
    while (!pending.empty()) {
      const DecodedKey key = decode(pending, at_end);
      if (key.consumed == 0) return;
      EXPECT_LE(key.consumed, pending.size());
      pending.erase(0, key.consumed);
      for (char c : key.codes) codes.push_back(static_cast<unsigned char>(c));
    }
  };
  for (std::size_t i = 0; i < arrivals.size(); ++i) {
    if (i > 0 && arrivals[i].ms - arrivals[i - 1].ms > kKeySequenceWaitMs) take_keys(true);
    pending += arrivals[i].bytes;
    take_keys(false);
  }
  take_keys(true);
  return codes;
}

std::vector<int> TerminalKeys(const std::vector<Arrival>& arrivals) {
  return KeysOf(arrivals, DecodeTerminalKey);
}

std::vector<int> StreamKeys(const std::string& bytes) {
  bool after_cr = false;
  return KeysOf({{0, bytes}}, [&after_cr](std::string_view pending, bool at_end) {
    return DecodeStreamKey(pending, at_end, after_cr);
  });
}

struct TimedCase {
  const char* name;
  std::vector<Arrival> arrivals;
  std::vector<int> codes;
};

TEST(KeyDecoding, TheWaitForTheRestOfASequenceTellsKeysApart) {
  const TimedCase cases[] = {
      {"lone ESC even when more keys follow",
       {{0, "\x1b"}, {400, "[A"}, {500, "\x1b"}, {900, "q"}},
       {27, 91, 65, 27, 113}},
      {"a sequence in one read", {{0, "\x1b[A"}}, {0, 72}},
      {"a sequence in reads within the wait", {{0, "\x1b"}, {60, "[1;"}, {150, "5C"}}, {0, 116}},
      {"the rest too late", {{0, "\x1b["}, {101, "A"}}, {27, 91, 65}},
      {"ESC before what starts no sequence", {{0, "\x1bx"}}, {27, 120}},
      {"ESC at the end of input", {{0, "a\x1b"}}, {97, 27}},
      {"Linux console F2 in two reads", {{0, "\x1b[["}, {50, "B"}}, {0, 60}},
      {"Linux console prefix alone", {{0, "\x1b[["}}, {27, 91, 91}},
      {"Linux console prefix and no F key", {{0, "\x1b[[Z"}}, {27, 91, 91, 90}},
      {"too long for a key",
       {{0, "\x1b[1234567890123456~"}},
       {27, 91, 49, 50, 51, 52, 53, 54, 55, 56, 57, 48, 49, 50, 51, 52, 53, 54, 126}},
      {"a report is no key", {{0, "\x1b[I"}, {1, "q"}}, {113}},
      {"control byte inside a sequence", {{0, "\x1b[1\x01"}}, {27, 91, 49, 1}},
      {"UTF-8 in reads within the wait", {{0, "\xe2"}, {90, "\x94"}, {180, "\x80"}}, {196}},
      {"UTF-8 cut by the wait", {{0, "\xc3"}, {250, "\xa4"}}, {63, 63}},
      {"UTF-8 a code page lacks, and stray bytes", {{0, "\xe2\x82\xac\xff\x80"}}, {63, 63, 63}},
      {"ENTER as CR and as LF, backspace as DEL", {{0, "\r\n\x7f\x08"}}, {13, 13, 8, 8}},
  };
  for (const TimedCase& c : cases) EXPECT_EQ(TerminalKeys(c.arrivals), c.codes) << c.name;
}

TEST(KeyDecoding, UTF8IsRefusedWhereItIsNotShortestOrNoCharacter) {
  const std::pair<const char*, std::vector<int>> cases[] = {
      {"\xc0\xaf", {63, 63}},                  // overlong "/"
      {"\xe0\x9f\xbf", {63, 63, 63}},          // overlong, three bytes
      {"\xed\xa0\x80", {63, 63, 63}},          // a surrogate
      {"\xf4\x90\x80\x80", {63, 63, 63, 63}},  // beyond U+10FFFF
      {"\xc3\x84"
       "A",
       {142, 65}},
  };
  for (const auto& [bytes, codes] : cases) EXPECT_EQ(TerminalKeys({{0, bytes}}), codes) << bytes;
}

TEST(KeyDecoding, StreamsHaveOneEnterForCrLfAndNoSequences) {
  EXPECT_EQ(StreamKeys("a\r\nb\rc\n\n"), (std::vector<int>{97, 13, 98, 13, 99, 13, 13}));
  EXPECT_EQ(StreamKeys("\x1b[A\x7f"), (std::vector<int>{27, 91, 65, 127}));
  // The LF of a CR LF is the byte right after the CR, not one after a character.
  EXPECT_EQ(StreamKeys("\r\xc3\xa4\n"), (std::vector<int>{13, 132, 13}));
}

struct LineCase {
  const char* name;
  std::string keys;
  std::size_t max_length;
  std::string line, echo;
  bool ended;
};

TEST(KeyDecoding, EverySequenceNumberAndFinalByteWithoutModifier) {
  // "ESC [ n ~" for n = 0 to 30: Home, Insert, Delete, End, PgUp, PgDn, Home,
  // End, F1 to F5, F6 to F10, F11, F12; 0 where no key has the number.
  const int tilde[31] = {0, 71, 82, 83, 79, 73, 81, 71,  79,  0, 0, 59, 60, 61, 62, 63,
                         0, 64, 65, 66, 67, 68, 0,  133, 134, 0, 0, 0,  0,  0,  0};
  for (int n = 0; n <= 30; ++n)
    EXPECT_EQ(KeySequenceScanCode('[', std::to_string(n), '~'), tilde[n]) << n;
  // "ESC [ x" and "ESC O x" for every capital letter; Shift-Tab only after "[".
  const std::string letters = "ABCDFHPQRSZ";
  const int csi[] = {72, 80, 77, 75, 79, 71, 59, 60, 61, 62, 15};
  const int ss3[] = {72, 80, 77, 75, 79, 71, 59, 60, 61, 62, 0};
  for (char final_byte = 'A'; final_byte <= 'Z'; ++final_byte) {
    const std::size_t i = letters.find(final_byte);
    EXPECT_EQ(KeySequenceScanCode('[', "", final_byte), i == std::string::npos ? 0 : csi[i])
        << final_byte;
    EXPECT_EQ(KeySequenceScanCode('O', "", final_byte), i == std::string::npos ? 0 : ss3[i])
        << final_byte;
  }
  // A number before a letter key is its modifier's place, not part of its name.
  EXPECT_EQ(KeySequenceScanCode('[', "1", 'A'), 72);
  EXPECT_EQ(KeySequenceScanCode('[', "5;2", 'Z'), 15);
  EXPECT_EQ(KeySequenceScanCode('[', "1;5", 'Z'), 15);
}

TEST(LineEditing, EditsAndEchoesKeyByKey) {
  const LineCase cases[] = {
      {"typed and ended", "ab\r", 255, "ab", "ab\r\n", true},
      {"backspace",
       "ab\x08"
       "c\x08\x08\x08"
       "d",
       255, "d", "ab\b \bc\b \b\b \bd", false},
      {"ESC clears the line", "xyz\x1bq", 255, "q", "xyz\b \b\b \b\b \bq", false},
      {"keys without a character are ignored",
       std::string("a\0H\0\x1b"
                   "b",
                   6),
       255, "ab", "ab", false},
      {"control keys are ignored",
       "\x01\x09\x1a"
       "c",
       255, "c", "c", false},
      {"at most the length asked", "abcdef\r", 3, "abc", "abc\r\n", true},
      {"nothing after ENTER", "a\rb", 255, "a", "a\r\n", true},
      {"CP437 characters", "\x81\xe1", 255, "\x81\xe1", "\x81\xe1", false},
  };
  for (const LineCase& c : cases) {
    LineEdit edit;
    std::string echo;
    for (char key : c.keys)
      echo += EditTerminalLine(edit, static_cast<std::uint8_t>(key), c.max_length);
    EXPECT_EQ(edit.line, c.line) << c.name;
    EXPECT_EQ(echo, c.echo) << c.name;
    EXPECT_EQ(edit.ended, c.ended) << c.name;
  }
}

}  // namespace
}  // namespace morvane
