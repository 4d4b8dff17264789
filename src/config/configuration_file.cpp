#include "config/configuration_file.h"

#include "run/line_end_warning.h"

namespace clogstat {
namespace {

constexpr int kProbe = 1;
constexpr int kRead = 1;
constexpr int kDefault = 2;

constexpr std::string_view kDefaultLines[] = {
    "0000000",
    "Moonrake 515 (Node 1)",
    "C:\\SF\\WORK",
    "C:\\SF\\DISPLAY",
    "BULLET8.BBS",
    "BULLET8.CLR",
    "----------------",
    "BBS Name",
    "Where CLOGSTAT.EXE are stored",
    "Where Display Files are Stored",
    "ASCII Bulletin Name",
    "COLOR Bulletin Name",
    "",
    "CLOGSTAT.CFG will be stored in the C:\\SF\\WORK directory",
};

// The six fields: a reserved number, then the five texts.
void ReadConfiguration(Context& context) {
  FileTable& files = context.files;
  files.OpenForRead(kRead, kConfigurationPath);
  {
    const LineEndWarning warning(context, kRead, kConfigurationPath);
    files.ReadNumberField(kRead);
    BoardConfig& board = context.board;
    for (Text* field : {&board.boardName, &board.workDir, &board.displayDir,
                        &board.plainBulletinName, &board.colorBulletinName})
      *field = files.ReadTextField(kRead);
  }
  files.CloseAllFiles();
}

}  // namespace

// A failing probe read leaves the file open as file 1, so the recovery's
// opening for writing fails with "File already open" and an unreadable
// file is never overwritten.
void LoadConfiguration(Context& context) {
  context.files.OpenForRead(kProbe, kConfigurationPath);
  context.files.ReadTextField(kProbe);
  context.files.CloseAllFiles();
  ReadConfiguration(context);
}

void ConfigurationRecovery(Context& context) {
  WriteDefaultConfiguration(context);
  ReadConfiguration(context);
}

void WriteDefaultConfiguration(Context& context) {
  context.files.OpenForWrite(kDefault, kConfigurationPath);
  for (const std::string_view line : kDefaultLines)
    context.files.WriteText(kDefault, line, LineEnd::End);
  context.files.CloseAllFiles();
}

}  // namespace clogstat
