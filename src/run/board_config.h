#pragma once
// What the configuration stage reads from the configuration file.

#include "text/text.h"

namespace clogstat {

struct BoardConfig {
  static constexpr int kValues = 6;  // a reserved number, then the five texts
  Text boardName;
  Text workDir;
  Text displayDir;
  Text plainBulletinName;
  Text colorBulletinName;
  // The values the file held when it ended before its last one; kValues
  // when it did not end too soon.
  int valuesHeld = kValues;
};

}  // namespace clogstat
