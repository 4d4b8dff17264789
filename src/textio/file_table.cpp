/*
 * Keeps files open under numbers and passes each read or write to the file behind its number. An
 * open claims an empty slot, resolves the path to an identity and stores an entry that holds
 * either a reader or a writer; later calls find that entry by number. Written files are committed
 * only by CloseAllFiles, so it has to run before the table is destroyed.
 */
#include "textio/file_table.h"

#include <exception>

#include "textio/failure.h"
#include "textio/field_reader.h"
#include "textio/number_format.h"
#include "textio/number_parse.h"
#include "textio/text_writer.h"

namespace clogstat {

// An open file number: the file it names and its direction.
class FileEntry {
 public:
  FileEntry(std::string identity, std::unique_ptr<InputFile> file)
      : identity_(std::move(identity)), reader_(std::make_unique<FieldReader>(std::move(file))) {}
  FileEntry(std::string identity, std::unique_ptr<OutputFile> file)
      : identity_(std::move(identity)), writer_(std::make_unique<TextWriter>(std::move(file))) {}

  const std::string& identity() const { return identity_; }

  // The wrong direction raises a different failure each way: reading a file opened for writing
  // gives InputPastEndOfFile, writing to one opened for reading gives BadFileMode.
  FieldReader& Reader() {
    if (!reader_) Raise(FailureCode::InputPastEndOfFile);
    return *reader_;
  }
  TextWriter& Writer() {
    if (!writer_) Raise(FailureCode::BadFileMode);
    return *writer_;
  }
  void Close() {
    if (writer_) writer_->Commit();
  }
  bool SawBareLineFeed() const { return reader_ && reader_->SawBareLineFeed(); }

 private:
  std::string identity_;
  std::unique_ptr<FieldReader> reader_;
  std::unique_ptr<TextWriter> writer_;
};

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsFileNumber(int fileNumber) {
  return fileNumber >= 1 && fileNumber <= FileTable::kMaxFileNumber;
}

}  // namespace

FileTable::FileTable(FileSystem& fileSystem) : fileSystem_(fileSystem) {}

// Files still open are closed without being committed.
FileTable::~FileTable() = default;

void FileTable::OpenForRead(int fileNumber, std::string_view path) {
  std::unique_ptr<FileEntry>& slot = FreeSlot(fileNumber, path);
  std::string identity = fileSystem_.Resolve(path);
  auto file = fileSystem_.OpenInput(identity);
  // The slot is filled last, so a failure while resolving or opening leaves the number free.
  slot = std::make_unique<FileEntry>(std::move(identity), std::move(file));
}

void FileTable::OpenForWrite(int fileNumber, std::string_view path) {
  std::unique_ptr<FileEntry>& slot = FreeSlot(fileNumber, path);
  std::string identity = fileSystem_.Resolve(path);
  // Compares resolved identities, not paths as given, against files open in either direction, and
  // does so before OpenOutput touches the file.
  for (const auto& entry : entries_)
    if (entry && entry->identity() == identity) Raise(FailureCode::FileAlreadyOpen);
  auto file = fileSystem_.OpenOutput(identity);
  slot = std::make_unique<FileEntry>(std::move(identity), std::move(file));
}

// Every entry is closed even when one fails; the first failure is raised
// after all of them.
void FileTable::CloseAllFiles() {
  std::exception_ptr firstFailure;
  for (auto& slot : entries_) {
    // Taking the entry out first empties the slot even if Close raises, so the number can be
    // opened again afterwards. The file itself is released at the end of this turn.
    const std::unique_ptr<FileEntry> entry = std::move(slot);
    if (!entry) continue;
    try {
      entry->Close();
    } catch (const RunFailure&) {
      if (!firstFailure) firstFailure = std::current_exception();
    }
  }
  if (firstFailure) std::rethrow_exception(firstFailure);
}

const Text& FileTable::ReadTextField(int fileNumber) {
  return Entry(fileNumber).Reader().ReadText();
}

std::string_view FileTable::ReadTextView(int fileNumber) {
  return Entry(fileNumber).Reader().ReadTextView();
}

std::size_t FileTable::ReadTextViews(int fileNumber, std::span<std::string_view> fields) {
  return Entry(fileNumber).Reader().ReadTextViews(fields);
}

single FileTable::ReadNumberField(int fileNumber) {
  // The reader has already moved past the field when parsing or narrowing raises, so a further
  // read goes on with the following field.
  return ToSingle(ParseNumber(Entry(fileNumber).Reader().ReadNumberText()));
}

void FileTable::WriteText(int fileNumber, std::string_view text, LineEnd lineEnd) {
  TextWriter& writer = Entry(fileNumber).Writer();
  writer.Write(text);
  if (lineEnd == LineEnd::End) writer.Write(kLineEnd);
}

void FileTable::WriteNumber(int fileNumber, single value, LineEnd lineEnd) {
  WriteText(fileNumber, FormatPrintedNumber(value), lineEnd);
}

// Gives false for a bad or unused number, where Entry would raise. Closing drops the answer too,
// so ask before CloseAllFiles.
bool FileTable::SawBareLineFeed(int fileNumber) const {
  return IsFileNumber(fileNumber) && entries_[fileNumber] &&
         entries_[fileNumber]->SawBareLineFeed();
}

FileEntry& FileTable::Entry(int fileNumber) const {
  // The range test must come first, because the number is used directly as the index.
  if (!IsFileNumber(fileNumber) || !entries_[fileNumber]) Raise(FailureCode::BadFileNameOrNumber);
  return *entries_[fileNumber];
}

// Returns the slot itself, still empty, for the caller to fill.
std::unique_ptr<FileEntry>& FileTable::FreeSlot(int fileNumber, std::string_view path) {
  if (!IsFileNumber(fileNumber) || path.empty()) Raise(FailureCode::BadFileNameOrNumber);
  if (entries_[fileNumber]) Raise(FailureCode::FileAlreadyOpen);
  return entries_[fileNumber];
}

}  // namespace clogstat
