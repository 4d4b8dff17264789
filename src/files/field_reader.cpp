#include "files/field_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "files/stop_scan.h"
#include "files/whole_lines.h"
#include "text/failure.h"

namespace clogstat {
namespace {

constexpr char kEndOfData = 26;

// A field starting with one of these bytes is not taken in one step.
bool IsUncommonStart(char c) {
  constexpr std::uint64_t kStarts = 1ull << 0 | 1ull << '\t' | 1ull << ' ' | 1ull << '"';
  return static_cast<unsigned char>(c) <= '"' && (kStarts >> c & 1) != 0;
}

bool IsLeadingBlank(char c) { return c == ' ' || c == '\t'; }

// The end of [from, to) without its trailing blanks.
const char* TrimmedEnd(const char* from, const char* to) {
  while (to != from && to[-1] == ' ') --to;
  return to;
}

}  // namespace

static_assert(kScanSlack >= kTextPadding, "a field in the block has its padding behind it");

FieldReader::FieldReader(std::unique_ptr<InputFile> file, Extent extent, LineFeeds lineFeeds)
    : file_(std::move(file)),
      extent_(extent),
      lineFeedEndsLine_(lineFeeds == LineFeeds::EndLines),
      block_(new char[kFirstBlockSize + 1 + kScanSlack]),
      lineStops_(kFirstBlockSize),
      padded_(kMaxTextLength) {
  // Only the bytes a scan reads are set: a small file's reader touches few
  // pages of its block.
  std::memset(block_.get(), 0, 1 + kScanSlack);
  pos_ = end_ = stopFrom_ = block_.get();
  lineStops_.Build(block_.get(), 0);
}

// Where the data ends is found at the first read, so that opening the file
// reads nothing.
void FieldReader::FindDataEnd() {
  dataEnd_ = UINT64_MAX;
  if (extent_ == Extent::Whole) return;
  const WholeLines lines = FindWholeLines(*file_);
  dataEnd_ = lines.end;
  sawBareLineFeed_ = sawBareLineFeed_ || lines.lineFeedLeft;
}

std::uint64_t FieldReader::Position() const {
  return blockStart_ + static_cast<std::uint64_t>(pos_ - block_.get());
}

// A position at the start of the block in hand (a file read again from its
// start) is read on from the block, not read again.
void FieldReader::SkipTo(std::uint64_t position) {
  if (position == blockStart_ && end_ != block_.get()) {
    pos_ = stopFrom_ = block_.get();
    stopIndex_ = 0;
    return;
  }
  char before = 0;
  if (position > 0 && file_->ReadAt(position - 1, &before, 1) == 1 && before != 0)
    beforeBlock_ = before;
  readFrom_ = blockStart_ = position;
  lastBlock_ = false;
  cameShort_ = false;
  EmptyBlock();
}

char* FieldReader::EmptyBlock() {
  char* data = block_.get();
  pos_ = end_ = stopFrom_ = data;
  data[0] = 0;
  lineStops_.Build(data, 0);
  stopIndex_ = 0;
  return data;
}

// The first bytes land on the stack, and room for more is taken only when
// they come whole: a piece of 64 KiB asked of a file of a few bytes takes
// no more than they need.
std::string FieldReader::ReadBytes(std::uint64_t position, std::size_t size) {
  char first[8 * 1024];
  const std::size_t asked = std::min(size, sizeof first);
  std::string bytes(first, ReadFully(*file_, position, first, asked));
  if (bytes.size() < asked || asked == size) return bytes;
  const std::unique_ptr<char[]> rest(new char[size - asked]);
  return bytes.append(rest.get(), ReadFully(*file_, position + asked, rest.get(), size - asked));
}

std::size_t FieldReader::ReadBytesInto(std::uint64_t position, char* buffer, std::size_t size) {
  return ReadFully(*file_, position, buffer, size);
}

std::uint64_t FieldReader::DataEnd() {
  if (!dataEnd_) FindDataEnd();
  return *dataEnd_;
}

// The common field is taken in one step: unquoted, starting with no blank
// or tab, ended by a comma or a carriage return in this block (one that is
// not the block's last byte, so that a line feed after it is seen), with no
// line feed or byte 0 inside and no longer than a text. Its end is the line
// stop at the cursor; a carriage return and line feed are two stops.
inline bool FieldReader::TakeCommon(StopCursor& cursor, std::string_view& field) const {
  const char* from = cursor.at;
  if (IsUncommonStart(*from)) return false;
  const char* stop = block_.get() + lineStops_[cursor.index];
  if (static_cast<std::size_t>(stop - from) > kMaxTextLength) return false;
  std::size_t stops = 1;
  if (*stop == '\r' && stop[1] == '\n') {
    stops = 2;
  } else if (*stop != ',' && (*stop != '\r' || stop[1] == 0)) {
    return false;
  }
  field = {from, static_cast<std::size_t>(TrimmedEnd(from, stop) - from)};
  cursor = {stop + stops, cursor.index + stops};
  return true;
}

// The read position with its line stop; the fields taken the long way leave
// the stop behind.
FieldReader::StopCursor FieldReader::Cursor() {
  if (pos_ != stopFrom_) {
    stopIndex_ = lineStops_.IndexFrom(stopIndex_, static_cast<std::size_t>(pos_ - block_.get()));
    stopFrom_ = pos_;
  }
  return {pos_, stopIndex_};
}

void FieldReader::MoveTo(const StopCursor& cursor) {
  pos_ = stopFrom_ = cursor.at;
  stopIndex_ = cursor.index;
}

// A field not in the block goes where padding follows it.
PaddedText FieldReader::ReadTextView() {
  StopCursor cursor = Cursor();
  std::string_view field;
  if (!TakeCommon(cursor, field)) return padded_.Hold(ReadOtherText());
  MoveTo(cursor);
  return PaddedText(field);
}

std::size_t FieldReader::ReadTextViews(std::span<PaddedText> fields) {
  fields[0] = ReadTextView();
  StopCursor cursor = Cursor();
  std::size_t taken = 1;
  std::string_view field;
  while (taken < fields.size() && TakeCommon(cursor, field)) fields[taken++] = PaddedText(field);
  MoveTo(cursor);
  return taken;
}

const Text& FieldReader::ReadText() {
  StopCursor cursor = Cursor();
  std::string_view field;
  if (!TakeCommon(cursor, field)) return ReadOtherText();
  MoveTo(cursor);
  field_.assign(field);
  return field_;
}

const Text& FieldReader::ReadOtherText() {
  StartField();
  if (*pos_ == '"') {
    ++pos_;
    TakeQuoted();
  } else {
    TakeUnquoted<kTextRule>();
    TrimTrailingBlanks();
  }
  return field_;
}

const Text& FieldReader::ReadNumberText() {
  StartField();
  TakeUnquoted<kNumberRule>();
  return field_;
}

// Blanks before a field; only blanks left is the end of data.
void FieldReader::StartField() {
  field_.clear();
  droppedNonBlank_ = false;
  SkipBlanks();
  if (Peek() < 0) Raise(FailureCode::InputPastEndOfFile);
}

// After the opening quote: up to the closing quote or the end of data.
void FieldReader::TakeQuoted() {
  for (;;) {
    const char* stop = FindStop<0, '\n', '"'>(pos_);
    Keep(pos_, stop);
    pos_ = stop;
    if (*stop == 0) {
      if (!PassZero()) return;
    } else if (*stop == '\n') {
      NoteLineFeed();
      Keep(stop, ++pos_);
    } else {
      ++pos_;
      EndField();
      return;
    }
  }
}

// Up to the field's end: a comma or a carriage return, or a blank by the
// number rule. A carriage return right after a line feed joins the lines
// and is dropped; the line feed itself is dropped by the text rule and
// kept in the text by the number rule.
template <FieldReader::FieldRule kRule>
void FieldReader::TakeUnquoted() {
  bool afterLineFeed = false;
  for (;;) {
    const char* stop = kRule.endsAtBlank ? FindStop<0, '\n', '\r', ' ', ','>(pos_)
                                         : FindStop<0, '\n', '\r', ','>(pos_);
    if (stop != pos_) {
      if (kRule.dropsLeadingBlanks) {
        KeepUnquoted(pos_, stop);
      } else {
        Keep(pos_, stop);
      }
      afterLineFeed = false;
    }
    pos_ = stop;
    if (*stop == 0) {
      if (!PassZero()) return;
    } else if (*stop == '\n') {
      NoteLineFeed();
      ++pos_;
      if (lineFeedEndsLine_) return;
      if (kRule.keepsLineFeeds) Keep(stop, pos_);
      afterLineFeed = true;
    } else if (*stop == '\r' && afterLineFeed) {
      ++pos_;
      afterLineFeed = false;
    } else {
      EndField();
      return;
    }
  }
}

// After a quoted or number field: blanks, then a comma or a line end.
void FieldReader::EndField() {
  SkipBlanks();
  const int next = Peek();
  if (next == ',') {
    ++pos_;
  } else if (next == '\r') {
    ++pos_;
    ConsumeLineFeed();
  } else if (next == '\n' && lineFeedEndsLine_) {
    ++pos_;
  }
}

void FieldReader::ConsumeLineFeed() {
  if (Peek() == '\n') ++pos_;
}

void FieldReader::SkipBlanks() {
  for (;;) {
    while (*pos_ == ' ') ++pos_;
    if (*pos_ != 0 || !PassZero()) return;
  }
}

// The next byte of data, or -1 at end of data.
int FieldReader::Peek() {
  while (*pos_ == 0)
    if (!PassZero()) return -1;
  return static_cast<unsigned char>(*pos_);
}

// Steps over the byte 0 at pos_, or over the block's stop; false at end of data.
bool FieldReader::PassZero() {
  if (pos_ != end_) {
    ++pos_;
    return true;
  }
  return Refill();
}

// A file that came short of a block has most likely ended: the next read
// asks for no more than a first block, and a file that has grown since
// fills it and is read on in whole blocks.
std::size_t FieldReader::NextBlockSize() const {
  return blockStart_ == 0 || cameShort_ ? kFirstBlockSize : kBlockSize;
}

// The room for the largest block, with its line stops; the bytes of the
// block in hand are left behind.
void FieldReader::Grow() {
  block_.reset(new char[kBlockSize + 1 + kScanSlack]);
  lineStops_ = LineStops(kBlockSize);
  room_ = kBlockSize;
}

bool FieldReader::Refill() {
  if (lastBlock_) return false;
  const char* last = end_;
  while (last != block_.get() && last[-1] == 0) --last;
  if (last != block_.get()) beforeBlock_ = last[-1];
  char* data = EmptyBlock();  // what a failing read leaves
  blockStart_ = readFrom_;
  if (!dataEnd_) FindDataEnd();
  const std::uint64_t left = *dataEnd_ > readFrom_ ? *dataEnd_ - readFrom_ : 0;
  const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(NextBlockSize(), left));
  if (want > room_) {
    Grow();
    data = EmptyBlock();
  }
  const std::size_t size = want == 0 ? 0 : file_->ReadAt(readFrom_, data, want);
  cameShort_ = size < want;
  readFrom_ += size;
  end_ = data + size;
  std::memset(data + size, 0, 1 + kScanSlack);
  const bool endOfData = lineStops_.Build(data, size);
  lastBlock_ = size == 0 || endOfData;
  if (endOfData) {  // the data ends at the byte 26: the list is made again up to it
    end_ = static_cast<const char*>(std::memchr(data, kEndOfData, size));
    data[end_ - data] = 0;
    lineStops_.Build(data, static_cast<std::size_t>(end_ - data));
  }
  return end_ != pos_;
}

// pos_ is at a line feed that belongs to the data.
void FieldReader::NoteLineFeed() {
  if (sawBareLineFeed_) return;
  const char* before = pos_;
  while (before != block_.get() && before[-1] == 0) --before;
  sawBareLineFeed_ = (before == block_.get() ? beforeBlock_ : before[-1]) != '\r';
}

void FieldReader::Keep(const char* from, const char* to) {
  const auto room = kMaxTextLength - field_.size();
  const auto size = static_cast<std::size_t>(to - from);
  field_.append(from, std::min(size, room));
  if (size > room)
    droppedNonBlank_ =
        droppedNonBlank_ || std::any_of(from + room, to, [](char c) { return c != ' '; });
}

// Leading blanks and tabs never enter an unquoted field.
void FieldReader::KeepUnquoted(const char* from, const char* to) {
  if (field_.empty()) from = std::find_if_not(from, to, IsLeadingBlank);
  Keep(from, to);
}

// Trailing blanks go, unless the field went on past its kept part.
void FieldReader::TrimTrailingBlanks() {
  if (droppedNonBlank_) return;
  const auto last = field_.find_last_not_of(' ');
  field_.resize(last == Text::npos ? 0 : last + 1);
}

}  // namespace clogstat
