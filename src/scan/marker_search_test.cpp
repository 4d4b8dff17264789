// The marker search against std::string_view::find, on records made of the
// marker's own bytes, so that near-misses and markers at every position and
// near the record's end are common.

#include "scan/marker_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace clogstat {
namespace {

TEST(FindConnectionMarker, FindsWhatFindFindsFromEveryPosition) {
  std::mt19937 random(3);
  const std::string pieces[] = {"called at ", "called", "c", "d", " ", "calle", "x", "cd"};
  for (int round = 0; round < 3000; ++round) {
    std::string record;
    const std::size_t length = random() % 90;
    while (record.size() < length) record += pieces[random() % std::size(pieces)];
    // A buffer of the record's size, so that a read past it shows under the
    // address sanitizer.
    const std::vector<char> buffer(record.begin(), record.end());
    const std::string_view view(buffer.data(), buffer.size());
    for (std::size_t from = 0; from <= view.size() + 1; ++from)
      ASSERT_EQ(FindConnectionMarker(view, from), view.find(kConnectionMarker, from))
          << "record [" << record << "] from " << from;
  }
}

TEST(FindConnectionMarker, TheMarkerCutShortIsNone) {
  EXPECT_EQ(FindConnectionMarker("Abe called at", 0), std::string_view::npos);
  EXPECT_EQ(FindConnectionMarker("", 0), std::string_view::npos);
  EXPECT_EQ(FindConnectionMarker("called at ", 0), 0u);
}

}  // namespace
}  // namespace clogstat
