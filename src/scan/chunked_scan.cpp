#include "scan/chunked_scan.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/usable_cpus.h"
#include "scan/chunk_classifier.h"
#include "scan/record_classifier.h"
#include "text/failure.h"

namespace clogstat {
namespace {

constexpr std::size_t kMachineChunkSize = 256 * 1024;
// A rest shorter than this is read in less time than starting the threads
// and reading their chunks takes (a run resumed after a night's calls).
constexpr std::uint64_t kMachineShortestRest = 4 * 1024 * 1024;
constexpr int kMostWorkers = 3;  // with the scan's own thread, 4
// Chunks read ahead for each classifying thread, the scan's own among them.
constexpr int kChunksPerThread = 2;
// Records are read a few dozen at a time, in one pass of the reader over
// its buffer, and classified in their order.
constexpr std::size_t kRecordsAtOnce = 64;
// The last bytes of a chunk, which the scan's thread reads to find where
// the chunk is cut: a sixteenth of it, at most 4 KiB.
constexpr std::size_t kMostCutWindow = 4096;

// Record by record to the end of the data, which raises.
[[noreturn]] void ClassifyInOrder(Context& context, int fileNumber) {
  std::array<PaddedText, kRecordsAtOnce> records;
  for (;;) {
    const std::size_t count = context.files.ReadTextViews(fileNumber, records);
    ClassifyRecords(context, {records.data(), count});
  }
}

// Record by record from a position until the read position reaches the
// end given; the read position then.
std::uint64_t ClassifyInOrder(Context& context, int fileNumber, std::uint64_t from,
                              std::uint64_t until) {
  FileTable& files = context.files;
  files.SkipTo(fileNumber, from);
  while (files.ReadPosition(fileNumber) < until)
    ClassifyRecord(context, files.ReadTextView(fileNumber));
  return files.ReadPosition(fileNumber);
}

struct Chunk {
  enum class State { Free, Queued, Taken, Done };

  explicit Chunk(std::size_t capacity)
      : last(std::min(kMostCutWindow, capacity / 16)), room(capacity) {}

  // The chunk's last bytes, read by the scan's thread to find the cut.
  std::vector<char> last;
  // All its bytes, read by the scan's thread where the last hold no line
  // end; made then.
  std::unique_ptr<char[]> bytes;
  std::size_t room;
  std::uint64_t start = 0;
  std::size_t size = 0;     // up to the last line end among the bytes read
  std::size_t read = 0;     // the bytes read from start
  std::size_t apart = 0;    // the bytes before the last, left to the thread that classifies it
  bool cut = false;         // a line end was among them
  bool classified = false;  // all of its records apart
  std::exception_ptr failure;
  ChunkOutcome outcome;
  State state = State::Free;
};

// The chunks in a ring, handed to the workers in their order; the scan
// takes them back in the same order.
class ChunkWorkers {
 public:
  ChunkWorkers(int workers, std::size_t chunkSize, single startCaller, BytesApart reads,
               bool lastNotesOnly)
      : reads_(std::move(reads)) {
    for (int i = 0; i < kChunksPerThread * (workers + 1); ++i) {
      chunks_.push_back(std::make_unique<Chunk>(chunkSize));
      chunks_.back()->outcome.lastNotesOnly = lastNotesOnly;
      chunks_.back()->outcome.startCaller = startCaller;
    }
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
  }
  // A worker that is classifying finishes its chunk first.
  ~ChunkWorkers() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    queuedOrStopping_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  ChunkWorkers(const ChunkWorkers&) = delete;
  ChunkWorkers& operator=(const ChunkWorkers&) = delete;

  std::size_t Size() const { return chunks_.size(); }
  // The chunk of a number counted from 0 in the order of the log.
  Chunk& At(std::uint64_t number) { return *chunks_[number % chunks_.size()]; }

  // A chunk with a line end goes to the next free worker; one without is
  // done at once, to be read record by record.
  void Queue(Chunk& chunk) {
    {
      const std::lock_guard lock(mutex_);
      if (!chunk.cut) {
        chunk.state = Chunk::State::Done;
        return;
      }
      chunk.state = Chunk::State::Queued;
      queue_.push_back(&chunk);
    }
    queuedOrStopping_.notify_one();
  }
  // Chunks no worker has taken yet are done without being classified.
  void Unqueue() {
    const std::lock_guard lock(mutex_);
    for (Chunk* chunk : queue_) chunk->state = Chunk::State::Done;
    queue_.clear();
  }
  // Waits until the chunk is done, and frees it. Meanwhile this thread
  // classifies the chunks that no worker has taken yet.
  void AwaitDone(Chunk& chunk) {
    std::unique_lock lock(mutex_);
    while (chunk.state != Chunk::State::Done) {
      if (queue_.empty()) {
        done_.wait(lock);
        continue;
      }
      Chunk& next = TakeQueued();
      lock.unlock();
      Classify(next, own_);
      lock.lock();
      next.state = Chunk::State::Done;
    }
    chunk.state = Chunk::State::Free;
  }

 private:
  void Work() {
    std::unique_ptr<char[]> own;
    for (;;) {
      Chunk* chunk = nullptr;
      {
        std::unique_lock lock(mutex_);
        queuedOrStopping_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        chunk = &TakeQueued();
      }
      Classify(*chunk, own);
      {
        const std::lock_guard lock(mutex_);
        chunk->state = Chunk::State::Done;
      }
      done_.notify_all();
    }
  }

  // The oldest chunk queued; under the lock.
  Chunk& TakeQueued() {
    Chunk& chunk = *queue_.front();
    queue_.pop_front();
    chunk.state = Chunk::State::Taken;
    return chunk;
  }

  // Each classifying thread reads the chunk's first bytes into a buffer of
  // its own (made at its first chunk), so that they come into its own
  // cache, which keeps them: the chunks of several threads lie in one
  // place no longer. A chunk whose first bytes come short (the log was cut
  // meanwhile) is read record by record, as the reader then finds it.
  void Classify(Chunk& chunk, std::unique_ptr<char[]>& own) const {
    chunk.outcome.Clear();
    try {
      const char* bytes = chunk.bytes.get();
      if (chunk.apart != 0) {
        if (!own) own.reset(new char[chunk.room + kChunkSlack]);
        if (reads_.ReadInto(chunk.start, own.get(), chunk.apart) != chunk.apart) return;
        std::copy(chunk.last.begin(), chunk.last.end(), own.get() + chunk.apart);
        std::memset(own.get() + chunk.read, 0, kChunkSlack);
        bytes = own.get();
      }
      chunk.classified =
          ClassifyChunk({bytes, chunk.size + kChunkSlack}, chunk.size, chunk.outcome);
      if (chunk.classified && !chunk.outcome.lastNotesOnly) DropCoveredNotes(chunk.outcome);
    } catch (...) {
      chunk.failure = std::current_exception();
    }
  }

  BytesApart reads_;
  std::unique_ptr<char[]> own_;  // the scan's own thread's buffer
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable queuedOrStopping_;
  std::condition_variable done_;
  std::deque<Chunk*> queue_;
  bool stopping_ = false;
};

// The offset just after the last line end (a carriage return and line
// feed) among the bytes; 0 when there is none.
std::size_t AfterLastLineEnd(const char* bytes, std::size_t size) {
  while (size >= 2 && !(bytes[size - 1] == '\n' && bytes[size - 2] == '\r')) --size;
  return size >= 2 ? size : 0;
}

// Reads the chunk's last bytes from the position on and cuts them after
// their last line end; the bytes before them are left to the thread that
// classifies the chunk, so that they are read into its own cache and beside
// the other threads' reads. A chunk with no line end among its last bytes
// is read here whole and cut after its last line end.
void ReadChunk(Context& context, int fileNumber, Chunk& chunk, std::uint64_t start,
               std::uint64_t dataEnd) {
  chunk.start = start;
  chunk.failure = nullptr;
  chunk.classified = false;
  const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.room, dataEnd - start));
  const std::size_t window = chunk.last.size();
  if (want > window && window >= 2) {
    const std::size_t head = want - window;
    if (context.files.ReadBytesInto(fileNumber, start + head, chunk.last.data(), window) ==
        window) {
      if (const std::size_t cut = AfterLastLineEnd(chunk.last.data(), window)) {
        chunk.read = want;
        chunk.apart = head;
        chunk.cut = true;
        chunk.size = head + cut;
        return;
      }
    }
  }
  if (!chunk.bytes) chunk.bytes.reset(new char[chunk.room + kChunkSlack]);
  char* bytes = chunk.bytes.get();
  chunk.apart = 0;
  chunk.read = context.files.ReadBytesInto(fileNumber, start, bytes, want);
  std::memset(bytes + chunk.read, 0, kChunkSlack);
  chunk.size = AfterLastLineEnd(bytes, chunk.read);
  chunk.cut = chunk.size != 0;
}

// The scan in log order over the chunks: each is read here, classified by
// a worker and taken back in its turn. A chunk not taken apart is read
// record by record; when that reading ends elsewhere than where the next
// chunk begins (a quoted field ran on past its chunk), the chunks read
// ahead are dropped and reading goes on where it ended.
class ChunkedScan {
 public:
  ChunkedScan(Context& context, int fileNumber, const ChunkPlan& plan)
      : context_(context),
        fileNumber_(fileNumber),
        workers_(std::clamp(plan.workers, 1, kMostWorkers), plan.chunkSize,
                 context.scan.startCaller, context.files.ReadsApart(fileNumber),
                 context.platform.screen == Screen::Skipped) {}

  // The position where the data ends, once every record before it is
  // classified.
  std::uint64_t Run(std::uint64_t from, std::uint64_t dataEnd) {
    // Where the next chunk begins; unknown after a chunk without a line end
    // until that chunk is read record by record.
    std::uint64_t readFrom = from;
    bool known = true;
    for (;;) {
      while (taken_ + workers_.Size() > numbered_ && known && readFrom < dataEnd) {
        Chunk& chunk = workers_.At(numbered_++);
        ReadChunk(context_, fileNumber_, chunk, readFrom, dataEnd);
        readFrom = chunk.start + chunk.size;
        known = chunk.cut;
        workers_.Queue(chunk);
      }
      if (taken_ == numbered_) return from;
      from = Take(workers_.At(taken_++));
      const bool goesOn =
          taken_ != numbered_ ? workers_.At(taken_).start == from : known && readFrom == from;
      if (!goesOn) {
        DropReadAhead();
        readFrom = from;
        known = true;
      }
    }
  }

 private:
  // The position after the chunk's records.
  std::uint64_t Take(Chunk& chunk) {
    workers_.AwaitDone(chunk);
    if (chunk.failure) std::rethrow_exception(chunk.failure);
    if (!chunk.classified) {
      // At least one record: the chunk begins before the end of the data.
      const std::size_t size = std::max<std::size_t>(chunk.cut ? chunk.size : chunk.read, 1);
      return ClassifyInOrder(context_, fileNumber_, chunk.start, chunk.start + size);
    }
    ApplyApart(context_, chunk.outcome);
    return chunk.start + chunk.size;
  }

  void DropReadAhead() {
    workers_.Unqueue();
    while (taken_ != numbered_) workers_.AwaitDone(workers_.At(taken_++));
  }

  Context& context_;
  int fileNumber_;
  ChunkWorkers workers_;
  std::uint64_t numbered_ = 0;  // the chunks read so far
  std::uint64_t taken_ = 0;     // the chunks taken back
};

}  // namespace

ChunkPlan MachineChunkPlan() {
  return {kMachineChunkSize, kMostWorkers, kMachineShortestRest, true};
}

int WorkersForCpus(int cpus) { return std::clamp(cpus - 1, 0, kMostWorkers); }

void ClassifyRestOfLog(Context& context, int fileNumber, const ChunkPlan& plan) {
  FileTable& files = context.files;
  const std::uint64_t from = files.ReadPosition(fileNumber);
  const std::uint64_t dataEnd = files.DataEnd(fileNumber);
  if (plan.workers > 0 && plan.chunkSize > 0 && dataEnd > from &&
      dataEnd - from > std::max<std::uint64_t>(plan.chunkSize, plan.shortestRest)) {
    ChunkPlan chunked = plan;
    if (plan.followCpus) chunked.workers = std::min(plan.workers, WorkersForCpus(UsableCpus()));
    if (chunked.workers > 0)
      files.SkipTo(fileNumber, ChunkedScan(context, fileNumber, chunked).Run(from, dataEnd));
  }
  ClassifyInOrder(context, fileNumber);
}

}  // namespace clogstat
