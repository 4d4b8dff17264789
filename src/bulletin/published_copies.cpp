/*
 * Keeps the published copies off the board's own files, and writes them. The check compares the
 * file identity of each copy asked for with those of the callers log and both bulletins and throws
 * on the first match, so it protects them only if it runs before WriteCopies. The writer builds
 * one sheet from the context and encodes it once for each path. In both, an empty host path means
 * that the copy is not wanted.
 */
#include "bulletin/published_copies.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_encoders.h"
#include "bulletin/bulletin_writer.h"
#include "bulletin/figures_json.h"
#include "text/failure.h"

namespace clogstat {
namespace {

// hostPath refers to a string inside PublishedCopies, so a Copy must not outlive it.
struct Copy {
  std::string_view option;
  const std::string& hostPath;
};

std::vector<Copy> CopiesAsked(const PublishedCopies& copies) {
  std::vector<Copy> asked;
  for (const Copy copy :
       {Copy{"--html", copies.html}, Copy{"--text", copies.text}, Copy{"--json", copies.json}})
    if (!copy.hostPath.empty()) asked.push_back(copy);
  return asked;
}

// None when the folder of the file does not exist yet.
std::optional<std::string> IdentityOfCopy(FileSystem& fileSystem, const std::string& hostPath) {
  try {
    return fileSystem.CopyIdentity(hostPath);
  } catch (const RunFailure&) {
    return std::nullopt;
  }
}

// None when the path cannot be resolved or identified; the caller then has nothing to compare and
// goes on to the next file.
std::optional<std::string> IdentityOfBoardFile(FileSystem& fileSystem, std::string_view path) {
  try {
    return fileSystem.CopyIdentity(fileSystem.Resolve(path));
  } catch (const RunFailure&) {
    return std::nullopt;
  }
}

void WriteCopy(FileSystem& fileSystem, const std::string& hostPath, const std::string& bytes) {
  try {
    // A Write that throws skips Commit.
    const auto file = fileSystem.OpenCopy(hostPath);
    file->Write(bytes.data(), bytes.size());
    file->Commit();
  } catch (RunFailure& failure) {
    failure.NameFile("", hostPath);
    throw;
  }
}

// "Bad file name" for the board's file, with the copy that would replace it.
[[noreturn]] void RefuseCopyOver(FileSystem& fileSystem, std::string_view path, const Copy& copy) {
  // Raised and caught at once, so that the file and the cause can be added before the same failure
  // goes on.
  try {
    Raise(FailureCode::BadFileName);
  } catch (RunFailure& failure) {
    failure.NameFile(path, fileSystem.HostPath(path));
    failure.GiveCause(std::string(copy.option) + "=" + copy.hostPath + " would replace it");
    throw;
  }
}

}  // namespace

void RefuseCopiesOverBoardFiles(Context& context) {
  FileSystem& fileSystem = context.platform.fileSystem;
  const Text boardFiles[] = {JoinText(context.board.workDir, "\\CALLERS.LOG"),
                             BulletinFilePath(context, BulletinStyle::Plain),
                             BulletinFilePath(context, BulletinStyle::Color)};
  for (const Copy& copy : CopiesAsked(context.copies)) {
    const auto copyIdentity = IdentityOfCopy(fileSystem, copy.hostPath);
    if (!copyIdentity) continue;
    for (const Text& path : boardFiles) {
      const auto identity = IdentityOfBoardFile(fileSystem, path);
      if (identity && SameFile(*identity, *copyIdentity)) RefuseCopyOver(fileSystem, path, copy);
    }
  }
}

void WriteCopies(Context& context) {
  const PublishedCopies& copies = context.copies;
  // Without this return every run would build a sheet, even with no copy to write.
  if (!copies.Any()) return;
  FileSystem& fileSystem = context.platform.fileSystem;
  const BulletinSheet sheet = BuildBulletinSheet(context);
  // A failure here throws, so the copies after it are not written, while those before it are
  // already committed.
  if (!copies.html.empty()) WriteCopy(fileSystem, copies.html, EncodeHtmlPage(sheet));
  if (!copies.text.empty()) WriteCopy(fileSystem, copies.text, EncodeUtf8Text(sheet));
  if (!copies.json.empty())
    WriteCopy(fileSystem, copies.json,
              RunFiguresJson(context, sheet, context.platform.clock.Now()));
}

}  // namespace clogstat
