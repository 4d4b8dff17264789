/*
 * Narrows the entries offered to one: an exact spelling is final, a folded match yields to a
 * smaller one.
 */
#include "platform/entry_choice.h"

#include "platform/dos_path.h"

namespace clogstat {

void EntryChoice::Offer(std::string_view entry) {
  if (exact_ || !SameNameIgnoringCase(entry, name_)) return;
  exact_ = entry == name_;
  if (exact_ || !chosen_ || entry < *chosen_) chosen_ = std::string(entry);
}

}  // namespace clogstat
