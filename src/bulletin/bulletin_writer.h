#pragma once
// The statistics bulletin: a bar graph of the 18 row values, as a plain text
// file and as a colour file with ANSI sequences.

#include "app/context.h"

namespace clogstat {

// Writes displayDir + "\" + the style's name completely and closes it.
void WriteBulletin(Context& context, BulletinStyle style);

}  // namespace clogstat
