#pragma once
// The host's own side of the drives: how its paths are spelt and joined,
// and how a name is found in a directory. One implementation per host.

#include <optional>
#include <string>
#include <string_view>

namespace clogstat {

std::string WorkingDirectory();
// The environment variable's value; empty when it is not set.
std::string EnvironmentValue(const std::string& name);
// The root of a drive that no CLOGSTAT_DRIVE_X names; empty for none.
std::string UnmappedDriveRoot(char drive, const std::string& workingDirectory);
// A directory named for a root, absolute (taken from the working
// directory) and without a trailing separator.
std::string RootFrom(const std::string& directory, const std::string& workingDirectory);

// A name of the program's (code page 437 bytes) as the host spells it.
std::string HostName(std::string_view name);
std::string JoinHostPath(const std::string& directory, std::string_view name);
// The entry of the directory the host name means (see EntryChoice); none
// when there is no such entry. Raises when the directory cannot be searched
// ("Path not found" when it is missing or a file).
std::optional<std::string> FindHostEntry(const std::string& directory, std::string_view name);
bool IsHostDirectory(const std::string& path);
// The entry the host name means, when it is a directory or a link to one;
// none when it is missing or no directory. Raises as FindHostEntry does.
std::optional<std::string> FindHostDirectory(const std::string& directory, std::string_view name);
// The path with every link on it followed, as the host resolves it; the path
// as given when that fails (a root that does not exist yet).
std::string ResolvedHostPath(const std::string& path);

}  // namespace clogstat
