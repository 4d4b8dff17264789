#include "bulletin/graph_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/memory_context.h"

namespace clogstat {
namespace {

using testing::MemoryContext;

std::string Labels(const GraphScale& scale) {
  std::string joined;
  for (const Text& label : scale.labels) joined += (joined.empty() ? "" : ",") + label;
  return joined;
}

// The scale grown one step of 50 at a time while any value is above the
// threshold, as long as every capacity on the way is exact in a single.
single SteppedCapacity(double largest) {
  single capacity = 50;
  while (largest > static_cast<double>(capacity) * 10) capacity = ToSingle(capacity + 50.0);
  return capacity;
}

class GraphScaleTest : public ::testing::Test {
 protected:
  GraphScale& Fit() {
    board.context.scale.capacity = 50;
    FitGraphScale(board.context);
    return board.context.scale;
  }
  single& Total() { return board.context.totals.lastCaller; }

  MemoryContext board;
};

TEST_F(GraphScaleTest, CapacityTable) {
  const struct {
    single capacity, callersPerCell, labelStep;
    const char* labels;
    bool wide4, wide5;
  } cases[] = {
      {50, 10, 1, "1,2,3,4,5", false, false},     {100, 20, 2, "2,4,6,8,10", false, true},
      {150, 30, 3, "3,6,9,12,15", true, true},    {200, 40, 4, "4,8,2,16,20", true, true},
      {250, 50, 5, "5,0,5,20,25", true, true},    {500, 100, 10, "0,0,0,40,50", true, true},
      {1000, 200, 20, "0,0,0,80,00", true, true}, {1250, 250, 25, "5,0,5,00,25", true, true},
  };
  for (const auto& c : cases) {
    MemoryContext fresh;
    GraphScale& scale = fresh.context.scale;
    scale.capacity = c.capacity;
    ComputeGraphScale(fresh.context);
    SCOPED_TRACE(c.capacity);
    EXPECT_EQ(scale.callersPerCell, c.callersPerCell);
    EXPECT_EQ(scale.labelStep, c.labelStep);
    EXPECT_EQ(Labels(scale), c.labels);
    EXPECT_EQ(scale.wideLabel4, c.wide4);
    EXPECT_EQ(scale.wideLabel5, c.wide5);
  }
}

TEST_F(GraphScaleTest, TheLargestValueSetsTheCapacity) {
  const struct {
    single total;
    single capacity;
    const char* labels;
  } cases[] = {
      {0, 50, "1,2,3,4,5"},
      {500, 50, "1,2,3,4,5"},  // the test is strict
      {500.00003f, 100, "2,4,6,8,10"},
      {501, 100, "2,4,6,8,10"},
      {1000, 100, "2,4,6,8,10"},
      {1001, 150, "3,6,9,12,15"},
      {5000, 500, "0,0,0,40,50"},
      {-100000, 50, "1,2,3,4,5"},  // a negative total never grows it
  };
  for (const auto& c : cases) {
    Total() = c.total;
    const GraphScale& scale = Fit();
    SCOPED_TRACE(c.total);
    EXPECT_EQ(scale.capacity, c.capacity);
    EXPECT_EQ(Labels(scale), c.labels);
  }
}

TEST_F(GraphScaleTest, EveryRowValueIsTestedButNotTheReservedTotal) {
  auto slots = board.context.totals.Slots();
  for (std::size_t slot = 0; slot < slots.size(); ++slot) {
    for (single* value : slots) *value = 0;
    *slots[slot] = 501;
    const bool reserved = slots[slot] == &board.context.totals.reservedTotal;
    SCOPED_TRACE(slot);
    EXPECT_EQ(Fit().capacity, reserved ? 50 : 100);
  }
}

TEST_F(GraphScaleTest, TheTotalIsCountedFromTheStartCaller) {
  board.context.scan.startCaller = 9000;
  Total() = 9501;
  EXPECT_EQ(Fit().capacity, 100);
  Total() = 8000;  // below the start caller: negative
  EXPECT_EQ(Fit().capacity, 50);
}

TEST_F(GraphScaleTest, DirectFitEqualsGrowingInStepsOf50) {
  std::vector<single> values;
  for (int v = -10; v <= 30000; ++v) values.push_back(static_cast<single>(v));
  for (int k = 1; k <= 4000; ++k) {
    const single threshold = static_cast<single>(500 * k);
    values.push_back(threshold);
    values.push_back(std::nextafter(threshold, 0.0f));
    values.push_back(std::nextafter(threshold, std::numeric_limits<single>::max()));
  }
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> spread(0, 5e6);
  for (int i = 0; i < 3000; ++i) values.push_back(static_cast<single>(spread(random)));
  for (single value : values) {
    Total() = value;
    ASSERT_EQ(Fit().capacity, SteppedCapacity(value)) << value;
  }
}

// The total callers is lastCaller - startCaller, compared with the threshold
// before it is rounded to a single: from 2^25 on the singles lie 4 apart or
// more, and the rounded total can fall on either side of a multiple of 500.
TEST_F(GraphScaleTest, TheExactTotalMeetsTheThreshold) {
  const struct {
    single lastCaller, startCaller, capacity;
  } cases[] = {
      {33554504, 3, 3355500},     // 33554501 rounds down onto the threshold 33554500
      {33554504, 4, 3355450},     // exactly the threshold: the test is strict
      {33554504, 3.5f, 3355500},  // half a caller above it
      {67109504, 4, 6710950},     // 67109500 rounds up, past the threshold, to 67109504
      {67109504, 5, 6710950},    {67109504, 3, 6711000},
  };
  for (const auto& c : cases) {
    Total() = c.lastCaller;
    board.context.scan.startCaller = c.startCaller;
    SCOPED_TRACE(std::to_string(c.lastCaller) + " - " + std::to_string(c.startCaller));
    EXPECT_EQ(Fit().capacity, c.capacity);
  }
}

TEST_F(GraphScaleTest, DirectFitOfTheExactTotalEqualsGrowingInStepsOf50) {
  std::mt19937 random(20240612);
  std::uniform_real_distribution<single> lastCallers(1.6e7f, 1.4e8f);
  std::uniform_real_distribution<single> startCallers(-64, 64);
  for (int i = 0; i < 400; ++i) {
    Total() = lastCallers(random);
    board.context.scan.startCaller = std::round(startCallers(random) * 2) / 2;
    const double exact = static_cast<double>(Total()) - board.context.scan.startCaller;
    ASSERT_EQ(Fit().capacity, SteppedCapacity(exact))
        << Total() << " - " << board.context.scan.startCaller;
  }
}

// Values no board reaches: the fit still ends, and the bars still fit.
TEST_F(GraphScaleTest, HugeValuesEndAndFit) {
  for (single value : {1e20f, 3e37f, std::numeric_limits<single>::max()}) {
    Total() = value;
    const GraphScale& scale = Fit();
    SCOPED_TRACE(value);
    EXPECT_GE(scale.capacity * 10.0, value * (1 - 1e-6));
    EXPECT_LE(std::floor(value / static_cast<double>(scale.callersPerCell)), 50);
    EXPECT_TRUE(scale.wideLabel4 && scale.wideLabel5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(scale.labels[i].size(), i < 3 ? 1u : 2u);
  }
}

}  // namespace
}  // namespace clogstat
