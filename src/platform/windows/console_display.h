#pragma once
// The screen model shown on a Windows console through its virtual-terminal
// sequences.

#include <windows.h>

#include <memory>

#include "platform/display.h"

namespace clogstat {

// None when the handle is no console screen, or the console takes no
// virtual-terminal sequences. Destroying it leaves the console sane:
// attributes reset, cursor visible, and its own mode and colours back.
std::unique_ptr<Display> MakeConsoleDisplay(HANDLE output);

}  // namespace clogstat
