#pragma once
// A small deterministic generator (SplitMix64): the same seed gives the
// same log on every host and compiler, which std distributions do not.

#include <cstdint>
#include <initializer_list>

namespace clogstat::loggen {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 to n - 1.
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(Next() % n); }
  // lowest to highest, both included.
  int Between(int lowest, int highest) {
    return lowest + static_cast<int>(Below(static_cast<std::uint32_t>(highest - lowest + 1)));
  }
  // True in percent cases of 100.
  bool Chance(int percent) { return Below(100) < static_cast<std::uint32_t>(percent); }
  // The index of a weight, chosen in proportion to the weights.
  int Weighted(std::initializer_list<int> weights) {
    int total = 0;
    for (int w : weights) total += w;
    int pick = static_cast<int>(Below(static_cast<std::uint32_t>(total)));
    int index = 0;
    for (int w : weights) {
      if (pick < w) return index;
      pick -= w;
      ++index;
    }
    return index - 1;
  }

 private:
  std::uint64_t state_;
};

}  // namespace clogstat::loggen
