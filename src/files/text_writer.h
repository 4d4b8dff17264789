#pragma once
// The bytes written under a file number opened for writing. They are held
// and handed to the file in large pieces; the file replaces its old version
// only on Commit. When the file fails, its replacement is dropped at once:
// the old version stays exactly as it was and no temporary file is left.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "text/failure.h"

namespace clogstat {

class TextWriter {
 public:
  static constexpr std::size_t kPieceSize = 64 * 1024;

  explicit TextWriter(std::unique_ptr<OutputFile> file);

  // Raises the file's failure; after one, every later write raises it again.
  void Write(std::string_view bytes);
  // Puts every byte written into the file and on the disk, still beside the
  // old version. Raises the file's failure, also an earlier one.
  void Sync();
  // Puts every byte written into the file, which then replaces the old
  // version. Raises the file's failure; does nothing after an earlier one.
  void Commit();

 private:
  void Send();
  template <typename Step>
  void Guarded(Step step);

  std::unique_ptr<OutputFile> file_;
  std::string held_;
  std::optional<FailureCode> failure_;
};

}  // namespace clogstat
