#include "run/line_end_warning.h"

#include <gtest/gtest.h>

#include <new>

#include "support/memory_context.h"
#include "text/failure.h"

namespace clogstat {
namespace {

using testing::MemoryContext;

constexpr const char* kPath = "C:\\SF\\WORK\\CLOGSTAT.CFG";
constexpr int kFile = 1;

class NoMemoryForWarnings : public testing::CapturedStreams {
 public:
  void WriteWarning(std::string_view) override { throw std::bad_alloc(); }
};

// The warning is given as its scope ends, also while a failure unwinds it;
// whatever the file table or the memory does then, nothing leaves the
// destructor (that would end the program at once).
TEST(LineEndWarning, EndsQuietlyWhenItCannotWarn) {
  MemoryContext board;
  board.fileSystem.SetFile(kPath, "0\nBoard\r\n");
  board.context.files.OpenForRead(kFile, kPath);
  {
    const LineEndWarning warning(board.context, kFile, kPath);
    board.context.files.ReadNumberField(kFile);
    ASSERT_TRUE(board.context.files.SawBareLineFeed(kFile));
    board.context.files.CloseAllFiles();  // a recovery closed everything
  }
  EXPECT_EQ(board.streams.warnings, "");

  NoMemoryForWarnings streams;
  Context context({board.fileSystem, board.clock, streams, nullptr});
  context.files.OpenForRead(kFile, kPath);
  EXPECT_THROW(
      {
        const LineEndWarning warning(context, kFile, kPath);
        context.files.ReadNumberField(kFile);  // "0", a line feed, "Board"
        context.files.ReadNumberField(kFile);  // past the end
      },
      RunFailure);
}

}  // namespace
}  // namespace clogstat
