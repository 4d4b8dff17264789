#pragma once
// The maker's texts on the title screen and at the foot of both bulletins.

#include <string_view>

namespace clogstat {

// Four pieces joined by " \xFE " (a blank, the small block, a blank): 68 bytes.
inline constexpr std::string_view kCreditLine =
    "clogstat 1.0 \xFE Callers Log Statistics \xFE Quillon Design \xFE Free to use";
static_assert(kCreditLine.size() == 68);

// "Written by: " and the author's name: 26 bytes.
inline constexpr std::string_view kAuthorLine = "Written by: Quillon Design";
static_assert(kAuthorLine.size() == 26);

}  // namespace clogstat
