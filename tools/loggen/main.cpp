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

struct Arguments {
  clogstat::loggen::GeneratorOptions options;
  std::string output = "-";
  std::string counts;
};

bool ParseCount(std::string_view text, std::uint64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return false;
  const std::string_view suffix(end, static_cast<std::size_t>(text.data() + text.size() - end));
  const int shift = suffix == "" ? 0 : suffix == "K" ? 10 : suffix == "M" ? 20 : suffix == "G" ? 30 : -1;
  if (shift < 0 || value > (UINT64_MAX >> shift)) return false;
  value <<= shift;
  return true;
}

// False, after a message, for an argument that is not understood.
bool ParseArguments(int argc, char** argv, Arguments& arguments) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (flag == "--help") return std::fputs(kHelp.data(), stdout), false;
    if (i + 1 >= argc) return std::fprintf(stderr, "loggen: %s needs a value\n", argv[i]), false;
    const std::string_view value = argv[++i];
    std::uint64_t number = 0;
    const bool numeric = ParseCount(value, number);
    auto& options = arguments.options;
    if (flag == "--output") arguments.output = value;
    else if (flag == "--counts") arguments.counts = value;
    else if (flag == "--seed" && numeric) options.seed = number;
    else if (flag == "--size" && numeric) options.targetBytes = number;
    else if (flag == "--first-caller" && numeric && number >= 1 && number <= 9999999)
      options.firstCaller = static_cast<std::uint32_t>(number);
    else if (flag == "--nodes" && numeric && number >= 1 && number <= 9)
      options.nodes = static_cast<int>(number);
    else return std::fprintf(stderr, "loggen: bad argument %s %s\n", argv[i - 1], argv[i]), false;
  }
  return true;
}

bool WriteAll(std::FILE* file, const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

std::FILE* OpenOrStd(const std::string& path, std::FILE* standard) {
  return path == "-" ? standard : std::fopen(path.c_str(), "wb");
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!ParseArguments(argc, argv, arguments)) return argc > 1 && std::string_view(argv[1]) == "--help" ? 0 : 2;
  std::FILE* log = OpenOrStd(arguments.output, stdout);
  if (log == nullptr) return std::fprintf(stderr, "loggen: %s: %s\n", arguments.output.c_str(), std::strerror(errno)), 1;
  clogstat::loggen::LogGenerator generator(arguments.options);
  std::string buffer;
  buffer.reserve(kFlushBytes + (1 << 16));
  bool written = true;
  while (written && generator.Next(buffer)) {
    if (buffer.size() >= kFlushBytes) written = WriteAll(log, buffer), buffer.clear();
  }
  written = written && WriteAll(log, buffer) && std::fflush(log) == 0;
  if (log != stdout) written = std::fclose(log) == 0 && written;
  if (!written) return std::fprintf(stderr, "loggen: writing %s failed\n", arguments.output.c_str()), 1;

  const std::string counts = clogstat::loggen::FormatCounts(generator.counts());
  std::FILE* side = arguments.counts.empty() ? (log == stdout ? stderr : stdout)
                                             : OpenOrStd(arguments.counts, stdout);
  if (side == nullptr || !WriteAll(side, counts) || std::fflush(side) != 0)
    return std::fprintf(stderr, "loggen: writing the counts failed\n"), 1;
  if (side != stdout && side != stderr) std::fclose(side);
  return 0;
}
