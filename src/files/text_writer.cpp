#include "files/text_writer.h"

namespace clogstat {

// The bytes held grow as they are written: a file of a few lines holds
// no more than those.
TextWriter::TextWriter(std::unique_ptr<OutputFile> file) : file_(std::move(file)) {}

void TextWriter::Write(std::string_view bytes) {
  if (failure_) Raise(*failure_);
  held_.append(bytes);
  if (held_.size() >= kPieceSize) Guarded([this] { Send(); });
}

void TextWriter::Sync() {
  if (failure_) Raise(*failure_);
  Guarded([this] {
    Send();
    file_->Sync();
  });
}

void TextWriter::Commit() {
  if (failure_) return;
  Guarded([this] {
    Send();
    file_->Commit();
  });
  file_.reset();
}

void TextWriter::Send() {
  if (held_.empty()) return;
  file_->Write(held_.data(), held_.size());
  held_.clear();
}

// A failure of the file drops the replacement before it goes on to the run
// sequence; nothing is handled here.
template <typename Step>
void TextWriter::Guarded(Step step) {
  try {
    step();
  } catch (const RunFailure& failure) {
    failure_ = failure.code();
    file_.reset();
    held_.clear();
    throw;
  }
}

}  // namespace clogstat
