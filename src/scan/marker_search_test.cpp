// The marker search against std::string_view::find, on records made of the
// marker's own bytes, so that near-misses and markers at every position and
// near the record's end are common. The padding behind each record holds
// markers too, which must never be found.

#include "scan/marker_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/padded_record.h"

namespace clogstat {
namespace {

// Markers fill the padding, where no marker may be found.
struct MarkedRecord : testing::PaddedRecord {
  explicit MarkedRecord(const std::string& record) : PaddedRecord(record, kConnectionMarker) {}
};

TEST(FindConnectionMarker, FindsWhatFindFindsFromEveryPosition) {
  std::mt19937 random(3);
  const std::string pieces[] = {"called at ", "called", "c", "d", " ", "calle", "x", "cd"};
  for (int round = 0; round < 3000; ++round) {
    std::string record;
    const std::size_t length = random() % 200;
    while (record.size() < length) record += pieces[random() % std::size(pieces)];
    const MarkedRecord padded(record);
    const std::string_view view = padded.view();
    for (std::size_t from = 0; from <= view.size(); ++from)
      ASSERT_EQ(FindConnectionMarker(view, from), view.find(kConnectionMarker, from))
          << "record [" << record << "] from " << from;
  }
}

TEST(FindConnectionMarker, TheMarkerCutShortIsNone) {
  EXPECT_EQ(FindConnectionMarker(MarkedRecord("Abe called at").view(), 0), std::string_view::npos);
  EXPECT_EQ(FindConnectionMarker(MarkedRecord("").view(), 0), std::string_view::npos);
  EXPECT_EQ(FindConnectionMarker(MarkedRecord("called at ").view(), 0), 0u);
}

}  // namespace
}  // namespace clogstat
