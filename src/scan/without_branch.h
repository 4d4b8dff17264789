#pragma once
// Choices that depend on each record's bytes, made without a branch: the
// processor cannot guess them record after record, and every wrong guess
// costs more than computing both sides. (A compiler turns a plain "?:" of
// this kind back into a branch when it thinks it wise.)

#include <cstddef>
#include <cstdint>

namespace clogstat {

// value when the condition holds, else 0.
inline std::uint64_t KeptIf(bool condition, std::uint64_t value) {
  return value & (std::uint64_t{0} - condition);
}

template <typename T>
T* Picked(bool condition, T* ifTrue, T* ifFalse) {
  const auto t = reinterpret_cast<std::uintptr_t>(ifTrue);
  const auto f = reinterpret_cast<std::uintptr_t>(ifFalse);
  return reinterpret_cast<T*>(f ^ ((t ^ f) & (std::uintptr_t{0} - condition)));
}

}  // namespace clogstat
