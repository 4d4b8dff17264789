// The text and number field readers over any file: every read ends with a
// value or a failure of the table, no field passes 32767 bytes, and the
// reader always reaches the end of the data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/file_table.h"
#include "support/faulty_file_system.h"
#include "support/memory_file_system.h"
#include "text/failure.h"

namespace {

// The first byte chooses the reads: bit i set reads field i as a number.
void ReadAll(const std::string& bytes, std::uint8_t pattern) {
  using namespace clogstat;
  MemoryFileSystem memory;
  memory.SetFile("C:\\F.TXT", bytes);
  testing::FaultyFileSystem fileSystem(memory);
  fileSystem.SetReadLimit(1 + pattern % 7);
  FileTable files(fileSystem);
  files.OpenForRead(1, "C:\\F.TXT");
  for (std::size_t field = 0; field <= bytes.size() + 1; ++field) {
    try {
      if (pattern >> (field % 8) & 1) {
        files.ReadNumberField(1);
      } else if (files.ReadTextField(1).size() > 32767) {
        __builtin_trap();
      }
    } catch (const RunFailure& failure) {
      if (failure.code() == FailureCode::InputPastEndOfFile) return;
      if (failure.code() != FailureCode::Overflow && failure.code() != FailureCode::TypeMismatch)
        __builtin_trap();
    }
  }
  __builtin_trap();  // every read consumes at least one byte, so the end must come
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  ReadAll(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), data[0]);
  return 0;
}
