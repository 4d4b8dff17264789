// ParseNumber over any text: a value, "Overflow" or "Type mismatch", nothing else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/failure.h"
#include "text/number_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace clogstat;
  try {
    ParseNumber(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const RunFailure& failure) {
    if (failure.code() != FailureCode::Overflow && failure.code() != FailureCode::TypeMismatch)
      __builtin_trap();
  }
  return 0;
}
