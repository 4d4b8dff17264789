#pragma once
// What an end by a signal must put back on the terminal.

#include <termios.h>

namespace clogstat {

// The program has written to the terminal's screen: an end by a signal
// resets its attributes and shows the cursor, as the display does at exit.
void NoteTerminalDrawn(bool drawn);

// While set, standard input is in the modes the stop's pause uses to take a
// key; an end by a signal puts back these, the modes it had before.
void NoteTerminalModes(const termios* before);

}  // namespace clogstat
