/*
 * Turns a command line into an Arguments value or a refusal text, and checks where the copies
 * would land. ReadArguments hands the arguments in order to one ArgumentReader, whose Take judges
 * each by itself and whose Finish judges the combinations, so options may come in either order.
 * RefuseCopyTargets is a separate step because it needs a file system: it compares file identities
 * rather than spellings. An empty refusal means accepted.
 */
#include "app/arguments.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "app/run_program.h"
#include "config/configuration_file.h"
#include "scan/position_file.h"
#include "scan/state_file.h"
#include "text/failure.h"

namespace clogstat {
namespace {

// The argument as a terminal may show it: control bytes as \xNN.
std::string Printable(std::string_view argument) {
  std::string shown;
  for (const char c : argument) {
    // Plain char may be signed: without the cast a byte such as 0xC3 would be negative, count as
    // below 32 and be escaped, which would break up UTF-8 names.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte != 127) {
      shown.push_back(c);
    } else {
      // Backslash, x, two digits and the closing null make five; byte 27 becomes \x1B.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown.append(escape);
    }
  }
  return shown;
}

std::string Quoted(std::string_view argument) { return "\"" + Printable(argument) + "\""; }

// Ties an option to the member that holds its path, so reading and target checking share one
// table.
struct CopyOption {
  std::string_view name;
  std::string PublishedCopies::*path;
};
// The table's order is also the order in which a refusal names two clashing copies.
constexpr CopyOption kCopyOptions[] = {{"--html", &PublishedCopies::html},
                                       {"--text", &PublishedCopies::text},
                                       {"--json", &PublishedCopies::json}};

// Reads the arguments one at a time; the first refusal ends the reading.
class ArgumentReader {
 public:
  // Why the argument is refused; none when it is taken.
  std::optional<std::string> Take(std::string_view argument) {
    if (argument == "--help" || argument == "-h") return Answer(Arguments::Action::Help);
    if (argument == "--version") return Answer(Arguments::Action::Version);
    if (argument == "--totals") return Once(argument, totals_);
    // Matches the bare word alone; "--json=FILE" goes on to the table below.
    if (argument == "--json") return Once(argument, bareJson_);
    for (const CopyOption& option : kCopyOptions)
      if (argument.starts_with(option.name) && argument.substr(option.name.size(), 1) == "=")
        return TakeCopy(argument, option);
    return "unknown argument " + Quoted(argument);
  }

  // --help and --version answer whatever else was given; --json alone
  // belongs to --totals, which writes nothing.
  Arguments Finish() {
    // Leaves before the combination checks, so "--json --help" is answered although --json alone
    // would be refused.
    if (answered_) return read_;
    // The order picks the message: "--json --json=a --totals" breaks two rules and is reported as
    // given twice.
    if (bareJson_ && !totals_)
      read_.refusal = "\"--json\" without =FILE is for --totals only";
    else if (bareJson_ && !read_.copies.json.empty())
      read_.refusal = "--json is given twice";
    else if (totals_ && read_.copies.Any())
      read_.refusal = "--totals writes no file: it takes no --html, --text or --json=FILE";
    // Set even beside a refusal, so a caller has to look at the refusal first.
    if (totals_) read_.action = Arguments::Action::Totals;
    read_.totalsAsJson = bareJson_;
    return read_;
  }

 private:
  std::optional<std::string> Answer(Arguments::Action action) {
    if (!answered_) read_.action = action;  // the first of them
    answered_ = true;
    return std::nullopt;
  }
  static std::optional<std::string> Once(std::string_view argument, bool& given) {
    if (given) return Quoted(argument) + " is given twice";
    given = true;
    return std::nullopt;
  }
  std::optional<std::string> TakeCopy(std::string_view argument, const CopyOption& option) {
    std::string& path = read_.copies.*option.path;
    const std::string_view file = argument.substr(option.name.size() + 1);
    // An empty path stands for "not given yet", which holds because an empty file name is refused
    // below.
    if (!path.empty()) return std::string(option.name) + " is given twice";
    if (file.empty()) return Quoted(argument) + " names no file";
    path = file;
    return std::nullopt;
  }

  Arguments read_;
  bool totals_ = false;
  bool bareJson_ = false;
  bool answered_ = false;
};

// The identity of a copy, or its host path when its folder does not exist
// yet: its writing then fails and names it.
std::string IdentityOf(FileSystem& fileSystem, const std::string& hostPath) {
  try {
    return fileSystem.CopyIdentity(hostPath);
  } catch (const RunFailure&) {
    // Two copies under the same missing folder can still be found equal by their paths.
    return hostPath;
  }
}

std::optional<std::string> IdentityOfWorkFile(FileSystem& fileSystem, std::string_view path) {
  try {
    // Work files are named by drive path and need resolving first; the copies already come as host
    // paths.
    return fileSystem.CopyIdentity(fileSystem.Resolve(path));
  } catch (const RunFailure&) {
    return std::nullopt;  // no work folder: no copy can be one of its files
  }
}

}  // namespace

Arguments ReadArguments(std::span<const std::string_view> arguments) {
  ArgumentReader reader;
  for (const std::string_view argument : arguments) {
    if (auto refusal = reader.Take(argument)) {
      // Starts afresh, so a refusal carries none of the options read before it.
      Arguments refused;
      refused.refusal = std::move(*refusal);
      return refused;
    }
  }
  return reader.Finish();
}

std::string RefuseCopyTargets(FileSystem& fileSystem, const PublishedCopies& copies) {
  struct Named {
    std::string_view option;
    // Refers into the caller's copies, which outlive this local list.
    const std::string& path;
    std::string identity;
  };
  std::vector<Named> asked;
  for (const CopyOption& option : kCopyOptions) {
    const std::string& path = copies.*option.path;
    if (!path.empty()) asked.push_back({option.name, path, IdentityOf(fileSystem, path)});
  }
  // Starting j after i compares each pair once and no copy with itself.
  for (std::size_t i = 0; i < asked.size(); ++i)
    for (std::size_t j = i + 1; j < asked.size(); ++j)
      if (SameFile(asked[i].identity, asked[j].identity))
        return std::string(asked[i].option) + " and " + std::string(asked[j].option) +
               " name the same file " + Quoted(asked[j].path);
  constexpr std::string_view kWorkFiles[] = {kConfigurationPath, kStatePath, kPositionPath,
                                             kBadStatePath, kLockPath};
  for (const Named& copy : asked)
    for (const std::string_view workFile : kWorkFiles)
      if (const auto identity = IdentityOfWorkFile(fileSystem, workFile);
          identity && SameFile(*identity, copy.identity))
        return std::string(copy.option) + "=" + Printable(copy.path) + " would replace " +
               std::string(workFile);
  return "";
}

}  // namespace clogstat
