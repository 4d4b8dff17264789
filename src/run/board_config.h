#pragma once
// What the configuration stage reads from the configuration file.

#include "text/text.h"

namespace clogstat {

struct BoardConfig {
  Text boardName;
  Text workDir;
  Text displayDir;
  Text plainBulletinName;
  Text colorBulletinName;
};

}  // namespace clogstat
