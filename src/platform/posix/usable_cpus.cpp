#include "platform/usable_cpus.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <string>

namespace clogstat {
namespace {

// The CPUs of the thread's affinity mask, in a set made larger while the
// kernel's mask does not fit; none when it cannot be asked.
int AffinityCpus() {
  for (int cpus = 1024; cpus <= 1 << 20; cpus *= 2) {
    const auto free = [](cpu_set_t* set) { CPU_FREE(set); };
    const std::unique_ptr<cpu_set_t, decltype(free)> set(CPU_ALLOC(cpus), free);
    if (!set) return 0;
    const std::size_t size = CPU_ALLOC_SIZE(cpus);
    if (sched_getaffinity(0, size, set.get()) == 0) return CPU_COUNT_S(size, set.get());
    if (errno != EINVAL) return 0;
  }
  return 0;
}

// A small file of the kernel's, whole; empty when it cannot be read.
std::string ReadSmallFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::array<char, 4096> buffer;
  const ssize_t got = read(fd, buffer.data(), buffer.size());
  close(fd);
  return got > 0 ? std::string(buffer.data(), static_cast<std::size_t>(got)) : std::string();
}

// The process's cgroup of the unified (v2) hierarchy, as /proc/self/cgroup
// names it in its line "0::PATH"; empty when there is none.
std::string UnifiedCgroup() {
  const std::string lines = ReadSmallFile("/proc/self/cgroup");
  for (std::size_t at = 0; at < lines.size();) {
    std::size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    if (lines.compare(at, 3, "0::") == 0) return lines.substr(at + 3, end - at - 3);
    at = end + 1;
  }
  return {};
}

// The smallest CPU quota of the process's cgroup and those above it, under
// the usual mount point of the unified hierarchy.
std::optional<int> CgroupQuotaCpus() {
  std::string group = UnifiedCgroup();
  if (group.empty() || group.front() != '/') return std::nullopt;
  std::optional<int> least;
  for (;;) {
    if (const auto cpus = QuotaCpus(ReadSmallFile("/sys/fs/cgroup" + group + "/cpu.max")))
      least = std::min(least.value_or(*cpus), *cpus);
    if (group == "/") return least;
    group.erase(std::max<std::size_t>(group.rfind('/'), 1));
  }
}

}  // namespace

int UsableCpus() {
  int cpus = AffinityCpus();
  if (cpus <= 0) cpus = static_cast<int>(std::max(sysconf(_SC_NPROCESSORS_ONLN), 1L));
  if (const auto quota = CgroupQuotaCpus()) cpus = std::min(cpus, *quota);
  return std::max(cpus, 1);
}

}  // namespace clogstat
