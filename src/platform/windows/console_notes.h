#pragma once
// What an end by Ctrl+C or Ctrl+Break must put back on the console.

#include <windows.h>

namespace clogstat {

// The console screen as it was before the display changed its mode.
struct ConsoleBefore {
  HANDLE output;
  DWORD mode;
  WORD attributes;
};

// While set, an end by the host resets the console's attributes, shows the
// cursor, and puts back this mode and these colours, as the display does at
// exit.
void NoteConsoleBefore(const ConsoleBefore* before);

}  // namespace clogstat
