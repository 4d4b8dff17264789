#include "scan/record_classifier.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "scan/connection_record.h"
#include "scan/count_tally.h"
#include "scan/log_columns.h"
#include "scan/marker_search.h"
#include "scan/record_head.h"
#include "scan/without_branch.h"
#include "screen/console_screen.h"
#include "text/cpu_features.h"
#include "text/number_format.h"

namespace clogstat {
namespace {

enum class Effect : std::uint8_t { None, CallerLine, Count, ConnectionSearch };

// The record holds the text from the column on.
struct RecordTest {
  std::size_t column;
  std::string_view text;
  Effect effect;
  Slot counter;  // raised by Effect::Count; the spare for the others
};

// In the order they are made. Keywords are exact and case-sensitive.
constexpr RecordTest kRecordTests[] = {
    {1, "--------", Effect::None, CountTally::kSpare},  // separator
    {8, "#", Effect::CallerLine, CountTally::kSpare},
    {10, "Door", Effect::Count, Slot::DoorsUsed},
    {1, "Incor", Effect::Count, Slot::FailedPassword},
    {1, "NEW USER", Effect::Count, Slot::NewMembers},
    {1, "ANSI", Effect::Count, Slot::UsedColor},
    {1, "RIP Color", Effect::Count, Slot::RipColor},
    {1, "LAKOTA", Effect::Count, Slot::LakotaQwk},
    {1, "Public", Effect::None, CountTally::kSpare},
    {1, "Bulletin", Effect::Count, Slot::BulletinsRead},
    {1, "Downloaded", Effect::Count, Slot::FilesDownloaded},
    {1, "Uploaded", Effect::Count, Slot::FilesUploaded},
    {1, "Comment", Effect::Count, Slot::CommentsToSysop},
};
constexpr int kTestCount = static_cast<int>(std::size(kRecordTests));

// What a record gets: the effect of the first test it passes, or the
// connection search when it passes none; and the slot it raises, the
// spare when it counts nothing.
constexpr int kNoTest = kTestCount;
struct Outcome {
  Effect effect;
  Slot slot;
};
constexpr std::array<Outcome, kTestCount + 1> MakeOutcomes() {
  std::array<Outcome, kTestCount + 1> outcomes{};
  for (int i = 0; i < kTestCount; ++i)
    outcomes[i] = {kRecordTests[i].effect, kRecordTests[i].counter};
  outcomes[kNoTest] = {Effect::ConnectionSearch, CountTally::kSpare};
  return outcomes;
}
constexpr std::array<Outcome, kTestCount + 1> kOutcomes = MakeOutcomes();

// A test counts in a slot exactly when its effect is to count.
constexpr bool CountsAreSlotted() {
  for (const RecordTest& test : kRecordTests)
    if ((test.effect == Effect::Count) != (test.counter != CountTally::kSpare)) return false;
  return true;
}
static_assert(CountsAreSlotted());

// The tests in columns after the first are made for every record; a
// keyword only for the records that begin with its first byte, which no
// other keyword shares.
constexpr int kColumnTestCount = 2;
constexpr std::array<int, kColumnTestCount> kColumnTests = {1, 2};
constexpr int kKeywordBit = kColumnTestCount;  // after the bits of the column tests
constexpr int kPassedForms = 1 << (kColumnTestCount + 1);

constexpr std::array<HeadPattern, kColumnTestCount> MakeColumnPatterns() {
  std::array<HeadPattern, kColumnTestCount> patterns{};
  for (int i = 0; i < kColumnTestCount; ++i) {
    const RecordTest& test = kRecordTests[kColumnTests[i]];
    patterns[i] = HeadPattern(test.column, test.text);
  }
  return patterns;
}
constexpr std::array<HeadPattern, kColumnTestCount> kColumnPatterns = MakeColumnPatterns();

// For a first byte: its keyword (a pattern no record passes when it has
// none), and for every set of passed tests the outcome, the first of them.
struct ByteTests {
  HeadPattern keyword;
  std::array<std::uint8_t, kPassedForms> outcome;
};

constexpr ByteTests MakeByteTests(int byte) {
  ByteTests tests{};
  tests.keyword.bits[0] = 1;  // under an empty mask
  int keyword = kNoTest;
  for (int i = 0; i < kTestCount; ++i) {
    const RecordTest& test = kRecordTests[i];
    if (test.column != 1 || static_cast<unsigned char>(test.text[0]) != byte) continue;
    keyword = i;
    tests.keyword = HeadPattern(1, test.text);
  }
  for (int passed = 0; passed < kPassedForms; ++passed) {
    int first = passed >> kKeywordBit & 1 ? keyword : kNoTest;
    for (int i = 0; i < kColumnTestCount; ++i)
      if (passed >> i & 1) first = std::min(first, kColumnTests[i]);
    tests.outcome[passed] = static_cast<std::uint8_t>(first);
  }
  return tests;
}

constexpr std::array<ByteTests, 256> MakeDispatch() {
  std::array<ByteTests, 256> dispatch{};
  for (int byte = 0; byte < 256; ++byte) dispatch[byte] = MakeByteTests(byte);
  return dispatch;
}
constexpr std::array<ByteTests, 256> kDispatch = MakeDispatch();

constexpr bool KeywordsBeginWithDistinctBytes() {
  for (const RecordTest& a : kRecordTests)
    for (const RecordTest& b : kRecordTests)
      if (&a != &b && a.column == 1 && b.column == 1 && a.text[0] == b.text[0]) return false;
  return true;
}
static_assert(KeywordsBeginWithDistinctBytes());

constexpr bool ColumnTestsAreAllOthers() {
  int columnTests = 0;
  for (const RecordTest& test : kRecordTests) columnTests += test.column != 1;
  for (int i : kColumnTests)
    if (kRecordTests[i].column == 1) return false;
  return columnTests == kColumnTestCount;
}
static_assert(ColumnTestsAreAllOthers());

// A field of a chunk is read unmasked (RecordHead::OfChunkField): the
// keywords hold no field end and none ends in a blank, and the tests from
// a later column ask how far the field reaches.
constexpr bool KeywordsReadSameUnmasked() {
  for (const RecordTest& test : kRecordTests) {
    if (test.column != 1) continue;
    if (test.text.back() == ' ') return false;
    for (const char c : test.text)
      if (c == ',' || c == '\r' || c == '\0') return false;
  }
  return true;
}
static_assert(KeywordsReadSameUnmasked());

// The outcome of the record's tests, all made without a branch: which one
// passes is what the processor cannot guess, record after record.
template <bool kChunkField>
[[gnu::always_inline]] inline const Outcome& OutcomeOf(PaddedText record) {
  const RecordHead head = kChunkField ? RecordHead::OfChunkField(record) : RecordHead(record);
  const std::size_t size = record.text().size();
  const ByteTests& tests = kDispatch[static_cast<unsigned char>(record.text().data()[0])];
  unsigned passed = static_cast<unsigned>(head.Matches(tests.keyword)) << kKeywordBit;
  for (int i = 0; i < kColumnTestCount; ++i) {
    const RecordTest& test = kRecordTests[kColumnTests[i]];
    const bool reaches = !kChunkField || size >= test.column - 1 + test.text.size();
    passed |= static_cast<unsigned>(head.Matches(kColumnPatterns[i]) && reaches) << i;
  }
  return kOutcomes[tests.outcome[passed]];
}

// lastCaller - startCaller as a single; 0 when two numbers of opposite signs
// lie so far apart that it would pass the single range.
single ProcessedCount(single lastCaller, single startCaller) {
  const double count = static_cast<double>(lastCaller) - startCaller;
  return std::abs(count) <= std::numeric_limits<single>::max() ? static_cast<single>(count) : 0;
}

void NoteCaller(Context& context, single caller) {
  single& lastCaller = context.totals.lastCaller;
  lastCaller = caller;
  context.screen.ShowCurrentCaller(lastCaller,
                                   ProcessedCount(lastCaller, context.scan.startCaller));
}

// What the records tell beside the counts: in log order, lastCaller and
// lastDate with the panel; apart from it, notes for it.
struct InLogOrder {
  static constexpr bool kChunkFields = false;
  void Caller(std::string_view record) { NoteCaller(context, CallerNumber(record)); }
  void Date(std::string_view date) { NoteLastDate(context, date); }
  Context& context;
};

bool IsWhole(single value) {
  return static_cast<single>(static_cast<std::int32_t>(value)) == value;
}

// The later caller number is printed over the earlier one whole, and so
// is its processed count: whole numbers from the start caller on, growing,
// below 10^7. The earlier then leaves nothing of its own on the screen.
bool PrintedOver(single earlier, single later, single startCaller) {
  return startCaller >= 0 && earlier >= startCaller && later >= earlier && later < 1e7f &&
         IsWhole(startCaller) && IsWhole(earlier) && IsWhole(later);
}

// The caller number of a record that holds only plain digits from column 9
// on, 1 to 7 of them without a leading zero (the common caller record), as
// a key that orders as the numbers do: the count of digits, then the
// digits' values. Such a number is whole, below 10^7 and what CallerNumber
// reads. kNoKey, below every key, for any other record. The record is
// followed by its padding, so its word from column 9 is read whole, and
// the form of its length masks it without a branch.
constexpr std::uint64_t kNoKey = 0;
struct CallerForm {
  std::uint64_t mask = 0;   // the digits' bytes of the word
  std::uint64_t zeros = 0;  // a '0' in each of them
  std::uint64_t top = 0;    // the key's count of digits
};
constexpr std::size_t kMostCallerDigits = 7;
// For 1 to 7 digits, then for any other length: a form that masks every
// byte, and so gives kNoKey.
constexpr std::array<CallerForm, kMostCallerDigits + 1> MakeCallerForms() {
  std::array<CallerForm, kMostCallerDigits + 1> forms{};
  for (std::size_t digits = 1; digits <= kMostCallerDigits; ++digits) {
    const std::uint64_t mask = ~std::uint64_t{0} >> (64 - 8 * digits);
    forms[digits - 1] = {mask, 0x3030303030303030 & mask, std::uint64_t{digits} << 56};
  }
  return forms;
}
constexpr std::array<CallerForm, kMostCallerDigits + 1> kCallerForms = MakeCallerForms();

std::uint64_t PlainCallerKey(std::string_view record) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  const CallerForm& form = kCallerForms[std::min(record.size() - 9, kMostCallerDigits)];
  std::uint64_t word;
  std::memcpy(&word, record.data() + 8, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  // The value of each digit, in its byte; a byte of 10 or more where there
  // is none.
  const std::uint64_t values = (word & form.mask) ^ form.zeros;
  const bool wrong =
      (((values | (values + kOnes * (0x80 - 10))) & kOnes * 0x80) != 0) | ((values & 0xFF) == 0);
  return wrong ? kNoKey : form.top | __builtin_bswap64(values) >> 8;
}

// PlainCallerKey of the digits of a whole number from 0 to below 10^7;
// above every key for any other number.
std::uint64_t KeyOfWhole(single value) {
  if (!(value >= 0 && value < 1e7f && IsWhole(value))) return ChunkOutcome::kNoRun;
  auto rest = static_cast<std::uint32_t>(value);
  std::uint64_t digits = 0;
  std::uint64_t word = 0;  // the digits' values from byte 6 down, the first highest
  do {
    word = word >> 8 | std::uint64_t{rest % 10} << 48;
    rest /= 10;
    ++digits;
  } while (rest != 0);
  return digits << 56 | word;
}

// A caller right after one it is printed over takes that one's place at
// once, as DropCoveredNotes would drop it: the common run of callers
// leaves one event. A run of plain caller numbers from the start caller on
// is followed by their keys alone (ChunkOutcome::runKey), and the number
// that stays is read once the records are classified. With the screen
// skipped only the last caller record of the records is read then.
template <bool kLastNotesOnly>
struct Apart {
  static constexpr bool kChunkFields = true;
  [[gnu::always_inline]] void Caller(std::string_view record) {
    if (!kLastNotesOnly) {
      const std::uint64_t key = PlainCallerKey(record);
      if (key < outcome.runKey) return NewRun(record, key);
      outcome.runKey = key;
    }
    lastRecord = record;
  }
  // A caller that does not take the last one's place, of the key given: a
  // new event, its number read later where it is plain and from the start
  // caller on.
  [[gnu::noinline]] void NewRun(std::string_view record, std::uint64_t key) {
    if (key >= outcome.keyBeforeDate) return PrintOverBeforeDate(record, key);
    Settle();
    const bool fromStart = key != kNoKey && key >= startKey;
    const auto last = outcome.lastCaller;
    const bool adjacent = last >= 0 && static_cast<std::size_t>(last) + 1 == outcome.events.size();
    if (!adjacent && fromStart) {
      outcome.runKey = key;
      NewCaller();
      lastRecord = record;
      return;
    }
    const single caller = CallerNumber(record);
    if (adjacent && PrintedOver(outcome.events[last].caller, caller, outcome.startCaller))
      outcome.events[last].caller = caller;
    else
      NewCaller().caller = caller;
    // A number read whole from the start caller on, whether its record had
    // a key or not: a later plain one no lower takes its place.
    const std::uint64_t readKey = KeyOfWhole(caller);
    outcome.runKey = readKey >= startKey ? readKey : ChunkOutcome::kNoRun;
  }
  // The events end with a caller this one prints over and a date: the date
  // takes that caller's place, as DropCoveredNotes would drop it, and this
  // caller comes after the date, its number read later.
  void PrintOverBeforeDate(std::string_view record, std::uint64_t key) {
    std::vector<ChunkEvent>& events = outcome.events;
    events[events.size() - 2] = events.back();
    events.back() = ChunkEvent{};
    outcome.lastDate = static_cast<std::ptrdiff_t>(events.size()) - 2;
    outcome.lastCaller = outcome.lastDate + 1;
    outcome.runKey = key;
    outcome.keyBeforeDate = ChunkOutcome::kNoRun;
    lastRecord = record;
  }
  // The number of the last caller record whose number is not read yet.
  void Settle() {
    if (lastRecord.data() == nullptr) return;
    ChunkEvent& event = outcome.lastCaller >= 0 ? outcome.events[outcome.lastCaller] : NewCaller();
    event.caller = CallerNumber(lastRecord);
    lastRecord = {};
  }
  ChunkEvent& NewCaller() {
    outcome.lastCaller = static_cast<std::ptrdiff_t>(outcome.events.size());
    outcome.keyBeforeDate = ChunkOutcome::kNoRun;
    return outcome.events.emplace_back();
  }
  // Only a date that differs from the stretch's last one: the others would
  // change nothing, whatever came before the stretch.
  [[gnu::always_inline]] void Date(std::string_view date) {
    if (kLastNotesOnly) {
      if (outcome.lastDate >= 0) return SetDate(outcome.events[outcome.lastDate], date);
    } else if (date.size() == kDateLength) {
      if (DateWord(date) == lastDateWord) return;
    } else if (outcome.lastDate >= 0 && SameText(outcome.events[outcome.lastDate].Date(), date)) {
      return;
    }
    NewDate(date);
  }
  [[gnu::noinline]] void NewDate(std::string_view date) {
    lastDateWord = date.size() == kDateLength ? DateWord(date) : 0;
    const bool afterDate = outcome.lastDate >= 0;
    outcome.lastDate = static_cast<std::ptrdiff_t>(outcome.events.size());
    ChunkEvent& event = outcome.events.emplace_back();
    event.isDate = true;
    event.afterDate = afterDate;
    SetDate(event, date);
    outcome.keyBeforeDate = outcome.runKey;
    outcome.runKey = ChunkOutcome::kNoRun;
  }
  // A date's bytes as one word, read whole: the date lies in its record,
  // which its padding follows.
  static std::uint64_t DateWord(std::string_view date) {
    std::uint64_t word;
    std::memcpy(&word, date.data(), sizeof word);
    return word;
  }
  // DateWord of the stretch's last date where that is a whole date; 0
  // otherwise, which no whole date of a chunk's field is: a chunk that
  // holds a byte 0 is read in log order instead.
  static std::uint64_t LastDateWord(const ChunkOutcome& outcome) {
    if (outcome.lastDate < 0) return 0;
    const ChunkEvent& last = outcome.events[outcome.lastDate];
    return last.dateSize == kDateLength ? DateWord(last.Date()) : 0;
  }
  static void SetDate(ChunkEvent& event, std::string_view date) {
    event.dateSize = static_cast<std::uint8_t>(date.size());
    if (date.size() == kDateLength)  // the common date, as one word
      std::memcpy(event.date, date.data(), kDateLength);
    else
      std::copy(date.begin(), date.end(), event.date);
  }
  ChunkOutcome& outcome;
  // With the screen drawn, the key of the start caller, where it is a whole
  // number below 10^7; above every key otherwise.
  std::uint64_t startKey = kLastNotesOnly ? ChunkOutcome::kNoRun : KeyOfWhole(outcome.startCaller);
  // With the screen drawn, the stretch's last date as LastDateWord gives
  // it, so that a connection's date is compared with one word.
  std::uint64_t lastDateWord = kLastNotesOnly ? 0 : LastDateWord(outcome);
  // The last caller record, with its padding, when its number is not read
  // yet: the last of the records with the screen skipped, else the last of
  // a run of plain numbers; none, of no data, otherwise. A record always
  // has data: the padding follows it.
  std::string_view lastRecord = {};
};

// Every record other than a caller record raises a slot, without a branch
// on which test passed (the spare when it counts nothing). Only a record
// that passed no test is looked at for a connection marker, and only one
// whose first window may hold one, one in a caller's block, is searched.
template <std::uint64_t (*kCandidates)(const char*), typename Notes>
[[gnu::always_inline]] inline void Classify(Notes& notes, CountTally& tally, PaddedText padded) {
  const Outcome& outcome = OutcomeOf<Notes::kChunkFields>(padded);
  const std::string_view record = padded.text();
  if (outcome.effect == Effect::CallerLine) return notes.Caller(record);
  tally.Raise(outcome.slot);
  const bool search = outcome.effect == Effect::ConnectionSearch;
  const std::string_view searched(record.data(), KeptIf(search, record.size()));
  const FirstWindow window(searched, kCandidates(record.data()));
  if (window.MayHoldMarker())
    CountConnections(tally, searched, window, [&](std::string_view date) { notes.Date(date); });
}

// The counts reach the totals when the records are classified, or when a
// failure leaves the classification.
class SettledTally {
 public:
  explicit SettledTally(RunTotals& totals) : totals_(totals) {}
  ~SettledTally() { tally.SettleInto(totals_); }
  SettledTally(const SettledTally&) = delete;
  SettledTally& operator=(const SettledTally&) = delete;
  CountTally tally;

 private:
  RunTotals& totals_;
};

template <std::uint64_t (*kCandidates)(const char*)>
[[gnu::always_inline]] inline void ClassifyAll(Context& context,
                                               std::span<const PaddedText> records) {
  SettledTally settled(context.totals);
  InLogOrder notes{context};
  for (const PaddedText record : records) Classify<kCandidates>(notes, settled.tally, record);
}

template <std::uint64_t (*kCandidates)(const char*), typename Notes>
[[gnu::always_inline]] inline void ClassifyEachApart(Notes notes,
                                                     std::span<const PaddedText> records) {
  for (const PaddedText record : records) Classify<kCandidates>(notes, notes.outcome.tally, record);
  notes.Settle();
}

// Each kind of notes has a loop of its own: the one with the screen
// skipped holds nothing of the drawn one's work.
template <std::uint64_t (*kCandidates)(const char*)>
[[gnu::always_inline]] inline void ClassifyAllApart(ChunkOutcome& outcome,
                                                    std::span<const PaddedText> records) {
  if (outcome.lastNotesOnly)
    ClassifyEachApart<kCandidates>(Apart<true>{outcome}, records);
  else
    ClassifyEachApart<kCandidates>(Apart<false>{outcome}, records);
}

void ClassifyBaseline(Context& context, std::span<const PaddedText> records) {
  ClassifyAll<marker_window::Candidates>(context, records);
}

void ClassifyApartBaseline(ChunkOutcome& outcome, std::span<const PaddedText> records) {
  ClassifyAllApart<marker_window::Candidates>(outcome, records);
}

using ApartClassification = void (*)(ChunkOutcome& outcome, std::span<const PaddedText> records);

#if defined(CLOGSTAT_X86_DISPATCH)
[[CLOGSTAT_AVX2]] void ClassifyAvx2(Context& context, std::span<const PaddedText> records) {
  ClassifyAll<marker_window::CandidatesAvx2>(context, records);
}

[[CLOGSTAT_AVX2]] void ClassifyApartAvx2(ChunkOutcome& outcome,
                                         std::span<const PaddedText> records) {
  ClassifyAllApart<marker_window::CandidatesAvx2>(outcome, records);
}

const RecordsClassification kClassify = HaveAvx2() ? ClassifyAvx2 : ClassifyBaseline;
const ApartClassification kClassifyApart = HaveAvx2() ? ClassifyApartAvx2 : ClassifyApartBaseline;
#else
constexpr RecordsClassification kClassify = ClassifyBaseline;
constexpr ApartClassification kClassifyApart = ClassifyApartBaseline;
#endif

}  // namespace

void ClassifyRecords(Context& context, std::span<const PaddedText> records) {
  kClassify(context, records);
}

void ClassifyRecord(Context& context, PaddedText record) { kClassify(context, {&record, 1}); }

void ClassifyApart(ChunkOutcome& outcome, std::span<const PaddedText> records) {
  kClassifyApart(outcome, records);
}

// The notes in their order, as InLogOrder would have made them.
void ApplyApart(Context& context, const ChunkOutcome& outcome) {
  for (const ChunkEvent& event : outcome.events) {
    if (event.afterDate)
      NoteNewDate(context, event.Date());
    else if (event.isDate)
      NoteLastDate(context, event.Date());
    else
      NoteCaller(context, event.caller);
  }
  CountTally tally = outcome.tally;
  tally.SettleInto(context.totals);
}

// One pass from the back: the events kept gather at the list's end, in
// their order, and are then moved to its start.
void DropCoveredNotes(ChunkOutcome& outcome) {
  std::vector<ChunkEvent>& events = outcome.events;
  int laterCaller = 0, laterProcessed = 0;  // the longest printed after, of whole numbers
  int laterDate = -1;                       // the longest date after; -1 for none
  std::size_t kept = events.size();         // where the kept events begin
  for (std::size_t i = events.size(); i-- > 0;) {
    const ChunkEvent event = events[i];
    if (event.isDate) {
      const bool covered = event.dateSize <= laterDate;
      laterDate = std::max(laterDate, int{event.dateSize});
      if (covered) continue;
    } else {
      const int caller = WholePrintedLength(event.caller);
      const int processed = WholePrintedLength(ProcessedCount(event.caller, outcome.startCaller));
      const bool covered =
          caller > 0 && processed > 0 && caller <= laterCaller && processed <= laterProcessed;
      laterCaller = std::max(laterCaller, caller);
      laterProcessed = std::max(laterProcessed, processed);
      if (covered) continue;
    }
    events[--kept] = event;
  }
  events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(kept));
  outcome.lastDate = outcome.lastCaller = -1;
  for (std::size_t i = 0; i < events.size(); ++i)
    (events[i].isDate ? outcome.lastDate : outcome.lastCaller) = static_cast<std::ptrdiff_t>(i);
}

std::vector<RecordsClassification> RecordsClassifications() {
#if defined(CLOGSTAT_X86_DISPATCH)
  if (HaveAvx2()) return {ClassifyBaseline, ClassifyAvx2};
#endif
  return {ClassifyBaseline};
}

}  // namespace clogstat
