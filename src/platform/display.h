#pragma once
// Where the screen model is shown. Headless runs have none.

#include "platform/screen_model.h"

namespace clogstat {

class Display {
 public:
  virtual ~Display() = default;
  // The model changed; the display may show it now or coalesce.
  virtual void Changed(const ScreenModel& model) = 0;
  // Shows exactly the model, cursor included, before the program ends or stops.
  virtual void Flush(const ScreenModel& model) = 0;
};

}  // namespace clogstat
