#include "scan/state_file.h"

#include "scan/position_file.h"
#include "text/crc32.h"
#include "text/failure.h"
#include "text/number_format.h"

namespace clogstat {
namespace {

constexpr int kProbe = 1;
constexpr int kState = 2;
constexpr int kPosition = 3;
constexpr std::size_t kChunk = 64 * 1024;

// The 19 values in slot order, one printed number per line.
std::string StateText(RunTotals& totals) {
  std::string text;
  for (const single* slot : totals.Slots()) text.append(FormatPrintedNumber(*slot)).append("\r\n");
  return text;
}

// Hands the file's bytes, all of them as they stand, to take a piece at a time.
template <typename Take>
void EachPiece(FileTable& files, int fileNumber, Take take) {
  for (std::uint64_t at = 0;; at += kChunk) {
    const std::string bytes = files.ReadBytes(fileNumber, at, kChunk);
    take(bytes);
    if (bytes.size() < kChunk) return;
  }
}

std::uint32_t FileCrc(FileTable& files, int fileNumber) {
  std::uint32_t crc = 0;
  EachPiece(files, fileNumber, [&](std::string_view bytes) { crc = Crc32(bytes, crc); });
  return crc;
}

// Copies the state file, when there is one, to CLOGHIST.BAD; whether it did.
bool KeepUnreadableState(FileTable& files) {
  try {
    files.OpenForRead(kProbe, kStatePath);
  } catch (const RunFailure& failure) {
    if (failure.code() == FailureCode::FileNotFound) return false;
    throw;
  }
  files.OpenForWrite(kState, kBadStatePath);
  EachPiece(files, kProbe,
            [&](std::string_view bytes) { files.WriteText(kState, bytes, LineEnd::Open); });
  files.CloseAllFiles();
  return true;
}

void OpenWritten(FileTable& files, int fileNumber, std::string_view path, std::string_view bytes) {
  files.OpenForWrite(fileNumber, path);
  files.WriteText(fileNumber, bytes, LineEnd::Open);
}

}  // namespace

// A failure leaves the slots read so far with their new values (and
// resuming and resumeTarget once slot 1 is read); CreateState writes them.
void LoadState(Context& context) {
  FileTable& files = context.files;
  // A line feed alone ends a line too, so that a file that a Unix tool saved
  // gives each line its own value. A missing file fails this opening, as it
  // fails any.
  files.OpenForRead(kState, kStatePath, {.lineFeeds = LineFeeds::EndLines});
  const auto slots = context.totals.Slots();
  single& lastCaller = *slots[0];
  lastCaller = files.ReadNumberField(kState);
  if (lastCaller != 0) context.scan.resuming = true;
  context.scan.resumeTarget = ToSingle(lastCaller + 1.0);
  for (std::size_t i = 1; i < slots.size(); ++i) *slots[i] = files.ReadNumberField(kState);
  context.loadedStateCrc = FileCrc(files, kState);
  files.CloseAllFiles();
}

// A state file that is there but does not read as 19 numbers keeps its
// bytes in CLOGHIST.BAD before it is written anew, so the sysop can put the
// totals back by hand.
void CreateState(Context& context) {
  FileTable& files = context.files;
  files.CloseAllFiles();
  if (KeepUnreadableState(files)) {
    Warnings& warnings = context.warnings;
    warnings.Warn(
        warnings.Name(kStatePath)
            .append(" did not read as 19 numbers and was written anew; its old bytes are kept in ")
            .append(warnings.Name(kBadStatePath)));
  }
  OpenWritten(files, kState, kStatePath, StateText(context.totals));
  files.CloseAllFiles();
}

// The state file and its position file are one commit: the position file
// goes first and keeps the place that proved the state file it replaces,
// so a run that ends between the two renames leaves a pair that still
// prove each other. After a run that proved no place, the old place is the
// new one, and the next run finds its place as this one did.
void SaveState(Context& context) {
  FileTable& files = context.files;
  const std::string text = StateText(context.totals);
  LogPosition& newPlace = context.readingEnd;
  newPlace.stateCrc = Crc32(text);
  const LogPosition& oldPlace = context.storedPlaceHolds ? *context.storedPlace : newPlace;
  try {
    OpenWritten(files, kState, kStatePath, text);
    OpenWritten(files, kPosition, kPositionPath, FormatPosition(newPlace, oldPlace));
  } catch (const RunFailure&) {
    files.Drop({kState, kPosition});  // neither goes without the other
    throw;
  }
  files.CommitTogether({kPosition, kState});
}

}  // namespace clogstat
