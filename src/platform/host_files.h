#pragma once
// Open files on the host, by host path.

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace clogstat {

// An existing regular file (or a link to one), read as it stands. Anything
// else, a FIFO or a device among them, is refused at once without waiting.
std::unique_ptr<InputFile> OpenHostInput(const std::string& path);

// The replacement of the file at the path. The bytes go to a temporary file
// of its own beside it, created exclusively and never through a link.
// Commit flushes it to the disk, renames it over the target and flushes the
// directory, so a power cut leaves the old file or the new one whole; the
// new file keeps the old one's permissions. A symbolic link is followed: the
// file it names is replaced and the link stays. With Remove, the
// temporary files that earlier runs left beside the target go first.
enum class StaleTemporaries { Keep, Remove };
std::unique_ptr<OutputFile> OpenHostOutput(const std::string& path, StaleTemporaries stale);

}  // namespace clogstat
