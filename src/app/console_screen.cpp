/*
 * Gives the screen calls empty bodies: they print nothing, leave the context unchanged and ignore
 * the values passed.
 */
#include "app/console_screen.h"

namespace clogstat {

void ShowTitleScreen(Context&) {}
void PrintCentered(Context&, std::string_view) {}
void DrawClockPanel(Context&) {}
void ShowStartInfo(Context&, std::string_view, single) {}
void ShowSearching(Context&, single) {}
void ShowCurrentCaller(Context&, single, single) {}
void ShowLastDate(Context&, std::string_view) {}

}  // namespace clogstat
