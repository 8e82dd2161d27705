// Telling the terminal's answers from typed keys in the bytes read back.
#include <gtest/gtest.h>
#include <morvane/support/console/cursor_query.h>

#include <string>

namespace morvane {
namespace {

// The attributes and typed fields hold what must remain after a scan: whether an attributes answer
// was seen, and the other bytes in arrival order.
struct Case {
  const char* name;
  std::string bytes;
  int column, row;  // 0: no position
  bool attributes;
  std::string typed;
};

// A position answer names the row first, so ESC[12;5R must come out as row 12, column 5.
TEST(TerminalAnswers, AreToldFromTypedBytes) {
  const Case cases[] = {
      {"both answers", "\x1b[12;5R\x1b[?64;1;2c", 5, 12, true, ""},
      {"only attributes", "\x1b[?1;2c", 0, 0, true, ""},
      {"typed before", "ab\r\x1b[3;4R\x1b[?6c", 4, 3, true, "ab\r"},
      {"typed between and after", "x\x1b[3;4Ry\x1b[?6cz", 4, 3, true, "xyz"},
      {"cursor keys stay typed", "\x1b[A\x1b[1;5D\x1b[2;2R\x1b[?6c", 2, 2, true, "\x1b[A\x1b[1;5D"},
      {"a second position is a key", "\x1b[2;2R\x1b[9;9R\x1b[?6c", 2, 2, true, "\x1b[9;9R"},
      {"lone escape and alt-key", "\x1b\x1bq\x1b[1;1R", 1, 1, false, "\x1b\x1bq"},
      {"malformed position", "\x1b[;5R\x1b[0;0R\x1b[7R", 0, 0, false, "\x1b[;5R\x1b[0;0R\x1b[7R"},
      {"attributes without ?", "\x1b[0c", 0, 0, false, "\x1b[0c"},
      {"umlaut typed", "\xc3\xbc\x1b[1;80R", 80, 1, false, "\xc3\xbc"},
  };
  for (const Case& c : cases) {
    TerminalAnswers answers;
    // The scan is told that more bytes may follow, yet takes everything, because no row of the
    // table ends inside a sequence.
    EXPECT_EQ(ScanTerminalAnswers(c.bytes, false, answers), c.bytes.size()) << c.name;
    EXPECT_EQ(answers.position.has_value(), c.column != 0) << c.name;
    // Without this guard a missing position would be dereferenced, since the expectation above
    // does not stop the test.
    if (answers.position) {
      EXPECT_EQ(answers.position->column, c.column) << c.name;
      EXPECT_EQ(answers.position->row, c.row) << c.name;
    }
    EXPECT_EQ(answers.attributes, c.attributes) << c.name;
    EXPECT_EQ(answers.typed, c.typed) << c.name;
  }
}

TEST(TerminalAnswers, ASequenceSplitBetweenReadsWaitsForItsEnd) {
  const std::string stream = "k\x1b[12;5R\x1b[?1;2c";
  // The 15-byte stream is cut at 16 places; the first and last leave one of the two pieces empty.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    TerminalAnswers answers;
    std::string pending = stream.substr(0, cut);
    // Only the consumed bytes are dropped. With cut 4, "k" goes and ESC[1 stays until the rest is
    // appended. Both scans fill the same answers, so "k" must not appear twice.
    pending.erase(0, ScanTerminalAnswers(pending, false, answers));
    pending += stream.substr(cut);
    pending.erase(0, ScanTerminalAnswers(pending, false, answers));
    EXPECT_EQ(pending, "") << cut;
    ASSERT_TRUE(answers.position.has_value()) << cut;
    EXPECT_EQ(answers.position->row, 12) << cut;
    EXPECT_TRUE(answers.attributes) << cut;
    EXPECT_EQ(answers.typed, "k") << cut;
  }
}

TEST(TerminalAnswers, AnIncompleteSequenceAtTheEndCountsAsTyped) {
  TerminalAnswers answers;
  EXPECT_EQ(ScanTerminalAnswers("\x1b[12;", false, answers), 0u);
  // With true nothing more is expected, so the five bytes held back by the call above are now
  // handed over as typed.
  EXPECT_EQ(ScanTerminalAnswers("\x1b[12;", true, answers), 5u);
  EXPECT_EQ(answers.typed, "\x1b[12;");
  TerminalAnswers lone;
  EXPECT_EQ(ScanTerminalAnswers("\x1b", true, lone), 1u);
  EXPECT_EQ(lone.typed, "\x1b");
}

}  // namespace
}  // namespace morvane
