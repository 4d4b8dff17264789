#pragma once
// Fields cut from a file opened for reading, by the text rule and by the
// number rule. The file is read in large blocks; a field is found by
// scanning a block for the few bytes that matter to its rule, and runs of
// other bytes are copied whole, so a field costs no call per byte. The
// common field, a line of the callers log, ends at the first of the block's
// line stops (stop_scan.h) and is handed over where it lies.
//
// The data is the file's bytes up to its end or its first byte 26, with
// every byte 0 left out. Once end of data is met it stays met.

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/file_system.h"
#include "textio/stop_scan.h"
#include "textio/text.h"

namespace clogstat {

class FieldReader {
 public:
  static constexpr std::size_t kBlockSize = 64 * 1024;

  explicit FieldReader(std::unique_ptr<InputFile> file);

  // The next field by the text rule (quoted or unquoted), at most 32767
  // bytes: the rest of a longer field is read and dropped. The reference
  // stays valid until the next read. "Input past end of file" when only
  // blanks remain. A failing read of the file raises its failure.
  const Text& ReadText();
  // The same field, without a copy where it lies whole in the block; valid
  // until the next read.
  std::string_view ReadTextView();
  // The text of the next field by the number rule (for ParseNumber).
  const Text& ReadNumberText();

  // A line feed that no carriage return directly preceded has been read.
  bool SawBareLineFeed() const { return sawBareLineFeed_; }

 private:
  const Text& ReadOtherText();
  std::string_view KeepView(const char* from, const char* to);
  void StartField();
  void TakeUnquoted();
  void TakeQuoted();
  void TakeNumber();
  void EndField();
  void ConsumeLineFeed();
  void SkipBlanks();
  int Peek();
  bool PassZero();
  bool Refill();
  void NoteLineFeed();
  void Keep(const char* from, const char* to);
  void KeepUnquoted(const char* from, const char* to);
  void TrimTrailingBlanks();

  std::unique_ptr<InputFile> file_;
  // The block, then its closing byte 0 at end_, then room for a look past it.
  std::unique_ptr<char[]> block_;
  const char* pos_;
  const char* end_;
  LineStops lineStops_;
  bool lastBlock_ = false;  // the file's end or a byte 26 is in this block
  char beforeBlock_ = 0;    // the last byte other than 0 of the earlier blocks
  bool sawBareLineFeed_ = false;
  bool droppedNonBlank_ = false;  // an over-long field lost more than blanks
  Text field_;
};

}  // namespace clogstat
