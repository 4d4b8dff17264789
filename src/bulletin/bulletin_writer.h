#pragma once
// The statistics bulletin: a bar graph of the 18 row values, as a plain text
// file and as a colour file with ANSI sequences. Both are drawn from the same
// values and the same GraphScale, so FitGraphScale comes first.

#include "run/context.h"

namespace clogstat {

// Writes displayDir + "\" + the style's file name completely under file
// number 1 and closes it. An empty lastDate becomes today's date (mm-dd-yy)
// first, so both bulletins show the same date. In the Color style the rows
// move through the colour cycle from its first step. Any failure to create,
// write or close the file is raised; nothing is caught here.
void WriteBulletin(Context& context, BulletinStyle style);
// displayDir + "\" + the style's file name.
Text BulletinPath(const Context& context, BulletinStyle style);

}  // namespace clogstat
