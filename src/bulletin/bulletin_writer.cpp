#include "bulletin/bulletin_writer.h"

#include <array>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "bulletin/bulletin_rows.h"
#include "text/credit_line.h"

namespace clogstat {
namespace {

constexpr int kFile = 1;
constexpr std::string_view kIndent = "                     ";  // 21 blanks
constexpr char kBarCell = '\xB0';                              // the light shade

constexpr std::string_view kTitleColor = "\x1B[0;33;40;1m";  // bright yellow
constexpr std::string_view kAxisColor = "\x1B[0;32;40;1m";   // bright green
constexpr std::string_view kColorOff = "\x1B[0m";

// The row colour cycle, steps 1 to 12. Steps 9 to 12 carry no reset and keep
// the normal intensity that step 8 set.
constexpr std::string_view kRowColors[] = {
    "\x1B[0;40;37m\x1B[34;40;1m",
    "\x1B[0;32;40;1m",
    "\x1B[0;36;40;1m",
    "\x1B[0;31;40;1m",
    "\x1B[0;35;40;1m",
    "\x1B[0;33;40;1m",
    "\x1B[0;37;40;1m",
    "\x1B[0;32;40m",
    "\x1B[36;40m",
    "\x1B[31;40m",
    "\x1B[35;40m",
    "\x1B[33;40m",
};

void Write(Context& context, std::string_view text, LineEnd lineEnd = LineEnd::Open) {
  context.files.WriteText(kFile, text, lineEnd);
}

// Today's date as mm-dd-yy, only when the scan found no last date.
void DefaultLastDate(Context& context) {
  if (!context.scan.lastDate.empty()) return;
  const LocalTime today = context.platform.clock.Now();
  char date[16];
  std::snprintf(date, sizeof date, "%02d-%02d-%02d", today.month, today.day, today.year % 100);
  context.scan.lastDate = date;
}

}  // namespace

Text BulletinPath(const Context& context, BulletinStyle style) {
  const BoardConfig& board = context.board;
  const Text& name =
      style == BulletinStyle::Plain ? board.plainBulletinName : board.colorBulletinName;
  return JoinText(JoinText(board.displayDir, "\\"), name);
}

namespace {

// The step runs 1 to 12 and round again; it is 0 before the first row.
void NextRowColor(Context& context, BulletinStyle style, int& step) {
  if (style == BulletinStyle::Plain) return;
  ++step;
  Write(context, kRowColors[step - 1]);
  if (step == static_cast<int>(std::size(kRowColors))) step = 0;
}

void WriteHeaderLine(Context& context, BulletinStyle style) {
  Write(context, "\f");
  if (style == BulletinStyle::Color) Write(context, kTitleColor);
  Write(context, kIndent);
  Write(context, context.board.boardName);
  Write(context, " from ");
  Write(context, context.scan.startDate);
  Write(context, " to ");
  Write(context, context.scan.lastDate, LineEnd::End);
}

// The last character of label i stands above bar cell 10 x i; a label that
// has two characters takes the place of the dash before it. 74 characters.
void WriteAxisLine(Context& context, BulletinStyle style) {
  const GraphScale& scale = context.scale;
  if (style == BulletinStyle::Color) Write(context, kAxisColor);
  Write(context, kIndent);
  for (int i = 0; i < 3; ++i) {
    Write(context, "---------");
    Write(context, scale.labels[i]);
  }
  Write(context, "--------");
  Write(context, scale.wideLabel4 ? "" : "-");
  Write(context, scale.labels[3]);
  Write(context, "--------");
  Write(context, scale.wideLabel5 ? "" : "-");
  Write(context, scale.labels[4]);
  Write(context, "00+", LineEnd::End);
}

// One cell per callersPerCell events, cut at capacity as a guard.
void WriteBarCells(Context& context, single value) {
  const GraphScale& scale = context.scale;
  double length = Divide(value, scale.callersPerCell);
  if (length > scale.capacity) length = scale.capacity;
  const double cells = Floor(length);
  if (cells > 0) Write(context, Text(static_cast<std::size_t>(cells), kBarCell));
}

void WriteRow(Context& context, const BulletinRow& row, single value) {
  Write(context, row.label);
  WriteBarCells(context, value);
  context.files.WriteNumber(kFile, value, LineEnd::End);
}

// The colour test comes first and apart from the row test: a row written
// without a colour of its own shows in the colour of the row before it, and
// a colour whose row is left out stands at the start of the next line. The
// colour bulletin is written once per run, so its cycle always opens with
// step 1 at the Total callers row.
void WriteRows(Context& context, BulletinStyle style,
               const std::array<single, kBulletinRows>& values) {
  int colorStep = 0;
  for (int i = 0; i < kBulletinRows; ++i) {
    const BulletinRow& row = kBulletinRowTable[i];
    const single value = values[i];
    if (row.colorAdvance == RowColorAdvance::Always || value > 0)
      NextRowColor(context, style, colorStep);
    if (row.written == RowWritten::Always || value >= 1) WriteRow(context, row, value);
  }
}

void WriteFooter(Context& context, BulletinStyle style) {
  Write(context, " ", LineEnd::End);
  if (style == BulletinStyle::Plain) {
    Write(context, " ", LineEnd::End);
    Write(context, "Written by: ");
    Write(context, kCreditLine);
    Write(context, " ", LineEnd::End);
  } else {
    Write(context, kTitleColor);
    Write(context, "Written by: ");
    Write(context, kCreditLine);
    Write(context, kColorOff, LineEnd::End);
  }
}

}  // namespace

// The row values are taken before the opening: a total beyond the single
// range stops the run before a byte of the new file is written.
void WriteBulletin(Context& context, BulletinStyle style) {
  DefaultLastDate(context);
  const auto values = BulletinRowValues(context);
  context.files.OpenForWrite(kFile, BulletinPath(context, style));
  WriteHeaderLine(context, style);
  WriteAxisLine(context, style);
  WriteRows(context, style, values);
  WriteFooter(context, style);
  context.files.CloseAllFiles();
}

}  // namespace clogstat
