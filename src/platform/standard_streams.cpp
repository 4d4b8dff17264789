#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/host_platform.h"

namespace clogstat {
namespace {

class PosixStandardStreams : public StandardStreams {
 public:
  void WriteOutput(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (written <= 0) return;  // nowhere left to report to
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }
  bool Interactive() override { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }
  void Pause() override { std::this_thread::sleep_for(std::chrono::milliseconds(500)); }
};

}  // namespace

std::unique_ptr<StandardStreams> MakeStandardStreams() {
  return std::make_unique<PosixStandardStreams>();
}

}  // namespace clogstat
