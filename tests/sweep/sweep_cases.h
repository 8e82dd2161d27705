#pragma once
// The operations the sweeps run in the process, each from a small fixture in a
// temporary folder, with what each documents for a failure. The quick sweep, the
// full one and the allocation sweep run the same cases; the Windows sweep runs
// them over the Win32 table. Operations that end the program run in a child
// (process_sweep_cases.h).
#include <gtest/gtest.h>
#include <morvane/crc/checksum_file.h>
#include <morvane/crc/crc_calculator.h>
#include <morvane/md5/md5.h>
#include <morvane/support/file_helpers.h>
#include <morvane/support/platform/dir_search.h>
#include <morvane/support/platform/file.h>
#include <morvane/support/platform/io_error.h>
#include <morvane/support/platform/names.h>
#include <morvane/support/platform/process.h>
#include <morvane/support/platform/search_status.h>
#include <morvane/support/search_path.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "common/call_sweep.h"
#include "common/fixed_clock.h"
#include "common/temp_dir.h"

namespace morvane::testing {

// Two blocks and a bit, so that reading takes more than one call.
inline std::string ProgramBytes() {
  std::string bytes;
  for (int i = 0; i < 2 * 10240 + 77; ++i) bytes += static_cast<char>(i * 7 + (i >> 8));
  return bytes;
}

inline std::string Hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

inline std::string IoText() {
  return " io=" + std::to_string(IoResult());
}

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Files as they were, or the named file a prefix of what the undisturbed run
// wrote: a write that failed part of the way.
inline bool PrefixOfWritten(const FolderState& before, const FolderState& after,
                            const std::string& name, const std::string& written) {
  FolderState expected = before;
  const auto found = after.find(name);
  if (found == after.end()) return false;
  expected[name] = found->second;
  const std::string head = found->second.substr(0, found->second.find(' ', 5) + 1);
  return expected == after && written.starts_with(found->second.substr(head.size()));
}

inline SweepCase Case(
    std::string name, std::function<void(const std::string&)> prepare,
    std::function<std::string(const std::string&)> operation,
    std::function<bool(const std::string&)> documented_failure = nullptr,
    std::function<bool(const FolderState&, const FolderState&)> partial_state = nullptr,
    bool in_child = false) {
  SweepCase sweep_case;
  sweep_case.name = std::move(name);
  sweep_case.prepare = std::move(prepare);
  sweep_case.operation = std::move(operation);
  sweep_case.documented_failure = std::move(documented_failure);
  sweep_case.partial_state = std::move(partial_state);
  sweep_case.in_child = in_child;
  return sweep_case;
}

inline std::vector<SweepCase> FileCases() {
  std::vector<SweepCase> cases;
  const auto program = [](const std::string& folder) {
    const std::string path = folder + "/PROG.exe";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      const std::string bytes = ProgramBytes();
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  };

  // FileCrc: a complete read answers the CRC; any failure answers an incomplete
  // read (or the failure value), never a complete read of part of the file.
  cases.push_back(Case(
      "FileCrc", program,
      [](const std::string& folder) {
        CrcCalculator calculator;
        const std::uint32_t crc = calculator.FileCrc(ShortText(folder + "/PROG.exe"));
        return Hex8(crc) + " complete=" + std::to_string(calculator.LastReadComplete()) + IoText();
      },
      [](const std::string& result) { return Contains(result, "complete=0 io=0"); }));
  cases.push_back(Case(
      "HeadSignature", program,
      [](const std::string& folder) {
        CrcCalculator calculator;
        return Hex8(calculator.HeadSignature(ShortText(folder + "/PROG.exe"))) + IoText();
      },
      [](const std::string& result) { return result == "00000000 io=0"; }));
  // Md5OfFile: the digest, the digest of nothing (cannot open or map), or the
  // exception it documents.
  cases.push_back(Case(
      "Md5OfFile", program,
      [](const std::string& folder) { return Md5Text(Md5OfFile(folder + "/PROG.exe")) + IoText(); },
      [](const std::string& result) {
        return result == "d41d8cd98f00b204e9800998ecf8427e io=0" ||
               result.starts_with("exception: ");
      }));
  // The checksum record: the old one byte for byte with its bits, or the
  // complete new one; nothing pending either way.
  const auto write_record = [](const std::string& folder) {
    FixedClock clock({.year = 2024, .month = 5, .day = 6, .hour = 7, .minute = 8, .second = 9});
    WriteChecksumFile(ShortText(folder + "/PROG"));
    return IoText();
  };
  // The exception of the MD5 library passes on.
  const auto exception = [](const std::string& result) {
    return result.starts_with("exception: ");
  };
  // A program that could not be opened gets the record that says so: the
  // failure value and the digest of nothing, no temporary beside it.
  const auto unreadable_record = [](const FolderState& before, const FolderState& after) {
    FolderState expected = before;
    const auto record = after.find("PROG.xXx");
    if (record == after.end()) return false;
    expected["PROG.xXx"] = record->second;
    return expected == after && Contains(record->second, " $FFFFFFFF\r\n") &&
           Contains(record->second, "MD5 Checksum = d41d8cd98f00b204e9800998ecf8427e\r\n");
  };
  cases.push_back(Case("WriteChecksumFile without a record", program, write_record, exception,
                       unreadable_record));
  cases.back().reports_failure = false;
  cases.push_back(Case(
      "WriteChecksumFile over a record",
      [program](const std::string& folder) {
        program(folder);
        const std::string record = folder + "/PROG.xXx";
        if (FILE* f = std::fopen(record.c_str(), "wb")) {
          std::fputs("$00000000\r\nthe previous record\r\n", f);
          std::fclose(f);
        }
        std::filesystem::permissions(record, std::filesystem::perms(0640));
      },
      write_record, exception, unreadable_record));
  cases.back().reports_failure = false;
  return cases;
}

// The platform's named operations and a binary file written whole. Each
// failure is a pending I/O error, the folder as it was (or a file written part
// of the way).
inline std::vector<SweepCase> PlatformCases() {
  std::vector<SweepCase> cases;
  const auto io_failure = [](const std::string& result) {
    return !Contains(result, "io=0") && Contains(result, "io=");
  };
  const auto one_file = [](const std::string& folder) {
    if (FILE* f = std::fopen((folder + "/ONE.DAT").c_str(), "wb")) {
      std::fputs("one", f);
      std::fclose(f);
    }
    std::filesystem::create_directory(folder + "/SUB");
  };
  cases.push_back(Case(
      "RenameFile", one_file,
      [](const std::string& folder) {
        RenameFile(folder + "/ONE.DAT", folder + "/TWO.DAT");
        return IoText();
      },
      io_failure));
  cases.push_back(Case(
      "EraseFile", one_file,
      [](const std::string& folder) {
        EraseFile(folder + "/ONE.DAT");
        return IoText();
      },
      io_failure));
  cases.push_back(Case(
      "MakeDirectory", one_file,
      [](const std::string& folder) {
        MakeDirectory(folder + "/NEW");
        return IoText();
      },
      io_failure));
  cases.push_back(Case(
      "RemoveDirectory", one_file,
      [](const std::string& folder) {
        RemoveDirectory(folder + "/SUB");
        return IoText();
      },
      io_failure));
  // Changed, seen, and restored by descriptor.
  cases.push_back(Case(
      "ChangeDirectory", one_file,
      [](const std::string& folder) {
        SavedDirectory saved = SaveCurrentDirectory();
        ChangeDirectory(folder + "/SUB");
        std::string result = IoText();
        result += std::filesystem::current_path().filename() == "SUB" ? " in SUB" : " elsewhere";
        RestoreCurrentDirectory(saved);
        return result + IoText();
      },
      [](const std::string& result) {
        return !result.starts_with(" io=0 ") && result.ends_with(" io=0");
      }));
  cases.back().not_failed = {
      {"fchdir", "a saved directory that cannot be entered again cannot be restored"}};
  const std::string written(3000, 'w');
  cases.push_back(Case(
      "RewriteFile, BlockWrite, CloseFile", one_file,
      [written](const std::string& folder) {
        BinaryFile file;
        AssignFile(file, folder + "/OUT.BIN");
        RewriteFile(file);
        std::string result = "rewrite" + IoText();
        const std::size_t count = BlockWrite(file, written.data(), written.size());
        result += " wrote " + std::to_string(count) + IoText();
        CloseFile(file);
        return result + " close" + IoText();
      },
      [](const std::string& result) {
        return Contains(result, "io=") &&
               !Contains(result, "rewrite io=0 wrote 3000 io=0 close io=0");
      },
      [written](const FolderState& before, const FolderState& after) {
        return PrefixOfWritten(before, after, "OUT.BIN", written);
      }));
  return cases;
}

// The support library's file helpers.
inline std::vector<SweepCase> HelperCases() {
  std::vector<SweepCase> cases;
  const auto two_files = [](const std::string& folder) {
    for (const char* name : {"/A.DAT", "/B.DAT"})
      if (FILE* f = std::fopen((folder + name).c_str(), "wb")) {
        std::fputs(std::string(9000, 'x').c_str(), f);
        std::fclose(f);
      }
  };
  cases.push_back(Case(
      "OpenForReading", two_files,
      [](const std::string& folder) {
        BinaryFile file;
        const bool opened = OpenForReading(file, ShortText(folder + "/A.DAT"));
        std::string result = "opened=" + std::to_string(opened) + IoText();
        if (opened) CloseFile(file);
        return result + IoText();
      },
      // A close that fails after the file was opened is reported.
      [](const std::string& result) {
        return result.starts_with("opened=0 io=0") ||
               (result.starts_with("opened=1 io=0 io=") && !result.ends_with(" io=0"));
      }));
  cases.push_back(Case(
      "FilesEqual", two_files,
      [](const std::string& folder) {
        const bool equal = FilesEqual(ShortText(folder + "/A.DAT"), ShortText(folder + "/B.DAT"));
        return "equal=" + std::to_string(equal) + IoText();
      },
      [](const std::string& result) { return result.starts_with("equal=0"); }));
  cases.push_back(Case(
      "DeleteFileForced", two_files,
      [](const std::string& folder) {
        return "code=" + std::to_string(DeleteFileForced(ShortText(folder + "/A.DAT"))) + IoText();
      },
      [](const std::string& result) {
        return !result.starts_with("code=0 ") && result.ends_with(" io=0");
      }));
  cases.push_back(Case(
      "MakeDirectoryPath", two_files,
      [](const std::string& folder) {
        MakeDirectoryPath(ShortText(folder + "/X/Y/Z"));
        return IoText();
      },
      nullptr,
      // Levels that cannot be made are passed over: the levels
      // above one that failed stay.

      [](const FolderState& before, const FolderState& after) {
        FolderState expected = before;
        for (const char* level : {"X", "X/Y"}) {
          if (!after.contains(level)) break;
          expected[level] = after.at(level);
        }
        return expected == after;
      }));
  cases.back().reports_failure = false;
  return cases;
}

// A directory search to its end, the program search and the command shell.
inline std::vector<SweepCase> SearchCases() {
  std::vector<SweepCase> cases;
  const auto three_files = [](const std::string& folder) {
    for (const char* name : {"/A.TXT", "/B.TXT", "/TOOL.EXE"})
      if (FILE* f = std::fopen((folder + name).c_str(), "wb")) std::fclose(f);
  };
  // Every entry, then "no more files"; a failure ends the search with its code.
  cases.push_back(Case(
      "a directory search to its end", three_files,
      [](const std::string& folder) {
        std::vector<std::string> names;
        DirectorySearch search;
        FindFirst(folder + "/*.*", kAttrAny, search);
        while (SearchStatus() == 0) {
          names.push_back(search.entry.name);
          FindNext(search);
        }
        const std::uint16_t status = SearchStatus();
        FindClose(search);
        std::sort(names.begin(), names.end());
        std::string result;
        for (const std::string& name : names) result += name + " ";
        return result + "status=" + std::to_string(status);
      },
      [](const std::string& result) { return !result.ends_with("status=18"); }));
  cases.push_back(Case(
      "FindProgram", three_files,
      [](const std::string& folder) {
        ShortText found;
        const bool exists = FindProgram(ShortText(folder + "/TOOL.EXE"), found);
        return "found=" + std::to_string(exists) + " " +
               (found.str().ends_with("TOOL.EXE") ? "TOOL.EXE" : found.str()) + IoText();
      },
      [](const std::string& result) { return result.starts_with("found=0 "); }));
  cases.push_back(Case(
      "RunCommand", three_files,
      [](const std::string&) {
        RunCommand(ShortText("exit 3"));
        return "code=" + std::to_string(LastExitCode()) +
               " status=" + std::to_string(SearchStatus()) + IoText();
      },
      [](const std::string& result) { return !Contains(result, " status=0 "); }));
  return cases;
}

// Sweeps every case's calls at that depth.
inline void SweepAll(const std::vector<SweepCase>& cases, SweepDepth depth) {
  for (const SweepCase& sweep_case : cases) {
    SCOPED_TRACE(sweep_case.name);
    SweepCalls(sweep_case, depth);
  }
}

// The operations by area, as the sweeps' parameters.
struct SweepGroup {
  const char* name;
  std::vector<SweepCase> (*cases)();
};
inline void PrintTo(const SweepGroup& group, std::ostream* out) {
  *out << group.name;
}
inline std::string GroupName(const ::testing::TestParamInfo<SweepGroup>& info) {
  return info.param.name;
}

}  // namespace morvane::testing
