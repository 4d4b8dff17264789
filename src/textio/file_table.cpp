#include "textio/file_table.h"

namespace clogstat {

class FileEntry {};

FileTable::FileTable(FileSystem& fileSystem) : fileSystem_(fileSystem) {}
FileTable::~FileTable() = default;
void FileTable::OpenForRead(int, std::string_view) {}
void FileTable::OpenForWrite(int, std::string_view) {}
void FileTable::CloseAllFiles() {}
const Text& FileTable::ReadTextField(int) { static Text t; return t; }
single FileTable::ReadNumberField(int) { return 0; }
void FileTable::WriteText(int, std::string_view, LineEnd) {}
void FileTable::WriteNumber(int, single, LineEnd) {}
bool FileTable::SawBareLineFeed(int) const { return false; }

}  // namespace clogstat
