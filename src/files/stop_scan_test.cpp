// The builds of the line stops against the plain rule: every byte 0, 10, 13
// and 44 of the block, in order, then the closing 0; on blocks of every
// length around the 64-byte chunks and of the reader's block size.

#include "files/stop_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "files/field_reader.h"

namespace clogstat {
namespace {

std::vector<std::uint32_t> PlainStops(const std::string& block) {
  std::vector<std::uint32_t> stops;
  for (std::size_t i = 0; i < block.size(); ++i)
    if (block[i] == 0 || block[i] == '\n' || block[i] == '\r' || block[i] == ',')
      stops.push_back(static_cast<std::uint32_t>(i));
  stops.push_back(static_cast<std::uint32_t>(block.size()));
  return stops;
}

// The block, its closing 0 and the slack, which holds stops that must not
// be listed.
// The slack also holds bytes 26, which must not be seen.
std::vector<std::uint32_t> BuiltStops(LineStopBuild build, const std::string& block) {
  std::string buffer = block + '\0' + std::string(kScanSlack, ',');
  buffer[block.size() + 1] = 26;
  std::vector<std::uint32_t> offsets(block.size() + 1 + 4);
  const bool endOfData = build(offsets.data(), buffer.data(), block.size());
  EXPECT_EQ(endOfData, block.find('\x1a') != std::string::npos) << "size " << block.size();
  offsets.resize(PlainStops(block).size());
  return offsets;
}

TEST(LineStops, EveryBuildListsTheStopsInOrder) {
  std::mt19937 random(64);
  const std::string alphabet("\0\n\r,ab \x1a", 8);
  std::vector<std::size_t> sizes;
  for (std::size_t size = 0; size <= 300; ++size) sizes.push_back(size);
  sizes.push_back(FieldReader::kBlockSize);
  for (const LineStopBuild build : LineStopBuilds()) {
    for (const std::size_t size : sizes) {
      for (int round = 0; round < 4; ++round) {
        std::string block(size, 'x');
        const std::size_t density = 1 + random() % 8;  // from every byte a stop to few
        for (char& c : block)
          c = random() % density == 0 ? alphabet[random() % 4] : alphabet[4 + random() % 3];
        if (round % 2 && size > 0) block[random() % size] = alphabet[7];
        ASSERT_EQ(BuiltStops(build, block), PlainStops(block)) << "size " << size;
      }
    }
  }
}

}  // namespace
}  // namespace clogstat
