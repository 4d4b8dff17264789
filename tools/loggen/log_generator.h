#pragma once
// Callers logs as the SpitFire host writes them, made up from a seed: a
// header with the start date, then one block per session (caller line,
// connection line, activity lines, log-off line, a separator of 79 hyphens),
// every line ended by CR LF. The same options give the same bytes.
//
// Along with the bytes the generator keeps what a first run of clogstat
// over them, from a state file of 19 zeros, must leave: the 19 state slots,
// the start date and caller, the last date.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "loggen/random.h"

namespace clogstat::loggen {

struct GeneratorOptions {
  std::uint64_t seed = 1;
  // Sessions are added until the log holds at least this many bytes.
  std::uint64_t targetBytes = 64 * 1024;
  std::uint32_t firstCaller = 1;
  // 1: one node, caller numbers rise by one from block to block. More: the
  // nodes' sessions overlap and blocks come in log-off order, so the
  // numbers do not always rise.
  int nodes = 1;
};

// The state file's slots, in its order.
enum Slot : int {
  kLastCaller,
  kSpeed1200,
  kSpeed2400,
  kSpeed4800,
  kSpeed9600,
  kSpeed12000,
  kSpeed14400,
  kSpeed16800,
  kReservedTotal,
  kUsedColor,
  kRipColor,
  kBulletinsRead,
  kLakotaQwk,
  kCommentsToSysop,
  kFailedPassword,
  kFilesDownloaded,
  kFilesUploaded,
  kDoorsUsed,
  kNewMembers,
  kSlotCount
};

// What a first run over the log written so far gives.
struct ExpectedCounts {
  std::array<std::uint64_t, kSlotCount> slots{};
  std::string startDate;
  std::uint32_t startCaller = 0;
  std::string lastDate;
  std::uint64_t callers = 0;
  std::uint64_t bytes = 0;
};

// One caller's block and what it adds to the counts.
struct Session {
  std::uint32_t caller = 0;
  int node = 1;
  std::int64_t logOn = 0;  // seconds since the log's first midnight
  std::int64_t logOff = 0;
  std::string block;
  std::array<std::uint64_t, kSlotCount> added{};
  std::string date;  // of the connection line
};

class LogGenerator {
 public:
  explicit LogGenerator(const GeneratorOptions& options);

  // Appends the header, on the first call, or the next block in log-off
  // order. False, appending nothing, once the log is complete: the target
  // size is reached and every session has been written, or the caller
  // numbers would need more than seven digits.
  bool Next(std::string& out);

  const ExpectedCounts& counts() const { return counts_; }

 private:
  bool Complete() const;
  void StartSession();
  void Emit(const Session& session, std::string& out);

  GeneratorOptions options_;
  Random random_;
  ExpectedCounts counts_;
  bool headerWritten_ = false;
  std::uint32_t nextCaller_;
  std::int64_t clock_;                    // the next log-on
  std::vector<std::int64_t> nodeFreeAt_;  // per node
  std::deque<Session> pending_;           // sessions not yet logged off, by log-off
};

// A whole log in memory, with the offsets of its caller lines: the log cut
// at one of them is the log as it stood when that session began.
struct GeneratedLog {
  std::string bytes;
  std::vector<std::size_t> callerOffsets;
  ExpectedCounts counts;
};
GeneratedLog GenerateLog(const GeneratorOptions& options);

// The counts as the loggen tool prints them, one "name: value" per line; the
// slots on one line in state-file order.
std::string FormatCounts(const ExpectedCounts& counts);

}  // namespace clogstat::loggen
