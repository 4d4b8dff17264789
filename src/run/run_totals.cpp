/*
 * Gives the named totals a second access by slot number, through a table of member pointers built
 * and checked at compile time. At picks the speed array or the table, and Slots calls it for each
 * slot in order.
 */
#include "run/run_totals.h"

namespace clogstat {
namespace {

constexpr int Index(Slot slot) { return static_cast<int>(slot); }

// The member that holds each slot, indexed by the slot; the speed slots,
// which follow one another, are the classes of speedCount instead.
constexpr auto kMembers = [] {
  // Starts with null pointers, by which the check below finds a slot left out.
  std::array<single RunTotals::*, RunTotals::kSlots> members{};
  const auto set = [&](Slot slot, single RunTotals::*member) { members[Index(slot)] = member; };
  set(Slot::LastCaller, &RunTotals::lastCaller);
  set(Slot::ReservedTotal, &RunTotals::reservedTotal);
  set(Slot::UsedColor, &RunTotals::usedColor);
  set(Slot::RipColor, &RunTotals::ripColor);
  set(Slot::BulletinsRead, &RunTotals::bulletinsRead);
  set(Slot::LakotaQwk, &RunTotals::lakotaQwk);
  set(Slot::CommentsToSysop, &RunTotals::commentsToSysop);
  set(Slot::FailedPassword, &RunTotals::failedPassword);
  set(Slot::FilesDownloaded, &RunTotals::filesDownloaded);
  set(Slot::FilesUploaded, &RunTotals::filesUploaded);
  set(Slot::DoorsUsed, &RunTotals::doorsUsed);
  set(Slot::NewMembers, &RunTotals::newMembers);
  return members;
}();

constexpr bool IsSpeed(Slot slot) { return slot >= Slot::Speed1200 && slot <= Slot::Speed16800; }

static_assert(Index(Slot::Speed16800) - Index(Slot::Speed1200) + 1 == RunTotals::kSpeedClasses);
static_assert(
    [] {
      // Works both ways: a speed slot that was given a member fails too.
      for (int i = 0; i < RunTotals::kSlots; ++i)
        if ((kMembers[i] == nullptr) != IsSpeed(static_cast<Slot>(i))) return false;
      return true;
    }(),
    "every slot but the speed classes has its member");

}  // namespace

single& RunTotals::At(Slot slot) {
  // Must come before the table, whose speed entries are null. Speed9600 is slot 4, so it reads
  // speedCount[4 - 1], the fourth class.
  if (IsSpeed(slot)) return speedCount[Index(slot) - Index(Slot::Speed1200)];
  return this->*kMembers[Index(slot)];
}

std::array<single*, RunTotals::kSlots> RunTotals::Slots() {
  // The pointers lead into this object, so they must not outlive it.
  std::array<single*, kSlots> slots;
  for (int i = 0; i < kSlots; ++i) slots[i] = &At(static_cast<Slot>(i));
  return slots;
}

}  // namespace clogstat
