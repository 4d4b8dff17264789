/*
 * Keeps the open files by number and passes reads and writes on to the field reader or text writer
 * behind each number. An operation first looks up its entry, which raises BadFileNameOrNumber when
 * there is none; reads and writes then run inside OnFile, which adds the file's name to a failure.
 * Opening turns the path into an identity, by which a file already open under another path is
 * recognised before it is opened for writing. What was written is committed by CloseAllFiles or
 * CommitTogether; an entry that is dropped or destroyed with the table goes without a commit.
 */
#include "files/file_table.h"

#include <exception>
#include <vector>

#include "files/field_reader.h"
#include "files/text_writer.h"
#include "text/failure.h"
#include "text/number_format.h"
#include "text/number_parse.h"

namespace clogstat {

// An open file number: the file it names, by the path it was opened with,
// and its direction.
class FileEntry {
 public:
  FileEntry(std::string_view path, std::string identity, std::unique_ptr<InputFile> file,
            const ReadRules& rules)
      : path_(path),
        identity_(std::move(identity)),
        reader_(std::make_unique<FieldReader>(std::move(file), rules.extent, rules.lineFeeds)) {}
  FileEntry(std::string_view path, std::string identity, std::unique_ptr<OutputFile> file)
      : path_(path),
        identity_(std::move(identity)),
        writer_(std::make_unique<TextWriter>(std::move(file))) {}

  const std::string& path() const { return path_; }
  const std::string& identity() const { return identity_; }

  // A field read from a file open for writing counts as reading past its end, whereas OpenReader
  // below calls it a bad mode.
  FieldReader& Reader() {
    if (!reader_) Raise(FailureCode::InputPastEndOfFile);
    return *reader_;
  }
  TextWriter& Writer() {
    if (!writer_) Raise(FailureCode::BadFileMode);
    return *writer_;
  }
  // Commits a file being written and does nothing for one being read. The file itself is let go
  // when the entry is destroyed.
  void Close() {
    if (writer_) writer_->Commit();
  }
  // Raises BadFileMode for a file open for reading, so CommitTogether fails on such a number
  // before it has committed anything.
  void Sync() { Writer().Sync(); }
  bool SawBareLineFeed() const { return reader_ && reader_->SawBareLineFeed(); }
  bool IsReading() const { return reader_ != nullptr; }
  FieldReader& OpenReader() const {
    if (!reader_) Raise(FailureCode::BadFileMode);
    return *reader_;
  }

 private:
  std::string path_;
  std::string identity_;
  // Exactly one of these two is set, depending on the constructor used, and it stays so for the
  // entry's life.
  std::unique_ptr<FieldReader> reader_;
  std::unique_ptr<TextWriter> writer_;
};

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsFileNumber(int fileNumber) {
  return fileNumber >= 1 && fileNumber <= FileTable::kMaxFileNumber;
}

// Runs an operation on the file of the path; a failure it raises names the
// file, so that the stop can tell the sysop which one.
template <typename Operation>
decltype(auto) OnFile(FileSystem& fileSystem, std::string_view path, Operation operation) {
  try {
    // The return type decltype(auto) passes a reference through as a reference, which
    // ReadTextField needs.
    return operation();
  } catch (RunFailure& failure) {
    // The path is empty when FreeSlot has refused an empty one; there is then no file to name.
    if (!path.empty()) failure.NameFile(path, fileSystem.HostPath(path));
    throw;
  }
}

}  // namespace

FileTable::FileTable(FileSystem& fileSystem) : fileSystem_(fileSystem) {}

// Files still open are closed without being committed.
FileTable::~FileTable() = default;

void FileTable::OpenForRead(int fileNumber, std::string_view path, const ReadRules& rules) {
  OnFile(fileSystem_, path, [&] {
    // The slot is checked before the file system is asked for anything, and filled only once the
    // file is open, so a failed opening leaves the number free.
    std::unique_ptr<FileEntry>& slot = FreeSlot(fileNumber, path);
    std::string identity = fileSystem_.Resolve(path);
    auto file = fileSystem_.OpenInput(identity, rules.links);
    slot = std::make_unique<FileEntry>(path, std::move(identity), std::move(file), rules);
  });
}

void FileTable::OpenForWrite(int fileNumber, std::string_view path) {
  OnFile(fileSystem_, path, [&] {
    std::unique_ptr<FileEntry>& slot = FreeSlot(fileNumber, path);
    std::string identity = fileSystem_.Resolve(path);
    // This must come before OpenOutput, so that a file in use under any number, for reading too,
    // is refused untouched. Comparing identities rather than paths also finds it under another
    // spelling.
    for (const auto& entry : entries_)
      if (entry && entry->identity() == identity) Raise(FailureCode::FileAlreadyOpen);
    auto file = fileSystem_.OpenOutput(identity);
    slot = std::make_unique<FileEntry>(path, std::move(identity), std::move(file));
  });
}

// Every entry is closed even when one fails; the first failure is raised
// after all of them.
void FileTable::CloseAllFiles() {
  std::exception_ptr firstFailure;
  for (auto& slot : entries_) {
    if (!slot) continue;
    // Taking the entry out first frees the number even when its closing fails.
    const std::unique_ptr<FileEntry> entry = std::move(slot);
    try {
      OnFile(fileSystem_, entry->path(), [&] { entry->Close(); });
    } catch (const RunFailure&) {
      if (!firstFailure) firstFailure = std::current_exception();
    }
  }
  if (firstFailure) std::rethrow_exception(firstFailure);
}

// The entries leave the table first, so that after a failure no later
// closing commits one of them alone.
void FileTable::CommitTogether(std::initializer_list<int> fileNumbers) {
  std::vector<std::unique_ptr<FileEntry>> together;
  for (const int fileNumber : fileNumbers) {
    // Called for its check alone: a number that is not open raises here. So does a number given
    // twice, whose slot is empty the second time. The entries already taken are then destroyed
    // uncommitted.
    Entry(fileNumber);
    together.push_back(std::move(entries_[fileNumber]));
  }
  // All files are synced before the first is committed, so a failure in this step leaves none of
  // them committed.
  for (const auto& entry : together) OnFile(fileSystem_, entry->path(), [&] { entry->Sync(); });
  // Held until the function returns, across all the commits. A failure at a later file still
  // leaves the earlier ones committed.
  const std::unique_ptr<SignalHold> held = fileSystem_.HoldEndingSignals();
  for (auto& entry : together) {
    OnFile(fileSystem_, entry->path(), [&] { entry->Close(); });
    entry.reset();
  }
}

void FileTable::Drop(std::initializer_list<int> fileNumbers) {
  // Numbers out of range or not open are passed over, so this can be called without knowing how
  // far the opening got.
  for (const int fileNumber : fileNumbers)
    if (IsFileNumber(fileNumber)) entries_[fileNumber].reset();
}

const Text& FileTable::ReadTextField(int fileNumber) {
  FileEntry& entry = Entry(fileNumber);
  // The lambda names its return type because it would otherwise return a copy, and the reference
  // handed to the caller would outlive it.
  return OnFile(fileSystem_, entry.path(),
                [&]() -> const Text& { return entry.Reader().ReadText(); });
}

PaddedText FileTable::ReadTextView(int fileNumber) {
  FileEntry& entry = Entry(fileNumber);
  return OnFile(fileSystem_, entry.path(), [&] { return entry.Reader().ReadTextView(); });
}

std::size_t FileTable::ReadTextViews(int fileNumber, std::span<PaddedText> fields) {
  FileEntry& entry = Entry(fileNumber);
  return OnFile(fileSystem_, entry.path(), [&] { return entry.Reader().ReadTextViews(fields); });
}

single FileTable::ReadNumberField(int fileNumber) {
  FileEntry& entry = Entry(fileNumber);
  // The conversion is inside OnFile too, so that an overflow names the file. The field has been
  // consumed by then.
  return OnFile(fileSystem_, entry.path(),
                [&] { return ToSingle(ParseNumber(entry.Reader().ReadNumberText())); });
}

void FileTable::WriteText(int fileNumber, std::string_view text, LineEnd lineEnd) {
  FileEntry& entry = Entry(fileNumber);
  OnFile(fileSystem_, entry.path(), [&] {
    // Fetched inside OnFile, so that BadFileMode for a file being read carries its name.
    TextWriter& writer = entry.Writer();
    writer.Write(text);
    if (lineEnd == LineEnd::End) writer.Write(kLineEnd);
  });
}

void FileTable::WriteNumber(int fileNumber, single value, LineEnd lineEnd) {
  WriteText(fileNumber, FormatPrintedNumber(value), lineEnd);
}

bool FileTable::SawBareLineFeed(int fileNumber) const {
  // A number that is not open gives false here and in IsOpenForRead, where the other queries
  // raise.
  return IsFileNumber(fileNumber) && entries_[fileNumber] &&
         entries_[fileNumber]->SawBareLineFeed();
}

bool FileTable::IsOpenForRead(int fileNumber) const {
  return IsFileNumber(fileNumber) && entries_[fileNumber] && entries_[fileNumber]->IsReading();
}

bool FileTable::ReachedEnd(int fileNumber) const {
  return Entry(fileNumber).OpenReader().ReachedEnd();
}

std::uint64_t FileTable::ReadPosition(int fileNumber) const {
  return Entry(fileNumber).OpenReader().Position();
}

void FileTable::SkipTo(int fileNumber, std::uint64_t position) {
  FileEntry& entry = Entry(fileNumber);
  OnFile(fileSystem_, entry.path(), [&] { entry.OpenReader().SkipTo(position); });
}

std::string FileTable::ReadBytes(int fileNumber, std::uint64_t position, std::size_t size) {
  FileEntry& entry = Entry(fileNumber);
  return OnFile(fileSystem_, entry.path(),
                [&] { return entry.OpenReader().ReadBytes(position, size); });
}

std::size_t FileTable::ReadBytesInto(int fileNumber, std::uint64_t position, char* buffer,
                                     std::size_t size) {
  FileEntry& entry = Entry(fileNumber);
  return OnFile(fileSystem_, entry.path(),
                [&] { return entry.OpenReader().ReadBytesInto(position, buffer, size); });
}

std::uint64_t FileTable::DataEnd(int fileNumber) {
  FileEntry& entry = Entry(fileNumber);
  return OnFile(fileSystem_, entry.path(), [&] { return entry.OpenReader().DataEnd(); });
}

std::size_t BytesApart::ReadInto(std::uint64_t position, char* buffer, std::size_t size) const {
  // Works without the table, so it names the file from the paths it was given by ReadsApart.
  try {
    return ReadFully(*file_, position, buffer, size);
  } catch (RunFailure& failure) {
    failure.NameFile(path_, hostPath_);
    throw;
  }
}

BytesApart FileTable::ReadsApart(int fileNumber) {
  FileEntry& entry = Entry(fileNumber);
  // The file still belongs to the entry's reader, so the result must not be used once this number
  // is closed or dropped.
  return {entry.OpenReader().File(), entry.path(), fileSystem_.HostPath(entry.path())};
}

FileEntry& FileTable::Entry(int fileNumber) const {
  // The range is checked first because the number itself is the index.
  if (!IsFileNumber(fileNumber) || !entries_[fileNumber]) Raise(FailureCode::BadFileNameOrNumber);
  return *entries_[fileNumber];
}

std::unique_ptr<FileEntry>& FileTable::FreeSlot(int fileNumber, std::string_view path) {
  if (!IsFileNumber(fileNumber) || path.empty()) Raise(FailureCode::BadFileNameOrNumber);
  if (entries_[fileNumber]) Raise(FailureCode::FileAlreadyOpen);
  return entries_[fileNumber];
}

}  // namespace clogstat
