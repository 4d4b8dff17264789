#pragma once
// What one callers-log record tells: a separator, a caller's number, one
// activity counter, or connections with their speed class and date.

#include <string_view>

#include "app/context.h"

namespace clogstat {

void ClassifyRecord(Context& context, std::string_view record);

}  // namespace clogstat
