#pragma once
// Which directory entry a name means, as DOS looks names up: the entry
// spelt the same, else the first, in byte order, of those that differ from
// it only in ASCII letter case.

#include <optional>
#include <string>
#include <string_view>

namespace clogstat {

class EntryChoice {
 public:
  explicit EntryChoice(std::string_view name) : name_(name) {}
  // An entry of the directory, in any order.
  void Offer(std::string_view entry);
  // None when no entry matched.
  const std::optional<std::string>& Chosen() const { return chosen_; }

 private:
  std::string name_;
  std::optional<std::string> chosen_;
  bool exact_ = false;
};

}  // namespace clogstat
