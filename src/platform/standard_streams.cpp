/*
 * Writes the stop report and warnings directly to their descriptors, past stdio's buffers, so
 * nothing here waits for a flush; text still held by stdio can therefore appear after it.
 */
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/host_platform.h"

namespace clogstat {
namespace {

class PosixStandardStreams : public StandardStreams {
 public:
  void WriteOutput(std::string_view bytes) override { WriteAll(STDOUT_FILENO, bytes); }
  void WriteWarning(std::string_view line) override {
    // Line and line end share one buffer, so a single write can carry both.
    std::string bytes(line);
    bytes.push_back('\n');
    WriteAll(STDERR_FILENO, bytes);
  }
  bool Interactive() override { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }
  void Pause() override { std::this_thread::sleep_for(std::chrono::milliseconds(500)); }

 private:
  static void WriteAll(int descriptor, std::string_view bytes) {
    // A write may take only part: of 10 bytes with 4 taken, the next turn offers the remaining 6.
    while (!bytes.empty()) {
      const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
      if (written <= 0) return;  // nowhere left to report to
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }
};

}  // namespace

std::unique_ptr<StandardStreams> MakeStandardStreams() {
  return std::make_unique<PosixStandardStreams>();
}

}  // namespace clogstat
