// The identity of a copy's host path, on real directories of this host.

#include "platform/host_copies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/file_system.h"
#include "support/failure_of.h"

namespace clogstat {
namespace {

namespace fs = std::filesystem;
using testing::FailureOf;

class HostCopies : public ::testing::Test {
 protected:
  HostCopies() {
    const auto tag = std::chrono::steady_clock::now().time_since_epoch().count();
    base_ = fs::temp_directory_path() / ("clogstat-copies-" + std::to_string(tag));
    fs::create_directories(base_ / "web");
    std::ofstream(base_ / "web" / "stats.html") << "old";
    std::ofstream(base_ / "web" / "other.html") << "old";
  }
  ~HostCopies() override { fs::remove_all(base_); }
  std::string Path(const std::string& relative) const { return (base_ / relative).string(); }
  std::string Identity(const std::string& relative) const {
    return HostFileIdentity(Path(relative));
  }

  fs::path base_;
};

TEST_F(HostCopies, OneFileOneIdentity) {
  const std::string stats = Identity("web/stats.html");
  EXPECT_EQ(Identity("web/./stats.html"), stats);
  EXPECT_EQ(Identity("web/../web/stats.html"), stats);
  EXPECT_NE(Identity("web/other.html"), stats);
#ifndef _WIN32
  fs::create_symlink("stats.html", base_ / "web" / "link.html");
  EXPECT_EQ(Identity("web/link.html"), stats);  // the file a link names is the one replaced
#endif
}

TEST_F(HostCopies, NewFilesByFolderAndName) {
  const std::string fresh = Identity("web/new.json");
  EXPECT_EQ(Identity("web/./new.json"), fresh);
  EXPECT_NE(Identity("web/new.txt"), fresh);
  EXPECT_NE(Identity("new.json"), fresh);
  // Names the program would take for each other are the same file.
  EXPECT_TRUE(SameFile(Identity("web/NEW.JSON"), fresh));
  EXPECT_EQ(FailureOf([&] { Identity("nosuch/new.json"); }), FailureCode::PathNotFound);
  EXPECT_EQ(FailureOf([&] { Identity("web/stats.html/new.json"); }), FailureCode::PathNotFound);
}

}  // namespace
}  // namespace clogstat
