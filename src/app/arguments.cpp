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
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte != 127) {
      shown.push_back(c);
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown.append(escape);
    }
  }
  return shown;
}

std::string Quoted(std::string_view argument) { return "\"" + Printable(argument) + "\""; }

struct CopyOption {
  std::string_view name;
  std::string PublishedCopies::*path;
};
constexpr CopyOption kCopyOptions[] = {{"--html", &PublishedCopies::html},
                                       {"--text", &PublishedCopies::text},
                                       {"--json", &PublishedCopies::json}};

// The refusal of one argument, or none; fills in what it asks for.
std::optional<std::string> Take(std::string_view argument, Arguments& read, bool& totals,
                                bool& bareJson, bool& help, bool& version) {
  const auto once = [&](bool& given) -> std::optional<std::string> {
    if (given) return Quoted(argument) + " is given twice";
    given = true;
    return std::nullopt;
  };
  if (argument == "--help" || argument == "-h") {
    if (!help && !version) read.action = Arguments::Action::Help;
    help = true;
    return std::nullopt;
  }
  if (argument == "--version") {
    if (!help && !version) read.action = Arguments::Action::Version;
    version = true;
    return std::nullopt;
  }
  if (argument == "--totals") return once(totals);
  if (argument == "--json") return once(bareJson);
  for (const CopyOption& option : kCopyOptions) {
    if (!argument.starts_with(option.name) || argument.substr(option.name.size(), 1) != "=")
      continue;
    std::string& path = read.copies.*option.path;
    const std::string_view file = argument.substr(option.name.size() + 1);
    if (!path.empty() || (option.name == "--json" && bareJson))
      return std::string(option.name) + " is given twice";
    if (file.empty()) return Quoted(argument) + " names no file";
    path = file;
    return std::nullopt;
  }
  return "unknown argument " + Quoted(argument);
}

// --json alone belongs to --totals, which writes nothing.
std::string RefuseCombination(const Arguments& read, bool totals, bool bareJson) {
  if (bareJson && !totals) return "\"--json\" without =FILE is for --totals only";
  if (bareJson && !read.copies.json.empty()) return "--json is given twice";
  if (totals && read.copies.Any()) return "--totals writes no file: it takes no --html, --text or --json=FILE";
  return "";
}

// The identity of a copy, or its host path when its folder does not exist
// yet: its writing then fails and names it.
std::string IdentityOf(FileSystem& fileSystem, const std::string& hostPath) {
  try {
    return fileSystem.CopyIdentity(hostPath);
  } catch (const RunFailure&) {
    return hostPath;
  }
}

std::optional<std::string> IdentityOfWorkFile(FileSystem& fileSystem, std::string_view path) {
  try {
    return fileSystem.CopyIdentity(fileSystem.Resolve(path));
  } catch (const RunFailure&) {
    return std::nullopt;  // no work folder: no copy can be one of its files
  }
}

}  // namespace

Arguments ReadArguments(std::span<const std::string_view> arguments) {
  Arguments read;
  bool totals = false, bareJson = false, help = false, version = false;
  for (const std::string_view argument : arguments) {
    if (auto refusal = Take(argument, read, totals, bareJson, help, version)) {
      read.refusal = std::move(*refusal);
      return read;
    }
  }
  if (help || version) return read;
  read.refusal = RefuseCombination(read, totals, bareJson);
  if (totals) read.action = Arguments::Action::Totals;
  read.totalsAsJson = bareJson;
  return read;
}

std::string RefuseCopyTargets(FileSystem& fileSystem, const PublishedCopies& copies) {
  struct Named {
    std::string_view option;
    const std::string& path;
    std::string identity;
  };
  std::vector<Named> asked;
  for (const CopyOption& option : kCopyOptions) {
    const std::string& path = copies.*option.path;
    if (!path.empty()) asked.push_back({option.name, path, IdentityOf(fileSystem, path)});
  }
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
