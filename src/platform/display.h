#pragma once
// Where the screen model is shown. Headless runs have none.

#include "platform/screen_model.h"

namespace clogstat {

class Display {
 public:
  virtual ~Display() = default;
  // Whether the model is due to be shown; a true answer starts the next
  // refresh interval.
  virtual bool Due() = 0;
  // Shows the model as it stands; the program goes on drawing.
  virtual void Refresh(const ScreenModel& model) = 0;
  // Shows exactly the model, cursor included, before the program ends or stops.
  virtual void Flush(const ScreenModel& model) = 0;
  // After a Flush the program wrote lines at the cursor (the stop report),
  // each with its line end. Puts the terminal's own colours back and the
  // cursor on a line of its own below the drawing, for what follows the
  // run: the line on standard error, the shell's prompt.
  virtual void Leave(int linesWritten) = 0;
};

}  // namespace clogstat
