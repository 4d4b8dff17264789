#pragma once
// The running totals: the values of the resume state file, which the scan
// counts on and the bulletins show.

#include <array>

#include "text/number.h"

namespace clogstat {

// The 19 slots of the resume state file, in the order of its lines.
enum class Slot : int {
  LastCaller,
  Speed1200,
  Speed2400,
  Speed4800,
  Speed9600,
  Speed12000,
  Speed14400,
  Speed16800,
  ReservedTotal,
  UsedColor,
  RipColor,
  BulletinsRead,
  LakotaQwk,
  CommentsToSysop,
  FailedPassword,
  FilesDownloaded,
  FilesUploaded,
  DoorsUsed,
  NewMembers,
  kCount
};

// The values of the resume state file.
struct RunTotals {
  static constexpr int kSpeedClasses = 7;  // 1200, 2400, 4800, 9600, 12000, 14400, 16800
  single lastCaller = 0;
  single speedCount[kSpeedClasses] = {};
  single reservedTotal = 0;
  single usedColor = 0;
  single ripColor = 0;
  single bulletinsRead = 0;
  single lakotaQwk = 0;
  single commentsToSysop = 0;
  single failedPassword = 0;
  single filesDownloaded = 0;
  single filesUploaded = 0;
  single doorsUsed = 0;
  single newMembers = 0;

  static constexpr int kSlots = static_cast<int>(Slot::kCount);
  static_assert(kSlots == 19, "the state file has 19 lines");

  // The value of a slot (one of the 19, not kCount).
  single& At(Slot slot);
  single At(Slot slot) const { return const_cast<RunTotals&>(*this).At(slot); }
  // The values in the order of the state file's lines.
  std::array<single*, kSlots> Slots();
};

}  // namespace clogstat
