#include "text/crc32.h"

#include <array>
#include <cstddef>

namespace clogstat {
namespace {

using Table = std::array<std::uint32_t, 256>;

// Table k gives the CRC of a byte followed by k zero bytes, so that eight
// bytes are taken in one step (slicing by eight): the proof of a position
// reads 4 KiB of the log twice in a run that does little else.
constexpr std::array<Table, 8> MakeTables() {
  std::array<Table, 8> tables{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (std::size_t k = 1; k < tables.size(); ++k)
    for (std::size_t n = 0; n < 256; ++n)
      tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFFu];
  return tables;
}

constexpr std::array<Table, 8> kTables = MakeTables();

// Four bytes from p, the first lowest, as the reflected CRC takes them.
std::uint32_t Word(const char* p) {
  std::uint32_t word = 0;
  for (int i = 3; i >= 0; --i) word = word << 8 | static_cast<unsigned char>(p[i]);
  return word;
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc) {
  crc = ~crc;
  const char* p = bytes.data();
  std::size_t size = bytes.size();
  for (; size >= 8; p += 8, size -= 8) {
    const std::uint32_t one = crc ^ Word(p);
    const std::uint32_t two = Word(p + 4);
    crc = kTables[7][one & 0xFFu] ^ kTables[6][(one >> 8) & 0xFFu] ^
          kTables[5][(one >> 16) & 0xFFu] ^ kTables[4][one >> 24] ^ kTables[3][two & 0xFFu] ^
          kTables[2][(two >> 8) & 0xFFu] ^ kTables[1][(two >> 16) & 0xFFu] ^ kTables[0][two >> 24];
  }
  for (; size > 0; ++p, --size)
    crc = kTables[0][(crc ^ static_cast<unsigned char>(*p)) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

}  // namespace clogstat
