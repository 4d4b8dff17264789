// Where a growing file ends for the reader: after its last whole line.

#include "files/whole_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "support/faulty_file_system.h"
#include "support/memory_file_system.h"
#include "text/crc32.h"

namespace clogstat {
namespace {

using namespace std::string_literals;

// The default limit, 1 << 20, is above the 64 KiB that FindWholeLines asks for in one read at
// most.
WholeLines Find(const std::string& bytes, std::size_t readLimit = 1 << 20) {
  MemoryFileSystem memory;
  memory.SetFile("C:\\LOG", bytes);
  testing::FaultyFileSystem fileSystem(memory);
  fileSystem.SetReadLimit(readLimit);
  return FindWholeLines(*fileSystem.OpenInput("C:\\LOG", Links::Any));
}

// Each end counts the bytes taken, so it is the position just past the last line end. In
// "a\r\nX\n\rY" the CR at 5 follows an LF whose own predecessor is X, so it ends nothing; the scan
// goes on to the CR at 1 and takes 3 bytes. Two line feeds were passed by then and one belongs to
// that line end, which leaves lineFeedLeft true.
TEST(WholeLines, EndAfterTheLastLineEnd) {
  const struct {
    const char* what;
    std::string bytes;
    std::uint64_t end;
    bool lineFeedLeft;
  } cases[] = {
      {"empty", "", 0, false},
      {"no line end yet", "Caller #12", 0, false},
      {"CR LF last", "a\r\nb\r\n", 6, false},
      {"a line being written", "a\r\nCaller #12", 3, false},
      {"CR last, its LF still to come", "a\r\nb\r", 5, false},
      {"bytes 0 between CR and LF", "a\r\0\0\nb"s, 5, false},
      {"CR-only line ends", "a\rb\rc", 4, false},
      {"LF-only line ends: nothing whole", "a\nb\n", 0, true},
      {"a line feed left after the last line end", "a\r\nb\nc", 3, true},
      {"a CR after a line feed in a field joins lines", "a\r\nX\n\rY", 3, true},
      {"a CR after the LF of a line end ends an empty line", "a\r\n\rY", 4, false},
      {"LF CR LF CR: the second CR is skipped as well", "a\r\nX\n\r\n\rY", 3, true},
      {"a CR after the LF of a line end, bytes 0 between", "a\r\0\n\0\rY"s, 6, false},
      {"a byte 26 after the last line end ends the data", "a\r\nlast\x1A junk", 13, false},
      {"a byte 26 before it is the reader's to find", "a\x1A\r\nb", 4, false},
  };
  // Both limits must give the same answer, because ReadFully repeats a short read until the block
  // is full.
  for (const auto& c : cases) {
    for (const std::size_t readLimit : {std::size_t{1} << 20, std::size_t{1}}) {
      const WholeLines lines = Find(c.bytes, readLimit);
      EXPECT_EQ(lines.end, c.end) << c.what;
      EXPECT_EQ(lines.lineFeedLeft, c.lineFeedLeft) << c.what;
    }
  }
}

// The tail spans several 64 KiB blocks. In the first check the file has 500005 bytes, so the last
// block holds 41253; the next one back is a full block, for which the buffer has to grow. The line
// end at 200003 is found in the fifth block read.
TEST(WholeLines, LongTailsAcrossManyBlocks) {
  const std::string head = "a\r\n" + std::string(200000, 'x') + "\r\n";
  EXPECT_EQ(Find(head + std::string(300000, 'y')).end, head.size());
  EXPECT_EQ(Find(std::string(300000, 'y')).end, 0u);
  EXPECT_EQ(Find(head + std::string(300000, '\0')).end, head.size());
}

// The second argument carries the checksum of the bytes before, so a text taken in parts must give
// the value of the whole.
TEST(Crc32, IsTheOneOfZlib) {
  EXPECT_EQ(Crc32(""), 0u);
  EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc32("456789", Crc32("123")), 0xCBF43926u);
  EXPECT_EQ(Crc32(std::string(32, '\0')), 0x190A55ADu);
  // Bytes of every value taken eight at a time, and split at every offset
  // of an eight-byte step.
  std::string bytes;
  // The values repeat only after 251 bytes, a period that shifts against steps of eight.
  for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 7 + 3) % 251));
  EXPECT_EQ(Crc32(bytes), 0x3C1F9406u);
  for (std::size_t split = 4090; split < 4100; ++split)
    EXPECT_EQ(Crc32(std::string_view(bytes).substr(split), Crc32(bytes.substr(0, split))),
              0x3C1F9406u)
        << split;
}

}  // namespace
}  // namespace clogstat
