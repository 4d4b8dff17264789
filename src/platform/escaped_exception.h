#pragma once
// What an end without a handler tells: running out of memory where no
// exception may pass (status 1), or an exception that escaped main.

#include <exception>
#include <new>
#include <string_view>

namespace clogstat {

inline constexpr std::string_view kOutOfMemoryLine = "clogstat: Out of memory\n";
inline constexpr std::string_view kInternalErrorLine = "clogstat: internal error\n";

// True when the exception in flight, if any, is std::bad_alloc.
inline bool EscapedOutOfMemory() noexcept {
  try {
    if (const std::exception_ptr escaped = std::current_exception())
      std::rethrow_exception(escaped);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (...) {
  }
  return false;
}

}  // namespace clogstat
