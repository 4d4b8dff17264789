#include "loggen/log_generator.h"

#include <algorithm>

#include "loggen/calendar.h"
#include "loggen/session_text.h"

namespace clogstat::loggen {
namespace {

constexpr std::uint32_t kLastCallerNumber = 9999999;  // columns 9 to 15 hold seven digits
constexpr std::string_view kHeader = "SPITFIRE v3.40 Callers Log         Log Started: ";

// The log's first day: a day of the mid-nineties, chosen by the seed.
std::int64_t FirstDay(std::uint64_t seed) {
  return DayNumber(1993, 1, 1) + static_cast<std::int64_t>(seed % 1461);
}

}  // namespace

LogGenerator::LogGenerator(const GeneratorOptions& options)
    : options_(options),
      random_(options.seed),
      nextCaller_(options.firstCaller),
      nodeFreeAt_(static_cast<std::size_t>(std::clamp(options.nodes, 1, 9)), 0) {
  clock_ = 6 * 3600 + random_.Between(0, 3 * 3600);
}

bool LogGenerator::Next(std::string& out) {
  if (!headerWritten_) {
    const std::size_t before = out.size();
    out.append(kHeader);
    AppendDate(out, FirstDay(options_.seed));
    counts_.startDate = out.substr(out.size() - 8);
    out.append("\r\n");
    counts_.bytes += out.size() - before;
    headerWritten_ = true;
    return true;
  }
  while (!Complete() && (pending_.empty() || pending_.front().logOff > clock_)) StartSession();
  if (pending_.empty()) return false;
  Emit(pending_.front(), out);
  pending_.pop_front();
  return true;
}

// No more sessions begin: the log is long enough, or the caller numbers
// have used up their seven digits.
bool LogGenerator::Complete() const {
  return counts_.bytes >= options_.targetBytes || nextCaller_ > kLastCallerNumber;
}

// The next caller logs on at clock_ on the node that is free first, and the
// clock moves on to the log-on after. A caller who finds every node busy
// waits until one frees; the clock moves there and nobody logs on yet.
void LogGenerator::StartSession() {
  const auto node = std::min_element(nodeFreeAt_.begin(), nodeFreeAt_.end());
  if (*node > clock_) {
    clock_ = *node;
    return;
  }
  Session session =
      MakeSession(random_, nextCaller_++, static_cast<int>(node - nodeFreeAt_.begin()) + 1, clock_,
                  FirstDay(options_.seed));
  *node = session.logOff + 30;
  clock_ += random_.Between(60, 3 * 3600) / static_cast<int>(nodeFreeAt_.size());
  const auto at = std::upper_bound(pending_.begin(), pending_.end(), session.logOff,
                                   [](std::int64_t t, const Session& s) { return t < s.logOff; });
  pending_.insert(at, std::move(session));
}

void LogGenerator::Emit(const Session& session, std::string& out) {
  out.append(session.block);
  counts_.bytes += session.block.size();
  for (int slot = 0; slot < kSlotCount; ++slot) counts_.slots[slot] += session.added[slot];
  counts_.slots[kLastCaller] = session.caller;
  counts_.lastDate = session.date;
  if (counts_.callers++ == 0) counts_.startCaller = session.caller;
}

GeneratedLog GenerateLog(const GeneratorOptions& options) {
  GeneratedLog log;
  LogGenerator generator(options);
  for (std::size_t before = 0; generator.Next(log.bytes); before = log.bytes.size())
    if (before > 0) log.callerOffsets.push_back(before);
  log.counts = generator.counts();
  return log;
}

// Appended piece by piece: g++ 12 misreads a literal put before a
// temporary string as an overlapping copy (its bug 105329).
std::string FormatCounts(const ExpectedCounts& counts) {
  std::string text = "slots:";
  for (const std::uint64_t value : counts.slots) text.append(" ").append(std::to_string(value));
  text.append("\nstart-date: ").append(counts.startDate);
  text.append("\nstart-caller: ").append(std::to_string(counts.startCaller));
  text.append("\nlast-date: ").append(counts.lastDate);
  text.append("\ncallers: ").append(std::to_string(counts.callers));
  text.append("\nbytes: ").append(std::to_string(counts.bytes)).append("\n");
  return text;
}

}  // namespace clogstat::loggen
