#include "textio/field_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "textio/failure.h"
#include "textio/stop_scan.h"

namespace clogstat {
namespace {

constexpr char kEndOfData = 26;

// A field starting with one of these bytes is not taken in one step.
bool IsUncommonStart(char c) {
  constexpr std::uint64_t kStarts = 1ull << 0 | 1ull << '\t' | 1ull << ' ' | 1ull << '"';
  return static_cast<unsigned char>(c) <= '"' && (kStarts >> c & 1) != 0;
}

bool IsLeadingBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

FieldReader::FieldReader(std::unique_ptr<InputFile> file)
    : file_(std::move(file)),
      block_(new char[kBlockSize + 1 + kScanSlack]()),
      lineStops_(kBlockSize) {
  pos_ = end_ = block_.get();
  lineStops_.Build(block_.get(), 0);
}

// The common field is taken in one step: unquoted, starting with no blank
// or tab, ended within 128 bytes by a comma or a carriage return in this
// block, with no line feed or byte 0 inside.
std::string_view FieldReader::ReadTextView() {
  const char* from = pos_;
  if (IsUncommonStart(*from)) return ReadOtherText();
  const std::size_t distance = lineStops_.Distance(static_cast<std::size_t>(from - block_.get()));
  if (distance == LineStops::kNone) return ReadOtherText();
  const char* stop = from + distance;
  if (*stop != '\r' && *stop != ',') return ReadOtherText();
  const char* last = stop;
  while (last != from && last[-1] == ' ') --last;
  pos_ = stop + 1;
  if (*stop == '\r' && *pos_ == '\n') {
    ++pos_;
  } else if (*stop == '\r' && *pos_ == 0) {
    return KeepView(from, last);
  }
  return {from, static_cast<std::size_t>(last - from)};
}

// A line feed may follow in the next block: the field's bytes move to the
// field before the refill overwrites them.
std::string_view FieldReader::KeepView(const char* from, const char* to) {
  field_.assign(from, to);
  ConsumeLineFeed();
  return field_;
}

const Text& FieldReader::ReadText() {
  const std::string_view field = ReadTextView();
  if (field.data() != field_.data()) field_.assign(field);
  return field_;
}

const Text& FieldReader::ReadOtherText() {
  StartField();
  if (*pos_ == '"') {
    ++pos_;
    TakeQuoted();
  } else {
    TakeUnquoted();
    TrimTrailingBlanks();
  }
  return field_;
}

const Text& FieldReader::ReadNumberText() {
  StartField();
  TakeNumber();
  return field_;
}

// Blanks before a field; only blanks left is the end of data.
void FieldReader::StartField() {
  field_.clear();
  droppedNonBlank_ = false;
  SkipBlanks();
  if (Peek() < 0) Raise(FailureCode::InputPastEndOfFile);
}

// Up to a comma or carriage return. Line feeds are dropped, and so is a
// carriage return right after them.
void FieldReader::TakeUnquoted() {
  bool afterLineFeed = false;
  for (;;) {
    const char* stop = FindStop<0, '\n', '\r', ','>(pos_);
    if (stop != pos_) {
      KeepUnquoted(pos_, stop);
      afterLineFeed = false;
    }
    pos_ = stop;
    if (*stop == 0) {
      if (!PassZero()) return;
    } else if (*stop == '\n') {
      NoteLineFeed();
      ++pos_;
      afterLineFeed = true;
    } else if (*stop == '\r' && afterLineFeed) {
      ++pos_;
      afterLineFeed = false;
    } else {
      ++pos_;
      if (*stop == '\r') ConsumeLineFeed();
      return;
    }
  }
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

// Up to a comma, blank or carriage return; line feeds stay in the text and a
// carriage return right after them is dropped.
void FieldReader::TakeNumber() {
  bool afterLineFeed = false;
  for (;;) {
    const char* stop = FindStop<0, '\n', '\r', ' ', ','>(pos_);
    if (stop != pos_) {
      Keep(pos_, stop);
      afterLineFeed = false;
    }
    pos_ = stop;
    if (*stop == 0) {
      if (!PassZero()) return;
    } else if (*stop == '\n') {
      NoteLineFeed();
      Keep(stop, ++pos_);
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

bool FieldReader::Refill() {
  if (lastBlock_) return false;
  const char* last = end_;
  while (last != block_.get() && last[-1] == 0) --last;
  if (last != block_.get()) beforeBlock_ = last[-1];
  char* data = block_.get();
  pos_ = end_ = data;
  data[0] = 0;  // a failing read leaves an empty block
  lineStops_.Build(data, 0);
  const std::size_t size = file_->Read(data, kBlockSize);
  const char* stop = static_cast<const char*>(std::memchr(data, kEndOfData, size));
  lastBlock_ = size == 0 || stop != nullptr;
  end_ = stop != nullptr ? stop : data + size;
  data[end_ - data] = 0;
  lineStops_.Build(data, static_cast<std::size_t>(end_ - data));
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
