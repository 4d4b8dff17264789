#pragma once
// Sequential text files under file numbers 1 to 255: opening, the field rules
// for reading, writing pieces of lines, closing. Reading is buffered in large
// blocks; written files replace their old version only when closed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "files/padded_text.h"
#include "files/whole_lines.h"
#include "platform/file_system.h"
#include "text/line_end.h"
#include "text/number.h"
#include "text/text.h"

namespace clogstat {

class FileEntry;

// Reads an entry's bytes at any position, on any thread, apart from the
// entry's reader and while the entry stays open. A failing read raises its
// failure with the file named, as the table's own reads do.
class BytesApart {
 public:
  std::size_t ReadInto(std::uint64_t position, char* buffer, std::size_t size) const;

 private:
  friend class FileTable;
  BytesApart(InputFile& file, std::string path, std::string hostPath)
      : file_(&file), path_(std::move(path)), hostPath_(std::move(hostPath)) {}

  InputFile* file_;
  std::string path_;
  std::string hostPath_;
};

// How a file is opened for reading: all of it or its whole lines, which
// links on the way are followed, and whether a line feed alone ends a line.
struct ReadRules {
  Extent extent = Extent::Whole;
  Links links = Links::InsideDrives;
  LineFeeds lineFeeds = LineFeeds::InFields;
};

class FileTable {
 public:
  static constexpr int kMaxFileNumber = 255;

  explicit FileTable(FileSystem& fileSystem);
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // Opens an existing file for reading (52, 53, 55, 64, 68, 75, 76, ...).
  void OpenForRead(int fileNumber, std::string_view path, const ReadRules& rules = {});
  // Opens a file for writing; its old contents are replaced when it is
  // closed. "File already open" when the same file is open under any number.
  void OpenForWrite(int fileNumber, std::string_view path);
  // Closes every entry; written files are committed, except one whose write
  // failed, which keeps its previous version. A commit that fails leaves its
  // old file as it was; the others are still committed and the first
  // failure is raised once every entry is closed.
  void CloseAllFiles();
  // Closes the files open for writing under the numbers as one: every one
  // is put on the disk beside its old version first, then each replaces
  // its old version in the order given, with the signals that end a run
  // held until the last is in place. The first failure is raised at once;
  // the files after it keep their old versions.
  void CommitTogether(std::initializer_list<int> fileNumbers);
  // Closes the entries under the numbers, those open, without committing
  // any: written files keep their old versions.
  void Drop(std::initializer_list<int> fileNumbers);

  // The next field by the text rule; the reference is valid until the next
  // read. "Input past end of file" at end of data.
  const Text& ReadTextField(int fileNumber);
  // The same field without a copy: for the scan's per-record loop. The view
  // is valid until the next read under the number or the closing; padding
  // of kTextPadding bytes follows it.
  PaddedText ReadTextView(int fileNumber);
  // The next fields as views, as many as fit and lie whole in the read
  // buffer, at least one; their number. Valid and padded as ReadTextView's.
  std::size_t ReadTextViews(int fileNumber, std::span<PaddedText> fields);
  // The next field by the number rule, stored as a single ("Overflow"
  // beyond its range). Both reads raise "Input past end of file" under a
  // number open for writing.
  single ReadNumberField(int fileNumber);
  // The bytes go to the file when it is closed, or earlier in large pieces.
  // A failing write drops the new version; the old file stays as it was.
  // "Bad file mode" under a number open for reading.
  void WriteText(int fileNumber, std::string_view text, LineEnd lineEnd);
  void WriteNumber(int fileNumber, single value, LineEnd lineEnd);

  // The entry open for reading under the number has met a line feed that no
  // carriage return preceded (a file saved by a Unix editor); false for a
  // number that is not open.
  bool SawBareLineFeed(int fileNumber) const;

  // For an entry open for reading ("Bad file mode" otherwise): whether
  // reading has met the end of data; the file position just past the last
  // field read (where the data ended, once it has); reading on from a
  // position where a field starts; and up to size of the file's bytes from
  // a position, apart from the fields.
  bool IsOpenForRead(int fileNumber) const;
  bool ReachedEnd(int fileNumber) const;
  std::uint64_t ReadPosition(int fileNumber) const;
  void SkipTo(int fileNumber, std::uint64_t position);
  std::string ReadBytes(int fileNumber, std::uint64_t position, std::size_t size);
  // The same into a buffer; the number of bytes read, fewer where the file
  // ends. And where the data of the entry ends at the latest (its whole
  // lines', for an entry open for them).
  std::size_t ReadBytesInto(int fileNumber, std::uint64_t position, char* buffer, std::size_t size);
  std::uint64_t DataEnd(int fileNumber);
  // The entry's bytes for reading apart from it.
  BytesApart ReadsApart(int fileNumber);

 private:
  // The open entry of the number ("Bad file name or number").
  FileEntry& Entry(int fileNumber) const;
  // The closed entry of the number, for an opening of the path.
  std::unique_ptr<FileEntry>& FreeSlot(int fileNumber, std::string_view path);

  FileSystem& fileSystem_;
  std::array<std::unique_ptr<FileEntry>, kMaxFileNumber + 1> entries_;
};

}  // namespace clogstat
