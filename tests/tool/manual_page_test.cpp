// The manual page against the program: read through man as a user reads it, its
// exit codes are the tool's and each of its examples gives the status it states.
#include <morvane/tool/check.h>
#include <unistd.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "gtest/gtest.h"

namespace morvane {
namespace {

using testing::ProcessOptions;
using testing::RunProcess;
using testing::TempDir;
using testing::ToolPath;

constexpr int kOutOfMemory = 203;  // the run-time error of heap exhaustion

// The page as man formats it for a plain stream: no pager, no highlighting, ASCII.
std::vector<std::string> ManualLines() {
  ProcessOptions options;
  options.environment_overrides = {"LC_ALL=C", "MANWIDTH=100", "MANPAGER=cat", "PAGER=cat",
                                   "MAN_KEEP_FORMATTING"};
  const testing::ProcessResult result = RunProcess(
      {"/usr/bin/man", "-l", std::string(MORVANE_SOURCE_DIR) + "/doc/morvane.1"}, options);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::vector<std::string> lines;
  std::istringstream in(result.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of one section, from its heading (at the margin) to the next.
std::vector<std::string> Section(const std::vector<std::string>& page, const std::string& name) {
  std::vector<std::string> lines;
  bool inside = false;
  for (const std::string& line : page) {
    const bool heading = !line.empty() && line[0] != ' ';
    if (heading)
      inside = line == name;
    else if (inside)
      lines.push_back(line);
  }
  return lines;
}

constexpr std::size_t kTextIndent = 7;  // man's indent of a section's text

std::size_t Indent(const std::string& line) {
  return line.find_first_not_of(' ');
}

class ManualPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/usr/bin/man", X_OK) != 0)
      GTEST_SKIP() << "man is missing (scripts/setup installs man-db)";
    page = ManualLines();
    ASSERT_FALSE(page.empty());
  }

  std::vector<std::string> page;
};

TEST_F(ManualPageTest, ExitStatusEntriesAreTheToolsCodes) {
  // Each entry's tag starts a line at the section's indent, its text beside it.
  const std::regex entry(" {" + std::to_string(kTextIndent) + "}(\\d+)( .*)?");
  std::set<int> listed;
  for (const std::string& line : Section(page, "EXIT STATUS")) {
    std::smatch match;
    if (std::regex_match(line, match, entry)) listed.insert(std::stoi(match[1]));
  }
  const std::set<int> codes = {kCheckMismatch, kCheckMatch, kCheckWrongParameters,
                               kCheckFileMissing, kOutOfMemory};
  EXPECT_EQ(listed, codes);
}

struct Example {
  std::string script;
  int status;
};

// An example is a paragraph that states "(status N)" followed by an indented block.
std::vector<Example> Examples(const std::vector<std::string>& section) {
  std::vector<Example> examples;
  const std::regex stated(R"(\(status (\d+)\))");
  std::string paragraph;
  std::size_t i = 0;
  while (i < section.size()) {
    if (section[i].empty()) {
      ++i;
      continue;
    }
    // Text runs at the section's indent; a block of code is indented further.
    const std::size_t indent = Indent(section[i]);
    const bool text = indent == kTextIndent;
    std::string block;
    for (; i < section.size() && !section[i].empty() && (Indent(section[i]) == kTextIndent) == text;
         ++i)
      block += section[i].substr(indent) + "\n";
    if (text) {
      paragraph = block;
      continue;
    }
    std::smatch match;
    std::string unwrapped = std::regex_replace(paragraph, std::regex("\\s+"), " ");
    EXPECT_TRUE(std::regex_search(unwrapped, match, stated)) << "this example states no status:\n"
                                                             << block;
    examples.push_back({block, match.empty() ? -1 : std::stoi(match[1])});
    paragraph.clear();
  }
  return examples;
}

TEST_F(ManualPageTest, EachExampleGivesTheStatusItStates) {
  const std::vector<Example> examples = Examples(Section(page, "EXAMPLES"));
  ASSERT_GE(examples.size(), 2u);
  // The examples run in order in one folder, with the tool on the path and
  // an intact x.gz for the one that reads it. Each keeps the tool's status in
  // rc, as the page's idiom for scripts does, and ends with it here.
  TempDir dir;
  ProcessOptions options;
  options.working_directory = dir.path();
  options.new_session = true;
  const std::string tool_dir = ToolPath().substr(0, ToolPath().rfind('/'));
  const char* path = getenv("PATH");
  options.environment_overrides = {"PATH=" + tool_dir + ":" + (path ? path : "/usr/bin:/bin")};
  ASSERT_EQ(RunProcess({"/bin/sh", "-c", "printf 123456789 | gzip -n > x.gz"}, options).exit_code,
            0);
  for (const Example& example : examples) {
    const testing::ProcessResult result =
        RunProcess({"/bin/bash", "-c", example.script + "exit \"$rc\"\n"}, options);
    EXPECT_EQ(result.exit_code, example.status) << example.script << result.err;
  }
}

}  // namespace
}  // namespace morvane
