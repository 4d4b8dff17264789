#pragma once
// The block of lines the host appends for one session, made up from the
// stock phrases, with what each line adds to the counts.

#include <cstdint>

#include "loggen/log_generator.h"
#include "loggen/random.h"

namespace clogstat::loggen {

// The session of the caller, logged on at the second (counted from the
// midnight of day firstDay) on the node; sets its log-off, block, counts.
Session MakeSession(Random& random, std::uint32_t caller, int node, std::int64_t logOn,
                    std::int64_t firstDay);

}  // namespace clogstat::loggen
