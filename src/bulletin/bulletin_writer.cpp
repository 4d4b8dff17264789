#include "bulletin/bulletin_writer.h"

#include "bulletin/bulletin_encoders.h"
#include "bulletin/bulletin_sheet.h"

namespace clogstat {
namespace {

constexpr int kFile = 1;

}  // namespace

Text BulletinFilePath(const Context& context, BulletinStyle style) {
  const BoardConfig& board = context.board;
  const Text& name =
      style == BulletinStyle::Plain ? board.plainBulletinName : board.colorBulletinName;
  return JoinText(JoinText(board.displayDir, "\\"), name);
}

// The sheet is built before the opening: a total beyond the single range
// stops the run before a byte of the new file is written.
void WriteBulletin(Context& context, BulletinStyle style) {
  const BulletinSheet sheet = BuildBulletinSheet(context);
  const std::string bytes =
      style == BulletinStyle::Plain ? EncodePlainBulletin(sheet) : EncodeColorBulletin(sheet);
  context.files.OpenForWrite(kFile, BulletinFilePath(context, style));
  context.files.WriteText(kFile, bytes, LineEnd::Open);
  context.files.CloseAllFiles();
}

}  // namespace clogstat
