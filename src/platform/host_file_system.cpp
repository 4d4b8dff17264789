#include "platform/host_platform.h"

namespace clogstat {

std::unique_ptr<FileSystem> MakeHostFileSystem() { return nullptr; }

}  // namespace clogstat
