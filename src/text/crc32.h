#pragma once
// The CRC-32 of zlib and PNG (reflected polynomial 0xEDB88320), which proves
// that bytes are the ones seen before.

#include <cstdint>
#include <string_view>

namespace clogstat {

// The CRC of the bytes, or of more bytes after those of crc.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);

}  // namespace clogstat
