#pragma once
// The title box and the progress panel on the 80x25 console.

#include <string_view>

#include "run/context.h"

namespace clogstat {

void ShowTitleScreen(Context& context);
// The cursor stands at column 3: blanks, then the text centred in the box.
void PrintCentered(Context& context, std::string_view text);
void DrawClockPanel(Context& context);
void ShowStartInfo(Context& context, std::string_view startDate, single startCaller);
void ShowSearching(Context& context, single callerNumber);
void ShowCurrentCaller(Context& context, single callerNumber, single processedCount);
void ShowLastDate(Context& context, std::string_view lastDate);

}  // namespace clogstat
