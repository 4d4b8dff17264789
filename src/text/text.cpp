/*
 * Cuts texts by byte counts into views of the caller's bytes, so a result must not outlive its
 * source; only JoinText builds a new text.
 */
#include "text/text.h"

#include <algorithm>

#include "text/failure.h"

namespace clogstat {

int TextLength(std::string_view s) { return static_cast<int>(s.size()); }

std::string_view LeftText(std::string_view s, int n) {
  if (n < 0) Raise(FailureCode::IllegalFunctionCall);
  return s.substr(0, static_cast<std::size_t>(n));
}

std::string_view RightText(std::string_view s, int n) {
  if (n < 0) Raise(FailureCode::IllegalFunctionCall);
  const auto keep = std::min(s.size(), static_cast<std::size_t>(n));
  return s.substr(s.size() - keep);
}

std::string_view MidText(std::string_view s, int start, int length) {
  if (length < 0 || start < 1) Raise(FailureCode::IllegalFunctionCall);
  const auto from = static_cast<std::size_t>(start - 1);
  // Start 7 in "ABCDE" gives from 6, past size 5; without this return, substr would throw
  // std::out_of_range instead of giving the empty text.
  if (from >= s.size()) return {};
  return s.substr(from, static_cast<std::size_t>(length));
}

Text JoinText(std::string_view a, std::string_view b) {
  if (a.size() + b.size() > kMaxTextLength) Raise(FailureCode::IllegalFunctionCall);
  Text joined;
  joined.reserve(a.size() + b.size());
  joined.append(a).append(b);
  return joined;
}

}  // namespace clogstat
