#pragma once
// The title box and the progress panel on the 80x25 console. The elements
// take the values they show; none reads the program's records.

#include <string_view>

#include "screen/console.h"
#include "screen/pending_panel.h"
#include "text/number.h"

namespace clogstat {

// Whether the title box and the progress panel are drawn at all: a run whose
// standard output is no terminal (a cron job) has nothing that would show
// them, and the scan then pays nothing for them.
enum class Screen { Drawn, Skipped };

class ConsoleScreen {
 public:
  // The mode is the platform's, read at every element.
  ConsoleScreen(Console& console, const Screen& mode) : console_(console), mode_(mode) {}
  ConsoleScreen(const ConsoleScreen&) = delete;
  ConsoleScreen& operator=(const ConsoleScreen&) = delete;

  void ShowTitleScreen();
  void DrawClockPanel();
  void ShowStartInfo(std::string_view startDate, single startCaller);
  void ShowSearching(single callerNumber);
  void ShowCurrentCaller(single callerNumber, single processedCount);
  void ShowLastDate(std::string_view lastDate);

 private:
  bool Skipped() const { return mode_ == Screen::Skipped; }
  PendingPanel* PutOff();
  void DrawClockPanelNow();

  Console& console_;
  const Screen& mode_;
  PendingPanel pending_;  // what the elements put off while a display shows the screen
};

// The cursor stands at column 3: blanks, then the text centred in the box.
void PrintCentered(Console& console, std::string_view text);

}  // namespace clogstat
