#pragma once
// A board on the real file system for runs of the built program: a scratch
// directory serving as drive C: (CLOGSTAT_DRIVE_C), with SF\WORK and
// SF\DISPLAY, removed afterwards. Runs are headless, as from cron.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "support/memory_board.h"

namespace clogstat::testing {

class ScratchBoard {
 public:
  ScratchBoard() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "clogstat-board.XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(root_ / "SF" / "WORK");
    std::filesystem::create_directories(root_ / "SF" / "DISPLAY");
  }
  ~ScratchBoard() { std::filesystem::remove_all(root_); }
  ScratchBoard(const ScratchBoard&) = delete;
  ScratchBoard& operator=(const ScratchBoard&) = delete;

  // A path below the drive's root, "SF/WORK/CALLERS.LOG".
  std::filesystem::path Path(const std::string& relative) const { return root_ / relative; }

  void Write(const std::string& relative, const std::string& bytes) const {
    std::ofstream(Path(relative), std::ios::binary) << bytes;
  }
  std::optional<std::string> Read(const std::string& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Runs clogstat in the board's root; its exit status (124 for a hang of
  // a minute, more than 128 for a signal).
  int Run() {
    const std::string command = "cd '" + root_.string() + "' && CLOGSTAT_DRIVE_C='" +
                                root_.string() + "' timeout 60 '" CLOGSTAT_BINARY "' </dev/null >" +
                                "'" + (root_ / ".stdout").string() + "' 2>'" +
                                (root_ / ".stderr").string() + "'";
    const int status = std::system(command.c_str());
    output = Read(".stdout").value_or("");
    errors = Read(".stderr").value_or("");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // The values of the state file on one line; empty when there is none.
  std::string StateLine() const { return Words(Read("SF/WORK/CLOGHIST.DAT").value_or("")); }
  int StateLines() const {
    const std::string state = Read("SF/WORK/CLOGHIST.DAT").value_or("");
    return static_cast<int>(std::count(state.begin(), state.end(), '\n'));
  }

  std::string output;  // standard output of the last run
  std::string errors;  // standard error of the last run

 private:
  std::filesystem::path root_;
};

}  // namespace clogstat::testing
