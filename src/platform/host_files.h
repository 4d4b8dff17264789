#pragma once
// Open files on the host, by host path.

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace clogstat {

// An existing regular file, read as it stands.
std::unique_ptr<InputFile> OpenHostInput(const std::string& path);

// The replacement of the file at the path. The bytes go to the temporary
// file beside it (the path with kReplacementSuffix: one name per target, so
// an interrupted run leaves one stray file at most, emptied and reused by
// the next write). Commit flushes it to the disk, renames it over the target
// and flushes the directory, so a power cut leaves the old file or the new
// one whole; the new file keeps the old one's permissions. A symbolic link
// is followed: the file it names is replaced and the link stays.
std::unique_ptr<OutputFile> OpenHostOutput(const std::string& path);

}  // namespace clogstat
