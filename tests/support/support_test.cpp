/*
 * Checks that CapturedStreams joins successive writes in one string: "a", then "b", gives "ab".
 */
#include <gtest/gtest.h>

#include "support/captured_streams.h"

namespace clogstat::testing {

TEST(CapturedStreams, KeepsOutputInOrder) {
  CapturedStreams streams;
  streams.WriteOutput("a");
  streams.WriteOutput("b");
  EXPECT_EQ(streams.output, "ab");
}

}  // namespace clogstat::testing
