#pragma once
// What the finishing stage draws the bulletins with: the graph scale, the
// two styles, and the copies it publishes.

#include <string>

#include "text/number.h"
#include "text/text.h"

namespace clogstat {

struct GraphScale {
  single capacity = 0;
  single callersPerCell = 0;
  single labelStep = 0;
  Text labels[5];
  bool wideLabel4 = false;
  bool wideLabel5 = false;
};

enum class BulletinStyle { Plain, Color };

// The copies a run publishes after its bulletins, each by a host path of
// its own (not a drive's); empty for one not asked for.
struct PublishedCopies {
  std::string html;  // the colour bulletin as a web page
  std::string text;  // the plain bulletin in UTF-8
  std::string json;  // the figures for other tools
  bool Any() const { return !html.empty() || !text.empty() || !json.empty(); }
};

}  // namespace clogstat
