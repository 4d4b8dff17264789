#pragma once
// Files named by a host path of their own rather than by a drive: the
// copies a run publishes for the web and for other tools.

#include <string>

namespace clogstat {

// What names the file on the host: the device and inode (on Windows the
// volume and file index) of a file that exists, else those of its folder,
// "/" and its name as the host compares names. Two paths name the same
// file when their identities are equal. "Path not found" when the folder
// does not exist.
std::string HostFileIdentity(const std::string& hostPath);

}  // namespace clogstat
