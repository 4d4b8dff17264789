// loggen: writes a made-up SpitFire callers log and what a first run of
// clogstat over it must count.

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "loggen/log_generator.h"

namespace {

// Turns flag and value pairs into generator options, streams the generated log to a file or
// standard output, then writes the expected counts. The counts are asked for only once the log is
// written in full and, if it is a file, closed. A failed open, write or close ends the run with
// status 1, a bad argument with 2; after a log failure no counts are written.
constexpr std::string_view kHelp =
    "Usage: loggen [--seed N] [--size BYTES] [--first-caller N] [--nodes N]\n"
    "              [--output PATH] [--counts PATH]\n"
    "Writes a callers log (CR LF lines) of at least BYTES bytes (suffix K, M or G\n"
    "for KiB, MiB, GiB; default 64K) to PATH (default: standard output), and what\n"
    "a first clogstat run over it from a state file of zeros leaves: the 19 state\n"
    "slots, start date and caller, last date. The counts go to the --counts file,\n"
    "else to standard output (standard error when the log goes there).\n"
    "--nodes 2 to 9 overlaps sessions so that caller numbers do not always rise;\n"
    "the default, 1, gives numbers that rise by one.\n";

constexpr std::size_t kFlushBytes = 4 << 20;

enum class Parsed { Run, Help, Bad };

struct Arguments {
  clogstat::loggen::GeneratorOptions options;
  std::string output = "-";
  std::string counts;
};

// A whole number with an optional K, M or G suffix.
bool ParseCount(std::string_view text, std::uint64_t& value) {
  const char* const end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || rest == text.data()) return false;
  // Whatever follows the digits must be exactly one known suffix. For 64KB the rest is KB, no test
  // matches, shift stays -1 and the text is refused.
  const std::string_view suffix(rest, static_cast<std::size_t>(end - rest));
  int shift = -1;
  if (suffix.empty()) shift = 0;
  if (suffix == "K") shift = 10;
  if (suffix == "M") shift = 20;
  if (suffix == "G") shift = 30;
  // The limit is tested before the shift, since high bits would otherwise drop off silently: with
  // G the largest number accepted is 17179869183. A shift of -1 is caught first and never used.
  if (shift < 0 || value > (UINT64_MAX >> shift)) return false;
  value <<= shift;
  return true;
}

bool Apply(std::string_view flag, std::string_view value, Arguments& arguments) {
  auto& options = arguments.options;
  std::uint64_t number = 0;
  // Tried for paths too, where the result is ignored. A numeric flag with an unreadable or
  // out-of-range value, such as --nodes 12, matches no branch and ends in the same false as an
  // unknown flag.
  const bool numeric = ParseCount(value, number);
  if (flag == "--output")
    arguments.output = value;
  else if (flag == "--counts")
    arguments.counts = value;
  else if (flag == "--seed" && numeric)
    options.seed = number;
  else if (flag == "--size" && numeric)
    options.targetBytes = number;
  else if (flag == "--first-caller" && numeric && number >= 1 && number <= 9999999)
    options.firstCaller = static_cast<std::uint32_t>(number);
  else if (flag == "--nodes" && numeric && number >= 1 && number <= 9)
    options.nodes = static_cast<int>(number);
  else
    return false;
  return true;
}

Parsed ParseArguments(int argc, char** argv, Arguments& arguments) {
  // Arguments are taken in pairs, so --help counts only where a flag is due: after --output it is
  // a file name. A repeated flag overwrites its earlier value.
  for (int i = 1; i < argc; i += 2) {
    if (std::string_view(argv[i]) == "--help") return Parsed::Help;
    if (i + 1 >= argc || !Apply(argv[i], argv[i + 1], arguments)) {
      std::fprintf(stderr, "loggen: bad argument %s (see --help)\n", argv[i]);
      return Parsed::Bad;
    }
  }
  return Parsed::Run;
}

bool WriteAll(std::FILE* file, const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// The log in large pieces; false when a write fails.
bool WriteLog(clogstat::loggen::LogGenerator& generator, std::FILE* log) {
  std::string buffer;
  buffer.reserve(kFlushBytes + (1 << 16));
  while (generator.Next(buffer)) {
    if (buffer.size() < kFlushBytes) continue;
    if (!WriteAll(log, buffer)) return false;
    buffer.clear();
  }
  return WriteAll(log, buffer) && std::fflush(log) == 0;
}

// Writes the bytes to the path ("-": the standard stream); false on failure.
bool WriteFile(const std::string& path, std::FILE* standard, const std::string& bytes) {
  if (path == "-") return WriteAll(standard, bytes) && std::fflush(standard) == 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = WriteAll(file, bytes);
  // The close stands first in the test so that it happens even after a failed write; buffered
  // bytes may also fail only at this point.
  return std::fclose(file) == 0 && written;
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "loggen: %s: %s\n", what.c_str(), std::strerror(errno));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  switch (ParseArguments(argc, argv, arguments)) {
    case Parsed::Help:
      return std::fputs(kHelp.data(), stdout) < 0;
    case Parsed::Bad:
      return 2;
    case Parsed::Run:
      break;
  }
  const bool toStandardOutput = arguments.output == "-";
  std::FILE* log = toStandardOutput ? stdout : std::fopen(arguments.output.c_str(), "wb");
  if (log == nullptr) return Fail(arguments.output);
  clogstat::loggen::LogGenerator generator(arguments.options);
  bool written = WriteLog(generator, log);
  if (!toStandardOutput) written = std::fclose(log) == 0 && written;
  if (!written) return Fail(arguments.output);

  const std::string counts = clogstat::loggen::FormatCounts(generator.counts());
  const std::string countsPath = arguments.counts.empty() ? std::string("-") : arguments.counts;
  // When the log takes standard output, counts without a path of their own go to standard error,
  // which keeps them out of the log.
  if (!WriteFile(countsPath, toStandardOutput ? stderr : stdout, counts)) return Fail(countsPath);
  return 0;
}
