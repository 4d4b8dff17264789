#pragma once
// A file system that passes every operation on to another one, counts the
// operations by kind and makes a chosen one fail with a chosen host error,
// which maps onto a failure as on the host. Wrapped around the in-memory
// double or the host's own file system, the same fault walk runs on both.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/host_errors.h"

namespace clogstat {

// The operations a run makes, counted apart. A commit is a flush of the
// temporary file, its rename over the target and a flush of the directory.
enum class FileOperation { Lookup, Open, Read, Write, Flush, Rename, kCount };

}  // namespace clogstat

namespace clogstat::testing {

class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

  // The n-th operation of the kind (1 for the first) fails with the host
  // error (an errno value). One planned failure per kind.
  void FailOperation(FileOperation kind, int n, int hostError) {
    planned_[static_cast<int>(kind)] = {n, hostError};
    fired_ = false;
  }
  int OperationCount(FileOperation kind) const { return counts_[static_cast<int>(kind)]; }
  // Whether a failure was raised since the last one was planned.
  bool Fired() const { return fired_; }
  // The most bytes one read hands over, to make the reader cross many blocks.
  void SetReadLimit(std::size_t bytes) { readLimit_ = bytes; }

  std::string Resolve(std::string_view path) override {
    Count(FileOperation::Lookup);
    return inner_.Resolve(path);
  }
  std::string HostPath(std::string_view path) override { return inner_.HostPath(path); }
  std::unique_ptr<InputFile> OpenInput(const std::string& identity, Links links) override;
  std::unique_ptr<OutputFile> OpenOutput(const std::string& identity) override;
  std::unique_ptr<FileLock> HoldLock(const std::string& identity,
                                     const std::function<void()>& waiting) override {
    return inner_.HoldLock(identity, waiting);
  }
  std::unique_ptr<SignalHold> HoldEndingSignals() override { return inner_.HoldEndingSignals(); }
  std::string CopyIdentity(const std::string& hostPath) override {
    Count(FileOperation::Lookup);
    return inner_.CopyIdentity(hostPath);
  }
  std::unique_ptr<OutputFile> OpenCopy(const std::string& hostPath) override;

  void Count(FileOperation kind) {
    const int n = ++counts_[static_cast<int>(kind)];
    const Planned& planned = planned_[static_cast<int>(kind)];
    if (planned.n != n) return;
    fired_ = true;
    RaiseHostError(planned.hostError);
  }
  std::size_t readLimit() const { return readLimit_; }

 private:
  struct Planned {
    int n = 0;
    int hostError = 0;
  };
  FileSystem& inner_;
  std::size_t readLimit_ = static_cast<std::size_t>(-1);
  // The scan's worker threads read too.
  std::atomic<bool> fired_ = false;
  std::array<std::atomic<int>, static_cast<int>(FileOperation::kCount)> counts_{};
  std::array<Planned, static_cast<int>(FileOperation::kCount)> planned_{};
};

class FaultyInputFile : public InputFile {
 public:
  FaultyInputFile(FaultyFileSystem& faults, std::unique_ptr<InputFile> inner)
      : faults_(faults), inner_(std::move(inner)) {}
  std::uint64_t Size() override { return inner_->Size(); }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    faults_.Count(FileOperation::Read);
    return inner_->ReadAt(offset, buffer, std::min(size, faults_.readLimit()));
  }

 private:
  FaultyFileSystem& faults_;
  std::unique_ptr<InputFile> inner_;
};

// A commit is a flush of the temporary file, its rename over the target and
// a flush of the directory: a fault in the first two keeps the old file, one
// in the last comes after the new file took its place.
class FaultyOutputFile : public OutputFile {
 public:
  FaultyOutputFile(FaultyFileSystem& faults, std::unique_ptr<OutputFile> inner)
      : faults_(faults), inner_(std::move(inner)) {}
  void Write(const char* data, std::size_t size) override {
    faults_.Count(FileOperation::Write);
    inner_->Write(data, size);
  }
  void Sync() override {
    if (synced_) return;
    faults_.Count(FileOperation::Flush);
    inner_->Sync();
    synced_ = true;
  }
  void Commit() override {
    Sync();
    faults_.Count(FileOperation::Rename);
    inner_->Commit();
    faults_.Count(FileOperation::Flush);
  }

 private:
  FaultyFileSystem& faults_;
  std::unique_ptr<OutputFile> inner_;
  bool synced_ = false;
};

inline std::unique_ptr<InputFile> FaultyFileSystem::OpenInput(const std::string& identity,
                                                              Links links) {
  Count(FileOperation::Open);
  return std::make_unique<FaultyInputFile>(*this, inner_.OpenInput(identity, links));
}

inline std::unique_ptr<OutputFile> FaultyFileSystem::OpenOutput(const std::string& identity) {
  Count(FileOperation::Open);
  return std::make_unique<FaultyOutputFile>(*this, inner_.OpenOutput(identity));
}

inline std::unique_ptr<OutputFile> FaultyFileSystem::OpenCopy(const std::string& hostPath) {
  Count(FileOperation::Open);
  return std::make_unique<FaultyOutputFile>(*this, inner_.OpenCopy(hostPath));
}

}  // namespace clogstat::testing
