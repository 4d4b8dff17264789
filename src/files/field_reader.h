#pragma once
// Fields cut from a file opened for reading, by the text rule and by the
// number rule. The file is read in large blocks; a field is found by
// scanning a block for the few bytes that matter to its rule, and runs of
// other bytes are copied whole, so a field costs no call per byte. The
// common field, a line of the callers log, ends at the first of the block's
// line stops (stop_scan.h) and is handed over where it lies.
//
// The data is the file's bytes up to its end or its first byte 26, with
// every byte 0 left out. Once end of data is met it stays met. A file read
// by whole lines ends for the reader after its last whole line (see
// whole_lines.h), unless a byte 26 ends it earlier.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "files/padded_text.h"
#include "files/stop_scan.h"
#include "files/whole_lines.h"
#include "platform/file_system.h"
#include "text/text.h"

namespace clogstat {

class FieldReader {
 public:
  static constexpr std::size_t kBlockSize = 64 * 1024;
  // The block at the start of a file is one page: a file read only at its
  // start (the two records of the log's head on a run with nothing new)
  // costs no more. So is the block after one that the file did not fill,
  // and the reader's room for a block grows to kBlockSize only when a block
  // that large is to be read: a small file's reader holds a few pages, not
  // a few hundred.
  static constexpr std::size_t kFirstBlockSize = 4096;

  explicit FieldReader(std::unique_ptr<InputFile> file, Extent extent = Extent::Whole,
                       LineFeeds lineFeeds = LineFeeds::InFields);

  // The next field by the text rule (quoted or unquoted), at most 32767
  // bytes: the rest of a longer field is read and dropped. The reference
  // stays valid until the next read. "Input past end of file" when only
  // blanks remain. A failing read of the file raises its failure.
  const Text& ReadText();
  // The file read, for reads apart from the fields.
  InputFile& File() const { return *file_; }
  // The same field, without a copy where it lies whole in the block; valid
  // until the next read.
  PaddedText ReadTextView();
  // The next fields by the text rule, as ReadTextView gives them, into
  // fields (not empty): the first as ReadTextView takes it, then those that
  // follow it whole in the block, as many as fit. Their number; all are
  // valid until the next read. Raises as ReadTextView does, for the first.
  std::size_t ReadTextViews(std::span<PaddedText> fields);
  // The text of the next field by the number rule (for ParseNumber).
  const Text& ReadNumberText();

  // A line feed that no carriage return directly preceded has been read,
  // or is among the bytes after the whole lines.
  bool SawBareLineFeed() const { return sawBareLineFeed_; }

  // The file position of the next byte to read: just past the last field
  // read and what ended it; at end of data, where the data ended (the end
  // of the whole lines, or the byte 26).
  std::uint64_t Position() const;
  // The end of data has been met.
  bool ReachedEnd() const { return lastBlock_ && pos_ == end_; }
  // Reading goes on at the file position, which is the start of a field.
  void SkipTo(std::uint64_t position);
  // Up to size bytes of the file from the position, as they stand, apart
  // from the fields; fewer where the file ends.
  std::string ReadBytes(std::uint64_t position, std::size_t size);
  // The same into a buffer of the size; the number of bytes read.
  std::size_t ReadBytesInto(std::uint64_t position, char* buffer, std::size_t size);
  // The file position past which no byte is read: the end of the whole
  // lines; UINT64_MAX for a file read whole. A byte 26 before it still
  // ends the data.
  std::uint64_t DataEnd();

 private:
  // A position in the block and the index of the first line stop at or
  // after it.
  struct StopCursor {
    const char* at;
    std::size_t index;
  };
  // Takes the common field at the cursor and moves the cursor past it;
  // false, changing nothing, when the field there is not of that kind.
  [[gnu::always_inline]] inline bool TakeCommon(StopCursor& cursor, std::string_view& field) const;
  StopCursor Cursor();
  void FindDataEnd();
  void MoveTo(const StopCursor& cursor);
  const Text& ReadOtherText();
  void StartField();
  // How a field without quotes is cut, by the text rule or the number rule.
  struct FieldRule {
    bool endsAtBlank;
    bool keepsLineFeeds;
    bool dropsLeadingBlanks;  // tabs too
  };
  static constexpr FieldRule kTextRule{false, false, true};
  static constexpr FieldRule kNumberRule{true, true, false};
  template <FieldRule kRule>
  void TakeUnquoted();
  void TakeQuoted();
  void EndField();
  void ConsumeLineFeed();
  void SkipBlanks();
  int Peek();
  bool PassZero();
  bool Refill();
  // No bytes in the block, at its start; its start.
  char* EmptyBlock();
  std::size_t NextBlockSize() const;
  void Grow();
  void NoteLineFeed();
  void Keep(const char* from, const char* to);
  void KeepUnquoted(const char* from, const char* to);
  void TrimTrailingBlanks();

  std::unique_ptr<InputFile> file_;
  Extent extent_;
  bool lineFeedEndsLine_;
  std::optional<std::uint64_t> dataEnd_;  // no byte at or past it is read; found at the first read
  std::uint64_t readFrom_ = 0;            // the file position of the next block
  std::uint64_t blockStart_ = 0;          // the file position of the block's first byte
  // The block, then its closing byte 0 at end_, then room for a look past it.
  std::unique_ptr<char[]> block_;
  std::size_t room_ = kFirstBlockSize;  // the most bytes a block of block_ holds
  const char* pos_;
  const char* end_;
  LineStops lineStops_;
  // The first line stop at or after stopFrom_; the fields taken in one step
  // keep them so, others leave stopFrom_ behind the read position.
  std::size_t stopIndex_ = 0;
  const char* stopFrom_;
  bool lastBlock_ = false;  // the file's end or a byte 26 is in this block
  bool cameShort_ = false;  // the last read gave fewer bytes than it asked for
  char beforeBlock_ = 0;    // the last byte other than 0 of the earlier blocks
  bool sawBareLineFeed_ = false;
  bool droppedNonBlank_ = false;  // an over-long field lost more than blanks
  Text field_;
  // Fields not taken from the block whole, with their padding.
  PaddedCopy padded_;
};

}  // namespace clogstat
