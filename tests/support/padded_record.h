#pragma once
// A record as the scan is given it: followed by the padding of the reader's
// records, which holds chosen bytes (the reader leaves there whatever its
// block holds), and nothing more, so that a read past the padding shows
// under the address sanitizer.

#include <string>
#include <string_view>

#include "files/padded_text.h"

namespace clogstat::testing {

class PaddedRecord {
 public:
  // The padding repeats the bytes given.
  explicit PaddedRecord(std::string_view record, std::string_view padding = " ") : buffer_(record) {
    while (buffer_.size() < record.size() + kTextPadding) buffer_.append(padding);
    buffer_.resize(record.size() + kTextPadding);
    buffer_.shrink_to_fit();
    text_ = *PaddedText::Within(buffer_, 0, record.size());
  }
  PaddedRecord(const PaddedRecord&) = delete;
  PaddedRecord& operator=(const PaddedRecord&) = delete;

  PaddedText text() const { return text_; }
  std::string_view view() const { return text_.text(); }

 private:
  std::string buffer_;
  PaddedText text_;
};

}  // namespace clogstat::testing
