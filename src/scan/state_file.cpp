#include "scan/state_file.h"

#include "app/line_end_warning.h"

namespace clogstat {
namespace {

constexpr int kProbe = 1;
constexpr int kState = 2;

// The 19 values in slot order, one printed number per line.
void WriteState(Context& context) {
  FileTable& files = context.files;
  files.OpenForWrite(kState, kStatePath);
  for (const single* slot : context.totals.Slots()) files.WriteNumber(kState, *slot, LineEnd::End);
  files.CloseAllFiles();
}

}  // namespace

// A failure leaves the slots read so far with their new values (and
// resuming and resumeTarget once slot 1 is read); CreateState writes them.
void LoadState(Context& context) {
  FileTable& files = context.files;
  files.OpenForRead(kProbe, kStatePath);
  files.CloseAllFiles();
  files.OpenForRead(kState, kStatePath);
  {
    const LineEndWarning warning(context, kState, kStatePath);
    const auto slots = context.totals.Slots();
    single& lastCaller = *slots[0];
    lastCaller = files.ReadNumberField(kState);
    if (lastCaller != 0) context.scan.resuming = true;
    context.scan.resumeTarget = ToSingle(lastCaller + 1.0);
    for (std::size_t i = 1; i < slots.size(); ++i) *slots[i] = files.ReadNumberField(kState);
  }
  files.CloseAllFiles();
}

void CreateState(Context& context) {
  context.files.CloseAllFiles();
  WriteState(context);
}

void SaveState(Context& context) { WriteState(context); }

}  // namespace clogstat
