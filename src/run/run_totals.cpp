#include "run/context.h"

namespace clogstat {

single& RunTotals::At(Slot slot) {
  switch (slot) {
    case Slot::LastCaller:
      return lastCaller;
    case Slot::Speed1200:
      return speedCount[0];
    case Slot::Speed2400:
      return speedCount[1];
    case Slot::Speed4800:
      return speedCount[2];
    case Slot::Speed9600:
      return speedCount[3];
    case Slot::Speed12000:
      return speedCount[4];
    case Slot::Speed14400:
      return speedCount[5];
    case Slot::Speed16800:
      return speedCount[6];
    case Slot::ReservedTotal:
      return reservedTotal;
    case Slot::UsedColor:
      return usedColor;
    case Slot::RipColor:
      return ripColor;
    case Slot::BulletinsRead:
      return bulletinsRead;
    case Slot::LakotaQwk:
      return lakotaQwk;
    case Slot::CommentsToSysop:
      return commentsToSysop;
    case Slot::FailedPassword:
      return failedPassword;
    case Slot::FilesDownloaded:
      return filesDownloaded;
    case Slot::FilesUploaded:
      return filesUploaded;
    case Slot::DoorsUsed:
      return doorsUsed;
    case Slot::NewMembers:
      return newMembers;
    case Slot::kCount:
      break;
  }
  return reservedTotal;  // no slot is past the last
}

std::array<single*, RunTotals::kSlots> RunTotals::Slots() {
  std::array<single*, kSlots> slots;
  for (int i = 0; i < kSlots; ++i) slots[i] = &At(static_cast<Slot>(i));
  return slots;
}

}  // namespace clogstat
