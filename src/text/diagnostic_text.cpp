/*
 * Turns path names into text for diagnostics by walking them byte by byte. Both kinds of path
 * share one loop and differ only in how bytes from 128 up are treated; NamedFile joins the two
 * forms into one name.
 */
#include "text/diagnostic_text.h"

#include <cstdint>

#include "text/cp437.h"

namespace clogstat {
namespace {

constexpr std::string_view kUnmappedDrive = "its drive is not mapped: see clogstat --help";

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsControl(std::uint8_t byte) { return byte < 32 || byte == 127; }

// The high half of the byte gives the first digit and the low half the second: 27 becomes \x1B.
void AppendEscaped(std::string& shown, std::uint8_t byte) {
  shown.append("\\x").push_back(kHexDigits[byte >> 4]);
  shown.push_back(kHexDigits[byte & 15]);
}

// Host paths keep their high bytes, so a UTF-8 sequence in one stays whole.
enum class HighBytes { Cp437, AsTheyStand };

std::string Shown(std::string_view path, HighBytes high) {
  std::string shown;
  for (const char c : path) {
    // Where char is signed, 0x82 would be negative and fail the test for 128 and above.
    const auto byte = static_cast<std::uint8_t>(c);
    if (IsControl(byte)) {
      AppendEscaped(shown, byte);
    } else if (byte >= 128 && high == HighBytes::Cp437) {
      shown.append(Cp437Glyph(byte));
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}

}  // namespace

std::string ShownDosPath(std::string_view path) { return Shown(path, HighBytes::Cp437); }

std::string ShownHostPath(std::string_view path) { return Shown(path, HighBytes::AsTheyStand); }

std::string NamedFile(std::string_view dosPath, std::string_view hostPath) {
  if (dosPath.empty()) return ShownHostPath(hostPath);  // a copy, known by its host path alone
  return ShownDosPath(dosPath)
      .append(" (")
      .append(hostPath.empty() ? std::string(kUnmappedDrive) : ShownHostPath(hostPath))
      .append(")");
}

}  // namespace clogstat
