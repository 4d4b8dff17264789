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
};

}  // namespace clogstat
