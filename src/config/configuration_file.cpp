#include "config/configuration_file.h"

#include <string>

#include "run/line_end_warning.h"
#include "text/cp437.h"
#include "text/diagnostic_text.h"
#include "text/failure.h"

namespace clogstat {
namespace {

constexpr int kProbe = 1;
constexpr int kRead = kProbe;  // the fields are read where the probe read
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

// The bulletins show the name's bytes as code page 437 letters, so a name
// typed in UTF-8 shows garbled; its two forms tell the sysop what happened.
void WarnOfUtf8Name(Context& context) {
  const Text& name = context.board.boardName;
  if (!HoldsUtf8(name)) return;
  Warnings& warnings = context.warnings;
  warnings.WarnOnce(
      "board name",
      "the board name \"" + ShownHostPath(name) + "\" in " + warnings.Name(kConfigurationPath) +
          " is UTF-8, which the bulletins show as code page 437 letters (\"" + ShownDosPath(name) +
          "\"); write it in code page 437 (iconv -f UTF-8 -t CP437)");
}

// The six fields, from the start of the file open as kRead: a reserved
// number, then the five texts, counted as read.
void ReadFields(Context& context) {
  FileTable& files = context.files;
  BoardConfig& board = context.board;
  board.valuesHeld = 0;
  {
    const LineEndWarning warning(context, kRead, kConfigurationPath);
    files.ReadNumberField(kRead);
    board.valuesHeld = 1;
    for (Text* field : {&board.boardName, &board.workDir, &board.displayDir,
                        &board.plainBulletinName, &board.colorBulletinName}) {
      *field = files.ReadTextField(kRead);
      ++board.valuesHeld;
    }
  }
  files.CloseAllFiles();
  WarnOfUtf8Name(context);
}

void ReadConfiguration(Context& context) {
  context.files.OpenForRead(kRead, kConfigurationPath);
  ReadFields(context);
}

// What "File already open" does not tell: the file ended too soon. Line
// feeds without carriage returns run the values together.
std::string ShortfallCause(const Context& context) {
  const int held = context.board.valuesHeld;
  const std::string values = std::to_string(BoardConfig::kValues) + " values";
  if (context.files.SawBareLineFeed(kRead))
    return "the file holds " + std::to_string(held) + " of its " + values +
           ": its lines end in line feeds alone; save it with CR LF line ends";
  if (held == 0) return "the file is empty: it takes " + values + ", one per line";
  return "the file holds " + std::to_string(held) + " of its " + values + ", one per line";
}

}  // namespace

// A failing probe read leaves the file open as file 1, so the recovery's
// opening for writing fails with "File already open" and an unreadable
// file is never overwritten. A file that ends too soon is noted for the
// cause of that stop. The fields are read from the probe's own opening,
// back at the start.
void LoadConfiguration(Context& context) {
  context.board.valuesHeld = 0;
  try {
    context.files.OpenForRead(kProbe, kConfigurationPath);
    context.files.ReadTextField(kProbe);
    context.files.SkipTo(kRead, 0);
    ReadFields(context);
  } catch (const RunFailure& failure) {
    if (failure.code() != FailureCode::InputPastEndOfFile)
      context.board.valuesHeld = BoardConfig::kValues;
    throw;
  }
}

void ConfigurationRecovery(Context& context) {
  try {
    WriteDefaultConfiguration(context);
  } catch (RunFailure& failure) {
    if (failure.code() == FailureCode::FileAlreadyOpen &&
        context.board.valuesHeld < BoardConfig::kValues)
      failure.GiveCause(ShortfallCause(context));
    throw;
  }
  ReadConfiguration(context);
}

void WriteDefaultConfiguration(Context& context) {
  context.files.OpenForWrite(kDefault, kConfigurationPath);
  for (const std::string_view line : kDefaultLines)
    context.files.WriteText(kDefault, line, LineEnd::End);
  context.files.CloseAllFiles();
}

}  // namespace clogstat
